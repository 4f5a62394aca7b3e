/*
 * Keeps an unordered list of enabled colliders and casts rays against it. Both casts go through
 * forEachHit, which normalizes the ray, filters by state and layer, and hands over one hit per
 * collider; raycast keeps the nearest and raycastAll sorts them.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>

namespace eng {

Physics::Physics(World& world) : world_(world) {
  // Colliders enabled before the system existed.
  for (Collider* c : world_.findAll<Collider>())
    if (c->isActiveAndEnabled()) add(*c);
}

Physics::~Physics() {
  // Colliders may outlive the system; a cleared pointer keeps their later disable or destruction
  // from calling into it.
  for (Collider* c : colliders_) c->physics_ = nullptr;
}

void Physics::add(Collider& c) {
  if (c.physics_) return;
  c.physics_ = this;
  c.physicsIndex_ = colliders_.size();
  colliders_.push_back(&c);
}

void Physics::remove(Collider& c) {
  if (c.physics_ != this) return;
  const size_t i = c.physicsIndex_;
  // The last entry fills the gap, so removal takes constant time but changes the order: removing A
  // from A, B, C leaves C, B.
  colliders_[i] = colliders_.back();
  colliders_[i]->physicsIndex_ = i;
  colliders_.pop_back();
  c.physics_ = nullptr;
}

template <class F>
void Physics::forEachHit(const Ray& ray, float maxDistance, LayerMask mask, F&& f) const {
  const float len = glm::length(ray.direction);
  // Written as negations so that NaN is refused along with zero length and negative distances.
  if (!(len > 0) || !(maxDistance >= 0)) return;
  const Ray unit{ray.origin, ray.direction / len};
  for (const Collider* c : colliders_) {
    if (!c->isActiveAndEnabled() || !mask.contains(c->object().layer())) continue;
    if (auto hit = c->raycast(unit, maxDistance)) f(std::move(*hit));
  }
}

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance, LayerMask mask) const {
  std::optional<RaycastHit> best;
  forEachHit(ray, maxDistance, mask, [&](RaycastHit&& h) {
    if (!best || h.distance < best->distance) best = std::move(h);
  });
  return best;
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, LayerMask mask) const {
  std::vector<RaycastHit> hits;
  forEachHit(ray, maxDistance, mask, [&](RaycastHit&& h) { hits.push_back(std::move(h)); });
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

}  // namespace eng
