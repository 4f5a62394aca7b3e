/*
 * Manages a mesh renderer's material slots and works out a sprite's extent. owned_ runs parallel
 * to materials_ and marks the slots holding this renderer's own clone, so both must keep the same
 * length.
 */
#include "platform/render/renderers.h"

namespace eng {

std::shared_ptr<Material> MeshRenderer::material(size_t slot) const {
  return slot < materials_.size() ? materials_[slot] : nullptr;
}

void MeshRenderer::setMaterial(std::shared_ptr<Material> m, size_t slot) {
  if (slot >= materials_.size()) {
    materials_.resize(slot + 1);
    owned_.resize(slot + 1, false);
  }
  materials_[slot] = std::move(m);
  owned_[slot] = false;
}

void MeshRenderer::setMaterials(std::vector<std::shared_ptr<Material>> list) {
  materials_ = std::move(list);
  owned_.assign(materials_.size(), false);
}

std::shared_ptr<Material> MeshRenderer::ownMaterial(size_t slot) {
  if (slot >= materials_.size() || !materials_[slot]) return nullptr;
  // Only the first call clones; later ones return that clone until a setter clears the flag.
  if (!owned_[slot]) {
    materials_[slot] = materials_[slot]->clone();
    owned_[slot] = true;
  }
  return materials_[slot];
}

Rect SpriteRenderer::localRect() const {
  if (!sprite_) return {};
  const Vec2 size = sprite_->size();
  // The pivot is a fraction of the size: (0.5, 0.5) on a 2 by 1 sprite puts the corner at (-1,
  // -0.5).
  return {-sprite_->pivot.x * size.x, -sprite_->pivot.y * size.y, size.x, size.y};
}

Bounds SpriteRenderer::bounds() const {
  const Vec3 p = object().position();
  if (!sprite_) return {p, p};
  const Rect r = localRect();
  const Mat4 m = object().localToWorld();
  // Starts inside out so that the first corner sets both ends.
  Bounds b{Vec3(1e30f), Vec3(-1e30f)};
  for (Vec2 c : {r.min(), Vec2(r.x, r.yMax()), r.max(), Vec2(r.xMax(), r.y)}) {
    const Vec3 w(m * Vec4(c, 0, 1));
    b.min = glm::min(b.min, w);
    b.max = glm::max(b.max, w);
  }
  return b;
}

}  // namespace eng
