/*
 * Builds the tracks that write a scene object's position, rotation or scale, wraps them in nodes
 * and moves the live nodes forward once per frame. The creation calls go through make(), which
 * leaves the node outside live_; launch() puts it there, or applies it at once when it has no
 * length and no delay. A track's begin() stores the starting value that apply() later works from.
 * live_ shares ownership of the nodes while byObject_ holds raw pointers to them, so the two must
 * change together. Killing a tween only changes its state, and sweep() later takes it out of both.
 */
#include "platform/tween/tweens.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

using detail::TweenNode;

// ---- Object tracks. The node checks that the object lives before every write. ----

class PositionTrack final : public detail::TweenTrack {
 public:
  // axis -1: all three; 0..2: that axis only, the others left to whoever else moves them.
  PositionTrack(SceneObject& o, bool local, int axis, Vec3 to) : o_(&o), local_(local), axis_(axis), to_(to) {}
  // The start is read here, not in the constructor, so a tween that begins late moves from where
  // the object is by then.
  void begin() override { from_ = read(); }
  void apply(float e, int cycle) override {
    // Finished cycles are added to the eased progress: cycle 2 at e = 0.5 asks for a factor of 2.5
    // between from_ and to_, so the motion carries on instead of starting over.
    const Vec3 v = detail::mixValue(from_, to_, static_cast<float>(cycle) + e);
    if (axis_ < 0) return write(v);
    // Position is read again on every write, so the other two axes keep whatever another tween or
    // code has given them since the last step.
    Vec3 now = read();
    now[axis_] = v[axis_];
    write(now);
  }

 private:
  Vec3 read() const { return local_ ? o_->localPosition() : o_->position(); }
  void write(Vec3 v) {
    if (local_)
      o_->setLocalPosition(v);
    else
      o_->setPosition(v);
  }
  SceneObject* o_;
  bool local_;
  int axis_;
  Vec3 from_{0}, to_;
};

class ScaleTrack final : public detail::TweenTrack {
 public:
  ScaleTrack(SceneObject& o, Vec3 to) : o_(&o), to_(to) {}
  void begin() override { from_ = o_->localScale(); }
  void apply(float e, int cycle) override {
    o_->setLocalScale(detail::mixValue(from_, to_, static_cast<float>(cycle) + e));
  }

 private:
  SceneObject* o_;
  Vec3 from_{1}, to_;
};

// Shortest way from the start rotation to the target: one turn about one axis, at most 180°.
class RotationTrack final : public detail::TweenTrack {
 public:
  RotationTrack(SceneObject& o, bool local, Quat to) : o_(&o), local_(local), to_(glm::normalize(to)) {}
  void begin() override {
    from_ = local_ ? o_->localRotation() : o_->rotation();
    // The turn is expressed in the start rotation's own frame: from_ * d gives to_. That is why
    // apply() multiplies the partial turn on the right.
    Quat d = glm::normalize(glm::inverse(from_) * to_);
    if (d.w < 0) d = -d;  // q and -q are the same rotation; this one is the short way
    // Rounding can leave w slightly above 1, where acos gives NaN, hence the clamp. As w is not
    // negative here, the angle lies between 0 and pi radians.
    angle_ = 2.0f * std::acos(std::clamp(d.w, -1.0f, 1.0f));
    const Vec3 v(d.x, d.y, d.z);
    const float len = glm::length(v);
    // With almost no rotation the vector part is too short to divide by its length. Any axis
    // serves then, because the angle is close to zero.
    axis_ = len > 1e-7f ? v / len : kForward;
  }
  void apply(float e, int cycle) override {
    // Later cycles go past 1: a 90° turn in cycle 1 at e = 0.5 stands at 135° from the start.
    const float k = static_cast<float>(cycle) + e;
    // The exact target at the end, not one rounded through angle and axis.
    const Quat q = k == 1.0f ? to_ : from_ * glm::angleAxis(angle_ * k, axis_);
    if (local_)
      o_->setLocalRotation(q);
    else
      o_->setRotation(q);
  }

 private:
  SceneObject* o_;
  bool local_;
  Quat to_;
  Quat from_ = identityQuat();
  Vec3 axis_ = kForward;
  float angle_ = 0;
};

// About the object's own axis, by any angle: 360° is a full turn.
class TurnTrack final : public detail::TweenTrack {
 public:
  TurnTrack(SceneObject& o, float degrees, Vec3 axis) : o_(&o), degrees_(degrees), axis_(axis) {}
  void begin() override { from_ = o_->localRotation(); }
  void apply(float e, int cycle) override {
    // The angle is scaled as given and never reduced to a shortest way, so 360° at e = 0.5 is half
    // a turn. Degrees are passed here, whereas RotationTrack passes radians to glm::angleAxis.
    o_->setLocalRotation(from_ * angleAxis(degrees_ * (static_cast<float>(cycle) + e), axis_));
  }

 private:
  SceneObject* o_;
  float degrees_;
  Vec3 axis_;
  Quat from_ = identityQuat();
};

// Offsets through a fixed list of shake points (the first and last are zero), added to the
// scale the object had when the shake began.
class ShakeScaleTrack final : public detail::TweenTrack {
 public:
  ShakeScaleTrack(SceneObject& o, std::vector<Vec3> points) : o_(&o), points_(std::move(points)) {}
  void begin() override { base_ = o_->localScale(); }
  // The cycle number is ignored, so each loop replays the same offsets about the same base scale.
  void apply(float e, int) override {
    // The clamp keeps an ease that overshoots from indexing outside the list. With 11 points, e =
    // 0.25 gives pos 2.5, which is halfway between points 2 and 3.
    const float pos = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(points_.size() - 1);
    // At e = 1 with 11 points pos is 10; capping i at 9 keeps i + 1 valid and makes f 1, which
    // lands on the last point. The list needs at least two points or the subtraction wraps;
    // shakeScale() makes at least three.
    const size_t i = std::min(static_cast<size_t>(pos), points_.size() - 2);
    const float f = pos - static_cast<float>(i);
    o_->setLocalScale(base_ + detail::mixValue(points_[i], points_[i + 1], f));
  }

 private:
  SceneObject* o_;
  std::vector<Vec3> points_;
  Vec3 base_{1};
};

// Evenly spread over the unit sphere: slices of equal height in z have equal area, so a uniform z
// and a uniform angle favour no direction. The max() stops rounding from putting a negative number
// under the root.
Vec3 randomDirection(Random& r) {
  const float z = r.range(-1.0f, 1.0f);
  const float phi = r.range(0.0f, 2.0f * kPi);
  const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {s * std::cos(phi), s * std::sin(phi), z};
}

// `base` turned by up to `maxDegrees` about a random axis across it.
Vec3 stray(Random& r, Vec3 base, float maxDegrees) {
  // The cross product is perpendicular to base, so turning about it moves base by the full angle.
  Vec3 axis = glm::cross(base, randomDirection(r));
  // A random direction nearly parallel to base gives an axis too short to normalize. The
  // replacement is whichever of right and up is clearly not along base.
  if (glm::length(axis) < 1e-4f) axis = glm::cross(base, std::abs(base.x) < 0.9f ? kRight : kUp);
  const float angle = r.range(-maxDegrees, maxDegrees);
  return glm::normalize(glm::angleAxis(angle * kDegToRad, glm::normalize(axis)) * base);
}

}  // namespace

Tweens::Tweens(World& world) : world_(world) {}

// Handles share the nodes and may outlive this system, so each node loses its pointer back here.
// Nodes that had already ended keep the state they ended with.
Tweens::~Tweens() {
  for (auto& n : live_) {
    if (n->state == TweenNode::State::Live) n->state = TweenNode::State::Killed;
    n->release();
    n->system = nullptr;
  }
}

TweenBuilder Tweens::make(std::unique_ptr<detail::TweenTrack> track, float seconds, TweenTarget target) {
  auto node = std::make_shared<detail::SingleTween>();
  // NaN, infinite and negative lengths all become 0.
  node->duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  node->track = std::move(track);
  node->system = this;
  // Without a target the node is never entered in byObject_ for an owner, so no object's
  // destruction ends it.
  if (!target.empty()) node->addTarget(target.key());
  return TweenBuilder(*this, std::move(node));
}

TweenBuilder Tweens::move(SceneObject& o, Vec3 to, float s) {
  return make(std::make_unique<PositionTrack>(o, false, -1, to), s, o);
}
TweenBuilder Tweens::moveLocal(SceneObject& o, Vec3 to, float s) {
  return make(std::make_unique<PositionTrack>(o, true, -1, to), s, o);
}

TweenBuilder Tweens::moveAxis(SceneObject& o, int axis, bool local, float to, float s) {
  Vec3 v(0);
  // Only this component counts; PositionTrack does not write the zeros in the other two when it is
  // given an axis.
  v[axis] = to;
  return make(std::make_unique<PositionTrack>(o, local, axis, v), s, o);
}

TweenBuilder Tweens::moveLocalX(SceneObject& o, float to, float s) { return moveAxis(o, 0, true, to, s); }
TweenBuilder Tweens::moveLocalY(SceneObject& o, float to, float s) { return moveAxis(o, 1, true, to, s); }
TweenBuilder Tweens::moveLocalZ(SceneObject& o, float to, float s) { return moveAxis(o, 2, true, to, s); }

TweenBuilder Tweens::rotate(SceneObject& o, Vec3 euler, float s) { return rotate(o, fromEuler(euler), s); }
TweenBuilder Tweens::rotate(SceneObject& o, Quat to, float s) {
  return make(std::make_unique<RotationTrack>(o, false, to), s, o);
}
TweenBuilder Tweens::rotateLocal(SceneObject& o, Vec3 euler, float s) { return rotateLocal(o, fromEuler(euler), s); }
TweenBuilder Tweens::rotateLocal(SceneObject& o, Quat to, float s) {
  return make(std::make_unique<RotationTrack>(o, true, to), s, o);
}

TweenBuilder Tweens::turn(SceneObject& o, float degrees, Vec3 axis, float s) {
  if (glm::length(axis) < 1e-7f) axis = kForward;
  return make(std::make_unique<TurnTrack>(o, degrees, axis), s, o);
}

TweenBuilder Tweens::scale(SceneObject& o, float to, float s) { return scale(o, Vec3(to), s); }
TweenBuilder Tweens::scale(SceneObject& o, Vec3 to, float s) { return make(std::make_unique<ScaleTrack>(o, to), s, o); }

TweenBuilder Tweens::shakeScale(SceneObject& o, float seconds, float strength, int vibrato, float randomness,
                                bool fadeOut) {
  Random& r = world_.random();
  const float len = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  // At least two segments, so that one non-zero point lies between the zero ends. For example, 0.5
  // s at vibrato 10 gives 5 segments and 6 points.
  const int segments = std::max(2, static_cast<int>(std::lround(len * static_cast<float>(std::max(vibrato, 1)))));
  randomness = std::clamp(randomness, 0.0f, 180.0f);
  // The loop fills only the inner points. The first and last stay zero, so the shake starts and
  // ends on the base scale.
  std::vector<Vec3> points(static_cast<size_t>(segments) + 1, Vec3(0));
  Vec3 dir = randomDirection(r);
  for (int i = 1; i < segments; ++i) {
    // Each shake swings back against the last one: randomness 0 reverses it exactly, and larger
    // values let it stray further.
    if (i > 1) dir = stray(r, -dir, randomness);
    // With 5 segments the fade runs 0.8, 0.6, 0.4, 0.2 over the inner points.
    const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(segments) : 1.0f;
    points[static_cast<size_t>(i)] = dir * (strength * fade);
  }
  TweenBuilder b = make(std::make_unique<ShakeScaleTrack>(o, std::move(points)), len, o);
  // Linear progress gives every segment the same share of the time.
  b.ease(Ease::Linear);
  return b;
}

Sequence Tweens::sequence() {
  auto node = std::make_shared<detail::SequenceNode>();
  node->system = this;
  // Unlike a single tween, a sequence enters live_ as soon as it is made. The launch frame keeps
  // onFrame() from stepping it within that same frame.
  node->launchFrame = world_.time().frame();
  live_.push_back(node);
  return Sequence(std::move(node));
}

Tween Tweens::launch(std::shared_ptr<detail::SingleTween> node) {
  Tween handle(node);
  node->system = this;
  node->launchFrame = world_.time().frame();
  // A node that has already halted never enters live_, so no sweep will reach it and it is
  // released here.
  if (node->halted()) {
    node->release();
    return handle;
  }
  // This path skips live_ and byObject_ altogether, so it has to settle and release the node
  // itself. A delay sends even a zero-length tween down the normal path.
  if (node->delay <= 0 && node->loopLength() <= 0) {
    // Zero length applies now, inside the statement that made it.
    node->busy = true;
    node->advanceTo(0, true);
    node->busy = false;
    node->settle();
    node->release();
    return handle;
  }
  live_.push_back(node);
  // make() only noted the target on the node; the lookup used when an object is destroyed is
  // filled here.
  node->forEachTarget([&](const detail::TweenTargetKey& k) { registerTarget(*node, k); });
  return handle;
}

void Tweens::addTargets(TweenNode& node, const std::vector<detail::TweenTargetKey>& keys) {
  for (const auto& k : keys) {
    // Both records are needed: sweep() walks the node's own targets to find the entries in
    // byObject_ that it must remove.
    node.addTarget(k);
    registerTarget(node, k);
  }
}

void Tweens::registerTarget(TweenNode& node, const detail::TweenTargetKey& key) {
  auto& list = byObject_[key.object];
  // Several targets of one node can share an object, and the node is listed just once for it.
  if (std::find(list.begin(), list.end(), &node) == list.end()) list.push_back(&node);
}

void Tweens::step(TweenNode& node, float dt) {
  if (node.paused || dt <= 0) return;
  if (node.halted()) return;
  // busy is set only while advanceTo() runs, and settle() must follow once it is cleared; launch()
  // keeps the same order.
  node.busy = true;
  node.advanceTo(node.position + dt, true);
  node.busy = false;
  node.settle();
}

void Tweens::onFrame(World& w) {
  const float scaled = w.time().delta();
  const float real = w.time().unscaledDelta();
  const uint64_t frame = w.time().frame();
  // Tweens made during this pass are appended and wait for the next frame.
  const size_t n = live_.size();
  bool ended = false;
  for (size_t i = 0; i < n; ++i) {
    // The raw pointer stays valid even if a callback grows live_: the nodes do not move, and
    // entries are erased only by sweep(), after the loop.
    TweenNode* node = live_[i].get();
    if (node->state == TweenNode::State::Live && node->launchFrame != frame)
      step(*node, node->unscaled ? real : scaled);
    // State is read after the step, so this catches tweens that ended in it as well as those
    // killed earlier.
    ended |= node->state != TweenNode::State::Live;
  }
  // Ones made during the pass and ended in it. (One ended by a callback after its own turn is
  // swept at the next frame; it is skipped until then.)
  for (size_t i = n; i < live_.size() && !ended; ++i) ended = live_[i]->state != TweenNode::State::Live;
  if (ended) sweep();
}

void Tweens::sweep() {
  auto dead = [](const std::shared_ptr<TweenNode>& n) { return n->state != TweenNode::State::Live; };
  for (auto& n : live_) {
    if (!dead(n)) continue;
    // The raw pointers must leave byObject_ before the node leaves live_, or they could dangle.
    // Lists that become empty are dropped too, so the map does not keep entries for objects
    // without tweens.
    n->forEachTarget([&](const detail::TweenTargetKey& k) {
      auto it = byObject_.find(k.object);
      if (it == byObject_.end()) return;
      std::erase(it->second, n.get());
      if (it->second.empty()) byObject_.erase(it);
    });
    n->release();
  }
  std::erase_if(live_, dead);
}

// Nodes are only marked, which leaves live_ and byObject_ intact for any pass in progress. A
// sequence registered for this object is killed whole, even if other parts of it change other
// objects.
void Tweens::onObjectDestroyed(SceneObject& object) {
  auto it = byObject_.find(detail::objectKey(object));
  if (it == byObject_.end()) return;
  for (TweenNode* n : it->second)
    if (n->state == TweenNode::State::Live) n->state = TweenNode::State::Killed;
}

void Tweens::killById(std::string_view id, bool complete) {
  // The count is fixed first, so tweens launched while these are being stopped survive, even with
  // the same id.
  const size_t n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    const auto node = live_[i];  // a jump's setter may launch tweens and grow the list
    if (node->state == TweenNode::State::Live && node->id == id) node->stop(complete);
  }
}

void Tweens::killTarget(TweenTarget target, bool complete) {
  // An empty target matches nothing; it does not stand for all tweens without an owner.
  if (target.empty()) return;
  const size_t n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    const auto node = live_[i];
    if (node->state == TweenNode::State::Live && node->hasTarget(target.key().ref)) node->stop(complete);
  }
}

void Tweens::killAll(bool complete) {
  const size_t n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    const auto node = live_[i];
    if (node->state == TweenNode::State::Live) node->stop(complete);
  }
}

bool Tweens::isTweening(TweenTarget target) const {
  if (target.empty()) return false;
  for (const auto& node : live_) {
    // Ended nodes stay in live_ until the next sweep, so the state has to be tested as well as the
    // target.
    if (node->state == TweenNode::State::Live && node->hasTarget(target.key().ref)) return true;
  }
  return false;
}

size_t Tweens::activeCount() const {
  return static_cast<size_t>(
      std::count_if(live_.begin(), live_.end(), [](const auto& n) { return n->state == TweenNode::State::Live; }));
}

}  // namespace eng
