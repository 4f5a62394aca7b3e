/*
 * Plays tweens and sequences by moving a node to a position on its own timeline and showing the
 * values that belong there. Builders and Sequence calls fill in a node before it begins; advanceTo
 * then carries it forward, and a sequence passes the movement on to its parts. A part's root is
 * its sequence, and life and stop requests are judged at the root. Callbacks are game code that
 * may kill the tween or its target in the middle of a step, so halted() is asked again before work
 * goes on. A jump or completion asked for during a step waits as a request until settle.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "platform/core/log.h"
#include "platform/tween/tweens.h"

namespace eng {
namespace detail {
namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Beyond this many loop passes in one step, whole pairs of passes are skipped: a loop far
// shorter than a frame would otherwise replay thousands of times per frame.
constexpr int64_t kMaxPassesPerStep = 64;
}  // namespace

// Packs slot and generation into one number: slot 3 with generation 5 gives 0x0000000300000005.
// The generation keeps a reused slot from matching its former owner.
uint64_t objectKey(const Handled& object) {
  return (static_cast<uint64_t>(object.handleSlot()) << 32) | object.handleGeneration();
}

// ---- TweenNode ----

int TweenNode::loopCount() const {
  // An endless loop without length counts as one pass; otherwise the divisions by the loop length
  // would divide by zero. A count of 0 also plays once.
  if (loops == kInfiniteLoops) return loopLength() > kTimeEpsilon ? kInfiniteLoops : 1;
  return std::max(loops, 1);
}

double TweenNode::totalLength() const {
  const int n = loopCount();
  // With a delay of 0.5 and three loops of 2 s this is 6.5. Infinity for endless loops makes the
  // end tests in advanceTo fail at any position.
  return n < 0 ? kInfinity : delay + loopLength() * n;
}

double TweenNode::endPosition() const {
  if (loopCount() > 0) return totalLength();
  const double length = loopLength();
  const double p = std::max(0.0, position - delay);
  // The next pass boundary after the current position: with a delay of 0.5, a length of 2 and
  // position 3.5, floor(3 / 2) + 1 = 2 passes, so 4.5.
  return delay + length * (std::floor(p / length) + 1.0);
}

void TweenNode::addTarget(const TweenTargetKey& key) {
  if (!target.set)
    target = key;
  else
    moreTargets.push_back(key);
}

bool TweenNode::hasTarget(const Ref<Handled>& ref) const {
  bool found = false;
  forEachTarget([&](const TweenTargetKey& k) { found |= k.ref == ref; });
  return found;
}

// One lost target out of several is enough to make this false. A node that was never given a
// target counts as alive.
bool TweenNode::targetsAlive() const {
  if (target.set && !target.ref) return false;
  for (const auto& k : moreTargets)
    if (!k.ref) return false;
  return true;
}

// More than a question: finding a dead target kills the root, and with it the whole sequence. A
// part checks its own targets and those of its root.
bool TweenNode::halted() {
  if (root->state == State::Killed) return true;
  if (!targetsAlive() || (root != this && !root->targetsAlive())) {
    root->state = State::Killed;
    return true;
  }
  return false;
}

// Leaves `begun` set, so a part that is played again neither reads its start value nor fires
// on-start a second time.
void TweenNode::rewind() {
  position = 0;
  reachedEnd = false;
}

// Dropping the callbacks also frees whatever they captured.
void TweenNode::release() {
  onStart = nullptr;
  onUpdate = nullptr;
  onComplete = nullptr;
}

template <class F>
void TweenNode::guarded(const char* what, F&& f) {
  // An exception from game code is logged and ends here, so the step goes on with its bookkeeping
  // intact.
  try {
    f();
  } catch (const std::exception& e) {
    logException(std::string("tween ") + what + ": " + e.what());
  } catch (...) {
    logException(std::string("tween ") + what + ": unknown exception");
  }
}

void TweenNode::call(std::function<void()>& f, const char* what) {
  // Once asked to stop at its end, the rest of the step runs no callback either.
  if (f && root->request != Request::JumpToEnd) guarded(what, f);
}

// A plain kill takes effect at once, even inside a step, because the step checks the state after
// its callbacks. Jumping to the end would re-enter advanceTo, so during a step it is only noted.
void TweenNode::stop(bool toEnd) {
  if (state != State::Live) return;
  if (!toEnd) {
    state = State::Killed;
    return;
  }
  if (busy) {
    request = Request::JumpToEnd;
    return;
  }
  jumpToEnd();
}

// Like stop(true), but the callbacks fire and the node ends as Complete, not Killed. It too waits
// while a step is running.
void TweenNode::finish() {
  if (state != State::Live) return;
  if (busy) {
    request = Request::Complete;
    return;
  }
  completeNow();
}

void TweenNode::settle() {
  // The request is cleared before it is acted on, so it cannot run twice. One that the step itself
  // made pointless by ending the node is dropped.
  const Request r = std::exchange(request, Request::None);
  if (state != State::Live || r == Request::None) return;
  if (r == Request::Complete)
    completeNow();
  else
    jumpToEnd();
}

void TweenNode::jumpToEnd() {
  if (halted()) return;
  busy = true;
  // Advances without firing callbacks, so the end values appear silently. The state becomes Killed
  // afterwards even if advanceTo marked the node Complete.
  advanceTo(endPosition(), false);
  busy = false;
  request = Request::None;
  state = State::Killed;
}

void TweenNode::completeNow() {
  if (halted()) return;
  busy = true;
  advanceTo(endPosition(), true);
  // Endless loops never reach an end of their own: this is it.
  if (state == State::Live && !halted()) {
    reachedEnd = true;
    state = State::Complete;
    call(onComplete, "on-complete");
  }
  busy = false;
  request = Request::None;
}

// ---- SingleTween ----

void SingleTween::begin() {
  // Set before the track is asked, so a start value that throws is not tried again on each step.
  begun = true;
  if (track) guarded("start value", [&] { track->begin(); });
}

// Splits the time after the delay into a loop number and a fraction u of that loop. With a
// duration of 2, t = 5 after the delay gives f = 2.5, so cycle 2 and u = 0.5.
void SingleTween::render(double t) {
  if (!track) return;
  const int n = loopCount();
  double p = std::max(0.0, t - delay);
  int64_t cycle = 0;
  double u = 1;
  if (duration <= 0) {
    // Without a duration the value goes straight to the end of the last loop, with u left at 1.
    cycle = n > 0 ? n - 1 : 0;
  } else {
    if (n > 0) p = std::min(p, static_cast<double>(duration) * n);
    const double f = p / duration;
    double c = std::floor(f);
    u = f - c;
    // At the very end of three loops f is 3, which would be the start of a fourth; this shows the
    // end of the third.
    if (n > 0 && c >= n) {
      c = n - 1;
      u = 1;
    }
    // The cap keeps the loop number within an int, which the increment below needs.
    cycle = static_cast<int64_t>(std::min(c, static_cast<double>(std::numeric_limits<int>::max())));
  }
  // Odd loops run backward, so a yoyo of two loops ends on its start value.
  if (loopMode == LoopMode::Yoyo && cycle % 2 == 1) u = 1 - u;
  const float eased = evaluateEase(ease, static_cast<float>(u));
  const int increment = loopMode == LoopMode::Incremental ? static_cast<int>(cycle) : 0;
  guarded("value", [&] { track->apply(eased, increment); });
}

void SingleTween::advanceTo(double t, bool fire) {
  position = t;
  // Nothing is shown or begun during the delay, so the track begins from the state found when the
  // delay is over.
  if (t + kTimeEpsilon < delay) return;
  if (!begun) {
    begin();
    if (fire) {
      call(onStart, "on-start");
      if (halted()) return;
    }
  }
  render(t);
  // Object tracks cannot destroy anything; a value's setter is game code and might.
  if (track && track->runsGameCode() ? halted() : root->state == State::Killed) return;
  if (fire && onUpdate) {
    call(onUpdate, "on-update");
    if (halted()) return;
  }
  if (!reachedEnd && t + kTimeEpsilon >= totalLength()) {
    reachedEnd = true;
    // Only a free tween sets the state, as a part's end is not the end of its sequence. It is set
    // before on-complete, so the callback already finds the tween inactive.
    if (root == this) state = State::Complete;
    if (fire) call(onComplete, "on-complete");
  }
}

// Shows a position without callbacks, for sequences that rewind or play backward. Unlike advanceTo
// it renders during the delay too, as the start value. Recomputing reachedEnd lets a part complete
// again on the next forward pass.
void SingleTween::showAt(double t) {
  position = t;
  if (!begun) begin();
  render(t);
  reachedEnd = t + kTimeEpsilon >= totalLength();
}

void SingleTween::release() {
  TweenNode::release();
  track.reset();
}

// ---- SequenceNode ----

bool SequenceNode::add(Item item) {
  // The timeline is fixed once playing starts, because the cursor and the phases rely on the list
  // of items.
  if (begun || state != State::Live) return false;
  if (item.node) {
    item.node->root = this;
    // An endless part would never let the sequence go on.
    if (item.node->loopCount() < 0) {
      logWarning("sequence: a part with endless loops plays its loop once");
      item.node->loops = 1;
    }
    // Includes the part's own delay and loops: a delay of 0.5 and two loops of 1 s take 2.5 s of
    // the sequence.
    item.length = item.node->totalLength();
  }
  length = std::max(length, item.end());
  // Only tweens move the point that join uses; callbacks and intervals leave it alone.
  if (item.kind == Item::Kind::Tween) lastStart = item.start;
  items.push_back(std::move(item));
  return true;
}

void SequenceNode::release() {
  TweenNode::release();
  for (auto& it : items) {
    if (it.node) it.node->release();
    it.callback = nullptr;
  }
}

// Turns the position into a pass number k and a time u within it, finishes the passes before k,
// then sweeps to u. With a length of 2 and three loops, 5 s after the delay is k = 2, u = 1.
void SequenceNode::advanceTo(double t, bool fire) {
  position = t;
  if (t + kTimeEpsilon < delay) return;
  if (!begun) {
    begun = true;
    if (fire) {
      call(onStart, "on-start");
      if (halted()) return;
    }
  }
  const int n = loopCount();
  const double p = std::max(0.0, t - delay);
  int64_t k = 0;
  double u = 0;
  const bool atEnd = n > 0 && p + kTimeEpsilon >= length * n;
  // Pinned to the end of the last pass, since a plain floor would give the start of one pass too
  // many.
  if (atEnd) {
    k = n - 1;
    u = length;
  } else {
    // Not at the end, so the loop has a length (a zero-length loop is always at its end).
    k = static_cast<int64_t>(std::floor(p / length));
    u = std::max(0.0, p - static_cast<double>(k) * length);
  }
  while (pass_ < k) {
    sweep(forwardPass(pass_) ? length : 0.0, fire);
    if (halted()) return;
    nextPass();
    // Skips an even number of passes so that a yoyo keeps its direction: with k = 1000 and pass 1,
    // 996 are skipped and play resumes at 997. Callbacks in skipped passes do not run.
    if (k - pass_ > kMaxPassesPerStep) pass_ += ((k - pass_ - 2) / 2) * 2;
  }
  // On a backward pass the time runs from the length down to 0, so u is mirrored.
  sweep(forwardPass(pass_) ? u : length - u, fire);
  if (halted()) return;
  if (fire) {
    call(onUpdate, "on-update");
    if (halted()) return;
  }
  if (atEnd && !reachedEnd) {
    reachedEnd = true;
    if (root == this) state = State::Complete;
    if (fire) call(onComplete, "on-complete");
  }
}

void SequenceNode::nextPass() {
  ++pass_;
  passOpened_ = false;
  if (loopMode == LoopMode::Yoyo) {
    // Parts keep their phase: all after at the end of a forward pass, all before after a
    // backward one.
    cursor_ = forwardPass(pass_) ? 0.0 : length;
    return;
  }
  // Restart: values go back to how the pass began, the latest part first.
  for (size_t i = items.size(); i-- > 0;) {
    Item& it = items[i];
    // Going from last to first lets the earliest part win when several move the same value, which
    // is how the pass looked at its start.
    if (it.node && it.node->begun) it.node->showAt(0);
  }
  for (auto& it : items) {
    it.phase = Item::Phase::Before;
    if (it.node) it.node->rewind();
  }
  cursor_ = 0;
}

void SequenceNode::sweep(double to, bool fire) {
  if (forwardPass(pass_))
    sweepForward(to, fire);
  else
    sweepBackward(to);
}

void SequenceNode::sweepForward(double to, bool fire) {
  // Every moment where a part starts, ends or a callback is due, in time order, so a long frame
  // plays the timeline exactly as short ones would.
  std::vector<double> points;
  // Keeps only moments strictly between the cursor and `to`. Moving from 0.9 to 2 past a part
  // ending at 1 and a callback at 1.5 gives the points 1, 1.5 and 2.
  auto consider = [&](double b) {
    if (b > cursor_ + kTimeEpsilon && b + kTimeEpsilon < to) points.push_back(b);
  };
  for (const Item& it : items) {
    if (it.phase == Item::Phase::After || it.kind == Item::Kind::Interval) continue;
    consider(it.start);
    if (it.kind == Item::Kind::Tween) consider(it.end());
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  // A pass opens at its first moment, so parts starting there are running before anything ends.
  if (!passOpened_ && to > cursor_ + kTimeEpsilon) points.insert(points.begin(), cursor_);
  // A pass that has not opened gets this point even when it has no length, so that items at its
  // first moment still run.
  if (to > cursor_ + kTimeEpsilon || !passOpened_) points.push_back(to);
  for (size_t i = 0; i < points.size(); ++i) {
    processForward(points[i], i + 1 == points.size(), fire);
    if (halted()) return;
  }
  passOpened_ = true;
  cursor_ = std::max(cursor_, to);
}

void SequenceNode::processForward(double p, bool last, bool fire) {
  // Parts already running that end here finish first, so parts starting here see their end
  // values whatever order they were added in.
  for (size_t i = 0; i < items.size(); ++i) {
    Item& it = items[i];
    // Parts that have not started are left to the second loop, which can start and end a part at
    // the same point.
    if (it.kind != Item::Kind::Tween || it.phase != Item::Phase::During || p + kTimeEpsilon < it.end()) continue;
    it.phase = Item::Phase::After;
    it.node->advanceTo(it.length, fire);
    if (halted()) return;
  }
  for (size_t i = 0; i < items.size(); ++i) {
    Item& it = items[i];
    switch (it.kind) {
      case Item::Kind::Interval:
        break;
      case Item::Kind::Callback:
        // The phase makes the callback run once per pass, and it moves on even when callbacks are
        // silenced.
        if (it.phase == Item::Phase::Before && p + kTimeEpsilon >= it.start) {
          it.phase = Item::Phase::After;
          if (fire) {
            call(it.callback, "sequence callback");
            if (halted()) return;
          }
        }
        break;
      case Item::Kind::Tween: {
        if (it.phase == Item::Phase::After || p + kTimeEpsilon < it.start) break;
        const bool ends = p + kTimeEpsilon >= it.end();
        // Parts running through this moment are moved on only at the step's last point.
        if (it.phase == Item::Phase::Before || ends || last) {
          it.phase = ends ? Item::Phase::After : Item::Phase::During;
          // A part is moved in its own time: one starting at 2 gets 0.5 when the sequence is at
          // 2.5. One that ends gets its exact length, so no rounding is left in its end value.
          it.node->advanceTo(ends ? it.length : p - it.start, fire);
          if (halted()) return;
        }
        break;
      }
    }
  }
}

// The mirror of sweepForward, with the points in falling order. It takes no `fire`, because
// neither part callbacks nor sequence callbacks run on the way back.
void SequenceNode::sweepBackward(double to) {
  std::vector<double> points;
  for (const Item& it : items) {
    if (it.kind == Item::Kind::Interval) continue;
    for (double b : {it.start, it.end()})
      if (b + kTimeEpsilon < cursor_ && b > to + kTimeEpsilon) points.push_back(b);
  }
  std::sort(points.begin(), points.end(), std::greater<>());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  if (to + kTimeEpsilon < cursor_ || !passOpened_) points.push_back(to);
  for (double p : points) {
    processBackward(p);
    if (halted()) return;
  }
  passOpened_ = true;
  cursor_ = std::min(cursor_, to);
}

void SequenceNode::processBackward(double p) {
  // Latest item first, so parts that share a value are undone in the reverse order of their
  // playing.
  for (size_t i = items.size(); i-- > 0;) {
    Item& it = items[i];
    switch (it.kind) {
      case Item::Kind::Interval:
        break;
      case Item::Kind::Callback:
        // Due again on the next pass forward.
        if (p + kTimeEpsilon < it.start || p <= kTimeEpsilon) it.phase = Item::Phase::Before;
        break;
      case Item::Kind::Tween: {
        // Parts already back at their start, and parts whose end still lies behind this moment,
        // have nothing to show.
        if (it.phase == Item::Phase::Before || p + kTimeEpsilon >= it.end()) break;
        const bool before = p <= it.start + kTimeEpsilon;
        it.node->showAt(before ? 0.0 : p - it.start);
        it.phase = before ? Item::Phase::Before : Item::Phase::During;
        if (halted()) return;
        break;
      }
    }
  }
}

}  // namespace detail

// ---- TweenTarget ----

TweenTarget::TweenTarget(SceneObject& object) : TweenTarget(&object) {}
TweenTarget::TweenTarget(Component& component) : TweenTarget(&component) {}

TweenTarget::TweenTarget(SceneObject* object) {
  // A null pointer leaves the target empty, which bindTo ignores.
  if (!object) return;
  key_.set = true;
  key_.ref = Ref<Handled>(object);
  key_.object = detail::objectKey(*object);
}

TweenTarget::TweenTarget(Component* component) {
  if (!component) return;
  key_.set = true;
  key_.ref = Ref<Handled>(component);
  // The reference follows the component's life, while the key is that of its scene object, so both
  // kinds of target share one object key.
  key_.object = detail::objectKey(component->object());
}

// ---- Tween ----

bool Tween::isActive() const { return node_ && node_->state == detail::TweenNode::State::Live && !node_->halted(); }
bool Tween::isComplete() const { return node_ && node_->state == detail::TweenNode::State::Complete; }
bool Tween::isPaused() const { return node_ && node_->paused; }

void Tween::kill(bool complete) {
  if (node_) node_->stop(complete);
}

void Tween::complete() {
  // Works on a paused tween too, as finish does not look at the pause.
  if (node_) node_->finish();
}

void Tween::pause() {
  if (node_) node_->paused = true;
}

void Tween::play() {
  if (node_) node_->paused = false;
}

// Counts from the start of the delay, not from its end.
float Tween::elapsed() const { return node_ ? static_cast<float>(node_->position) : 0.0f; }

// ---- TweenBuilder ----

TweenBuilder::~TweenBuilder() {
  // A builder that goes out of scope without start() launches its tween here, so a chain of
  // settings is enough to play it.
  if (node_ && system_) system_->launch(take());
}

TweenBuilder& TweenBuilder::ease(Ease e) {
  if (node_) node_->ease = e;
  return *this;
}

TweenBuilder& TweenBuilder::delay(float seconds) {
  if (node_) node_->delay = std::max(0.0f, seconds);
  return *this;
}

TweenBuilder& TweenBuilder::loops(int count, LoopMode mode) {
  if (node_) {
    // Any negative count means endless, and 0 is raised to one pass.
    node_->loops = count < 0 ? kInfiniteLoops : std::max(count, 1);
    node_->loopMode = mode;
  }
  return *this;
}

TweenBuilder& TweenBuilder::unscaled(bool on) {
  if (node_) node_->unscaled = on;
  return *this;
}

TweenBuilder& TweenBuilder::id(std::string id) {
  if (node_) node_->id = std::move(id);
  return *this;
}

TweenBuilder& TweenBuilder::onStart(std::function<void()> f) {
  if (node_) node_->onStart = std::move(f);
  return *this;
}

TweenBuilder& TweenBuilder::onUpdate(std::function<void()> f) {
  if (node_) node_->onUpdate = std::move(f);
  return *this;
}

TweenBuilder& TweenBuilder::onComplete(std::function<void()> f) {
  if (node_) node_->onComplete = std::move(f);
  return *this;
}

Tween TweenBuilder::start() {
  if (!node_ || !system_) return Tween();
  return system_->launch(take());
}

// ---- Sequence ----

detail::SequenceNode* Sequence::sequence() const { return static_cast<detail::SequenceNode*>(node_.get()); }

// The gate for changes to the timeline and callbacks. A sequence begins only after its delay, so
// it can still be edited while the delay runs.
detail::SequenceNode* Sequence::editable(const char* what) const {
  detail::SequenceNode* s = sequence();
  if (!s) return nullptr;
  if (s->begun || s->state != detail::TweenNode::State::Live) {
    logWarning(std::string("sequence: ") + what + " refused, the sequence has already begun or ended");
    return nullptr;
  }
  return s;
}

Sequence& Sequence::place(TweenBuilder& part, double start) {
  // Taken from its builder before the check, so a refused part is dropped here.
  auto node = part.take();
  detail::SequenceNode* s = editable("adding a part");
  if (!s || !node) return *this;
  detail::SequenceNode::Item item;
  item.kind = detail::SequenceNode::Item::Kind::Tween;
  item.start = std::max(0.0, start);
  item.node = std::move(node);
  std::vector<detail::TweenTargetKey> keys;
  // The keys are copied out first, because the node moves into the sequence below. They are then
  // added to the sequence, so losing a part's target ends all of it.
  item.node->forEachTarget([&](const detail::TweenTargetKey& k) { keys.push_back(k); });
  if (s->add(std::move(item)) && s->system) s->system->addTargets(*s, keys);
  return *this;
}

Sequence& Sequence::append(TweenBuilder& part) {
  detail::SequenceNode* s = sequence();
  // Starts where everything added so far ends, intervals included.
  return place(part, s ? s->length : 0.0);
}

Sequence& Sequence::join(TweenBuilder& part) {
  detail::SequenceNode* s = sequence();
  // Starts together with the tween added last. After parts at 0 and 1, a joined part starts at 1.
  return place(part, s ? s->lastStart : 0.0);
}

Sequence& Sequence::insert(float seconds, TweenBuilder& part) { return place(part, seconds); }

Sequence& Sequence::appendCallback(std::function<void()> f) {
  detail::SequenceNode* s = sequence();
  return insertCallback(s ? static_cast<float>(s->length) : 0.0f, std::move(f));
}

Sequence& Sequence::insertCallback(float seconds, std::function<void()> f) {
  if (detail::SequenceNode* s = editable("adding a callback")) {
    detail::SequenceNode::Item item;
    item.kind = detail::SequenceNode::Item::Kind::Callback;
    item.start = std::max(0.0f, seconds);
    item.callback = std::move(f);
    s->add(std::move(item));
  }
  return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
  if (detail::SequenceNode* s = editable("adding an interval")) {
    detail::SequenceNode::Item item;
    item.kind = detail::SequenceNode::Item::Kind::Interval;
    item.start = s->length;
    // The interval only lengthens the timeline: after 1 s of parts, 0.5 here makes the next append
    // start at 1.5.
    item.length = std::max(0.0f, seconds);
    s->add(std::move(item));
  }
  return *this;
}

Sequence& Sequence::delay(float seconds) {
  if (detail::SequenceNode* s = editable("setting the delay")) s->delay = std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::loops(int count, LoopMode mode) {
  if (detail::SequenceNode* s = editable("setting loops")) {
    s->loops = count < 0 ? kInfiniteLoops : std::max(count, 1);
    // Sequences have no incremental looping, so that mode falls back to Restart.
    s->loopMode = mode == LoopMode::Incremental ? LoopMode::Restart : mode;
  }
  return *this;
}

Sequence& Sequence::unscaled(bool on) {
  if (detail::SequenceNode* s = editable("setting the clock")) s->unscaled = on;
  return *this;
}

Sequence& Sequence::id(std::string id) {
  // Not part of the timeline, so it may change while the sequence plays.
  if (detail::SequenceNode* s = sequence()) s->id = std::move(id);
  return *this;
}

Sequence& Sequence::onStart(std::function<void()> f) {
  if (detail::SequenceNode* s = editable("setting on-start")) s->onStart = std::move(f);
  return *this;
}

Sequence& Sequence::onUpdate(std::function<void()> f) {
  if (detail::SequenceNode* s = editable("setting on-update")) s->onUpdate = std::move(f);
  return *this;
}

Sequence& Sequence::onComplete(std::function<void()> f) {
  if (detail::SequenceNode* s = editable("setting on-complete")) s->onComplete = std::move(f);
  return *this;
}

Sequence& Sequence::bindTo(TweenTarget target) {
  detail::SequenceNode* s = sequence();
  // Allowed after the sequence has begun, but not once it has ended.
  if (!s || target.empty() || s->state != detail::TweenNode::State::Live) return *this;
  if (s->system) s->system->addTargets(*s, {target.key()});
  return *this;
}

float Sequence::duration() const {
  const detail::SequenceNode* s = sequence();
  // The length of one pass, without the delay and the loops.
  return s ? static_cast<float>(s->length) : 0.0f;
}

WaitAwaiter waitForTween(Tween tween) {
  // Ends on completion, on a kill and on the loss of a target alike. An empty handle is never
  // active, so it holds nobody up. The handle is captured by value and need not outlive the call.
  return waitUntil([tween] { return !tween.isActive(); });
}

}  // namespace eng
