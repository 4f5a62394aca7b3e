#pragma once
// One icon of the HUD's step row: the step's picture on a background that tells the step being
// worked on from the steps already passed.
#include <memory>

#include "platform/core/world.h"
#include "platform/render/sprite.h"
#include "platform/ui/elements.h"

namespace cc {

class UIGameAction : public eng::Component {
 public:
  eng::Ref<eng::Image> bgImage;
  eng::Ref<eng::Image> iconImage;
  eng::Ref<eng::SceneObject> passObj;   // the tick of a passed step
  std::shared_ptr<eng::Sprite> passBg;  // background of the step being worked on
  std::shared_ptr<eng::Sprite> normal;  // background of a passed step

  void SetData(std::shared_ptr<eng::Sprite> icon);
  void OnDoAction();
  void OnPassAction();
};

}  // namespace cc
