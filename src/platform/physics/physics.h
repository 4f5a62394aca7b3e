#pragma once
// Raycasts against the world's colliders.
//
//   auto& physics = world.addSystem<Physics>(world);
//   if (auto hit = physics.raycast(ray)) hit->object()->...
//
// Every enabled collider on an object active in the hierarchy takes part; enabled colliders
// list themselves here, so the cost of a cast is one test per such collider (a box or sphere is
// a handful of operations; a mesh tests its bounds, then each triangle).
//
// The default mask takes every layer except the ones set aside with setDefaultSkippedLayers
// (kIgnoreRaycastLayer to begin with). The game keeps its dragged tools on such a layer, so a
// ray cast through a tool's nozzle does not hit the tool itself.
#include <limits>
#include <optional>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/collider.h"

namespace eng {

class Physics : public System {
 public:
  static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

  explicit Physics(World& world);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  void setDefaultSkippedLayers(LayerMask skipped) { skipped_ = skipped; }
  LayerMask defaultMask() const { return ~skipped_; }

  // The nearest hit, or nothing. A ray direction of any length is taken as its unit direction.
  std::optional<RaycastHit> raycast(const Ray& ray) const { return raycast(ray, kNoLimit, defaultMask()); }
  std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance) const {
    return raycast(ray, maxDistance, defaultMask());
  }
  std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance, LayerMask mask) const;

  // Every collider hit (its nearest hit each), nearest first.
  std::vector<RaycastHit> raycastAll(const Ray& ray) const { return raycastAll(ray, kNoLimit, defaultMask()); }
  std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance) const {
    return raycastAll(ray, maxDistance, defaultMask());
  }
  std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance, LayerMask mask) const;

  // Colliders enabled on active objects.
  size_t colliderCount() const { return colliders_.size(); }

 private:
  friend class Collider;
  void add(Collider& c);
  void remove(Collider& c);
  template <class F>
  void forEachHit(const Ray& ray, float maxDistance, LayerMask mask, F&& f) const;

  World& world_;
  std::vector<Collider*> colliders_;
  LayerMask skipped_ = LayerMask::of({kIgnoreRaycastLayer});
};

}  // namespace eng
