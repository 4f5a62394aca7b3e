#pragma once
// The tween system: makes tweens and sequences and steps them once per frame.
//
//   auto& tweens = world.addSystem<Tweens>(world);
//
// It steps in the systems' frame phase (after the components' per-frame update, before the
// routines). Scaled tweens advance by the frame's scaled time and stand still at time scale 0,
// firing no on-update; unscaled ones advance by real time. Callbacks may create and kill
// tweens freely: killed tweens are only marked during the step and swept after it.
//
// Object tweens (move, rotate, turn, scale, shake) belong to the object they change. Value
// tweens go through a getter and a setter and belong to the owner they are given, which is how
// a component's field (a canvas group's alpha, a slider's value, a camera's field of view) is
// tweened:
//   tweens.value(group, [g = &group] { return g->alpha; }, [g = &group](float a) { g->alpha = a; }, 1.0f, 1.0f);
// The setter may capture the owner by pointer: the tween never runs once the owner is gone.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace eng {

class Tweens : public System {
 public:
  explicit Tweens(World& world);
  ~Tweens() override;
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // ---- Moves ----
  TweenBuilder move(SceneObject& object, Vec3 to, float seconds);
  TweenBuilder moveLocal(SceneObject& object, Vec3 to, float seconds);
  // One axis only; the other two stay free for other tweens or code.
  TweenBuilder moveLocalX(SceneObject& object, float to, float seconds);
  TweenBuilder moveLocalY(SceneObject& object, float to, float seconds);
  TweenBuilder moveLocalZ(SceneObject& object, float to, float seconds);

  // ---- Rotations ----
  // To a rotation (Euler angles in degrees, the game's convention), the shortest way round.
  TweenBuilder rotate(SceneObject& object, Vec3 eulerDegrees, float seconds);
  TweenBuilder rotate(SceneObject& object, Quat to, float seconds);
  TweenBuilder rotateLocal(SceneObject& object, Vec3 eulerDegrees, float seconds);
  TweenBuilder rotateLocal(SceneObject& object, Quat to, float seconds);
  // By `degrees` about the object's own `axis`, all the way: 360 is one full turn, not none.
  // With restarting loops it spins for ever: turn(icon, -360, kForward, 1.2f).loops(kInfiniteLoops).
  TweenBuilder turn(SceneObject& object, float degrees, Vec3 axis, float seconds);

  // ---- Scale (local) ----
  TweenBuilder scale(SceneObject& object, float to, float seconds);
  TweenBuilder scale(SceneObject& object, Vec3 to, float seconds);
  // Shakes the scale about its value at the start and returns to it. `vibrato`: shakes per
  // second; `randomness` (0..180 degrees): how far each shake's direction strays from the
  // reverse of the last one; `fadeOut`: shakes shrink towards the end. Directions come from
  // the world's random source when the tween is made. Linear unless an ease is set.
  TweenBuilder shakeScale(SceneObject& object, float seconds, float strength = 1.0f, int vibrato = 10,
                          float randomness = 90.0f, bool fadeOut = true);

  // ---- Values ----
  // From the getter's value when the tween begins to `to`. T: float, Vec2, Vec3 or Color.
  template <class T>
  TweenBuilder value(TweenTarget owner, std::type_identity_t<std::function<T()>> get,
                     std::type_identity_t<std::function<void(T)>> set, T to, float seconds);
  // The same without an owner: it lives until it ends or is killed (a volume fade, a timer).
  template <class T>
  TweenBuilder value(std::type_identity_t<std::function<T()>> get, std::type_identity_t<std::function<void(T)>> set,
                     T to, float seconds) {
    return value<T>(TweenTarget(), std::move(get), std::move(set), to, seconds);
  }
  // From `from` to `to`, written through `set`.
  template <class T>
  TweenBuilder valueBetween(TweenTarget owner, T from, T to, float seconds,
                            std::type_identity_t<std::function<void(T)>> set);
  template <class T>
  TweenBuilder valueBetween(T from, T to, float seconds, std::type_identity_t<std::function<void(T)>> set) {
    return valueBetween<T>(TweenTarget(), from, to, seconds, std::move(set));
  }

  // ---- Sequences ----
  Sequence sequence();

  // ---- Control ----
  // With `complete`: end values, no callbacks (see tween.h for the three ways to end a tween).
  void killById(std::string_view id, bool complete = false);
  // Every tween and sequence that belongs to `target`.
  void killTarget(TweenTarget target, bool complete = false);
  void killAll(bool complete = false);
  bool isTweening(TweenTarget target) const;
  size_t activeCount() const;

  World& world() const { return world_; }

  void onFrame(World& world) override;
  void onObjectDestroyed(SceneObject& object) override;

 private:
  friend class TweenBuilder;
  friend class Sequence;

  TweenBuilder make(std::unique_ptr<detail::TweenTrack> track, float seconds, TweenTarget target);
  TweenBuilder moveAxis(SceneObject& object, int axis, bool local, float to, float seconds);
  Tween launch(std::shared_ptr<detail::SingleTween> node);
  // A sequence's parts bring their targets; the sequence then belongs to them too.
  void addTargets(detail::TweenNode& node, const std::vector<detail::TweenTargetKey>& keys);
  void registerTarget(detail::TweenNode& node, const detail::TweenTargetKey& key);
  void step(detail::TweenNode& node, float dt);
  void sweep();

  World& world_;
  std::vector<std::shared_ptr<detail::TweenNode>> live_;
  // Scene object -> the live tweens and sequences that belong to it or to its components.
  std::unordered_map<uint64_t, std::vector<detail::TweenNode*>> byObject_;
};

template <class T>
TweenBuilder Tweens::value(TweenTarget owner, std::type_identity_t<std::function<T()>> get,
                           std::type_identity_t<std::function<void(T)>> set, T to, float seconds) {
  static_assert(detail::kTweenableValue<T>, "value tweens take float, Vec2, Vec3 or Color");
  T from = to;
  return make(std::make_unique<detail::ValueTrack<T>>(std::move(get), std::move(set), from, to), seconds, owner);
}

template <class T>
TweenBuilder Tweens::valueBetween(TweenTarget owner, T from, T to, float seconds,
                                  std::type_identity_t<std::function<void(T)>> set) {
  static_assert(detail::kTweenableValue<T>, "value tweens take float, Vec2, Vec3 or Color");
  return make(std::make_unique<detail::ValueTrack<T>>(nullptr, std::move(set), from, to), seconds, owner);
}

}  // namespace eng
