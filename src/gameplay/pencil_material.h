#pragma once
// The acrylic pen's paint: the chosen acrylic goes onto the pen's tip.
#include <memory>

#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"

namespace cc {

class PencilMaterial : public eng::Component {
 public:
  eng::Ref<eng::MeshRenderer> m_Renderer;

  // Puts `material` in the renderer's paint slot (its last; the body keeps its own).
  void ChangeMaterial(std::shared_ptr<eng::Material> material);
};

}  // namespace cc
