#pragma once
// Inside the tween system: the nodes that hold a tween's or a sequence's timing and state, and
// the tracks that read and write the values. Game code uses tween.h and tweens.h instead.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/tween/ease.h"

namespace eng {

class Tweens;

// How a tween with several loops goes round: from the start again, back and forth, or on from
// where the last loop ended.
enum class LoopMode : uint8_t { Restart, Yoyo, Incremental };

inline constexpr int kInfiniteLoops = -1;

namespace detail {

// Times closer than this count as the same moment (sums of frame times are not exact).
inline constexpr double kTimeEpsilon = 1e-6;

// What a tween belongs to: the thing itself, and the scene object that carries it, so the
// object's destruction can find the tween at once.
struct TweenTargetKey {
  Ref<Handled> ref;
  uint64_t object = 0;
  bool set = false;
};

uint64_t objectKey(const Handled& object);

// Reads and writes one value. begin() takes the start value when the tween first runs (after
// its delay); apply() writes the value at eased progress `eased` of loop `cycle` (cycle only
// matters for incremental loops, where each loop goes on from the last one's end).
class TweenTrack {
 public:
  virtual ~TweenTrack() = default;
  virtual void begin() = 0;
  virtual void apply(float eased, int cycle) = 0;
  // True when begin/apply call the game's getter or setter.
  virtual bool runsGameCode() const { return false; }
};

// Timing and state shared by single tweens and sequences. A node inside a sequence has the
// sequence as its root: only the root's state counts.
class TweenNode {
 public:
  enum class State : uint8_t { Live, Complete, Killed };
  enum class Request : uint8_t { None, Complete, JumpToEnd };

  virtual ~TweenNode() = default;

  // Read on every step, so kept together ahead of the closures.
  State state = State::Live;
  bool paused = false;
  bool unscaled = false;
  bool begun = false;               // past the delay at least once: start values taken
  bool reachedEnd = false;          // at the end of its last loop
  bool busy = false;                // its own update or finish is on the stack
  Request request = Request::None;  // asked for while busy; done once the update returns
  Ease ease = kDefaultEase;
  LoopMode loopMode = LoopMode::Restart;
  int loops = 1;
  float delay = 0;
  double position = 0;  // seconds since it began to play, delay included
  uint64_t launchFrame = 0;
  TweenNode* root = this;
  Tweens* system = nullptr;
  // What it belongs to: a single tween has one target at most, a sequence those of its parts.
  TweenTargetKey target;
  std::vector<TweenTargetKey> moreTargets;

  std::string id;
  std::function<void()> onStart, onUpdate, onComplete;

  void addTarget(const TweenTargetKey& key);
  template <class F>
  void forEachTarget(F&& f) const {
    if (target.set) f(target);
    for (const auto& k : moreTargets) f(k);
  }
  bool hasTarget(const Ref<Handled>& ref) const;

  virtual double loopLength() const = 0;
  // Loops actually played: a loop of zero length cannot repeat forever, so it plays once.
  int loopCount() const;
  // Delay plus every loop; infinite for endless loops.
  double totalLength() const;
  // Where "the end" is now: the total, or for endless loops the end of the loop under way.
  double endPosition() const;
  bool targetsAlive() const;
  // True when the root was killed or a target is gone (which kills the root).
  bool halted();

  // Plays forward to time t (seconds since it began, delay included). `fire` runs callbacks.
  virtual void advanceTo(double t, bool fire) = 0;
  // Shows the values at time t without callbacks, in either direction (a sequence going back).
  virtual void showAt(double t) = 0;
  // Back to time 0 for the next loop of its sequence; start values are kept.
  virtual void rewind();
  // Drops every closure and track, so captured state dies with the tween.
  virtual void release();

  // kill(complete) and complete() of the handle.
  void stop(bool toEnd);
  void finish();
  // Runs a request made while busy.
  void settle();

 protected:
  // Runs a callback; a throwing one is logged and the game goes on.
  void call(std::function<void()>& f, const char* what);
  template <class F>
  void guarded(const char* what, F&& f);

 private:
  void jumpToEnd();
  void completeNow();
};

class SingleTween final : public TweenNode {
 public:
  float duration = 0;
  std::unique_ptr<TweenTrack> track;

  double loopLength() const override { return duration; }
  void advanceTo(double t, bool fire) override;
  void showAt(double t) override;
  void release() override;

 private:
  void begin();
  void render(double t);
};

class SequenceNode final : public TweenNode {
 public:
  struct Item {
    enum class Kind : uint8_t { Tween, Callback, Interval };
    enum class Phase : uint8_t { Before, During, After };
    Kind kind = Kind::Tween;
    Phase phase = Phase::Before;
    double start = 0;
    double length = 0;
    std::shared_ptr<TweenNode> node;
    std::function<void()> callback;
    double end() const { return start + length; }
  };

  std::vector<Item> items;
  double length = 0;     // one loop
  double lastStart = 0;  // where the last tween went, for joins

  double loopLength() const override { return length; }
  void advanceTo(double t, bool fire) override;
  void showAt(double) override {}  // sequences do not nest
  void release() override;

  // Adds an item; false once the sequence has begun (its timeline is fixed from then on).
  bool add(Item item);

 private:
  bool forwardPass(int64_t pass) const { return loopMode != LoopMode::Yoyo || pass % 2 == 0; }
  void sweep(double to, bool fire);
  void sweepForward(double to, bool fire);
  void sweepBackward(double to);
  void processForward(double p, bool last, bool fire);
  void processBackward(double p);
  void nextPass();

  int64_t pass_ = 0;   // loop under way
  double cursor_ = 0;  // where the pass under way has got to, on the timeline
  bool passOpened_ = false;
};

// ---- Value tracks ----

template <class T>
inline constexpr bool kTweenableValue =
    std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Color>;

// Unclamped, so back and elastic eases overshoot as they should.
inline float mixValue(float a, float b, float k) { return a + (b - a) * k; }
inline Vec2 mixValue(Vec2 a, Vec2 b, float k) { return a + (b - a) * k; }
inline Vec3 mixValue(Vec3 a, Vec3 b, float k) { return a + (b - a) * k; }
inline Color mixValue(Color a, Color b, float k) {
  return {mixValue(a.r, b.r, k), mixValue(a.g, b.g, k), mixValue(a.b, b.b, k), mixValue(a.a, b.a, k)};
}

template <class T>
class ValueTrack final : public TweenTrack {
 public:
  static_assert(kTweenableValue<T>, "value tweens take float, Vec2, Vec3 or Color");
  // With a getter, the start value is read when the tween begins; without one, `from` is used.
  ValueTrack(std::function<T()> get, std::function<void(T)> set, T from, T to)
      : get_(std::move(get)), set_(std::move(set)), from_(from), to_(to) {}
  void begin() override {
    if (get_) from_ = get_();
  }
  void apply(float eased, int cycle) override {
    if (set_) set_(mixValue(from_, to_, static_cast<float>(cycle) + eased));
  }
  bool runsGameCode() const override { return true; }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T from_;
  T to_;
};

}  // namespace detail
}  // namespace eng
