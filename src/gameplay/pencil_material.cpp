/*
 * Swaps the material in the renderer's last slot: index 1 of two, or index 0 when there are none,
 * where 0 - 1 would wrap.
 */
#include "gameplay/pencil_material.h"

namespace cc {

void PencilMaterial::ChangeMaterial(std::shared_ptr<eng::Material> material) {
  if (!m_Renderer || !material) return;
  const size_t slots = m_Renderer->materialCount();
  m_Renderer->setMaterial(std::move(material), slots == 0 ? 0 : slots - 1);
}

}  // namespace cc
