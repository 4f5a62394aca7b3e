#pragma once
// Tween handles, the tween builder and sequences.
//
// A tween changes one value of its target over time with an ease. It is made by the world's
// Tweens system (tweens.h), which returns a builder: set options on it in the same statement,
// and the tween starts when the statement ends (or at start(), or when the builder is turned
// into a Tween handle):
//
//   tweens.moveLocal(phone, {0, -0.3f, 0}, 0.4f).ease(Ease::InOutSine).onComplete([] { ... });
//   Tween pop = tweens.scale(button, 1.15f, 0.2f).ease(Ease::OutBack);
//
// (`auto b = tweens.scale(...)` keeps the builder itself: that tween starts when b goes away.)
//
// A tween belongs to its target: when the target is destroyed its tweens die at once and none
// of their callbacks runs. Tweens on inactive targets keep running. A new tween takes its first
// step in the next frame's tween phase, except one of zero length without a delay, which applies
// its end value and runs its callbacks before the statement that made it ends.
//
// Ending a tween early, three ways:
//   complete()      jumps to the end and runs on-complete (as if its time had run out);
//   kill(true)      jumps to the end values and runs no callback ("stop at the end");
//   kill()          leaves the values where they are and runs no callback.
// The same hold for Tweens::killById / killTarget / killAll with and without completing.
//
// Handles are cheap to copy and never keep a target alive; they read "not active" once the
// tween ended in any way.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_detail.h"

namespace eng {

// What a tween belongs to: a scene object or a component (a canvas group, a slider, ...).
class TweenTarget {
 public:
  TweenTarget() = default;
  TweenTarget(SceneObject& object);   // NOLINT: implicit, so any object or component can be passed
  TweenTarget(Component& component);  // NOLINT
  TweenTarget(SceneObject* object);   // NOLINT
  TweenTarget(Component* component);  // NOLINT

  bool empty() const { return !key_.set; }
  bool alive() const { return static_cast<bool>(key_.ref); }
  const detail::TweenTargetKey& key() const { return key_; }

 private:
  detail::TweenTargetKey key_;
};

class Tween {
 public:
  Tween() = default;

  // Started and not yet ended (a paused tween is still active).
  bool isActive() const;
  // Ended by reaching its end, or by complete().
  bool isComplete() const;
  bool isPlaying() const { return isActive() && !isPaused(); }
  bool isPaused() const;

  void kill(bool complete = false);
  void complete();
  void pause();
  void play();

  // Seconds played so far, delay included.
  float elapsed() const;

  bool operator==(const Tween& o) const { return node_ == o.node_; }

 protected:
  friend class Tweens;
  explicit Tween(std::shared_ptr<detail::TweenNode> node) : node_(std::move(node)) {}
  std::shared_ptr<detail::TweenNode> node_;
};

// Options of a tween being made. Every setter returns the builder for chaining.
class TweenBuilder {
 public:
  TweenBuilder(TweenBuilder&& o) noexcept : system_(o.system_), node_(std::move(o.node_)) {}
  TweenBuilder& operator=(TweenBuilder&&) = delete;
  TweenBuilder(const TweenBuilder&) = delete;
  TweenBuilder& operator=(const TweenBuilder&) = delete;
  // Starts the tween unless it was started or handed to a sequence.
  ~TweenBuilder();

  TweenBuilder& ease(Ease e);
  // Seconds before it begins; on-start runs when the delay is over.
  TweenBuilder& delay(float seconds);
  // `count` loops in all (kInfiniteLoops: for ever).
  TweenBuilder& loops(int count, LoopMode mode = LoopMode::Restart);
  // Runs on real time, on through time scale 0.
  TweenBuilder& unscaled(bool on = true);
  TweenBuilder& id(std::string id);
  TweenBuilder& onStart(std::function<void()> f);
  // After each step that moved the value (never at time scale 0 for a scaled tween).
  TweenBuilder& onUpdate(std::function<void()> f);
  TweenBuilder& onComplete(std::function<void()> f);

  Tween start();
  operator Tween() { return start(); }  // NOLINT: `Tween t = tweens.move(...).ease(...);`

 private:
  friend class Tweens;
  friend class Sequence;
  TweenBuilder(Tweens& system, std::shared_ptr<detail::SingleTween> node) : system_(&system), node_(std::move(node)) {}
  std::shared_ptr<detail::SingleTween> take() { return std::move(node_); }

  Tweens* system_ = nullptr;
  std::shared_ptr<detail::SingleTween> node_;
};

// A timeline of tweens and callbacks that plays as one tween. Build it in the frame it was
// made; it begins playing in the next tween phase, and parts added after that are refused.
//
//   Sequence s = tweens.sequence();
//   s.append(tweens.moveLocal(phone, p2, t).ease(Ease::InOutSine))
//       .join(tweens.rotateLocal(phone, {-90, 0, -180}, t).ease(Ease::InOutSine))
//       .append(tweens.rotateLocal(phone, {450, 270, -90}, t))
//       .appendCallback([] { ... });
//
// A part's own delay counts on the timeline (a joined tween with a delay of 0.08 s starts 0.08 s
// after the one it joins). A part's own loops play inside its slot; endless loops inside a
// sequence play once. Time left over when a part ends goes to the parts after it, so a
// sequence lands on the same values and callbacks at whatever frame rate. The sequence belongs
// to the targets of all its parts (and to any bound with bindTo): destroying one kills it.
// Loops of a sequence restart or go back and forth (yoyo, with part callbacks only on the way
// forward); incremental loops apply to single tweens and count as restart here.
class Sequence : public Tween {
 public:
  Sequence() = default;

  // After everything so far.
  Sequence& append(TweenBuilder& part);
  Sequence& append(TweenBuilder&& part) { return append(part); }
  // At the same start as the last tween added.
  Sequence& join(TweenBuilder& part);
  Sequence& join(TweenBuilder&& part) { return join(part); }
  // At `seconds` from the start of the sequence.
  Sequence& insert(float seconds, TweenBuilder& part);
  Sequence& insert(float seconds, TweenBuilder&& part) { return insert(seconds, part); }
  Sequence& appendCallback(std::function<void()> f);
  Sequence& insertCallback(float seconds, std::function<void()> f);
  Sequence& appendInterval(float seconds);

  Sequence& delay(float seconds);
  Sequence& loops(int count, LoopMode mode = LoopMode::Restart);
  Sequence& unscaled(bool on = true);
  Sequence& id(std::string id);
  Sequence& onStart(std::function<void()> f);
  Sequence& onUpdate(std::function<void()> f);
  Sequence& onComplete(std::function<void()> f);
  // The sequence also dies with `target` (a sequence of callbacks owned by a component).
  Sequence& bindTo(TweenTarget target);

  // One loop, in seconds.
  float duration() const;

 private:
  friend class Tweens;
  explicit Sequence(std::shared_ptr<detail::SequenceNode> node) : Tween(std::move(node)) {}
  detail::SequenceNode* sequence() const;
  // The node when it may still be changed; null (and a warning) once it has begun.
  detail::SequenceNode* editable(const char* what) const;
  Sequence& place(TweenBuilder& part, double start);
};

// Waits in a routine until the tween ended (completed or killed).
//   co_await waitForTween(fade);
WaitAwaiter waitForTween(Tween tween);

}  // namespace eng
