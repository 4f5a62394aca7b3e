#pragma once
// A stamp in world space, and stamping it onto every surface it reaches.
//
// A final stamp changes the paint textures at once. A preview stamp shows for one frame without
// changing them: it is held until the late-frame phase, painted over the texture for that
// frame's picture with the texels it covers kept aside, and those texels are put back before the
// texture is next painted, read or stored (and at the latest in the next late-frame phase).
// Previews stamped after a texture's own late-frame update show in the next frame's picture.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/paint/stamp_kernel.h"
#include "platform/render/texture.h"

namespace eng {

enum class StampKind { Final, Preview };

// Where a stamp lands: a world point, a rotation whose forward axis is the direction the stamp
// looks along (into the surface), and a pressure that scales its strength.
struct StampPose {
  Vec3 point{0};
  Quat rotation = identityQuat();
  float pressure = 1;

  // Looking along -normal: the pose for a hit whose normal faces the viewer.
  static StampPose facing(Vec3 point, Vec3 normal, float pressure = 1) {
    return {point, lookRotation(-normal), pressure};
  }
};

// A stencil mask as it was when the stamp was made.
struct MaskSnapshot {
  Mat4 worldToMask{1};
  Vec2 size{1, 1};
  std::shared_ptr<const Texture> texture;
  bool outsidePasses = false;
};

// Everything a stamp needs, resolved in world space.
struct StampRequest {
  Vec3 center{0};
  float radius = 0;  // world units
  Quat rotation = identityQuat();
  Color color = Color::white();
  float strength = 1;  // opacity x pressure
  std::shared_ptr<const Texture> shape;
  std::shared_ptr<const Texture> tiling;
  Vec2 tilingScale{1, 1};
  PaintBlend blend = PaintBlend::Normal;
  Vec4 blurStrength{1, 1, 1, 1};
  std::vector<MaskSnapshot> masks;
};

// Stamps onto every paintable texture of `world` that takes paint and whose mesh the sphere
// reaches. Returns how many textures it touched.
int stampSurfaces(World& world, const StampRequest& request, StampKind kind);

// The active stencil masks of `world`, as snapshots for a stamp.
std::vector<MaskSnapshot> activeMasks(World& world);

}  // namespace eng
