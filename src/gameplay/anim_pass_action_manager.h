#pragma once
// The reaction after a passed step: an emoji and a caption pop up, wobble and shrink away,
// then the phone plays its step particle.
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/sprite.h"
#include "platform/ui/elements.h"

namespace cc {

class AnimPassActionManager : public eng::Component {
 public:
  std::vector<std::shared_ptr<eng::Sprite>> emojiSprite, emojiTxtSprite;
  eng::Ref<eng::SceneObject> anim;  // shown for the length of the reaction
  eng::Ref<eng::Image> emoji, emojiTxt;
  float time = 1.5f;  // the whole reaction lasts 1.5 times this

  void OnEmojiWithPassAcction();
};

}  // namespace cc
