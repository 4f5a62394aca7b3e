#pragma once
// A colour swatch button: a tap sprays with its colour (a plain colour, not a gradient).
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"

namespace cc {

class ObjColor : public eng::Component {
 public:
  eng::Color color = eng::Color::white();
  eng::Color startColor = eng::Color::white();  // the particles' second colour
  eng::Ref<eng::Image> image;                   // its own, taken on start
  eng::Ref<eng::Button> btnSelect;              // its own, taken on start

  void SetColor();

 protected:
  void onStart() override;
};

}  // namespace cc
