/*
 * Turns a decal's settings and a pose into a stamp request, then offers it to the paintable
 * textures registered for the world and counts those that accept.
 */
#include "platform/paint/decal.h"

#include <algorithm>

#include "platform/paint/paintable.h"
#include "platform/paint/registry.h"

namespace eng {

float PaintDecal::worldRadius() const {
  // Absolute values keep the radius positive under mirroring: radius 0.2 with scale (-2, 1, 1)
  // gives 0.4.
  const Vec3 s = glm::abs(object().lossyScale());
  return radius * std::max({s.x, s.y, s.z});
}

StampRequest PaintDecal::request(const StampPose& pose) const {
  StampRequest r;
  r.center = pose.point;
  r.radius = worldRadius();
  r.rotation = pose.rotation;
  r.color = color;
  r.strength = opacity * pose.pressure;
  r.shape = shape;
  r.tiling = tiling;
  r.tilingScale = tilingScale;
  r.blend = blend;
  r.blurStrength = blurStrength;
  r.masks = activeMasks(world());
  return r;
}

int PaintDecal::stamp(const StampPose& pose, StampKind kind) {
  if (!paints()) return 0;
  return stampSurfaces(world(), request(pose), kind);
}

int stampDecals(std::span<PaintDecal* const> decals, const StampPose& pose, StampKind kind) {
  int n = 0;
  // Null entries are skipped, and a surface reached by two decals counts twice.
  for (PaintDecal* d : decals)
    if (d) n += d->stamp(pose, kind);
  return n;
}

std::vector<PaintDecal*> decalsOf(const SceneObject& setup) { return setup.getComponentsInChildren<PaintDecal>(); }

int stampSurfaces(World& world, const StampRequest& request, StampKind kind) {
  // Written as negated comparisons so that NaN is turned away along with zero and negative values.
  if (!(request.radius > 0) || !(request.strength > 0)) return 0;
  int n = 0;
  paint_detail::Registry<PaintableTexture>::forEach(world, [&](PaintableTexture& t) { n += t.stamp(request, kind); });
  return n;
}

}  // namespace eng
