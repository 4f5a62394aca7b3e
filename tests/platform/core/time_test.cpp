/*
 * Counts fixed steps and frames to check how a World spends time. StepCounter samples the same
 * clock from both callbacks, and the tests change the time scale or the frame length. The last
 * test covers how a headless run ends.
 */
#include <gtest/gtest.h>

#include "platform/core/runner.h"
#include "platform/core/world.h"

namespace eng {
namespace {

struct StepCounter : Component {
  int fixed = 0;
  int frames = 0;
  float fixedDelta = 0;
  float frameDelta = 0;
  void onFixedStep() override {
    ++fixed;
    fixedDelta = world().time().delta();
  }
  void onFrame() override {
    ++frames;
    frameDelta = world().time().delta();
  }
};

TEST(Time, FixedStepsFollowScaledTimeAndFreezeAtScaleZero) {
  World w;
  auto& c = w.createObject("c").addComponent<StepCounter>();
  advance(w, 1.0);  // 60 frames of 1/60 s
  EXPECT_EQ(c.frames, 60);
  EXPECT_NEAR(c.fixed, 50, 1) << "0.02 s steps over one second";
  EXPECT_FLOAT_EQ(c.fixedDelta, 0.02f) << "frame time inside a fixed step is the step";
  EXPECT_NEAR(c.frameDelta, 1 / 60.0f, 1e-6f);

  const int fixedBefore = c.fixed;
  const double scaledBefore = w.time().sinceStart();
  w.setTimeScale(0);
  advance(w, 1.0);
  EXPECT_EQ(c.fixed, fixedBefore);
  EXPECT_EQ(c.frames, 120) << "frames go on";
  EXPECT_FLOAT_EQ(c.frameDelta, 0);
  EXPECT_DOUBLE_EQ(w.time().sinceStart(), scaledBefore);
  EXPECT_NEAR(w.time().unscaledSinceStart(), 2.0, 1e-4);

  w.setTimeScale(2);
  advance(w, 0.5);
  // Half a second at scale 2 is one scaled second, again 50 steps of 0.02 s; the frozen second
  // added none, so the old count still serves as the base.
  EXPECT_NEAR(c.fixed - fixedBefore, 50, 1);
}

TEST(Time, ALongStallIsNotReplayedAsManySteps) {
  World w;
  auto& c = w.createObject("c").addComponent<StepCounter>();
  w.step(5.0f);
  // A third of a second holds 16.7 steps of 0.02 s, hence 17 at most; the full 5 s would be 250.
  EXPECT_LE(c.fixed, 17) << "a frame never counts for more than a third of a second";
}

TEST(Time, HeadlessRunnerStopsOnQuitOrItsCondition) {
  World w;
  struct QuitsAt : Component {
    int frame = 0;
    void onFrame() override {
      if (++frame == 30) world().quit();
    }
  };
  w.createObject("q").addComponent<QuitsAt>();
  HeadlessRun run = runHeadless(w, 1000);
  EXPECT_TRUE(run.quit);
  EXPECT_EQ(run.frames, 30u);

  World w2;
  int n = 0;
  // A limit of 0 does not end the run at once; the condition stops it on its tenth call.
  HeadlessRun capped = runHeadless(w2, 0, [&n] { return ++n == 10; });
  EXPECT_FALSE(capped.quit);
  EXPECT_EQ(capped.frames, 10u);
}

}  // namespace
}  // namespace eng
