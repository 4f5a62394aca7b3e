#include <gtest/gtest.h>

#include "paint_fixture.h"
#include "platform/paint/gradual_fade.h"

namespace eng {
namespace {
using namespace paint_test;

// A 16 x 16 quad texture with a dark disc in the middle (every colour channel differs from the
// white around it).
class FadeTest : public ::testing::Test {
 protected:
  FadeTest() : surface(s.surface(makePatches({Patch{{-1, -1}, {1, 1}}}), 16)) {
    s.decal({0.2f, 0.4f, 0, 1}, 0.4f).stamp(StampPose::facing({0, 0, 0}, {0, 0, -1}), StampKind::Final);
  }
  Texture& texture() { return *surface.texture(); }

  PaintScene s;
  PaintableTexture& surface;
};

// Added at run time, a blur fade spreads the disc out over time; with strength on red and blue
// only, green and alpha stay exactly as they were.
TEST_F(FadeTest, BlurSpreadsThePaintOverTimeInTheChannelsItIsGiven) {
  std::vector<uint8_t> green, alpha;
  for (const Rgba8& p : texture().texels()) {
    green.push_back(p.g);
    alpha.push_back(p.a);
  }
  // The disc's last texel along row 8 and the white one beyond it.
  int inside = 8;
  while (texture().texel(inside + 1, 8).b == 0) ++inside;
  const Rgba8 edge = texture().texel(0, 0);
  auto& fade = surface.object().addComponent<GradualFade>();
  fade.strength = {1, 0, 1, 0};
  fade.rate = 2;
  s.frames(30);  // half a second: five passes
  EXPECT_GT(texture().texel(inside, 8).b, 0) << "the disc's rim takes colour from its white surroundings";
  EXPECT_LT(texture().texel(inside + 1, 8).b, 255) << "and gives some of its own";
  EXPECT_LT(texture().texel(inside + 1, 8).r, 255);
  EXPECT_EQ(texture().texel(0, 0), edge) << "far from the disc nothing changes";
  size_t i = 0;
  for (const Rgba8& p : texture().texels()) {
    EXPECT_EQ(p.g, green[i]);
    EXPECT_EQ(p.a, alpha[i]);
    ++i;
  }
}

// Towards the base (a wipe), a fade with a duration gets there, stops, and removes itself.
TEST_F(FadeTest, AFadeTowardsTheBaseReachesItAndEnds) {
  auto& fade = surface.object().addComponent<GradualFade>();
  fade.toward = FadeTarget::Base;
  fade.rate = 2;
  fade.duration = 3;
  fade.destroyWhenDone = true;
  Ref<GradualFade> ref(&fade);
  s.frames(60);
  const float partway = surface.coverage();
  EXPECT_GT(partway, 0.0f);
  EXPECT_GT(texture().texel(8, 8).b, 0);
  EXPECT_LT(texture().texel(8, 8).b, 255) << "part of the way after a second";
  s.frames(200);
  EXPECT_FALSE(ref) << "done after its duration";
  EXPECT_EQ(surface.coverage(), 0.0f) << "every texel back to the base, the last steps included";

  // A surface that takes no paint is left alone.
  s.decal({0, 0, 1, 1}, 0.4f, "again").stamp(StampPose::facing({0, 0, 0}, {0, 0, -1}), StampKind::Final);
  const uint64_t before = checksum(texture());
  surface.setEnabled(false);
  auto& idle = surface.object().addComponent<GradualFade>();
  idle.toward = FadeTarget::Base;
  s.frames(30);
  EXPECT_EQ(checksum(texture()), before);
}

}  // namespace
}  // namespace eng
