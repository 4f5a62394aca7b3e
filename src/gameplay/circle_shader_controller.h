#pragma once
// The water tank's colour rings: each colour dropped in becomes the next numbered circle of the
// tank's water material (circle 1 outermost).
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"

namespace cc {

class CircleShaderController : public eng::Component {
 public:
  eng::Ref<eng::MeshRenderer> m_Renderer;         // the tank; its water is the material with "_CircleNumber"
  std::shared_ptr<eng::Material> circleMaterial;  // kept with the tank; nothing reads it
  std::string _value1 = "_Circle";
  std::string _value2 = "Color";
  int index = 1;  // the next circle

  // Circle `index` takes `color`, the water shows `index` circles, and the next colour goes to
  // the next circle.
  void UpdateShaderProperties(eng::Color color);
};

}  // namespace cc
