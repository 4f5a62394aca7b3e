/*
 * Finds where a world-space ray first meets a box, a sphere or a triangle mesh, and keeps
 * colliders listed with the physics system while they are enabled. raycast passes the object's
 * matrix to the shape's intersect and then adds the collider to the hit. Boxes and meshes are
 * tested in the object's own space through toLocal and slabs, and worldNormal brings their normals
 * back; spheres are tested in world space. The distances are world distances only if the incoming
 * ray direction has unit length.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace eng {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// The world ray in an object's own space. Its direction keeps the scale, so the ray's
// parameter stays the world distance.
struct LocalFrame {
  Vec3 origin{0};
  Vec3 direction{0};
  glm::mat3 normalToWorld{1};
};

std::optional<LocalFrame> toLocal(const Ray& ray, const Mat4& toWorld) {
  const glm::mat3 linear(toWorld);
  if (std::abs(glm::determinant(linear)) < 1e-12f) return std::nullopt;  // flattened to nothing
  const Mat4 inv = glm::inverse(toWorld);
  LocalFrame f;
  f.origin = Vec3(inv * Vec4(ray.origin, 1));
  // Deliberately not normalized. With an object scaled by 2 and a ray starting 10 units from its
  // centre, the local origin is 5 away and the direction has length 0.5, so the parameter is still
  // 10.
  f.direction = glm::mat3(inv) * ray.direction;
  // The inverse transpose keeps normals perpendicular to their surface under non-uniform scale.
  f.normalToWorld = glm::transpose(glm::mat3(inv));
  return f;
}

// Slab test against an axis-aligned box: entry and exit distances, and the entry face.
struct SlabResult {
  float tNear = -kInf, tFar = kInf;
  int axis = -1;
  float sign = 0;
};

// Intersects the ray's intervals between the three pairs of planes. For a box from -1 to 1 on x, a
// ray from x = -5 along +x gets 4 and 6 with sign -1; from x = 5 along -x the two come out as 6
// and 4, are swapped, and the sign becomes 1. Distances may be negative, so callers decide what
// counts as behind.
std::optional<SlabResult> slabs(Vec3 o, Vec3 d, Vec3 lo, Vec3 hi) {
  SlabResult r;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of planes would divide by almost zero; it either lies between
    // them, leaving the interval as it is, or misses the box.
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
      continue;
    }
    float t1 = (lo[i] - o[i]) / d[i];
    float t2 = (hi[i] - o[i]) / d[i];
    float s = -1;  // entering through the low face: the outward normal points down the axis
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    // The latest entry is where the ray is finally inside all slabs; on a tie, as at an edge, the
    // earlier axis keeps the face.
    if (t1 > r.tNear) {
      r.tNear = t1;
      r.axis = i;
      r.sign = s;
    }
    r.tFar = std::min(r.tFar, t2);
    if (r.tNear > r.tFar) return std::nullopt;
  }
  return r;
}

Vec3 worldNormal(const glm::mat3& normalToWorld, Vec3 local, Vec3 rayDirection) {
  Vec3 n = normalToWorld * local;
  const float len = glm::length(n);
  // A normal that collapses to zero length cannot be normalized, so the reversed ray direction
  // stands in.
  n = len > 0 ? n / len : -rayDirection;
  return glm::dot(n, rayDirection) > 0 ? -n : n;
}

}  // namespace

SceneObject* RaycastHit::object() const {
  Collider* c = collider.get();
  return c ? &c->object() : nullptr;
}

// ---- CollisionMesh ----

CollisionMesh::CollisionMesh(std::vector<Vec3> positions, std::vector<Vec2> uv0, std::vector<uint32_t> indices)
    : positions_(std::move(positions)), uv0_(std::move(uv0)) {
  // Corners index positions and texture coordinates alike, so a list of another length could be
  // read out of range.
  if (!uv0_.empty() && uv0_.size() != positions_.size()) {
    logWarning("collision mesh: " + std::to_string(uv0_.size()) + " texture coordinates for " +
               std::to_string(positions_.size()) + " positions; hits will report none");
    uv0_.clear();
  }
  const size_t n = positions_.size();
  // Rounds down to whole triangles: 8 indices reserve room for 6, and the loop ignores the last
  // two.
  indices_.reserve(indices.size() - indices.size() % 3);
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    // Later lookups index without checks and rely on this. Triangle numbers in hits count the
    // triangles kept, so they shift after a dropped one.
    if (indices[i] >= n || indices[i + 1] >= n || indices[i + 2] >= n) continue;
    indices_.insert(indices_.end(), {indices[i], indices[i + 1], indices[i + 2]});
  }
  if (!positions_.empty()) {
    // Starting from a real vertex keeps the origin out of the bounds unless the mesh reaches it.
    min_ = max_ = positions_.front();
    for (const Vec3& p : positions_) {
      min_ = glm::min(min_, p);
      max_ = glm::max(max_, p);
    }
  }
}

// ---- Collider ----

Collider::~Collider() {
  // The physics system holds plain pointers, so a collider must leave its list before it dies.
  if (physics_) physics_->remove(*this);
}

void Collider::onEnable() {
  // Without a Physics system the collider stays unlisted; the Physics constructor picks it up
  // later.
  if (Physics* p = world().system<Physics>()) p->add(*this);
}

void Collider::onDisable() {
  if (physics_) physics_->remove(*this);
}

std::optional<RaycastHit> Collider::raycast(const Ray& ray, float maxDistance) const {
  auto hit = intersect(ray, maxDistance, object().localToWorld());
  if (hit) hit->collider = Ref<Collider>(const_cast<Collider*>(this));
  return hit;
}

std::optional<RaycastHit> BoxCollider::intersect(const Ray& ray, float maxDistance, const Mat4& toWorld) const {
  const auto f = toLocal(ray, toWorld);
  if (!f) return std::nullopt;
  // The absolute value keeps lo below hi when a size component is negative.
  const Vec3 half = glm::abs(size) * 0.5f;
  const auto s = slabs(f->origin, f->direction, center - half, center + half);
  // Starting inside (entry behind the origin) is no hit, nor is a box wholly behind.
  if (!s || s->axis < 0 || s->tNear < 0 || s->tNear > maxDistance) return std::nullopt;
  Vec3 n(0);
  n[s->axis] = s->sign;
  RaycastHit hit;
  hit.distance = s->tNear;
  hit.point = ray.at(s->tNear);
  hit.normal = worldNormal(f->normalToWorld, n, ray.direction);
  return hit;
}

std::optional<RaycastHit> SphereCollider::intersect(const Ray& ray, float maxDistance, const Mat4& toWorld) const {
  const glm::mat3 linear(toWorld);
  // The columns' lengths are the scales along the object's axes; for scales 1, 2 and 3 a radius of
  // 0.5 becomes 1.5.
  const float scale = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
  const float r = std::abs(radius) * scale;
  if (r <= 0) return std::nullopt;
  const Vec3 c = Vec3(toWorld * Vec4(center, 1));
  const Vec3 l = ray.origin - c;
  const float b = glm::dot(l, ray.direction);
  const float cc = glm::dot(l, l) - r * r;
  if (cc <= 0) return std::nullopt;  // starts inside
  // The quadratic's leading coefficient is 1 because the direction is unit length. For a centre 5
  // ahead and radius 1, b = -5, cc = 24 and disc = 1, giving t = 4.
  const float disc = b * b - cc;
  if (disc < 0) return std::nullopt;
  const float t = -b - std::sqrt(disc);
  // The start is outside, so a negative near root means the whole sphere lies behind.
  if (t < 0 || t > maxDistance) return std::nullopt;
  RaycastHit hit;
  hit.distance = t;
  hit.point = ray.at(t);
  hit.normal = glm::normalize(hit.point - c);
  return hit;
}

std::optional<RaycastHit> MeshCollider::intersect(const Ray& ray, float maxDistance, const Mat4& toWorld) const {
  if (!mesh || mesh->triangleCount() == 0) return std::nullopt;
  const auto f = toLocal(ray, toWorld);
  if (!f) return std::nullopt;
  const Vec3 o = f->origin, d = f->direction;
  const auto bounds = slabs(o, d, mesh->boundsMin(), mesh->boundsMax());
  // Tests tFar against zero rather than tNear, since a ray starting inside the bounds can still
  // hit a triangle.
  if (!bounds || bounds->tFar < 0 || bounds->tNear > maxDistance) return std::nullopt;

  const auto& pos = mesh->positions();
  const auto& idx = mesh->indices();
  // Shrinks with each accepted hit, so farther triangles are rejected by the same test as those
  // beyond maxDistance.
  float best = maxDistance;
  int bestTri = -1;
  float bu = 0, bv = 0;
  Vec3 bestNormal(0);
  const float dd = glm::dot(d, d);
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const Vec3 p0 = pos[idx[i]], p1 = pos[idx[i + 1]], p2 = pos[idx[i + 2]];
    const Vec3 e1 = p1 - p0, e2 = p2 - p0;
    const Vec3 pv = glm::cross(d, e2);
    const float det = glm::dot(e1, pv);
    // Parallel to the triangle (relative to the sizes involved, so scale does not matter).
    if (det * det <= 1e-14f * glm::dot(e1, e1) * glm::dot(e2, e2) * dd) continue;
    const float inv = 1.0f / det;
    const Vec3 tv = o - p0;
    // u and v are the weights of p1 and p2; outside the triangle one of them is negative or their
    // sum exceeds 1.
    const float u = glm::dot(tv, pv) * inv;
    if (u < 0 || u > 1) continue;
    const Vec3 qv = glm::cross(tv, e1);
    const float v = glm::dot(d, qv) * inv;
    if (v < 0 || u + v > 1) continue;
    const float t = glm::dot(e2, qv) * inv;
    // On equal distances the first triangle stays, yet a first hit exactly at maxDistance still
    // counts.
    if (t < 0 || t > best || (t == best && bestTri >= 0)) continue;
    best = t;
    bestTri = static_cast<int>(i / 3);
    bu = u;
    bv = v;
    bestNormal = glm::cross(e1, e2);
  }
  if (bestTri < 0) return std::nullopt;
  RaycastHit hit;
  hit.distance = best;
  hit.point = ray.at(best);
  hit.normal = worldNormal(f->normalToWorld, bestNormal, ray.direction);
  hit.triangle = bestTri;
  // The weights sum to 1: u = 0.25 and v = 0.5 leave 0.25 for the first corner.
  hit.barycentric = Vec3(1 - bu - bv, bu, bv);
  const auto& uv = mesh->uv0();
  if (!uv.empty()) {
    const size_t i = static_cast<size_t>(bestTri) * 3;
    hit.uv = uv[idx[i]] * hit.barycentric.x + uv[idx[i + 1]] * hit.barycentric.y + uv[idx[i + 2]] * hit.barycentric.z;
  }
  return hit;
}

}  // namespace eng
