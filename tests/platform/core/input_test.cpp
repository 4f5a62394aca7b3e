/*
 * Checks that injected pointer, touch and key events reach game code as edges, held state and
 * positions. Events are injected between steps and become visible in the next one. Frame code and
 * fixed-step code run at different rates, so the parameterised test counts the edges seen by each
 * of them separately.
 */
#include <gtest/gtest.h>

#include "platform/core/input.h"
#include "platform/core/world.h"

namespace eng {
namespace {

// Counts the edges its frame and fixed-step code see.
struct EdgeWatcher : Component {
  Input* input = nullptr;
  int frameDowns = 0, frameUps = 0, fixedDowns = 0, fixedUps = 0;
  void onFrame() override {
    frameDowns += input->pointerWentDown();
    frameUps += input->pointerWentUp();
  }
  // This may run zero, one or several times in a frame. An edge must survive frames without a
  // fixed step, yet not be counted again by the second step of one frame.
  void onFixedStep() override {
    fixedDowns += input->pointerWentDown();
    fixedUps += input->pointerWentUp();
  }
};

struct EdgeCase {
  const char* name;
  float frameSeconds;  // frame length decides how many fixed steps each frame has
};

class PointerEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(PointerEdges, EachEdgeIsSeenOnceByFrameCodeAndOnceByFixedCode) {
  World w;
  auto& input = w.addSystem<Input>(w);
  auto& watcher = w.createObject("w").addComponent<EdgeWatcher>();
  watcher.input = &input;
  const float dt = GetParam().frameSeconds;
  w.step(dt);
  w.step(dt);
  for (int press = 0; press < 5; ++press) {
    // Press and release are two frames apart. At 1/120 s that is about 0.017 s, less than a 0.02 s
    // fixed step, so both edges can be waiting for the same fixed step and must both still be
    // counted.
    input.injectPointerDown({10, 10});
    w.step(dt);
    EXPECT_TRUE(input.pointerHeld());
    w.step(dt);
    input.injectPointerUp({10, 10});
    w.step(dt);
    w.step(dt);
  }
  // Let any edge latched in a frame without a fixed step reach one.
  for (int i = 0; i < 4; ++i) w.step(dt);
  EXPECT_EQ(watcher.frameDowns, 5);
  EXPECT_EQ(watcher.frameUps, 5);
  EXPECT_EQ(watcher.fixedDowns, 5);
  EXPECT_EQ(watcher.fixedUps, 5);
}

// Against a fixed step of 0.02 s, frames of 1/120 s often have none, frames of 1/60 s have one in
// about five of six, and frames of 0.04 s have two.
INSTANTIATE_TEST_SUITE_P(Input, PointerEdges,
                         ::testing::Values(EdgeCase{"NoFixedStepInSomeFrames", 1 / 120.0f},
                                           EdgeCase{"OneFixedStepMostFrames", 1 / 60.0f},
                                           EdgeCase{"TwoFixedStepsPerFrame", 0.04f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Input, PressAndReleaseInOneFrameShowBothEdgesAndFirstTouchDrivesThePointer) {
  World w;
  auto& input = w.addSystem<Input>(w);
  input.injectPointerDown({1, 2});
  input.injectPointerUp({3, 4});
  input.injectBackKey();
  w.step(1 / 60.f);
  EXPECT_TRUE(input.pointerWentDown());
  EXPECT_TRUE(input.pointerWentUp());
  // The release came last, so the pointer is up although the press is still reported for this
  // frame; the position is likewise that of the last event.
  EXPECT_FALSE(input.pointerHeld());
  EXPECT_TRUE(input.backKeyWentUp());
  EXPECT_EQ(input.pointerPosition(), Vec2(3, 4));
  w.step(1 / 60.f);
  // An edge lasts one frame; with nothing new injected the next step clears it.
  EXPECT_FALSE(input.pointerWentDown());
  EXPECT_FALSE(input.backKeyWentUp());

  input.injectTouch(7, TouchPhase::Began, {50, 60});
  // The second finger must not move the pointer, which stays with touch 7 at (50, 60).
  input.injectTouch(8, TouchPhase::Began, {90, 90});
  w.step(1 / 60.f);
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.touch(0)->id, 7);
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_EQ(input.pointerPosition(), Vec2(50, 60));
  input.injectTouch(7, TouchPhase::Ended, {55, 60});
  w.step(1 / 60.f);
  EXPECT_TRUE(input.pointerWentUp());
  w.step(1 / 60.f);
  // One step after the release was reported, touch 7 is gone and only touch 8 is left.
  EXPECT_EQ(input.touchCount(), 1);
}

}  // namespace
}  // namespace eng
