#include <gtest/gtest.h>

#include "paint_fixture.h"
#include "platform/paint/screen_hit_driver.h"

namespace eng {
namespace {
using namespace paint_test;

constexpr Rgba8 kDriverRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

// A 2 x 2 quad at z = 0 facing the camera, 64 x 64 texels, and one set-up with a driver.
class DriverTest : public ::testing::Test {
 protected:
  DriverTest() : surface(s.surface(makePatches({quad}), 64)) {
    setup = &s.world.createObject("spray setup");
    auto& d = setup->addComponent<PaintDecal>();
    d.color = {1, 0, 0, 1};
    d.radius = 0.1f;
    driver = &setup->addComponent<ScreenHitDriver>();
    s.frames(1);
  }

  Vec2 screenOf(Vec3 world) const { return Vec2(s.camera->worldToScreen(world)); }
  const Texture& texture() const { return *surface.texture(); }
  Vec3 pointOf(int x, int y) const { return quad.pointAt(texelUv(texture(), x, y)); }
  uint64_t sum() const { return checksum(texture()); }

  // Press at `from`, move to `to` over `frames` frames, release there.
  void drag(Vec3 from, Vec3 to, int frames) {
    s.input.injectPointerDown(screenOf(from));
    s.frames(1);
    for (int i = 1; i <= frames; ++i) {
      s.input.injectPointerMove(screenOf(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames))));
      s.frames(1);
    }
    s.input.injectPointerUp(screenOf(to));
    s.frames(1);
  }

  const Patch quad{{-1, -1}, {1, 1}};
  PaintScene s;
  PaintableTexture& surface;
  SceneObject* setup = nullptr;
  ScreenHitDriver* driver = nullptr;
};

float distanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}

// A fast drag (0.24 world units a frame with a 0.1 radius) paints an unbroken stroke along
// its path and nothing away from it; moving the pointer without holding it paints nothing.
TEST_F(DriverTest, ContinuousModePaintsAnUnbrokenStrokeWhereTheDragGoes) {
  s.input.injectPointerMove(screenOf({0.5f, 0.5f, 0}));
  s.frames(2);
  EXPECT_EQ(surface.coverage(), 0.0f);

  const Vec3 a{-0.6f, -0.2f, 0}, b{0.6f, 0.3f, 0};
  drag(a, b, 5);
  int painted = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float d = distanceToSegment(pointOf(x, y), a, b);
      // Stamps come at most half a radius apart, so the stroke is whole within 0.08 of its line.
      if (d < 0.08f) {
        EXPECT_EQ(texture().texel(x, y), kDriverRed) << x << "," << y;
      }
      if (d > 0.1f + 1e-3f) {
        EXPECT_EQ(texture().texel(x, y), kWhite) << x << "," << y;
      }
      painted += texture().texel(x, y) == kDriverRed;
    }
  EXPECT_GT(painted, 150);
  const uint64_t after = sum();
  s.input.injectPointerMove(screenOf({0.8f, -0.8f, 0}));
  s.frames(2);
  EXPECT_EQ(sum(), after);
}

// Paint on release: previews follow the finger and vanish; the release paints at its point.
TEST_F(DriverTest, PaintOnReleasePreviewsWhileHeldAndPaintsAtTheRelease) {
  driver->mode = DriverMode::PaintOnRelease;
  const uint64_t clean = sum();
  const Vec3 a{-0.5f, 0, 0}, b{0.5f, 0, 0};
  s.input.injectPointerDown(screenOf(a));
  s.frames(1);
  EXPECT_TRUE(surface.previewShown());
  EXPECT_EQ(texture().texel(16, 32), kDriverRed);
  s.input.injectPointerMove(screenOf(b));
  s.frames(1);
  EXPECT_EQ(texture().texel(16, 32), kWhite) << "last frame's preview is gone";
  EXPECT_EQ(texture().texel(48, 32), kDriverRed);
  s.input.injectPointerUp(screenOf(b));
  s.frames(1);
  EXPECT_FALSE(surface.previewShown());
  EXPECT_EQ(texture().texel(48, 32), kDriverRed);
  EXPECT_EQ(texture().texel(16, 32), kWhite);
  EXPECT_NE(sum(), clean);
  EXPECT_EQ(surface.undoStateCount(), 0u);
}

// The game's one-shot driver: at the release it stores undo states and raises its flag instead
// of painting; while the flag is up nothing is painted, not even a preview.
TEST_F(DriverTest, AOneShotDriverStoresUndoStatesAndRaisesItsFlagInsteadOfPainting) {
  driver->mode = DriverMode::PaintOnRelease;
  driver->oneShot = true;
  driver->storeUndoOnRelease = true;
  auto& hidden = s.surface(makePatches({quad}), 8, "switched off");
  hidden.object().setPosition({0, 0, 3});
  hidden.setEnabled(false);
  const uint64_t clean = sum();

  drag({-0.5f, 0, 0}, {0.5f, 0, 0}, 3);
  EXPECT_EQ(sum(), clean);
  EXPECT_TRUE(driver->oneShotRaised());
  EXPECT_EQ(surface.undoStateCount(), 1u);
  EXPECT_EQ(hidden.undoStateCount(), 0u) << "only surfaces that take paint store states";

  s.input.injectPointerDown(screenOf({0, 0, 0}));
  s.frames(1);
  EXPECT_FALSE(surface.previewShown());
  s.input.injectPointerUp(screenOf({0, 0, 0}));
  s.frames(1);
  EXPECT_EQ(surface.undoStateCount(), 1u);

  driver->lowerOneShot();
  s.input.injectPointerDown(screenOf({0, 0, 0}));
  s.frames(1);
  EXPECT_TRUE(surface.previewShown());
  s.input.injectPointerUp(screenOf({0, 0, 0}));
  s.frames(1);
  EXPECT_EQ(sum(), clean);
  EXPECT_EQ(surface.undoStateCount(), 2u);
}

// A one-shot driver that stamps leaves its final stamp where the finger let go, then takes no
// paint until lowered; a release off every surface leaves nothing and keeps it ready.
TEST_F(DriverTest, AStampingOneShotDriverLeavesOneFinalStampPerRaise) {
  driver->mode = DriverMode::PaintOnRelease;
  driver->oneShot = true;
  driver->oneShotStamps = true;
  const uint64_t clean = sum();

  drag({0.5f, 0, 0}, {3, 3, 0}, 3);  // let go beside the quad
  EXPECT_EQ(sum(), clean);
  EXPECT_FALSE(driver->oneShotRaised());

  drag({-0.5f, 0, 0}, {0.5f, 0.5f, 0}, 3);
  EXPECT_FALSE(surface.previewShown());
  EXPECT_EQ(texture().texel(48, 48), kDriverRed) << "stamped where the finger let go";
  EXPECT_EQ(texture().texel(16, 32), kWhite) << "not where it pressed";
  EXPECT_TRUE(driver->oneShotRaised());

  const uint64_t once = sum();
  drag({-0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, 2);
  EXPECT_EQ(sum(), once);
  driver->lowerOneShot();
  drag({-0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, 2);
  EXPECT_EQ(texture().texel(16, 16), kDriverRed);
}

// The game's hooks: the nozzle's screen point replaces the finger's, and a veto (the tool is
// not being dragged) keeps everything off the case.
TEST_F(DriverTest, HooksReplaceTheScreenPointAndVetoStamps) {
  const Vec3 nozzle{0.5f, 0.5f, 0};
  driver->screenPoint = [&](Vec2) { return std::optional<Vec2>(screenOf(nozzle)); };
  s.input.injectPointerDown(screenOf({-0.5f, -0.5f, 0}));
  s.frames(1);
  EXPECT_EQ(texture().texel(48, 48), kDriverRed);
  EXPECT_EQ(texture().texel(16, 16), kWhite);
  s.input.injectPointerUp(screenOf({-0.5f, -0.5f, 0}));
  s.frames(1);

  surface.reset();
  driver->screenPoint = nullptr;
  bool canDraw = false;
  driver->allowStamp = [&](const RaycastHit& hit) {
    EXPECT_TRUE(hit.object() == &surface.object());
    return canDraw;
  };
  driver->mode = DriverMode::PaintOnRelease;
  drag({-0.5f, 0, 0}, {0.5f, 0, 0}, 2);
  EXPECT_EQ(surface.coverage(), 0.0f);
  canDraw = true;
  drag({-0.5f, 0, 0}, {0.5f, 0, 0}, 2);
  EXPECT_GT(surface.coverage(), 0.0f);

  surface.reset();
  driver->screenPoint = [](Vec2) { return std::optional<Vec2>(); };  // no point this frame
  drag({-0.5f, 0, 0}, {0.5f, 0, 0}, 2);
  EXPECT_EQ(surface.coverage(), 0.0f);
}

// Exactly one set-up is active at a time; the inactive one paints nothing. Rays pass over
// colliders that are not paint surfaces.
TEST_F(DriverTest, OnlyTheActiveSetUpPaintsAndOtherCollidersDoNotBlock) {
  auto& other = s.world.createObject("blue setup");
  other.addComponent<PaintDecal>().color = {0, 0, 1, 1};
  other.getComponent<PaintDecal>()->radius = 0.1f;
  other.addComponent<ScreenHitDriver>();
  auto& sticker = s.world.createObject("sticker");
  sticker.setPosition({0, 0, -1});
  sticker.addComponent<BoxCollider>().size = {0.5f, 0.5f, 0.1f};

  other.setActive(false);
  drag({0, 0, 0}, {0, 0, 0}, 1);
  EXPECT_EQ(texture().texel(32, 32), kDriverRed);
  surface.reset();
  setup->setActive(false);
  other.setActive(true);
  drag({0, 0, 0}, {0, 0, 0}, 1);
  EXPECT_EQ(texture().texel(32, 32), kBlue);
}

}  // namespace
}  // namespace eng
