/*
 * Checks coroutine routines started on components: when each kind of wait resumes, and what ends a
 * routine early. Routines write to a journal or counter owned by the test, which then steps the
 * world or advances it by seconds. A routine belongs to the component that started it, so
 * destroying or deactivating that owner ends it and destroys its local objects.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/runner.h"
#include "platform/core/world.h"

namespace eng {
namespace {
using ::testing::ElementsAre;
using Journal = std::vector<std::string>;

constexpr float kFrame = 1.0f / 60.0f;

struct Host : Component {};

Host& makeHost(World& w, const char* name = "host") { return w.createObject(name).addComponent<Host>(); }

// The label is taken by value so that it lives in the coroutine's own frame; a reference to the
// caller's temporary would dangle after the first wait.
Routine tick(Journal* j, std::string label, double seconds, bool scaled) {
  for (;;) {
    if (scaled)
      co_await waitSeconds(seconds);
    else
      co_await waitRealSeconds(seconds);
    j->push_back(label);
  }
}

TEST(Routine, ScaledWaitsFreezeAtTimeScaleZeroWhileRealTimeWaitsGoOn) {
  World w;
  Journal j;
  Host& h = makeHost(w);
  h.startRoutine(tick(&j, "scaled", 0.5, true));
  h.startRoutine(tick(&j, "real", 0.5, false));
  w.setTimeScale(0);
  advance(w, 2.0);
  EXPECT_EQ(std::count(j.begin(), j.end(), "scaled"), 0);
  // Two seconds with a wait of 0.5 s give 4 entries, although the time scale is 0.
  EXPECT_EQ(std::count(j.begin(), j.end(), "real"), 4);
  w.setTimeScale(1);
  j.clear();
  advance(w, 1.0);
  EXPECT_EQ(std::count(j.begin(), j.end(), "scaled"), 2);
  EXPECT_EQ(std::count(j.begin(), j.end(), "real"), 2);
}

Routine steps(Journal* j) {
  j->push_back("begin");
  co_await nextFrame();
  j->push_back("frame+1");
  co_await endOfFrame();
  j->push_back("end of frame+1");
  // Counted from frame 1, so it resumes in frame 3; the wait of 0 s after it then ends in frame 4.
  co_await waitFrames(2);
  j->push_back("frame+3");
  co_await waitSeconds(0);
  j->push_back("frame+4");
}

TEST(Routine, FrameWaitsResumeInTheirPhase) {
  World w;
  Journal j;
  Host& h = makeHost(w);
  h.startRoutine(steps(&j));
  EXPECT_THAT(j, ElementsAre("begin")) << "a routine runs at once up to its first wait";
  for (int f = 1; f <= 5; ++f) {
    w.step(kFrame);
    // Marks the end of each step. "end of frame+1" stands before "/1", so that wait ended in the
    // same frame it began.
    j.push_back(std::string("/").append(std::to_string(f)));
  }
  EXPECT_THAT(j, ElementsAre("begin", "frame+1", "end of frame+1", "/1", "/2", "frame+3", "/3", "frame+4", "/4", "/5"));
}

Routine child(Journal* j, int n) {
  for (int i = 0; i < n; ++i) {
    co_await nextFrame();
    j->push_back("child " + std::to_string(i));
  }
}

Routine parent(Journal* j) {
  j->push_back("parent before");
  co_await child(j, 2);
  j->push_back("parent after");
}

TEST(Routine, AwaitingARoutineRunsItInsideAndGoesOnWhenItEnds) {
  World w;
  Journal j;
  makeHost(w).startRoutine(parent(&j));
  advance(w, 0.1);
  EXPECT_THAT(j, ElementsAre("parent before", "child 0", "child 1", "parent after"));
}

Routine waitsOn(Journal* j, RoutineHandle other) {
  co_await waitFor(other);
  j->push_back("other ended");
}

Routine forever() {
  // Has no end of its own, so a routine waiting for it can go on only once its owner is destroyed.
  for (;;) co_await nextFrame();
}

TEST(Routine, AWaiterOfARoutineWhoseOwnerIsDestroyedResumesInsteadOfHanging) {
  World w;
  Journal j;
  Host& a = makeHost(w, "a");
  Host& b = makeHost(w, "b");
  RoutineHandle looping = a.startRoutine(forever());
  b.startRoutine(waitsOn(&j, looping));
  advance(w, 0.1);
  EXPECT_TRUE(j.empty());
  w.destroy(a.object());
  // The handle reads as ended straight after the destroy call, while the waiter itself resumes in
  // the next step.
  EXPECT_FALSE(w.routines().isRunning(looping));
  w.step(kFrame);
  EXPECT_THAT(j, ElementsAre("other ended"));
}

Routine guarded(int* resumed, bool* cleaned) {
  // The guard lives in the coroutine's frame and the loop never ends, so it fires only when the
  // frame is destroyed from outside.
  ScopeGuard guard([cleaned] { *cleaned = true; });
  for (;;) {
    co_await nextFrame();
    ++*resumed;
  }
}

TEST(Routine, NeverResumesAfterItsOwnerIsDestroyedAndItsGuardsRun) {
  World w;
  int resumed = 0;
  bool cleaned = false;
  Host& h = makeHost(w);
  h.startRoutine(guarded(&resumed, &cleaned));
  w.step(kFrame);
  w.step(kFrame);
  const int before = resumed;
  w.destroy(h.object());
  EXPECT_TRUE(cleaned) << "the frame is destroyed with the destroy call";
  advance(w, 0.5);
  EXPECT_EQ(resumed, before);
}

TEST(Routine, DeactivatingTheOwnerEndsItsRoutinesAndStartingOnAnInactiveOneDoesNothing) {
  World w;
  int resumed = 0;
  bool cleaned = false;
  Host& h = makeHost(w);
  RoutineHandle r = h.startRoutine(guarded(&resumed, &cleaned));
  h.object().setActive(false);
  EXPECT_FALSE(w.routines().isRunning(r));
  EXPECT_TRUE(cleaned);

  LogCapture log;
  bool cleaned2 = false;
  // Refused before its body begins, so the guard inside is never built and cleaned2 stays false.
  RoutineHandle refused = h.startRoutine(guarded(&resumed, &cleaned2));
  EXPECT_FALSE(refused);
  EXPECT_TRUE(cleaned2 == false) << "a refused routine never ran, so it has nothing to clean";
  EXPECT_TRUE(log.contains(LogLevel::Warning, "inactive"));
  // Reactivating must not bring the ended routine back; resumed stays 0 over the following frames.
  h.object().setActive(true);
  advance(w, 0.2);
  EXPECT_EQ(resumed, 0);
}

Routine stopsItself(Component* self, Journal* j) {
  j->push_back("running");
  co_await nextFrame();
  // The routine is running at this point, so its frame cannot be destroyed under it; it goes on to
  // its next co_await and ends there.
  self->stopAllRoutines();
  j->push_back("after stop, before the next wait");
  co_await nextFrame();
  j->push_back("never");
}

TEST(Routine, StoppedFromInsideEndsAtItsNextWait) {
  World w;
  Journal j;
  Host& h = makeHost(w);
  h.startRoutine(stopsItself(&h, &j));
  advance(w, 0.2);
  EXPECT_THAT(j, ElementsAre("running", "after stop, before the next wait"));
  EXPECT_EQ(w.routines().runningCount(), 0u);
}

Routine untilFlag(const bool* flag, Journal* j) {
  co_await waitUntil([flag] { return *flag; });
  j->push_back("flag seen");
}

TEST(Routine, WaitUntilChecksAtOnceThenOncePerFrame) {
  World w;
  Journal j;
  bool flag = true;
  Host& h = makeHost(w);
  h.startRoutine(untilFlag(&flag, &j));
  EXPECT_THAT(j, ElementsAre("flag seen")) << "already true: no wait";
  j.clear();
  // Cleared before the second start, which would otherwise pass its wait at once like the first.
  flag = false;
  h.startRoutine(untilFlag(&flag, &j));
  advance(w, 0.1);
  EXPECT_TRUE(j.empty());
  flag = true;
  w.step(kFrame);
  EXPECT_THAT(j, ElementsAre("flag seen"));
}

Routine throws() {
  // The wait moves the exception into a world step, away from the startRoutine call.
  co_await nextFrame();
  throw std::runtime_error("boom");
}

TEST(Routine, AnExceptionIsLoggedAndEndsOnlyThatRoutine) {
  World w;
  LogCapture log;
  Journal j;
  Host& h = makeHost(w);
  h.startRoutine(throws());
  h.startRoutine(tick(&j, "alive", 0.05, true));
  advance(w, 0.2);
  EXPECT_TRUE(log.contains(LogLevel::Exception, "boom"));
  EXPECT_FALSE(j.empty());
  // Only the ticking routine is left on the host; the one that threw is no longer counted.
  EXPECT_EQ(w.routines().runningCount(&h), 1u);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

Routine afterAFrame(int* steps) {
  ++*steps;
  co_await nextFrame();
  ++*steps;
}

// Components that start their work as soon as they exist, as a self-starting check does.
struct StartsInCreate : Component {
  int steps = 0;
  RoutineHandle handle;
  // Runs inside addComponent, so the routine takes its first step before the test gets the
  // component back. The pointer to steps stays valid because the routine ends with its owner.
  void onCreate() override { handle = startRoutine(afterAFrame(&steps)); }
};

TEST(Routine, CanStartInTheCreationCallBack) {
  World w;
  auto& c = w.createObject("c").addComponent<StartsInCreate>();
  EXPECT_TRUE(c.handle);
  w.step(1 / 60.f);
  // One step was counted at creation and one after the frame.
  EXPECT_EQ(c.steps, 2);
}

}  // namespace
}  // namespace eng
