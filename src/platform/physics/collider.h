#pragma once
// Colliders, layer masks and ray hits.
//
// A collider is a component; it is hit only while it is enabled and its object is active in
// the hierarchy. Each one follows its object's world transform: translation, rotation and
// non-uniform scale (a sphere grows with its object's largest scale axis and stays a sphere).
// A ray that starts inside a box or sphere does not hit it. Mesh triangles are hit from either
// side; the normal returned faces the ray.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace eng {

class Physics;

inline constexpr int kLayerCount = 32;
// Skipped by the default raycast mask unless configured otherwise (see Physics).
inline constexpr int kIgnoreRaycastLayer = 2;

// A set of object layers (0..31).
class LayerMask {
 public:
  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t bits) : bits_(bits) {}
  static constexpr LayerMask all() { return LayerMask(0xffffffffu); }
  static constexpr LayerMask none() { return LayerMask(0u); }
  static constexpr LayerMask of(std::initializer_list<int> layers) {
    LayerMask m;
    for (int l : layers) m = m.with(l);
    return m;
  }

  constexpr bool contains(int layer) const { return valid(layer) && (bits_ >> layer) & 1u; }
  constexpr LayerMask with(int layer) const { return valid(layer) ? LayerMask(bits_ | (1u << layer)) : *this; }
  constexpr LayerMask without(int layer) const { return valid(layer) ? LayerMask(bits_ & ~(1u << layer)) : *this; }
  constexpr uint32_t bits() const { return bits_; }

  constexpr LayerMask operator|(LayerMask o) const { return LayerMask(bits_ | o.bits_); }
  constexpr LayerMask operator&(LayerMask o) const { return LayerMask(bits_ & o.bits_); }
  constexpr LayerMask operator~() const { return LayerMask(~bits_); }
  constexpr bool operator==(const LayerMask&) const = default;

 private:
  static constexpr bool valid(int layer) { return layer >= 0 && layer < kLayerCount; }
  uint32_t bits_ = 0;
};

class Collider;

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0, 1, 0};  // unit, world space, facing the ray
  float distance = 0;    // from the ray's origin, world units
  Ref<Collider> collider;
  // Mesh hits only (triangle -1 otherwise): the hit triangle (index / 3 into the mesh's
  // indices), the weights of its three corners, and the first texture coordinate there.
  int triangle = -1;
  Vec3 barycentric{0};
  Vec2 uv{0};

  SceneObject* object() const;
};

// A triangle mesh for hit tests, owned by physics and shared between colliders. It is fixed
// once made: a changed mesh is a new one, so cached bounds stay right.
class CollisionMesh {
 public:
  // `uv0` may be empty (hits then report uv 0) or hold one entry per position. Indices come in
  // threes; triangles naming a missing vertex are dropped.
  CollisionMesh(std::vector<Vec3> positions, std::vector<Vec2> uv0, std::vector<uint32_t> indices);
  static std::shared_ptr<const CollisionMesh> make(std::vector<Vec3> positions, std::vector<Vec2> uv0,
                                                   std::vector<uint32_t> indices) {
    return std::make_shared<const CollisionMesh>(std::move(positions), std::move(uv0), std::move(indices));
  }

  const std::vector<Vec3>& positions() const { return positions_; }
  const std::vector<Vec2>& uv0() const { return uv0_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  size_t triangleCount() const { return indices_.size() / 3; }
  Vec3 boundsMin() const { return min_; }
  Vec3 boundsMax() const { return max_; }

 private:
  std::vector<Vec3> positions_;
  std::vector<Vec2> uv0_;
  std::vector<uint32_t> indices_;
  Vec3 min_{0}, max_{0};
};

class Collider : public Component {
 public:
  ~Collider() override;

  // The nearest hit on this collider within maxDistance (the ray's direction is unit length).
  // Skips the enabled and layer checks; Physics makes those.
  std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance) const;

 protected:
  Collider() = default;
  // `toWorld` is the object's local-to-world matrix. Fills everything but the collider.
  virtual std::optional<RaycastHit> intersect(const Ray& ray, float maxDistance, const Mat4& toWorld) const = 0;

  void onEnable() final;
  void onDisable() final;

 private:
  friend class Physics;
  Physics* physics_ = nullptr;  // where it is listed while enabled
  size_t physicsIndex_ = 0;
};

class BoxCollider final : public Collider {
 public:
  Vec3 center{0};
  Vec3 size{1};

 protected:
  std::optional<RaycastHit> intersect(const Ray& ray, float maxDistance, const Mat4& toWorld) const override;
};

class SphereCollider final : public Collider {
 public:
  Vec3 center{0};
  float radius = 0.5f;

 protected:
  std::optional<RaycastHit> intersect(const Ray& ray, float maxDistance, const Mat4& toWorld) const override;
};

class MeshCollider final : public Collider {
 public:
  std::shared_ptr<const CollisionMesh> mesh;

 protected:
  std::optional<RaycastHit> intersect(const Ray& ray, float maxDistance, const Mat4& toWorld) const override;
};

}  // namespace eng
