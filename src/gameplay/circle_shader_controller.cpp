#include "gameplay/circle_shader_controller.h"

#include "platform/core/log.h"

namespace cc {

namespace {

// The slot whose material draws the circles (the water, not the tub around it).
size_t WaterSlot(const eng::MeshRenderer& r) {
  for (size_t i = 0; i < r.materialCount(); ++i)
    if (auto m = r.material(i); m && m->hasFloat("_CircleNumber")) return i;
  return 0;
}

}  // namespace

void CircleShaderController::UpdateShaderProperties(eng::Color color) {
  if (!m_Renderer) {
    eng::logError("the water tank has no renderer for its colour circles");
    return;
  }
  auto water = m_Renderer->ownMaterial(WaterSlot(*m_Renderer));
  if (!water) {
    eng::logError("the water tank has no water material");
    return;
  }
  water->setColor(_value1 + std::to_string(index) + _value2, color);
  water->setFloat("_CircleNumber", static_cast<float>(index));
  index += 1;
}

}  // namespace cc
