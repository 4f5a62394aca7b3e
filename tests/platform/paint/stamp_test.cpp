#include <gtest/gtest.h>

#include "paint_fixture.h"
#include "platform/core/random.h"
#include "platform/paint/stamp_kernel.h"
#include "platform/paint/stencil_mask.h"

namespace eng {
namespace {
using namespace paint_test;

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr float kEdge = 1e-3f;  // texels this close to the sphere's surface may go either way

struct PoseCase {
  const char* name;
  Vec3 position;
  Vec3 euler;
  Vec3 scale;
  Vec2 hitUv;
  float radius;
  Vec3 parentScale{1, 1, 1};  // a stretched parent of a turned child shears it
};
void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }

class StampReach : public ::testing::TestWithParam<PoseCase> {};

// The sphere is in world units whatever the object's pose: a stretched object gets an ellipse
// in texture space, and exactly the texels whose points lie within the radius are painted.
TEST_P(StampReach, PaintsTheTexelsWithinTheRadiusAndNoOthers) {
  const PoseCase& c = GetParam();
  PaintScene s;
  const Patch quad{{-1, -1}, {1, 1}};
  PaintableTexture& surface = s.surface(makePatches({quad}), 64);
  SceneObject& o = surface.object();
  SceneObject& parent = s.world.createObject("parent");
  parent.setLocalScale(c.parentScale);
  o.setParent(&parent, false);
  o.setLocalPosition(c.position);
  o.setLocalEuler(c.euler);
  o.setLocalScale(c.scale);
  PaintDecal& decal = s.decal({1, 0, 0, 1}, c.radius);

  const Vec3 hit = o.transformPoint(quad.pointAt(c.hitUv));
  const Vec3 normal = glm::normalize(Vec3(glm::transpose(o.worldToLocal()) * Vec4(0, 0, -1, 0)));
  EXPECT_EQ(decal.stamp(StampPose::facing(hit, normal), StampKind::Final), 1);

  const Texture& t = *surface.texture();
  int painted = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      const float d = glm::length(o.transformPoint(quad.pointAt(texelUv(t, x, y))) - hit);
      if (d < c.radius - kEdge) {
        EXPECT_EQ(t.texel(x, y), kRed) << x << "," << y << " at " << d;
      }
      if (d > c.radius + kEdge) {
        EXPECT_EQ(t.texel(x, y), kWhite) << x << "," << y << " at " << d;
      }
      painted += t.texel(x, y) == kRed;
    }
  EXPECT_GT(painted, 20);
}

INSTANTIATE_TEST_SUITE_P(
    Poses, StampReach,
    ::testing::Values(PoseCase{"plain", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f}, 0.3f},
                      PoseCase{"near_a_corner", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0.05f, 0.9f}, 0.45f},
                      PoseCase{"turned_and_moved", {2, -1, 3}, {30, 45, 10}, {1, 1, 1}, {0.3f, 0.6f}, 0.35f},
                      PoseCase{"stretched", {0, 0, 0}, {0, 0, 20}, {2.5f, 0.6f, 1}, {0.5f, 0.4f}, 0.5f},
                      PoseCase{"shrunk", {0, 1, 0}, {10, 0, 0}, {0.3f, 0.3f, 0.3f}, {0.5f, 0.5f}, 0.08f},
                      PoseCase{"sheared", {0, 0, 0}, {0, 0, 40}, {1, 1, 1}, {0.5f, 0.5f}, 0.6f, {2, 0.5f, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two halves of a strip that meet in 3D but lie far apart (and mirrored) in texture space: a
// stamp on the seam paints both sides, each exactly within the radius, padding ring included.
TEST(Stamp, PaintsBothSidesOfATextureSeam) {
  PaintScene s;
  const Patch left{{-1, -0.5f}, {0, 0.5f}, 0, {0.05f, 0.3f}, {0.4f, 0.7f}};
  const Patch right{{0, -0.5f}, {1, 0.5f}, 0, {0.95f, 0.3f}, {0.6f, 0.7f}};  // mirrored in u
  PaintableTexture& surface = s.surface(makePatches({left, right}), 64);
  PaintDecal& decal = s.decal({1, 0, 0, 1}, 0.3f);
  const Vec3 hit{0, 0.1f, 0};
  decal.stamp(StampPose::facing(hit, {0, 0, -1}), StampKind::Final);

  const Texture& t = *surface.texture();
  int perSide[2] = {0, 0};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const Vec2 uv = texelUv(t, x, y);
      for (int side = 0; side < 2; ++side) {
        const Patch& p = side == 0 ? left : right;
        if (!p.holds(uv)) continue;
        const float d = glm::length(p.pointAt(uv) - hit);
        if (d < 0.3f - kEdge) {
          EXPECT_EQ(t.texel(x, y), kRed) << x << "," << y;
        }
        if (d > 0.3f + kEdge) {
          EXPECT_EQ(t.texel(x, y), kWhite) << x << "," << y;
        }
        perSide[side] += t.texel(x, y) == kRed;
      }
    }
  EXPECT_GT(perSide[0], 30);
  EXPECT_GT(perSide[1], 30);
  // The seam column's padding neighbour (outside the left island, u just above 0.4) is painted too.
  const int seamX = 26;  // the first column past the left island (centres up to u = 25.5 / 64 are inside)
  const int midY = static_cast<int>(0.55f * 64);
  EXPECT_EQ(surface.texelMap()->kind(seamX, midY), TexelKind::Padding);
  EXPECT_EQ(t.texel(seamX, midY), kRed);
}

// Front and back of a thin case sit within one stamp's sphere; only the side facing the stamp
// takes paint.
TEST(Stamp, LeavesSurfacesFacingAwayUntouched) {
  PaintScene s;
  const Patch front{{-1, -1}, {1, 1}, -0.01f, {0, 0}, {0.5f, 1}};
  const Patch back{{-1, -1}, {1, 1}, 0.01f, {0.5f, 0}, {1, 1}, true};
  PaintableTexture& surface = s.surface(makePatches({front, back}), 64);
  s.decal({1, 0, 0, 1}, 0.5f).stamp(StampPose::facing({0, 0, -0.01f}, {0, 0, -1}), StampKind::Final);
  const Texture& t = *surface.texture();
  int frontPainted = 0, backPainted = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) (x < 32 ? frontPainted : backPainted) += t.texel(x, y) == kRed;
  EXPECT_GT(frontPainted, 100);
  EXPECT_EQ(backPainted, 0);
}

// The clipped culling must never drop a texel the sphere reaches: on a bent sheet seen from a
// skewed, stretched pose, many stamps reach every entry a test of every entry finds, with the
// vector clipping and with the portable one.
class Culling : public ::testing::TestWithParam<bool> {};

TEST_P(Culling, ReachesEveryEntryATestOfEveryEntryFinds) {
  if (GetParam() && !fastStampAvailable()) GTEST_SKIP() << "no vector loop on this machine";
  setFastStampEnabled(GetParam());
  PaintScene s;
  PaintableTexture& surface = s.surface(makeBentSheet(10), 128);
  SceneObject& o = surface.object();
  o.setEuler({20, -35, 5});
  o.setLocalScale({1.7f, 0.8f, 1.2f});
  const auto map = surface.texelMap();
  Random random(7);
  std::vector<StampSpan> spans;
  for (int i = 0; i < 60; ++i) {
    const TexelRun& run = map->runs()[static_cast<size_t>(random.range(0, static_cast<int>(map->runs().size())))];
    const size_t slot = run.first + static_cast<size_t>(random.range(0, static_cast<int>(run.count)));
    const Vec3 centre = o.transformPoint(map->point(slot)) + Vec3(random.range(-0.05f, 0.05f), 0, 0);
    const float radius = random.range(0.02f, 0.9f);
    const Quat look = lookRotation(Vec3(random.range(-0.3f, 0.3f), random.range(-0.3f, 0.3f), 1));
    const StampGeometry g = StampGeometry::make(o.localToWorld(), centre, radius, look);
    collectSpans(*map, g, spans);
    std::vector<uint8_t> reached(map->slotCount(), 0);
    for (const StampSpan& sp : spans)
      for (uint32_t k = 0; k < sp.count; ++k) reached[sp.entry + k] = 1;
    size_t inside = 0, dropped = 0;
    forEachEntry(*map, [&](size_t slot, uint32_t) {
      if (g.distance2(map->point(slot)) > g.radius2) return;
      ++inside;
      dropped += !reached[slot];
    });
    ASSERT_EQ(dropped, 0u) << "stamp " << i;
    // Loose on purpose (tiny stamps visit a texel or two beyond each run's ends); visiting whole
    // cells would be far over it. The benchmark measures the real ratio.
    EXPECT_LE(measureSpans(spans, 128).texels, 2 * inside + 100) << "stamp " << i << " visits far more than it reaches";
  }
  setFastStampEnabled(true);
}

INSTANTIATE_TEST_SUITE_P(Loops, Culling, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "vector" : "portable"); });

// The vector loops and the portable loops agree to the bit, tails and all: stamping from the
// front and from behind (where the sheet faces away and takes nothing), plain, and with shapes,
// patterns (point and bilinear filtering, repeating) and a stencil mask.
TEST(Stamp, FastAndPortableLoopsPaintTheSamePixels) {
  if (!fastStampAvailable()) GTEST_SKIP() << "no vector loop on this machine";
  Random pictures(5);
  auto picture = [&](int w, int h, TextureFilter filter) {
    auto t = Texture::create(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        t->setPixel(x, y, {pictures.value(), pictures.value(), pictures.value(), pictures.value()});
    t->setFilter(filter);
    return t;
  };
  const auto soft = picture(13, 9, TextureFilter::Bilinear), blocky = picture(5, 7, TextureFilter::Point);
  const auto stencil = picture(17, 17, TextureFilter::Bilinear);
  uint64_t sums[2] = {};
  for (int pass = 0; pass < 2; ++pass) {
    setFastStampEnabled(pass == 0);
    PaintScene s;
    PaintableTexture& surface = s.surface(makeBentSheet(8), 96);
    surface.object().setLocalScale({1.3f, 1, 0.7f});
    auto& maskObject = s.world.createObject("mask");
    maskObject.setPosition({0.2f, 0, -1});
    maskObject.setEuler({0, 0, 25});
    maskObject.setLocalScale(1.5f);
    auto& mask = maskObject.addComponent<StencilMask>();
    mask.texture = stencil;
    PaintDecal& d = s.decal({0.2f, 0.7f, 0.9f, 0.8f}, 0.3f);
    Random random(11);
    for (int i = 0; i < 80; ++i) {
      const bool full = i % 7 == 0;  // full strength, where a weight of 1 must paint the colour itself
      d.color = {random.value(), random.value(), random.value(), full ? 1 : random.range(0.1f, 1.0f)};
      d.opacity = full ? 1 : random.range(0.2f, 1.0f);
      d.radius = random.range(0.05f, 0.6f);
      d.shape = i % 4 == 1 ? soft : (i % 4 == 2 ? blocky : nullptr);
      d.tiling = i % 3 == 2 ? (i % 2 ? soft : blocky) : nullptr;
      d.tilingScale = {random.range(0.5f, 4.0f), random.range(0.5f, 4.0f)};
      maskObject.setActive(i % 5 == 3);
      const Vec3 p{random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), -0.2f};
      const Vec3 towardsViewer =
          glm::normalize(Vec3(random.range(-0.6f, 0.6f), random.range(-0.6f, 0.6f), i % 3 ? -1 : 1));
      d.stamp(StampPose::facing(p, towardsViewer, full ? 1 : random.range(0.5f, 1.0f)), StampKind::Final);
    }
    sums[pass] = checksum(*surface.texture());
  }
  setFastStampEnabled(true);
  EXPECT_EQ(sums[0], sums[1]);
}

// The general loop's vector form against its portable form, texel for texel, case by case:
// shapes, patterns, a stencil mask and the blur, over radii from a texel's width up, on noise
// (so a lane reading its neighbour's texel or kind shows), on charts that touch the texture's
// borders with unmapped texels between them, and on charts sharing texels.
enum class Charts { Sheet, GapsAtTheBorders, Overlapping };
// Soft and Blocky vary in every channel; a white tip varies in alpha alone and an opaque
// pattern in colour alone, which the vector loop takes without sampling the constant channels.
// WideBlocky and LargeTip are wider than a lane block, so the pairs of texels a lane reads wrap
// or clamp at the far edge more often; a Streak is one row tall, so its second bilinear row is
// its first clamped; Streak and LargeTip vary in alpha alone.
enum class Picture { None, Soft, Blocky, WhiteTip, Opaque, WideBlocky, Streak, LargeTip };

struct LoopCase {
  const char* name;
  Charts charts;
  int size;  // texture side; not a multiple of eight, so runs and the texture end mid lane block
  float minRadius, maxRadius;
  Picture shape = Picture::None;
  Picture tiling = Picture::None;
  bool mask = false;
  PaintBlend blend = PaintBlend::Normal;
  Vec4 blurStrength{1, 1, 1, 1};
  int stamps = 40;
};
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

std::shared_ptr<Mesh> chartsMesh(Charts c) {
  switch (c) {
    case Charts::Sheet:
      return makeBentSheet(8);
    case Charts::GapsAtTheBorders:  // the left chart touches three borders, the mirrored right one the fourth
      return makePatches(
          {Patch{{-1, -1}, {0, 1}, 0, {0, 0}, {0.45f, 1}}, Patch{{0, -1}, {1, 1}, 0, {1, 0.2f}, {0.6f, 0.9f}}});
    case Charts::Overlapping:  // a smaller chart just in front, mapped over texels of the larger
      return makePatches({Patch{{-1, -1}, {1, 1}, 0, {0, 0}, {1, 1}},
                          Patch{{-0.5f, -0.5f}, {0.5f, 0.5f}, -0.05f, {0.2f, 0.25f}, {0.7f, 0.6f}}});
  }
  return nullptr;
}

class GeneralLoops : public ::testing::TestWithParam<LoopCase> {};

TEST_P(GeneralLoops, VectorAndPortableLoopsPaintTheSamePixels) {
  if (!fastStampAvailable()) GTEST_SKIP() << "no vector loop on this machine";
  const LoopCase& c = GetParam();
  Random pictures(5);
  auto picture = [&](int w, int h, TextureFilter filter) {
    auto t = Texture::create(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        t->setPixel(x, y, {pictures.value(), pictures.value(), pictures.value(), pictures.value()});
    t->setFilter(filter);
    return t;
  };
  const auto soft = picture(13, 9, TextureFilter::Bilinear), blocky = picture(5, 7, TextureFilter::Point);
  const auto stencil = picture(17, 17, TextureFilter::Bilinear);
  const auto whiteTip = picture(11, 11, TextureFilter::Bilinear), opaque = picture(6, 5, TextureFilter::Point);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 11; ++x) whiteTip->setPixel(x, y, {1, 1, 1, whiteTip->pixel(x, y).a});
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) opaque->setTexel(x, y, {opaque->texel(x, y).r, 200, opaque->texel(x, y).b, 255});
  const auto wideBlocky = picture(19, 8, TextureFilter::Point), streak = picture(12, 1, TextureFilter::Bilinear);
  const auto largeTip = picture(40, 33, TextureFilter::Bilinear);
  for (const auto& t : {streak, largeTip})
    for (int y = 0; y < t->height(); ++y)
      for (int x = 0; x < t->width(); ++x) t->setTexel(x, y, {255, 255, 255, t->texel(x, y).a});
  auto chosen = [&](Picture p) -> std::shared_ptr<Texture> {
    switch (p) {
      case Picture::None:
        return nullptr;
      case Picture::Soft:
        return soft;
      case Picture::Blocky:
        return blocky;
      case Picture::WhiteTip:
        return whiteTip;
      case Picture::Opaque:
        return opaque;
      case Picture::WideBlocky:
        return wideBlocky;
      case Picture::Streak:
        return streak;
      case Picture::LargeTip:
        return largeTip;
    }
    return nullptr;
  };
  std::vector<Rgba8> noise(static_cast<size_t>(c.size) * static_cast<size_t>(c.size));
  for (Rgba8& p : noise) p = toRgba8({pictures.value(), pictures.value(), pictures.value(), pictures.value()});

  std::vector<Rgba8> result[2];
  for (int pass = 0; pass < 2; ++pass) {
    setFastStampEnabled(pass == 0);
    PaintScene s;
    PaintableTexture& surface = s.surface(chartsMesh(c.charts), c.size);
    surface.object().setLocalScale({1.3f, 1, 0.7f});
    ASSERT_TRUE(surface.texture()->setTexels(noise));
    const auto map = surface.texelMap();
    auto& maskObject = s.world.createObject("mask");
    maskObject.setPosition({0.2f, 0, -1});
    maskObject.setEuler({0, 0, 25});
    maskObject.setLocalScale(1.5f);
    maskObject.addComponent<StencilMask>().texture = stencil;
    maskObject.setActive(c.mask);
    PaintDecal& d = s.decal({1, 1, 1, 1}, c.minRadius);
    d.shape = chosen(c.shape);
    d.tiling = chosen(c.tiling);
    d.blend = c.blend;
    d.blurStrength = c.blurStrength;
    Random random(11);
    for (int i = 0; i < c.stamps; ++i) {
      const bool full = i % 7 == 0;  // full strength, where a weight of 1 must reach the target itself
      d.color = {random.value(), random.value(), random.value(), full ? 1 : random.range(0.1f, 1.0f)};
      d.opacity = full ? 1 : random.range(0.2f, 1.0f);
      d.radius = random.range(c.minRadius, c.maxRadius);
      d.tilingScale = {random.range(0.5f, 4.0f), random.range(0.5f, 4.0f)};
      // Near a point of the surface, and past the charts' edges (which are the texture's borders).
      const TexelRun& run = map->runs()[static_cast<size_t>(random.range(0, static_cast<int>(map->runs().size())))];
      const Vec3 near = surface.object().transformPoint(
          map->point(run.first + static_cast<size_t>(random.range(0, static_cast<int>(run.count)))));
      const Vec3 p = near + Vec3(random.range(-0.15f, 0.15f), random.range(-0.15f, 0.15f), 0) * c.maxRadius;
      const Vec3 towardsViewer =
          glm::normalize(Vec3(random.range(-0.6f, 0.6f), random.range(-0.6f, 0.6f), i % 5 == 4 ? 1 : -1));
      d.stamp(StampPose::facing(p, towardsViewer, full ? 1 : random.range(0.5f, 1.0f)), StampKind::Final);
    }
    const auto texels = surface.texture()->texels();
    result[pass].assign(texels.begin(), texels.end());
  }
  setFastStampEnabled(true);

  size_t changed = 0, differ = 0, first = 0;
  for (size_t i = 0; i < noise.size(); ++i) {
    changed += result[1][i] != noise[i];
    if (result[0][i] != result[1][i] && differ++ == 0) first = i;
  }
  EXPECT_GT(changed, 20u) << "the stamps hardly painted: the comparison would prove little";
  const auto at = [&](const std::vector<Rgba8>& r) {
    const Rgba8 p = r[first];
    return ::testing::PrintToString(std::vector<int>{p.r, p.g, p.b, p.a});
  };
  EXPECT_EQ(differ, 0u) << "first at texel (" << first % static_cast<size_t>(c.size) << ", "
                        << first / static_cast<size_t>(c.size) << "): vector " << at(result[0]) << ", portable "
                        << at(result[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralLoops,
    ::testing::Values(
        LoopCase{"soft_shape", Charts::Sheet, 61, 0.05f, 0.6f, Picture::Soft},
        LoopCase{"blocky_shape_tiny",
                 Charts::GapsAtTheBorders,
                 61,
                 0.01f,
                 0.06f,
                 Picture::Blocky,
                 Picture::None,
                 false,
                 PaintBlend::Normal,
                 {1, 1, 1, 1},
                 400},
        LoopCase{"white_tip_opaque_pattern", Charts::Sheet, 61, 0.1f, 0.6f, Picture::WhiteTip, Picture::Opaque},
        LoopCase{"opaque_tip_white_pattern", Charts::GapsAtTheBorders, 67, 0.1f, 0.6f, Picture::Opaque,
                 Picture::WhiteTip},
        LoopCase{"soft_pattern", Charts::GapsAtTheBorders, 67, 0.1f, 0.9f, Picture::None, Picture::Soft},
        LoopCase{"blocky_pattern_and_shape", Charts::Overlapping, 61, 0.05f, 0.5f, Picture::Soft, Picture::Blocky},
        LoopCase{"large_tip", Charts::Sheet, 61, 0.02f, 0.9f, Picture::LargeTip},
        LoopCase{"large_tip_over_gaps_masked", Charts::GapsAtTheBorders, 67, 0.05f, 0.7f, Picture::LargeTip,
                 Picture::None, true},
        LoopCase{"wide_blocky_shape_streak_pattern", Charts::Overlapping, 67, 0.03f, 0.8f, Picture::WideBlocky,
                 Picture::Streak},
        LoopCase{"wide_blocky_pattern", Charts::GapsAtTheBorders, 61, 0.1f, 0.9f, Picture::None, Picture::WideBlocky},
        LoopCase{"masked", Charts::Sheet, 67, 0.1f, 0.8f, Picture::None, Picture::None, true},
        LoopCase{"mark_blocky_pattern_and_shape", Charts::GapsAtTheBorders, 61, 0.05f, 0.7f, Picture::Soft,
                 Picture::Blocky, false, PaintBlend::Mark},
        LoopCase{"masked_shape", Charts::GapsAtTheBorders, 61, 0.05f, 0.6f, Picture::Blocky, Picture::None, true},
        LoopCase{"blur", Charts::Sheet, 61, 0.05f, 0.7f, Picture::None, Picture::None, false, PaintBlend::Blur},
        LoopCase{"blur_tiny",
                 Charts::Sheet,
                 67,
                 0.005f,
                 0.05f,
                 Picture::None,
                 Picture::None,
                 false,
                 PaintBlend::Blur,
                 {1, 1, 1, 1},
                 400},
        LoopCase{"blur_at_borders_and_gaps",
                 Charts::GapsAtTheBorders,
                 61,
                 0.1f,
                 0.9f,
                 Picture::None,
                 Picture::None,
                 false,
                 PaintBlend::Blur,
                 {0.3f, 1, 0, 0.7f}},
        LoopCase{"blur_streak_pattern", Charts::Sheet, 67, 0.05f, 0.8f, Picture::None, Picture::Streak, false,
                 PaintBlend::Blur},
        LoopCase{"blur_overlapping", Charts::Overlapping, 67, 0.05f, 0.6f, Picture::None, Picture::None, false,
                 PaintBlend::Blur},
        LoopCase{"blur_shaped_patterned_masked",
                 Charts::GapsAtTheBorders,
                 67,
                 0.05f,
                 0.7f,
                 Picture::Soft,
                 Picture::Blocky,
                 true,
                 PaintBlend::Blur,
                 {1, 0.5f, 0.25f, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// The vector loop keeps what it made from a tip between stamps: a tip redrawn in place must not
// leave it painting from the old picture.
TEST(Stamp, VectorLoopFollowsATipRedrawnInPlace) {
  if (!fastStampAvailable()) GTEST_SKIP() << "no vector loop on this machine";
  std::vector<Rgba8> noise(61 * 61), result[2];
  Random random(5);
  for (Rgba8& p : noise) p = toRgba8({random.value(), random.value(), random.value(), random.value()});
  for (int pass = 0; pass < 2; ++pass) {
    setFastStampEnabled(pass == 0);
    PaintScene s;
    PaintableTexture& surface = s.surface(makeBentSheet(8), 61);
    ASSERT_TRUE(surface.texture()->setTexels(noise));
    auto tip = Texture::create(11, 11);  // varies in alpha alone
    Random alphas(7);
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 11; ++x) tip->setPixel(x, y, {1, 1, 1, alphas.value()});
    PaintDecal& d = s.decal({0.9f, 0.3f, 0.2f, 1}, 0.5f);
    d.opacity = 0.8f;
    d.shape = tip;
    const auto stampNearMiddle = [&] {
      const auto map = surface.texelMap();
      const TexelRun& run = map->runs()[map->runs().size() / 2];
      const Vec3 p = surface.object().transformPoint(map->point(run.first + run.count / 2));
      d.stamp(StampPose::facing(p, {0.2f, 0.1f, -1}), StampKind::Final);
    };
    stampNearMiddle();
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 11; ++x) tip->setPixel(x, y, {1, 1, 1, 1 - tip->pixel(x, y).a});
    d.color = {0.2f, 0.5f, 0.9f, 1};
    stampNearMiddle();
    const auto texels = surface.texture()->texels();
    result[pass].assign(texels.begin(), texels.end());
  }
  setFastStampEnabled(true);
  EXPECT_NE(result[1], noise);
  size_t differ = 0;
  for (size_t i = 0; i < noise.size(); ++i) differ += result[0][i] != result[1][i];
  EXPECT_EQ(differ, 0u) << "texels where the vector loop and the portable loop disagree";
}

// Alpha-over arithmetic, and the shape, pattern and blur paths, on one texel of known colour.
TEST(Stamp, BlendsColourShapePatternAndBlurPerChannel) {
  PaintScene s;
  PaintableTexture& surface = s.surface(makePatches({Patch{{-1, -1}, {1, 1}}}), 16);
  Texture& t = *surface.texture();
  auto centreStamp = [&](PaintDecal& d) { d.stamp(StampPose::facing({0, 0, 0}, {0, 0, -1}), StampKind::Final); };

  // Half-strength red over white: red stays 255; green and blue move half of 255 down, rounded
  // to the nearest step (127), to 128.
  PaintDecal& half = s.decal({1, 0, 0, 1}, 0.2f);
  half.opacity = 0.5f;
  centreStamp(half);
  EXPECT_EQ(t.texel(8, 8), (Rgba8{255, 128, 128, 255}));

  // A shape whose right half is clear paints only the left half of the stamp, tinted by it.
  auto shape = Texture::create(2, 1, Color::clear());
  shape->setFilter(TextureFilter::Point);
  shape->setPixel(0, 0, {0, 1, 0, 1});
  surface.reset();
  PaintDecal& stamped = s.decal({1, 1, 1, 1}, 0.6f, "shape");
  stamped.shape = shape;
  centreStamp(stamped);
  EXPECT_EQ(t.texel(6, 8), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(t.texel(9, 8), kWhite);

  // A pattern in texture space: two columns repeating across the texture, tilingScale 4 times.
  auto stripes = Texture::create(2, 1, Color::white());
  stripes->setFilter(TextureFilter::Point);
  stripes->setPixel(1, 0, Color::clear());
  surface.reset();
  PaintDecal& pattern = s.decal({0, 0, 1, 1}, 2.0f, "pattern");
  pattern.tiling = stripes;
  pattern.tilingScale = {4, 4};
  centreStamp(pattern);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(t.texel(x, 3), (x / 2) % 2 == 0 ? (Rgba8{0, 0, 255, 255}) : kWhite) << x;

  // Blur with strength only on red: a black texel among white ones moves its red channel alone.
  surface.reset();
  t.setTexel(8, 8, {0, 0, 0, 255});
  PaintDecal& blur = s.decal({1, 1, 1, 1}, 0.05f, "blur");
  blur.blend = PaintBlend::Blur;
  blur.blurStrength = {1, 0, 0, 0};
  // On texel (8, 8)'s centre, reaching no other: the mean red of it and its eight white
  // neighbours is 8 x 255 / 9 = 226.7.
  blur.stamp(StampPose::facing({0.0625f, 0.0625f, 0}, {0, 0, -1}), StampKind::Final);
  EXPECT_EQ(t.texel(8, 8), (Rgba8{227, 0, 0, 255}));
  EXPECT_EQ(t.texel(9, 8), kWhite);

  // Mark: the colour as a normal stamp lays it, the alpha towards clear (through the pattern's
  // gaps nothing, marks included); a normal stamp over it takes the mark off again. With and
  // without the vector loops alike.
  for (const bool fast : {true, false}) {
    setFastStampEnabled(fast);
    surface.reset();
    PaintDecal& mark = s.decal({0, 0, 1, 1}, 2.0f, fast ? "mark" : "mark, portable");
    mark.tiling = stripes;
    mark.tilingScale = {4, 4};
    mark.blend = PaintBlend::Mark;
    mark.opacity = 0.5f;
    centreStamp(mark);
    EXPECT_EQ(t.texel(0, 3), (Rgba8{128, 128, 255, 128})) << fast;
    EXPECT_EQ(t.texel(2, 3), kWhite) << fast;
    mark.opacity = 1;
    centreStamp(mark);
    EXPECT_EQ(t.texel(0, 3), (Rgba8{0, 0, 255, 0})) << fast;
    PaintDecal& over = s.decal({1, 0, 0, 1}, 2.0f, fast ? "over" : "over, portable");
    centreStamp(over);
    EXPECT_EQ(t.texel(0, 3), (Rgba8{255, 0, 0, 255})) << fast;
  }
  setFastStampEnabled(true);
}

// A stencil mask projects the surface onto its plane: where its alpha is zero nothing lands,
// where it is half, half the paint does.
TEST(Stamp, AStencilMaskGatesThePaint) {
  PaintScene s;
  PaintableTexture& surface = s.surface(makePatches({Patch{{-1, -1}, {1, 1}}}), 32);
  auto& maskObject = s.world.createObject("mask");
  maskObject.setPosition({0, 0, -2});  // in front of the surface, parallel to it
  maskObject.setLocalScale(2.0f);      // its unit quad now covers [-1, 1]
  auto& mask = maskObject.addComponent<StencilMask>();
  mask.texture = Texture::create(2, 1, Color::clear());
  mask.texture->setFilter(TextureFilter::Point);
  mask.texture->setPixel(0, 0, {1, 1, 1, 0.5f});  // left half lets half through, right half nothing

  PaintDecal& d = s.decal({1, 0, 0, 1}, 3.0f);
  d.stamp(StampPose::facing({0, 0, 0}, {0, 0, -1}), StampKind::Final);
  const Texture& t = *surface.texture();
  // Alpha 128/255 lets a little over half through: 255 - 128 = 127 left of green and blue.
  EXPECT_EQ(t.texel(5, 20), (Rgba8{255, 127, 127, 255}));
  EXPECT_EQ(t.texel(27, 20), kWhite);

  maskObject.setActive(false);  // a hidden mask gates nothing
  d.stamp(StampPose::facing({0, 0, 0}, {0, 0, -1}), StampKind::Final);
  EXPECT_EQ(t.texel(27, 20), kRed);
}

}  // namespace
}  // namespace eng
