#pragma once
// One of two background strips laid side by side that scroll left for ever: a strip that has
// moved a whole width off to the left jumps two widths right, behind its twin.
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"

namespace cc {

class LoopingBackground : public eng::Component {
 public:
  float speed = 100;  // canvas units per second of game time
  eng::Ref<eng::RectTransform> rectTransform;
  float width = 0;  // the strip's width, read on start

 protected:
  void onStart() override;
  void onFrame() override;
};

}  // namespace cc
