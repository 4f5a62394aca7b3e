/*
 * Checks when and where work queued on a world's dispatcher runs. Actions and routines are posted
 * from other threads or from inside a running action, then the test steps the world and compares
 * frame numbers. The closures write to locals of the test, which have to live until the last step.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace eng {
namespace {

constexpr float kDispatchFrame = 1.0f / 60.0f;

TEST(Dispatcher, FilledFromEightThreadsRunsEveryActionOnceOnTheMainThreadInTheNextFrame) {
  World w;
  constexpr int kThreads = 8, kPerThread = 2000;
  // One slot per action, so a lost action shows as 0 and a repeated one as 2 or more.
  std::vector<int> runs(kThreads * kPerThread, 0);
  const auto mainId = std::this_thread::get_id();
  std::atomic<int> offMain{0};
  uint64_t ranInFrame = 0;
  bool sameFrame = true;

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i)
        w.dispatcher().post([&, idx = t * kPerThread + i] {
          // A plain int is enough as long as the actions run one after another on the main thread;
          // the posting threads only queue them.
          ++runs[static_cast<size_t>(idx)];
          if (std::this_thread::get_id() != mainId) ++offMain;
          // 0 means "not noted yet", which works because the actions are due in frame 1 at the
          // earliest.
          if (ranInFrame == 0) ranInFrame = w.time().frame();
          sameFrame = sameFrame && ranInFrame == w.time().frame();
        });
    });
  // All 16000 actions are queued once the threads are joined, so a single frame must run them all.
  for (auto& th : threads) th.join();
  const uint64_t queuedInFrame = w.time().frame();

  for (int f = 0; f < 3; ++f) w.step(kDispatchFrame);
  EXPECT_EQ(offMain.load(), 0);
  EXPECT_EQ(ranInFrame, queuedInFrame + 1);
  EXPECT_TRUE(sameFrame);
  for (int r : runs) ASSERT_EQ(r, 1);
}

TEST(Dispatcher, WhatIsQueuedWhileRunningWaitsForTheNextFrame) {
  World w;
  std::vector<uint64_t> frames;
  w.dispatcher().post([&] {
    frames.push_back(w.time().frame());
    w.dispatcher().post([&] { frames.push_back(w.time().frame()); });
  });
  w.step(kDispatchFrame);
  w.step(kDispatchFrame);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], frames[0] + 1);
}

Routine queuedRoutine(std::vector<uint64_t>* frames, World* w) {
  frames->push_back(w->time().frame());
  co_await waitSeconds(0);
  frames->push_back(w->time().frame());
}

TEST(Dispatcher, QueuedRoutineStartsNextFrameAndOutlivesScenes) {
  World w;
  w.registerScene("Other", [](World&, Scene&) {});
  std::vector<uint64_t> frames;
  // Joining at once puts the routine in the queue before the scene changes, so it has to survive
  // the load to write its two frames.
  std::thread([&] { w.dispatcher().postRoutine(queuedRoutine(&frames, &w)); }).join();
  w.loadScene("Other");
  w.step(kDispatchFrame);
  w.step(kDispatchFrame);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], 1u);
  EXPECT_EQ(frames[1], 2u) << "a 0 s wait lasts until the next frame";
}

}  // namespace
}  // namespace eng
