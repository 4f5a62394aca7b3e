/*
 * Enabling and disabling a mask adds it to and removes it from a registry, which activeMasks reads
 * to list one world's masks.
 */
#include "platform/paint/stencil_mask.h"

#include "platform/paint/registry.h"
#include "platform/paint/stamp.h"
#include "platform/paint/stamp_kernel.h"

namespace eng {

float StencilMask::allowance(Vec3 worldPoint) const {
  // maskAllowance expects a painted-object-to-mask matrix; passing world-to-local makes world
  // space stand in for the object's.
  return maskAllowance({object().worldToLocal(), size, texture.get(), outsidePasses}, worldPoint);
}

void StencilMask::onEnable() { paint_detail::Registry<StencilMask>::add(*this); }
void StencilMask::onDisable() { paint_detail::Registry<StencilMask>::remove(*this); }

std::vector<MaskSnapshot> activeMasks(World& world) {
  std::vector<MaskSnapshot> out;
  for (StencilMask* m : paint_detail::Registry<StencilMask>::live(world)) {
    out.push_back({m->object().worldToLocal(), m->size, m->texture, m->outsidePasses});
  }
  return out;
}

}  // namespace eng
