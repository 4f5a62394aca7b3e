/*
 * Exercises the small foundation pieces one at a time: the main-thread queue, the callback list,
 * the event wrapper, the action routine, the canvas size reader and the local-clock timestamp.
 * Callbacks capture the test's locals by reference and leave a count or a list of names there,
 * which the test then compares. Where frames or a screen are needed, a test builds its own
 * eng::World, so no engine object passes from one test to the next. The zone test changes TZ,
 * which belongs to the whole process, and undoes it through a guard object.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/callback_list.h"
#include "foundation/helper_manager.h"
#include "foundation/helpers.h"
#include "foundation/main_thread_event.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"

namespace cc {
namespace {

TEST(MainThreadEventQueue, RunsInOrderAndAlsoWhatTheCallbacksQueue) {
  MainThreadEventQueue q;
  std::vector<std::string> ran;
  q.Enqueue([&] { ran.push_back("a"); });
  q.Enqueue(nullptr);  // ignored
  q.Enqueue([&] {
    ran.push_back("b");
    q.Enqueue([&] { ran.push_back("queued by b"); });
  });
  q.Enqueue([&] { ran.push_back("c"); });
  // Four calls to Enqueue leave three events, because the null one is dropped on the way in.
  // RunAll then returns 4, since it also runs and counts the event that b queues during the drain.
  EXPECT_EQ(q.Count(), 3u);
  EXPECT_EQ(q.RunAll(), 4u);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c", "queued by b"}));
  EXPECT_EQ(q.Count(), 0u);
  EXPECT_EQ(q.RunAll(), 0u);
}

TEST(MainThreadEventQueue, AThrowingCallbackIsLoggedAndTheRestStillRun) {
  MainThreadEventQueue q;
  int ran = 0;
  q.Enqueue([] { throw std::runtime_error("ad answer broke"); });
  q.Enqueue([&] { ++ran; });
  eng::LogCapture log;
  q.RunAll();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(log.contains(eng::LogLevel::Exception, "ad answer broke"));
}

// Service threads keep queueing while the main thread drains: nothing is lost or run twice.
TEST(MainThreadEventQueue, EventsQueuedFromOtherThreadsDuringDrainsAreNeverLost) {
  MainThreadEventQueue q;
  constexpr int kThreads = 4, kEach = 2000;
  std::atomic<int> finished{0};
  // Every event owns one slot, id = t * 2000 + i, so thread 3 ends at 7999. A lost event would
  // leave 0 in its slot and a repeated one 2.
  std::vector<int> seen(kThreads * kEach, 0);  // touched by the main thread only
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&q, &seen, &finished, t] {
      for (int i = 0; i < kEach; ++i) {
        const int id = t * kEach + i;
        q.Enqueue([&seen, id] { ++seen[static_cast<size_t>(id)]; });
      }
      ++finished;
    });
  }
  size_t ran = 0;
  while (finished.load() < kThreads) ran += q.RunAll();
  for (auto& th : threads) th.join();
  // An event may be queued after the loop's last RunAll and before its thread counts as finished.
  // With all threads joined nothing more can arrive, so this drain takes the rest.
  ran += q.RunAll();
  EXPECT_EQ(ran, static_cast<size_t>(kThreads * kEach));
  for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], 1) << "event " << i;
}

TEST(CallbackList, EveryLiveListenerHearsAndAGoneOneNever) {
  CallbackList hook;
  std::vector<std::string> heard;
  auto a = hook.Add([&] { heard.push_back("a"); });
  std::optional<CallbackList::Subscription> b = hook.Add([&] { heard.push_back("b"); });
  // Declared before the callback exists, so that the callback can capture it by reference and
  // reset the subscription assigned to it afterwards.
  CallbackList::Subscription self;
  self = hook.Add([&] {
    heard.push_back("self");
    self.reset();  // stops listening while it is being called
  });
  hook.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "self"}));
  heard.clear();
  b.reset();  // the listener's owner went away
  hook.Invoke();
  EXPECT_EQ(heard, std::vector<std::string>{"a"});
  EXPECT_FALSE(hook.empty());
  a.reset();
  EXPECT_TRUE(hook.empty());
  hook.Invoke();
  EXPECT_EQ(heard, std::vector<std::string>{"a"});
}

TEST(MainThreadEvent, HoldsItsCallback) {
  int calls = 0;
  const MainThreadEvent e([&] { ++calls; });
  e.Callback()();
  EXPECT_EQ(calls, 1);
}

TEST(Helpers, ActionWrapperRunsTheActionOnItsFirstStepAndEndsOneFrameLater) {
  eng::World w;
  int calls = 0;
  const eng::RoutineHandle h = w.routines().start(Helpers::ActionWrapper([&] { ++calls; }), nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(w.routines().isRunning(h));
  w.step(0.02f);
  EXPECT_FALSE(w.routines().isRunning(h));
  EXPECT_EQ(calls, 1);

  eng::LogCapture log;
  const eng::RoutineHandle empty = w.routines().start(Helpers::ActionWrapper(nullptr), nullptr);
  EXPECT_TRUE(w.routines().isRunning(empty));
  w.step(0.02f);
  EXPECT_FALSE(w.routines().isRunning(empty));
  EXPECT_EQ(log.count(eng::LogLevel::Exception), 0u);
}

TEST(HelperManager, GetSizeOfCanvasReadsTheCanvasRectangleForTheScreenAtHand) {
  struct Case {
    int width, height;
    eng::Vec2 size;
  };
  // The expected sizes follow from scaling 720x1280 by the smaller of the two ratios. 1440x2560 is
  // twice both and reads 720x1280; 720x1600 has ratios 1 and 1.25, so the scale stays 1 and the
  // extra height shows.
  for (const Case& c : {Case{720, 1280, {720, 1280}}, Case{1440, 2560, {720, 1280}}, Case{720, 1600, {720, 1600}},
                        Case{900, 1280, {900, 1280}}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    eng::World w;
    w.device().screenWidth = c.width;
    w.device().screenHeight = c.height;
    w.device().safeArea = {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)};
    eng::Canvas& canvas = w.createObject("Hud").addComponent<eng::Canvas>();
    // Before any frame has laid the canvas out.
    EXPECT_EQ(HelperManager::GetSizeOfCanvas(canvas), c.size);
  }
}

// Sets TZ for the test's length, so the local clock has a known offset.
class LocalZone {
 public:
  explicit LocalZone(const char* zone) {
    // The text is copied because setenv may invalidate the pointer getenv returned. The optional
    // tells an unset TZ from an empty one.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~LocalZone() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(TimeUtils, CountsSecondsOfTheLocalClockSince1970) {
  EXPECT_EQ(TimeUtils::DEFAULT_DATE_UNIX.ToString(), "1970-01-01T00:00:00");
  // POSIX zone strings count westward: CAS-3 is three hours ahead of universal time, +10800
  // seconds, and WST+5 is 18000 seconds behind.
  for (auto [zone, offset] : {std::pair{"UTC0", 0}, {"CAS-3", 3 * 3600}, {"WST+5", -5 * 3600}}) {
    SCOPED_TRACE(zone);
    LocalZone local(zone);
    const double utc = static_cast<double>(std::time(nullptr));
    const double stamp = TimeUtils::GetCurrentUnixTimestamp();
    EXPECT_NEAR(stamp - utc, offset, 2.0) << "the local clock as it shows, not universal time";
  }
  const double a = TimeUtils::GetCurrentUnixTimestamp();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const double b = TimeUtils::GetCurrentUnixTimestamp();
  EXPECT_GE(b - a, 0.025) << "fractions of a second count";
  EXPECT_LT(b - a, 5.0);
}

}  // namespace
}  // namespace cc
