#pragma once
// Animators: named states, each playing a clip of keyframed local transforms of the object and
// of objects below it, with bool parameters, transitions and events.
//
// Stepped by the RenderSystem in the frame phase (scaled time unless told otherwise), after the
// components' per-frame updates. play() and fadeTo() switch the current state at once, so
// the state's name reads back right after the call; the pose follows at the next step. The
// normalised time is the state's time over its clip's length: 1 is the end of the first pass,
// and it keeps growing (a non-looping clip holds its last pose, a looping one starts over).
//
// Events: when a state's time passes an event's time, the animator calls onClipEvent on
// every component of its own object that implements ClipEventReceiver. An event nobody
// knows is reported in the log. Events of a looping clip fire once per pass.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/world.h"

namespace eng {

enum class TrackProperty {
  Position,  // local position
  Rotation,  // local rotation (quaternion keys, spherical blend)
  Euler,     // local rotation as Euler degrees (linear per angle, so spins past 360 work)
  Scale,     // local scale
};

struct Vec3Key {
  float time = 0;
  Vec3 value{0};
};
struct QuatKey {
  float time = 0;
  Quat value = identityQuat();
};

struct MotionTrack {
  // "" animates the animator's own object; "Arm/Hand" the object found by child names.
  std::string path;
  TrackProperty property = TrackProperty::Position;
  std::vector<Vec3Key> keys;          // Position, Euler, Scale
  std::vector<QuatKey> rotationKeys;  // Rotation
};

struct ClipEvent {
  float time = 0;  // seconds into the clip
  std::string name;
};

// Shared, read-only once built.
struct MotionClip {
  std::string name;
  bool loop = false;
  std::vector<MotionTrack> tracks;
  std::vector<ClipEvent> events;
  // The last key or event time, unless set larger.
  float length = 0;
  float effectiveLength() const;
};

struct AnimatedState {
  std::string name;
  std::shared_ptr<const MotionClip> clip;  // may be empty: the state only waits
  float speed = 1;
};

struct TransitionCondition {
  std::string parameter;
  bool value = true;
};

// Taken when the animator is in `from` ("" = any state other than `to`), every condition holds
// and, with an exit time, the normalised time has reached it.
struct StateTransition {
  std::string from;
  std::string to;
  std::vector<TransitionCondition> conditions;
  std::optional<float> exitTime;
  float duration = 0;  // cross-fade seconds
};

// Implemented by components that take animation events.
class ClipEventReceiver {
 public:
  // True when this component knows the event.
  virtual bool onClipEvent(std::string_view name) = 0;

 protected:
  ~ClipEventReceiver() = default;
};

class Animator : public Component {
 public:
  // The first state added is the one it starts in.
  void addState(AnimatedState state);
  void addTransition(StateTransition t) { transitions_.push_back(std::move(t)); }
  bool hasState(std::string_view name) const;

  // Switches to `name` at a normalised time; false (and a warning) for an unknown state.
  bool play(std::string_view name, float normalizedTime = 0);
  // Switches to `name`, blending from the current pose over `seconds`.
  bool fadeTo(std::string_view name, float seconds, float normalizedTime = 0);

  // Empty before any state exists.
  const std::string& currentStateName() const;
  bool isInState(std::string_view name) const { return current_ >= 0 && currentStateName() == name; }
  float normalizedTime() const;
  bool isCrossFading() const { return fade_.has_value(); }

  float speed() const { return speed_; }
  void setSpeed(float s) { speed_ = s; }
  bool unscaledTime() const { return unscaled_; }
  void setUnscaledTime(bool u) { unscaled_ = u; }

  // Parameters spring into being when first set; unknown ones read false.
  void setParameter(std::string_view name, bool value);
  bool parameter(std::string_view name) const;

  // Advances by `seconds` times the speeds (the render system calls it each frame).
  void advance(float seconds);

 protected:
  void onCreate() override;

 private:
  struct Fade {
    float duration = 0;
    float elapsed = 0;
    // Pose at the start of the fade, for each target the new state animates.
    std::vector<std::pair<size_t, Vec3>> vecFrom;
    std::vector<std::pair<size_t, Quat>> quatFrom;
  };
  int find(std::string_view name) const;
  void enter(int state, float normalizedTime, float fadeSeconds);
  void applyPose();
  void fireEvents(float from, float to);
  void takeTransitions();
  SceneObject* resolve(const std::string& path) const;

  std::vector<AnimatedState> states_;
  std::vector<StateTransition> transitions_;
  std::unordered_map<std::string, bool> bools_;
  int current_ = -1;
  float time_ = 0;
  float speed_ = 1;
  bool unscaled_ = false;
  std::optional<Fade> fade_;
  uint64_t entries_ = 0;  // moves on with every state switch
};

}  // namespace eng
