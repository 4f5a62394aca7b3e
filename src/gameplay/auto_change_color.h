#pragma once
// A colour that swings back and forth between two colours.
#include "platform/core/world.h"

namespace cc {

class AutoChangeColor : public eng::Component {
 public:
  float changeSpeed = 1;
  eng::Color minColor{1, 0, 0, 1};
  eng::Color maxColor{0, 0, 1, 1};
  eng::Color currentColor{1, 0, 0, 1};

  eng::Color GetCurrentColor() const { return currentColor; }
  // A colour at a random point between the two.
  eng::Color GetRandomColor();

 protected:
  void onFrame() override;
};

}  // namespace cc
