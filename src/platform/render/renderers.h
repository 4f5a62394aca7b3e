#pragma once
// What draws in the 3D scene: meshes with their materials, sprites, and the lights.
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/sprite.h"

namespace eng {

// Draws a mesh, sub-mesh i with material slot i. Slots are shared materials; ownMaterial gives
// this renderer a copy of its own, so changing it leaves every other user of the shared one alone.
class MeshRenderer : public Component {
 public:
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void setMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }

  size_t materialCount() const { return materials_.size(); }
  // Null for an empty or missing slot.
  std::shared_ptr<Material> material(size_t slot = 0) const;
  // Puts `m` in `slot`, growing the table when needed; the slot is shared again.
  void setMaterial(std::shared_ptr<Material> m, size_t slot = 0);
  const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }
  void setMaterials(std::vector<std::shared_ptr<Material>> list);
  // This renderer's own copy of the slot's material, made on first use (null for an empty slot).
  std::shared_ptr<Material> ownMaterial(size_t slot = 0);

  bool visible() const { return isActiveAndEnabled() && mesh_ != nullptr; }

 private:
  std::shared_ptr<Mesh> mesh_;
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> owned_;
};

// Draws a sprite as a quad in the object's xy-plane, facing -z.
class SpriteRenderer : public Component {
 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  bool flipX() const { return flipX_; }
  bool flipY() const { return flipY_; }
  void setFlip(bool x, bool y) {
    flipX_ = x;
    flipY_ = y;
  }
  // Higher draws later, over lower.
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int o) { sortingOrder_ = o; }

  // The sprite's rectangle in the object's own space (pivot at the origin), in world units.
  Rect localRect() const;
  // Axis-aligned world box around the drawn sprite; empty at the object's position without one.
  Bounds bounds() const;

 private:
  std::shared_ptr<Sprite> sprite_;
  Color color_ = Color::white();
  bool flipX_ = false, flipY_ = false;
  int sortingOrder_ = 0;
};

enum class LightKind { Directional, Ambient };

// A directional light shines along its object's forward axis; an ambient light lights
// everything evenly. Switching rigs is done by activating and deactivating their objects.
class Light : public Component {
 public:
  LightKind kind() const { return kind_; }
  void setKind(LightKind k) { kind_ = k; }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  float intensity() const { return intensity_; }
  void setIntensity(float i) { intensity_ = i; }
  Vec3 direction() const { return object().forward(); }

 private:
  LightKind kind_ = LightKind::Directional;
  Color color_ = Color::white();
  float intensity_ = 1;
};

}  // namespace eng
