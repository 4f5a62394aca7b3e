#include <gtest/gtest.h>

#include "paint_fixture.h"
#include "platform/core/random.h"
#include "platform/paint/gradual_fade.h"

namespace eng {
namespace {
using namespace paint_test;

class UndoTest : public ::testing::Test {
 protected:
  UndoTest() : surface(s.surface(makeBentSheet(6), 100)), decal(s.decal({1, 0, 0, 1}, 0.3f)) {}

  // A few stamps of random colours, places and blends.
  void scribble(int n) {
    for (int i = 0; i < n; ++i) {
      decal.color = {random.value(), random.value(), random.value(), random.range(0.3f, 1.0f)};
      decal.radius = random.range(0.1f, 0.7f);
      decal.blend = random.range(0, 4) == 0 ? PaintBlend::Blur : PaintBlend::Normal;
      decal.stamp(StampPose::facing({random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), -0.2f}, {0, 0, -1}),
                  StampKind::Final);
    }
  }
  uint64_t sum() { return checksum(*surface.texture()); }

  PaintScene s;
  PaintableTexture& surface;
  PaintDecal& decal;
  Random random{3};
};

// Three restore points with stamps, blur stamps and a fade pass between them come back to the
// bit, newest first; a preview showing at the time is neither kept nor baked in.
TEST_F(UndoTest, RestoresEachStoredStateExactly) {
  std::vector<uint64_t> states;
  for (int k = 0; k < 3; ++k) {
    states.push_back(sum());
    surface.storeUndoState();
    scribble(6);
    if (k == 1) surface.object().addComponent<GradualFade>().pass(0.5f);
  }
  decal.stamp(StampPose::facing({0, 0, -0.3f}, {0, 0, -1}), StampKind::Preview);
  s.frames(1);
  ASSERT_TRUE(surface.previewShown());
  for (int k = 2; k >= 0; --k) {
    ASSERT_TRUE(surface.restoreUndoState());
    EXPECT_EQ(sum(), states[static_cast<size_t>(k)]) << "state " << k;
  }
  EXPECT_FALSE(surface.restoreUndoState());
  EXPECT_EQ(sum(), states[0]);
  s.frames(1);
  EXPECT_EQ(sum(), states[0]) << "the preview did not come back either";
}

// Over either cap the oldest states go; the ones kept still restore exactly.
TEST_F(UndoTest, KeepsWithinItsCapsDroppingTheOldestFirst) {
  surface.undoStates().setLimits({size_t{1} << 30, 2});
  std::vector<uint64_t> states;
  for (int k = 0; k < 4; ++k) {
    states.push_back(sum());
    surface.storeUndoState();
    scribble(3);
  }
  EXPECT_EQ(surface.undoStateCount(), 2u);
  ASSERT_TRUE(surface.restoreUndoState());
  EXPECT_EQ(sum(), states[3]);
  ASSERT_TRUE(surface.restoreUndoState());
  EXPECT_EQ(sum(), states[2]);
  EXPECT_FALSE(surface.restoreUndoState());

  // A byte cap a little over one texture's worth (100 x 100 texels) keeps about one full state.
  const size_t cap = 100 * 100 * 4 + 100 * 100 * 4 / 2;
  surface.undoStates().setLimits({cap, 16});
  states.clear();
  PaintDecal& flood = s.decal({0, 0, 0, 1}, 10, "flood");
  for (int k = 0; k < 3; ++k) {
    states.push_back(sum());
    surface.storeUndoState();
    flood.color = {k * 0.3f, 0.2f, 0.9f, 1};
    flood.stamp(StampPose::facing({0, 0, 0}, {0, 0, -1}), StampKind::Final);  // every texel changes
    EXPECT_LE(surface.undoStates().bytes(), cap);
  }
  EXPECT_EQ(surface.undoStateCount(), 1u);
  ASSERT_TRUE(surface.restoreUndoState());
  EXPECT_EQ(sum(), states[2]);
}

}  // namespace
}  // namespace eng
