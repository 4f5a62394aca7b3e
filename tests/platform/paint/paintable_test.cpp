#include <gtest/gtest.h>

#include "paint_fixture.h"

namespace eng {
namespace {
using namespace paint_test;

constexpr Rgba8 kPaintRed{255, 0, 0, 255};

class PaintableTest : public ::testing::Test {
 protected:
  PaintableTest()
      : surface(s.surface(makePatches({Patch{{-1, -1}, {1, 1}}}), 32)), decal(s.decal({1, 0, 0, 1}, 0.3f)) {}

  void stampCentre(StampKind kind = StampKind::Final) { decal.stamp(StampPose::facing({0, 0, 0}, {0, 0, -1}), kind); }
  Texture& texture() { return *surface.texture(); }

  PaintScene s;
  PaintableTexture& surface;
  PaintDecal& decal;
};

TEST_F(PaintableTest, TheTextureIsShownOnTheRenderersOwnMaterial) {
  auto* renderer = surface.object().getComponent<MeshRenderer>();
  EXPECT_EQ(renderer->material()->texture(PaintableTexture::kDefaultProperty), surface.texture());
  // Two bubbles sharing one material each show their own paint.
  auto shared = Material::create();
  auto& a = s.surface(makePatches({Patch{{-1, -1}, {1, 1}}}), 8, "a");
  auto& b = s.surface(makePatches({Patch{{-1, -1}, {1, 1}}}), 8, "b");
  for (PaintableTexture* t : {&a, &b}) {
    t->object().getComponent<MeshRenderer>()->setMaterial(shared);
    t->show();
  }
  EXPECT_EQ(a.object().getComponent<MeshRenderer>()->material()->mainTexture(), a.texture());
  EXPECT_EQ(b.object().getComponent<MeshRenderer>()->material()->mainTexture(), b.texture());
  EXPECT_EQ(shared->mainTexture(), nullptr);
}

// Switching the surface off (either component, or the object) keeps paint off it; switching it
// back on does not put the paint texture back over what the game showed meanwhile.
TEST_F(PaintableTest, ADisabledSurfaceTakesNoPaintAndKeepsWhatTheRendererShows) {
  const uint64_t clean = checksum(texture());
  auto* mesh = surface.object().getComponent<PaintableMesh>();
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    if (which == 0) surface.setEnabled(false);
    if (which == 1) mesh->setEnabled(false);
    if (which == 2) surface.object().setActive(false);
    stampCentre();
    stampCentre(StampKind::Preview);
    s.frames(1);
    EXPECT_EQ(checksum(texture()), clean);
    surface.setEnabled(true);
    mesh->setEnabled(true);
    surface.object().setActive(true);
  }

  auto* renderer = surface.object().getComponent<MeshRenderer>();
  surface.setEnabled(false);
  mesh->setEnabled(false);
  auto mixed = Texture::create(4, 4, {0, 0, 1, 1});
  renderer->material()->setMainTexture(mixed);
  surface.setEnabled(true);
  mesh->setEnabled(true);
  s.frames(1);
  EXPECT_EQ(renderer->material()->mainTexture(), mixed);
  stampCentre();  // the surface paints again, into its own texture
  EXPECT_EQ(texture().texel(16, 16), kPaintRed);
}

// A preview shows in the frame it was stamped in and is gone the frame after, leaving the
// texture as it was to the bit, also when final stamps land in the same frames.
TEST_F(PaintableTest, APreviewShowsForOneFrameAndLeavesNoTrace) {
  s.frames(1);
  const uint64_t clean = checksum(texture());
  const uint64_t version = texture().version();

  stampCentre(StampKind::Preview);
  EXPECT_EQ(checksum(texture()), clean) << "a preview is held until the late-frame phase";
  s.frames(1);  // this frame's picture carries the preview
  EXPECT_TRUE(surface.previewShown());
  EXPECT_EQ(texture().texel(16, 16), kPaintRed);
  EXPECT_GT(texture().version(), version);
  s.frames(1);
  EXPECT_FALSE(surface.previewShown());
  EXPECT_EQ(checksum(texture()), clean);

  // Preview, then a final stamp elsewhere in the next frame, then a preview over it.
  stampCentre(StampKind::Preview);
  s.frames(1);
  decal.color = {0, 0, 1, 1};
  decal.stamp(StampPose::facing({0.6f, 0.6f, 0}, {0, 0, -1}), StampKind::Final);
  const uint64_t withFinal = [&] {
    PaintScene ref;
    auto& t = ref.surface(makePatches({Patch{{-1, -1}, {1, 1}}}), 32);
    ref.decal({0, 0, 1, 1}, 0.3f).stamp(StampPose::facing({0.6f, 0.6f, 0}, {0, 0, -1}), StampKind::Final);
    return checksum(*t.texture());
  }();
  EXPECT_EQ(checksum(texture()), withFinal) << "the shown preview is put back before a final stamp";
  decal.color = {0, 1, 0, 0.5f};
  decal.stamp(StampPose::facing({0.5f, 0.5f, 0}, {0, 0, -1}), StampKind::Preview);
  decal.stamp(StampPose::facing({0.4f, 0.6f, 0}, {0, 0, -1}), StampKind::Preview);  // overlapping previews
  s.frames(2);
  EXPECT_EQ(checksum(texture()), withFinal);
}

// Only the changed rectangle goes to the renderer, published once per frame.
TEST_F(PaintableTest, UploadsOnlyTheChangedRectangle) {
  s.frames(1);
  (void)texture().takeUploadRect();
  const uint64_t version = texture().version();
  decal.stamp(StampPose::facing({-0.5f, 0.5f, 0}, {0, 0, -1}), StampKind::Final);
  decal.stamp(StampPose::facing({-0.4f, 0.5f, 0}, {0, 0, -1}), StampKind::Final);
  EXPECT_EQ(texture().version(), version) << "published in the late-frame phase";
  s.frames(1);
  EXPECT_EQ(texture().version(), version + 1);
  const PixelRect r = texture().takeUploadRect();
  // Centres at texels (8, 24) and (9.6, 24), radius 0.3 = 4.8 texels.
  EXPECT_GE(r.x, 3);
  EXPECT_LE(r.x + r.width, 15);
  EXPECT_GE(r.y, 19);
  EXPECT_LE(r.y + r.height, 29);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (texture().texel(x, y) != kWhite) {
        EXPECT_TRUE(x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) << x << "," << y;
      }
  s.frames(1);
  EXPECT_EQ(texture().version(), version + 1) << "nothing changed, nothing published";
}

// The texel map follows the mesh: texture coordinates rewritten after the first stamp move
// where the next stamp lands in the texture.
TEST_F(PaintableTest, TheTexelMapFollowsRewrittenTextureCoordinates) {
  auto* mesh = surface.object().getComponent<PaintableMesh>();
  stampCentre();
  EXPECT_EQ(texture().texel(16, 16), kPaintRed);
  const int builds = mesh->buildCount();
  surface.reset();
  // Squeeze v into the lower half, as the game's colour-mix phone rewrites its coordinates.
  auto m = mesh->currentMesh();
  std::vector<Vec2> uv = m->uv0();
  for (Vec2& c : uv) c.y *= 0.5f;
  m->setUv0(uv);
  stampCentre();
  EXPECT_EQ(mesh->buildCount(), builds + 1);
  EXPECT_EQ(texture().texel(16, 8), kPaintRed);
  EXPECT_EQ(texture().texel(16, 16), kWhite);
  stampCentre();
  EXPECT_EQ(mesh->buildCount(), builds + 1) << "built once per mesh version";
}

// The map is taken in the first frame the surface takes paint, so the first stroke's frame does
// not pay for it; a surface switched off then takes it the frame it is switched on.
TEST_F(PaintableTest, TheMapIsTakenInTheFirstFrameTheSurfaceTakesPaint) {
  auto* mesh = surface.object().getComponent<PaintableMesh>();
  auto& late = s.surface(makePatches({Patch{{-1, -1}, {1, 1}}}), 16, "late");
  late.setEnabled(false);
  EXPECT_EQ(mesh->buildCount(), 0);
  s.frames(1);
  EXPECT_EQ(mesh->buildCount(), 1);
  auto* lateMesh = late.object().getComponent<PaintableMesh>();
  EXPECT_EQ(lateMesh->buildCount(), 0);
  late.setEnabled(true);
  s.frames(1);
  EXPECT_EQ(lateMesh->buildCount(), 1);
  stampCentre();
  EXPECT_EQ(mesh->buildCount(), 1) << "the stamp found the map ready";
}

// A finished surface lets go of its undo states and maps and keeps its paint on show; a stamp
// that comes after all still paints.
TEST_F(PaintableTest, ReleasingWorkingMemoryKeepsThePaintAndDropsTheRestorePoints) {
  surface.storeUndoState();
  stampCentre();
  const uint64_t painted = checksum(texture());
  const float covered = surface.coverage();
  ASSERT_GT(covered, 0.0f);
  surface.releaseWorkingMemory();
  s.frames(2);
  EXPECT_EQ(checksum(texture()), painted);
  EXPECT_EQ(surface.undoStateCount(), 0u);
  EXPECT_FALSE(surface.restoreUndoState());
  EXPECT_EQ(checksum(texture()), painted);
  auto* mesh = surface.object().getComponent<PaintableMesh>();
  const int builds = mesh->buildCount();
  s.frames(1);
  EXPECT_EQ(mesh->buildCount(), builds) << "no map taken again for a finished surface";
  EXPECT_FLOAT_EQ(surface.coverage(), covered);
  EXPECT_EQ(mesh->buildCount(), builds) << "coverage reads the covered texels it kept, not the map";
  surface.reset();
  stampCentre();
  EXPECT_EQ(texture().texel(16, 16), kPaintRed);
}

TEST_F(PaintableTest, CoverageCountsCoveredTexelsThatDifferFromTheBase) {
  EXPECT_EQ(surface.coverage(), 0.0f);
  stampCentre();
  int red = 0;
  for (const Rgba8& p : texture().texels()) red += p == kPaintRed;
  EXPECT_FLOAT_EQ(surface.coverage(), static_cast<float>(red) / (32 * 32));
  stampCentre(StampKind::Preview);
  decal.stamp(StampPose::facing({0.7f, -0.7f, 0}, {0, 0, -1}), StampKind::Preview);
  s.frames(1);
  EXPECT_FLOAT_EQ(surface.coverage(), static_cast<float>(red) / (32 * 32)) << "previews do not count";

  // A half-covered texture (texture coordinates over the left half only) counts the left half.
  auto& half = s.surface(makePatches({Patch{{-1, -1}, {1, 1}, 0, {0, 0}, {0.5f, 1}}}), 32, "half");
  PaintDecal& big = s.decal({0.5f, 0.5f, 0.5f, 1}, 5);
  big.stamp(StampPose::facing({0, 0, 0}, {0, 0, -1}), StampKind::Final);
  EXPECT_FLOAT_EQ(half.coverage(), 1.0f);
  EXPECT_FLOAT_EQ(half.coverage(128), 0.0f) << "within tolerance of the base";

  // Finished, it counts the same texels from what it kept of the map.
  auto* halfMesh = half.object().getComponent<PaintableMesh>();
  half.releaseWorkingMemory();
  const int builds = halfMesh->buildCount();
  EXPECT_FLOAT_EQ(half.coverage(), 1.0f);
  EXPECT_FLOAT_EQ(half.coverage(128), 0.0f);
  EXPECT_EQ(halfMesh->buildCount(), builds) << "no map taken again";
}

// Decal radius grows with its set-up object's scale; an inactive set-up or decal paints nothing.
TEST_F(PaintableTest, DecalsFollowTheirSetUpsScaleAndActiveState) {
  SceneObject& setup = s.world.createObject("slime setup");
  setup.setLocalScale(1.8f);
  SceneObject& child = s.world.createObject("colour", &setup);
  auto& d = child.addComponent<PaintDecal>();
  d.color = {1, 0, 0, 1};
  d.radius = 0.2f;
  EXPECT_FLOAT_EQ(d.worldRadius(), 0.36f);

  setup.setActive(false);
  EXPECT_EQ(d.stamp(StampPose::facing({0, 0, 0}, {0, 0, -1}), StampKind::Final), 0);
  EXPECT_TRUE(decalsOf(setup).empty());
  setup.setActive(true);
  d.setEnabled(false);
  EXPECT_EQ(d.stamp(StampPose::facing({0, 0, 0}, {0, 0, -1}), StampKind::Final), 0);
  d.setEnabled(true);
  EXPECT_EQ(d.stamp(StampPose::facing({0, 0, 0}, {0, 0, -1}), StampKind::Final), 1);
  // Texel 21's centre is 0.345 from the hit: inside 0.36, outside the unscaled 0.2.
  EXPECT_EQ(texture().texel(21, 16), kPaintRed);
  EXPECT_EQ(texture().texel(22, 16), kWhite);
}

}  // namespace
}  // namespace eng
