#pragma once
// A colour that swings back and forth between two colours, worn by `target` when one is set
// (the special-item card glows this way while it asks for its item).
#include "platform/core/world.h"
#include "platform/ui/elements.h"

namespace cc {

class AutoChangeColor : public eng::Component {
 public:
  float changeSpeed = 1;
  eng::Color minColor{1, 0, 0, 1};
  eng::Color maxColor{0, 0, 1, 1};
  eng::Color currentColor{1, 0, 0, 1};
  eng::Ref<eng::Image> target;

  eng::Color GetCurrentColor() const { return currentColor; }
  // A colour at a random point between the two.
  eng::Color GetRandomColor();

 protected:
  void onFrame() override;
};

}  // namespace cc
