#pragma once
// The brush itself: pure functions from (texel map, stamp, texels) to new texels.
//
// A stamp is a sphere in world space (centre, radius) with a direction it looks along. A texel
// takes paint when its surface point lies within the sphere (world distance, so a scaled or
// stretched object is painted by the same sphere) and its surface faces the stamp (its normal
// points against the stamp's direction), so a stamp on the front of a thin case leaves the
// back alone. Shape, pattern and stencil masks then scale how much paint it gets.
//
// Two steps: collectSpans finds the runs of the map the sphere may reach and clips each one to
// the sphere, and paintSpans blends them. The plain stamp (no shape, pattern or mask, normal
// blend) and the general one (shapes, patterns, masks, the blur) each have a vector loop for
// x86-64 with AVX2, chosen at run time, and a portable loop that gives bit-identical results.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/paint/texel_map.h"
#include "platform/render/texture.h"

namespace eng {

enum class PaintBlend {
  Normal,  // alpha over
  Blur,    // each texel moves towards the mean of its mapped neighbours, per-channel strength
  // Alpha over on the colour channels while the alpha channel moves towards 0 instead of 1:
  // the texels it paints carry a mark (1 - alpha) that a material can read (the "lit-sparkle"
  // shader glints there). A later normal stamp takes the mark off again. Portable loop only.
  Mark,
};

// A stamp in one paintable mesh's object space.
struct StampGeometry {
  Vec3 center{0};
  // World distance squared of an object-space offset d is
  // g[0] dx² + g[1] dy² + g[2] dz² + g[3] dx dy + g[4] dx dz + g[5] dy dz.
  float g[6] = {1, 1, 1, 0, 0, 0};
  float radius = 0;  // world units
  float radius2 = 0;
  // Object-space direction: a texel faces the stamp when dot(normal, facing) < 0.
  Vec3 facing{0, 0, 1};
  // Object-space half extents of the box around the sphere.
  Vec3 boxHalf{0};
  // Bound on world length per object-space length.
  float worldPerObject = 1;
  // Object-space axes giving the stamp-shape coordinates: uv = 0.5 + (dot(shapeU, d), dot(shapeV, d)).
  Vec3 shapeU{0}, shapeV{0};
  // The object's linear part (object to world, rows first) and it applied to the centre, so a
  // world offset is linear * point - linearCenter.
  float linear[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float linearCenter[3] = {0, 0, 0};

  // The sphere of `worldRadius` at `worldCenter`, looking along the forward axis of `rotation`,
  // seen from an object whose local-to-world matrix is `objectToWorld`.
  static StampGeometry make(const Mat4& objectToWorld, Vec3 worldCenter, float worldRadius, Quat rotation);

  float distance2(Vec3 objectPoint) const;
};

// How much paint of what colour a texel gets.
struct StampMask {
  Mat4 objectToMask{1};  // painted object's space to the mask's own
  Vec2 size{1, 1};       // the mask's quad in its own xy-plane, centred on its origin
  const Texture* texture = nullptr;
  bool outsidePasses = false;
};

// How much paint a mask lets through at a point of the painted object, 0..1.
float maskAllowance(const StampMask& mask, Vec3 objectPoint);

struct StampShading {
  Color color = Color::white();
  float strength = 1;               // opacity x pressure
  const Texture* shape = nullptr;   // stamp shape, sampled over the sphere's square
  const Texture* tiling = nullptr;  // pattern, sampled at the texel's own texture coordinate
  Vec2 tilingScale{1, 1};
  std::vector<StampMask> masks;
  PaintBlend blend = PaintBlend::Normal;
  Vec4 blurStrength{1, 1, 1, 1};

  bool plain() const { return !shape && !tiling && masks.empty() && blend == PaintBlend::Normal; }
};

// Entry slots [entry, entry + count) of the map, at texels [texel, texel + count).
struct StampSpan {
  uint32_t entry = 0;
  uint32_t texel = 0;
  uint32_t count = 0;
};

// The spans of `map` that may lie inside the sphere: whole runs of cells wholly inside, and
// every other run clipped to the entries that can be inside. Replaces the contents of `out`.
void collectSpans(const TexelMap& map, const StampGeometry& geometry, std::vector<StampSpan>& out);

// Lanes [begin, end) of one lane block of the map; `texel` is the texel of the block's lane 0.
struct StampLanePiece {
  uint32_t slot;
  uint32_t texel;
  int begin, end;
};

// Working memory kept between stamps: the blur's results between reading and writing (the
// portable loop keeps one texel each; the vector loop eight from each texel it lists, those of
// `taken`'s bits), and the spans cut at lane-block edges for the vector loops.
struct StampScratch {
  std::vector<Rgba8> colours;
  std::vector<uint32_t> texels;
  std::vector<uint8_t> taken;
  std::vector<StampLanePiece> pieces;
  // The vector loop's neighbourhood tables of a tip and a pattern that vary in one channel,
  // with the pictures they were made from.
  std::vector<Rgba8> shapeSource, tilingSource;
  std::vector<uint32_t> shapeQuads, tilingQuads;
  // Where a pattern's bilinear sample falls for each column and row of the paint texture.
  std::vector<int32_t> tileCells;
  std::vector<float> tileFractions;
  // For the blur: which texels have all their neighbours mapped, for the map whose kinds these are.
  std::shared_ptr<const std::vector<TexelKind>> interiorOf;
  std::vector<uint8_t> interior;
};

// Paints the spans into `texels` (the paint texture's, rows bottom up, map.width() wide).
void paintSpans(const TexelMap& map, const StampGeometry& geometry, const StampShading& shading,
                std::span<const StampSpan> spans, std::span<Rgba8> texels, StampScratch& scratch);

// Texels of spans, and the smallest rectangle holding them (the texture `width` texels wide).
struct SpanExtent {
  size_t texels = 0;
  PixelRect rect;
};
SpanExtent measureSpans(std::span<const StampSpan> spans, int width);

// Entries of `map` inside the sphere, by testing every one (for checks and measurements).
size_t countInside(const TexelMap& map, const StampGeometry& geometry);

// Whether the stamps run their vector loops; tests turn them off to compare the two kinds of loop.
bool fastStampAvailable();
void setFastStampEnabled(bool enabled);
bool fastStampEnabled();

}  // namespace eng
