/*
 * Plays keyframed clips on an object and its children, one current state at a time. Each advance
 * moves the state's clock and any cross-fade, writes the sampled pose, fires the clip events the
 * clock passed, then takes at most one transition. A switch by play, fadeTo, a transition or the
 * first addState ends in enter, which captures the starting pose for a fade and bumps entries_.
 * Event handlers may switch states or destroy the animator, so fireEvents and advance check a Ref
 * and entries_ before they go on.
 */
#include "platform/render/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/render/render_system.h"

namespace eng {
namespace {
template <class Key>
float lastTime(const std::vector<Key>& keys) {
  return keys.empty() ? 0.0f : keys.back().time;
}

// Keys must be sorted by time; outside their range the end values hold. Between keys the blend is
// linear: values 0 and 10 at times 1 and 3 give 2.5 at t = 1.5. Where inner keys share a time, the
// scan stops at the last of them, which makes a jump.
Vec3 sampleVec(const std::vector<Vec3Key>& keys, float t) {
  if (keys.empty()) return Vec3(0);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
  const Vec3Key& a = keys[i];
  const Vec3Key& b = keys[std::min(i + 1, keys.size() - 1)];
  const float span = b.time - a.time;
  return span > 0 ? a.value + (b.value - a.value) * ((t - a.time) / span) : b.value;
}

// Same search as sampleVec, but glm::slerp takes the shorter arc, so one pair of keys cannot turn
// by more than 180 degrees.
Quat sampleQuat(const std::vector<QuatKey>& keys, float t) {
  if (keys.empty()) return identityQuat();
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
  const QuatKey& a = keys[i];
  const QuatKey& b = keys[std::min(i + 1, keys.size() - 1)];
  const float span = b.time - a.time;
  return span > 0 ? glm::slerp(a.value, b.value, (t - a.time) / span) : b.value;
}

bool isRotation(TrackProperty p) { return p == TrackProperty::Rotation; }
}  // namespace

// A length set too short is stretched: length 1 with a last key at 1.5 and an event at 2 gives 2.
float MotionClip::effectiveLength() const {
  float len = length;
  for (const auto& t : tracks) len = std::max({len, lastTime(t.keys), lastTime(t.rotationKeys)});
  for (const auto& e : events) len = std::max(len, e.time);
  return len;
}

void Animator::onCreate() { trackWithRenderSystem(*this); }

void Animator::addState(AnimatedState state) {
  states_.push_back(std::move(state));
  if (current_ < 0) enter(0, 0, 0);
}

int Animator::find(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool Animator::hasState(std::string_view name) const { return find(name) >= 0; }

// The reference points into states_, so a later addState may invalidate it.
const std::string& Animator::currentStateName() const {
  static const std::string kNone;
  return current_ >= 0 ? states_[static_cast<size_t>(current_)].name : kNone;
}

bool Animator::play(std::string_view name, float normalizedTime) { return fadeTo(name, 0, normalizedTime); }

bool Animator::fadeTo(std::string_view name, float seconds, float normalizedTime) {
  const int s = find(name);
  if (s < 0) {
    logWarning("animator of \"" + object().name() + "\" has no state \"" + std::string(name) + "\"");
    return false;
  }
  enter(s, normalizedTime, seconds);
  return true;
}

float Animator::normalizedTime() const {
  if (current_ < 0) return 0;
  const auto& clip = states_[static_cast<size_t>(current_)].clip;
  const float len = clip ? clip->effectiveLength() : 0;
  // With no clip or a zero-length one, progress jumps from 0 to 1 once any time has passed, so an
  // exit time of 1 can still be reached.
  if (len <= 0) return time_ > 0 ? 1.0f : 0.0f;
  return time_ / len;
}

void Animator::setParameter(std::string_view name, bool value) { bools_[std::string(name)] = value; }

bool Animator::parameter(std::string_view name) const {
  auto it = bools_.find(std::string(name));
  return it != bools_.end() && it->second;
}

// Walks down one child name per path part and skips empty parts, so "" yields the animator's own
// object. Null when a child is missing; callers then skip that track.
SceneObject* Animator::resolve(const std::string& path) const {
  SceneObject* o = &object();
  size_t at = 0;
  while (o && at < path.size()) {
    const size_t slash = path.find('/', at);
    const std::string_view part =
        std::string_view(path).substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    if (!part.empty()) o = o->findChild(part);
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  return o;
}

void Animator::enter(int state, float normalizedTime, float fadeSeconds) {
  const auto& clip = states_[static_cast<size_t>(state)].clip;
  fade_.reset();
  // The fade starts from the transforms the objects have now, so interrupting a fade halfway does
  // not make the pose jump. Entries are keyed by track index in the new clip, which is how
  // applyPose finds them.
  if (fadeSeconds > 0 && current_ >= 0 && clip) {
    Fade f;
    f.duration = fadeSeconds;
    for (size_t i = 0; i < clip->tracks.size(); ++i) {
      const MotionTrack& t = clip->tracks[i];
      SceneObject* o = resolve(t.path);
      if (!o) continue;
      switch (t.property) {
        case TrackProperty::Position:
          f.vecFrom.emplace_back(i, o->localPosition());
          break;
        case TrackProperty::Scale:
          f.vecFrom.emplace_back(i, o->localScale());
          break;
        case TrackProperty::Rotation:
        case TrackProperty::Euler:
          f.quatFrom.emplace_back(i, o->localRotation());
          break;
      }
    }
    fade_ = std::move(f);
  }
  current_ = state;
  const float len = clip ? clip->effectiveLength() : 0;
  // Negative start positions count as 0; 0.25 of a 2 second clip starts at 0.5 seconds.
  time_ = std::max(0.0f, normalizedTime) * len;
  // Counts re-entry of the same state too, which comparing current_ before and after would miss.
  ++entries_;
}

void Animator::applyPose() {
  const auto& clip = states_[static_cast<size_t>(current_)].clip;
  if (!clip) return;
  const float len = clip->effectiveLength();
  float t = time_;
  // time_ itself is never wrapped or capped: at time 5, a clip of length 2 is sampled at 1 when
  // looping and at 2 when not.
  if (len > 0) t = clip->loop ? repeat(time_, len) : std::min(time_, len);
  // Weight of the new pose: 0.2 seconds into a 0.5 second fade gives 0.4, so a position going from
  // 0 to 10 is written as 4.
  const float w = fade_ && fade_->duration > 0 ? clamp01(fade_->elapsed / fade_->duration) : 1.0f;
  for (size_t i = 0; i < clip->tracks.size(); ++i) {
    const MotionTrack& track = clip->tracks[i];
    SceneObject* o = resolve(track.path);
    if (!o) continue;
    if (isRotation(track.property) || track.property == TrackProperty::Euler) {
      // Euler keys are blended as angles and converted afterwards: keys of 0 and 720 degrees make
      // two full turns, where the equivalent quaternions would show none.
      Quat q = isRotation(track.property) ? sampleQuat(track.rotationKeys, t) : fromEuler(sampleVec(track.keys, t));
      if (w < 1 && fade_) {
        for (auto& [index, from] : fade_->quatFrom)
          if (index == i) q = glm::slerp(from, q, w);
      }
      o->setLocalRotation(q);
    } else {
      Vec3 v = sampleVec(track.keys, t);
      if (w < 1 && fade_) {
        for (auto& [index, from] : fade_->vecFrom)
          if (index == i) v = from + (v - from) * w;
      }
      if (track.property == TrackProperty::Position)
        o->setLocalPosition(v);
      else
        o->setLocalScale(v);
    }
  }
}

void Animator::fireEvents(float from, float to) {
  const auto clip = states_[static_cast<size_t>(current_)].clip;  // kept alive while handlers run
  // A clock that stands still or runs backwards fires nothing.
  if (!clip || clip->events.empty() || to <= from) return;
  const float len = clip->effectiveLength();
  const Ref<Animator> self(this);
  const uint64_t entry = entries_;
  auto deliver = [&](const ClipEvent& e) {
    bool handled = false;
    SceneObject& obj = object();
    for (size_t i = 0; i < obj.componentCount(); ++i) {
      Component* c = obj.componentAt(i);
      if (c->destroyed()) continue;
      if (auto* r = dynamic_cast<ClipEventReceiver*>(c)) {
        // The call stands before the || so that a receiver still hears the event after another one
        // has handled it.
        handled = r->onClipEvent(e.name) || handled;
        if (!self) return;
      }
    }
    if (!handled) logWarning("animation event \"" + e.name + "\" on \"" + obj.name() + "\": no component takes it");
  };
  // Each pass of a looping clip is its own window [passStart, passEnd).
  const bool loops = clip->loop && len > 0;
  // With length 2, a step from 1.5 to 4.5 covers passes 0 to 2. An event at 0.5 fires at 2.5; its
  // next turn, at 4.5, is left to the following step.
  const int firstPass = loops ? static_cast<int>(std::floor(from / len)) : 0;
  const int lastPass = loops ? static_cast<int>(std::floor(to / len)) : 0;
  for (int pass = firstPass; pass <= lastPass && pass - firstPass < 64; ++pass) {
    const float base = loops ? static_cast<float>(pass) * len : 0.0f;
    for (const ClipEvent& e : clip->events) {
      const float at = base + e.time;
      // Including from and excluding to means an event exactly on the border of two steps fires
      // once, in the later step.
      if (at < from || at >= to) continue;
      deliver(e);
      // A handler may have switched states or destroyed the animator: this pass is over.
      if (!self || entries_ != entry) return;
    }
  }
}

void Animator::takeTransitions() {
  const std::string& now = currentStateName();
  for (const StateTransition& t : transitions_) {
    // An empty from does not match while the target is already current; otherwise the state would
    // restart on every step its conditions hold.
    if (t.from.empty() ? now == t.to : now != t.from) continue;
    const bool ok = std::all_of(t.conditions.begin(), t.conditions.end(),
                                [this](const TransitionCondition& c) { return parameter(c.parameter) == c.value; });
    if (!ok) continue;
    if (t.exitTime && normalizedTime() < *t.exitTime) continue;
    const std::string target = t.to;  // `t` may move if a handler adds transitions
    // The first transition that matches wins, so the order in which they were added is their
    // priority.
    fadeTo(target, t.duration);
    return;
  }
}

void Animator::advance(float seconds) {
  if (current_ < 0) return;
  const float scaled = seconds * speed_;
  const float from = time_;
  time_ += scaled * states_[static_cast<size_t>(current_)].speed;
  // The fade follows the animator's speed but not the state's, and abs lets it finish in reverse
  // play. For 0.1 seconds at speed 2 in a state of speed 0.5, the clock moves 0.1 and the fade
  // 0.2.
  if (fade_) fade_->elapsed += std::abs(scaled);
  applyPose();
  if (fade_ && fade_->elapsed >= fade_->duration) fade_.reset();
  const Ref<Animator> self(this);
  const uint64_t entry = entries_;
  fireEvents(from, time_);
  // After a switch by a handler, going on would test transitions against a state that has not yet
  // been posed.
  if (!self || entries_ != entry) return;
  takeTransitions();
}

}  // namespace eng
