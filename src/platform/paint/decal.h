#pragma once
// Paint decals: what a stamp paints.
//
// A decal is a component on a paint set-up: a scene object (with its children) that holds the
// decals of one tool, and usually a screen-hit driver. Several decals of one set-up stamp
// together, in order (a pattern decal, then colour decals over it). A set-up whose object is
// inactive paints nothing, and neither does a decal on an inactive object or a disabled decal.
//
//   auto& setup = world.createObject("spray setup");
//   auto& spray = setup.addComponent<PaintDecal>();
//   spray.color = {1, 0, 0, 1};
//   spray.radius = 0.2f;                  // world units, times the object's scale
//   spray.stamp(StampPose::facing(hit.point, hit.normal), StampKind::Final);
#include <memory>
#include <span>
#include <vector>

#include "platform/core/world.h"
#include "platform/paint/stamp.h"
#include "platform/render/texture.h"

namespace eng {

class PaintDecal : public Component {
 public:
  // Tells a set-up's decals apart (the game's slime and acrylic set-ups number them 0, 1, 2).
  int decalId = 0;
  Color color = Color::white();
  // Stamp shape: its colour tints the paint and its alpha shapes it, over the square that
  // holds the stamp's sphere, upright as seen along the stamp's direction. None: the sphere.
  std::shared_ptr<Texture> shape;
  // Pattern laid in paint-texture space (repeating, `tilingScale` times across the texture);
  // it tints the paint and its alpha scales it. None: plain colour.
  std::shared_ptr<Texture> tiling;
  Vec2 tilingScale{1, 1};
  // World units, multiplied by the largest axis of the decal object's scale.
  float radius = 0.2f;
  float opacity = 1;
  PaintBlend blend = PaintBlend::Normal;
  // For the blur blend: how far each channel (r, g, b, a) moves towards the blurred colour.
  Vec4 blurStrength{1, 1, 1, 1};

  // Paints nothing when disabled or on an inactive object.
  bool paints() const { return isActiveAndEnabled(); }
  float worldRadius() const;
  // The stamp this decal makes at `pose`, with the world's active stencil masks.
  StampRequest request(const StampPose& pose) const;
  // Stamps onto every surface it reaches; returns how many surfaces it touched.
  int stamp(const StampPose& pose, StampKind kind);
};

// Stamps each decal that paints, in order, at one pose. Returns the surfaces touched, summed.
int stampDecals(std::span<PaintDecal* const> decals, const StampPose& pose, StampKind kind);

// The decals of a set-up: those on `setup` and its active children, in hierarchy order.
std::vector<PaintDecal*> decalsOf(const SceneObject& setup);

}  // namespace eng
