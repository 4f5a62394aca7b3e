#pragma once
// Timed routines: C++20 coroutines run by the world's scheduler on the main thread.
//
// A routine is a function returning `Routine` that uses co_await on the waits below. It is owned
// by the component that started it (or by the world, for routines without an owner): stopping
// it, or disabling or destroying the owner, destroys its frame at once, and it is never resumed
// again. Code after a co_await may therefore never run: put cleanup that must happen in a
// ScopeGuard. Lambda coroutines must not capture (captures die at the first suspension); pass
// what they need as parameters. With g++ 12, build a waitUntil(...) whose lambda captures into a
// local before the co_await (`auto w = waitUntil([x] {...}); co_await std::move(w);`): a capturing
// lambda made inside the co_await expression itself crashes on resume.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace eng {

class Component;
class RoutineScheduler;
struct RoutineEntry;

class [[nodiscard("a Routine does nothing until it is started or awaited")]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine && o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { reset(); }

  explicit operator bool() const { return static_cast<bool>(h_); }

  // Awaiting a routine runs it inside the awaiting one, which goes on once it ends.
  struct NestedAwaiter;
  NestedAwaiter operator co_await()&& noexcept;

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle h) : h_(h) {}
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle release() { return std::exchange(h_, {}); }
  Handle h_;
};

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, Frames, ScaledSeconds, UnscaledSeconds, EndOfFrame, Until, Routine };
  Kind kind = Kind::None;
  int frames = 0;
  double seconds = 0;  // for the seconds kinds: the clock value to wake at
  std::function<bool()> until;
  uint64_t routine = 0;
  uint64_t suspendedAtFrame = 0;
};

struct Routine::promise_type {
  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  RoutineEntry* entry = nullptr;
  Handle continuation;  // the routine that awaits this one, when nested
};

struct Routine::NestedAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child.h_; }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}
};

inline Routine::NestedAwaiter Routine::operator co_await() && noexcept { return NestedAwaiter{std::move(*this)}; }

// A weak handle to a started routine; reads as not running once it ended or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  uint64_t id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  bool operator==(const RoutineHandle&) const = default;

 private:
  friend class RoutineScheduler;
  friend struct WaitAwaiter;
  explicit RoutineHandle(uint64_t id) : id_(id) {}
  uint64_t id_ = 0;
};

// The waits. Each names its clock: scaled seconds stop while the time scale is 0.
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  // False (go on at once) when there is nothing to wait for.
  bool await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Game time (scaled). A wait of 0 still lasts until the next frame.
WaitAwaiter waitSeconds(double seconds);
// Real time, not affected by the time scale.
WaitAwaiter waitRealSeconds(double seconds);
// The next frame's routine phase (`n` frames later).
WaitAwaiter nextFrame();
WaitAwaiter waitFrames(int n);
// After this frame's updates and rendering, before destroyed objects are freed.
WaitAwaiter endOfFrame();
// Until the condition holds; checked now, then once per frame.
WaitAwaiter waitUntil(std::function<bool()> condition);
// Until another started routine ended (or was stopped).
WaitAwaiter waitFor(RoutineHandle other);

// Runs a callable when the scope ends, including when a stopped routine's frame is destroyed.
template <class F>
class ScopeGuard {
 public:
  explicit ScopeGuard(F f) : f_(std::move(f)) {}
  ~ScopeGuard() {
    if (armed_) f_();
  }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  void dismiss() { armed_ = false; }

 private:
  F f_;
  bool armed_ = true;
};

}  // namespace eng
