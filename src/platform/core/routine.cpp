/*
 * Connects coroutine suspension to the scheduler's RoutineEntry. A nested routine shares its
 * parent's entry, and leaf names the innermost routine. Wait functions only describe a wait;
 * WaitAwaiter::await_suspend fills in clock values and stores it in the entry when the routine is
 * awaited.
 */
#include "platform/core/routine.h"

#include <exception>
#include <string>

#include "platform/core/log.h"
#include "platform/core/scheduler.h"

namespace eng {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  RoutineEntry* e = p.entry;
  // A nested routine that ends normally hands control straight to its parent. After a failure the
  // parent is not resumed, so it cannot catch the child's exception.
  if (p.continuation && e && !e->failed) {
    e->leaf = p.continuation;
    return p.continuation;
  }
  if (e && !p.continuation) e->finished = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  std::string what = "unknown exception";
  try {
    // Rethrows the current exception to read its message.
    throw;
  } catch (const std::exception& ex) {
    what = ex.what();
  } catch (...) {
  }
  logException("routine stopped by an exception: " + what);
  if (entry) entry->failed = true;
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
  promise_type& cp = child.h_.promise();
  // The parent needs an entry already, as leaf is written through it. The child lives in the
  // awaiter inside the parent's frame, so destroying the parent destroys it too.
  cp.entry = parent.promise().entry;
  cp.continuation = parent;
  cp.entry->leaf = child.h_;
  return child.h_;
}

bool WaitAwaiter::await_suspend(Routine::Handle h) {
  RoutineEntry* e = h.promise().entry;
  RoutineScheduler& s = *e->scheduler;
  const Time& t = s.time();
  RoutineWait w = std::move(wait);
  w.suspendedAtFrame = t.frame();
  switch (w.kind) {
    case RoutineWait::Kind::ScaledSeconds:
      // Turns a duration into a wake time: 1.5 seconds awaited at 12.0 becomes 13.5.
      w.seconds += t.sinceStart();
      break;
    case RoutineWait::Kind::UnscaledSeconds:
      w.seconds += t.unscaledSinceStart();
      break;
    case RoutineWait::Kind::Until:
      if (!w.until || w.until()) return false;
      break;
    case RoutineWait::Kind::Routine:
      // A routine waiting for itself would never wake, so it goes on at once, as it does when the
      // other has ended.
      if (!s.isRunning(RoutineHandle(w.routine)) || w.routine == e->id) return false;
      break;
    case RoutineWait::Kind::EndOfFrame:
      // Asked for during this frame's end-of-frame pass: that means the next frame's.
      if (s.inEndOfFramePhase()) w.suspendedAtFrame += 1;
      break;
    case RoutineWait::Kind::Frames:
      if (w.frames <= 0) return false;
      break;
    case RoutineWait::Kind::None:
      return false;
  }
  // Stored only when really suspending; the early returns leave the entry's wait untouched.
  e->wait = std::move(w);
  return true;
}

// Time counts from the co_await, not from this call.
WaitAwaiter waitSeconds(double seconds) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::ScaledSeconds;
  w.seconds = seconds;
  return {std::move(w)};
}

WaitAwaiter waitRealSeconds(double seconds) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::UnscaledSeconds;
  w.seconds = seconds;
  return {std::move(w)};
}

WaitAwaiter waitFrames(int n) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Frames;
  w.frames = n;
  return {std::move(w)};
}

WaitAwaiter nextFrame() { return waitFrames(1); }

WaitAwaiter endOfFrame() {
  RoutineWait w;
  w.kind = RoutineWait::Kind::EndOfFrame;
  return {std::move(w)};
}

WaitAwaiter waitUntil(std::function<bool()> condition) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Until;
  w.until = std::move(condition);
  return {std::move(w)};
}

WaitAwaiter waitFor(RoutineHandle other) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Routine;
  w.routine = other.id();
  return {std::move(w)};
}

}  // namespace eng
