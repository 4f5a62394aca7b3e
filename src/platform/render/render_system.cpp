/*
 * Steps the registered components and passes the render phase to the back end when one is set.
 * Components enter the lists through track, either on creation or when install sweeps up those
 * that already exist. Entries whose component is gone are removed after each pass.
 */
#include "platform/render/render_system.h"

#include <atomic>

#include "platform/core/log.h"
#include "platform/render/animator.h"
#include "platform/render/particles.h"
#include "platform/render/spring_bone.h"

namespace eng {
namespace {
// Components made during a pass join the next one; the lists only grow during a pass.
template <class T, class F>
void each(std::vector<Ref<T>>& list, F&& f) {
  // The loop goes by index up to a fixed size because a call-back may track a new component, and
  // the growing vector would invalidate iterators.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    T* c = list[i].get();
    // Inactive or disabled components are skipped but stay listed, so they resume once enabled.
    if (c && c->isActiveAndEnabled()) f(*c);
  }
  std::erase_if(list, [](const Ref<T>& r) { return !r; });
}

template <class T>
void add(std::vector<Ref<T>>& list, T& c) {
  // A second entry would step the component twice in each pass.
  for (auto& r : list)
    if (r.sameAs(&c)) return;
  list.emplace_back(&c);
}
}  // namespace

void noteMissingRenderSystem(const std::string& what) {
  static std::atomic<bool> said{false};
  // The exchange returns the old value, so just one caller logs, even across threads.
  if (!said.exchange(true))
    logWarning(what +
               " made in a world without a RenderSystem: emitters, animators and spring bones hold still until "
               "RenderSystem::install(world) is called");
}

RenderSystem& RenderSystem::install(World& world) {
  if (auto* s = world.system<RenderSystem>()) return *s;
  auto& s = world.addSystem<RenderSystem>();
  for (auto* e : world.findAll<ParticleEmitter>(true)) s.track(*e);
  for (auto* a : world.findAll<Animator>(true)) s.track(*a);
  for (auto* b : world.findAll<SpringBone>(true)) s.track(*b);
  return s;
}

void RenderSystem::track(ParticleEmitter& e) { add(emitters_, e); }
void RenderSystem::track(Animator& a) { add(animators_, a); }
void RenderSystem::track(SpringBone& s) { add(springs_, s); }

void RenderSystem::onFixedStep(World& world) {
  const float dt = world.time().fixedDelta();
  each(springs_, [dt](SpringBone& s) { s.step(dt); });
}

void RenderSystem::onFrame(World& world) {
  const Time& t = world.time();
  each(animators_, [&t](Animator& a) { a.advance(a.unscaledTime() ? t.unscaledDelta() : t.delta()); });
  each(emitters_, [&t](ParticleEmitter& e) { e.simulate(e.settings.unscaledTime ? t.unscaledDelta() : t.delta()); });
}

void RenderSystem::onRender(World& world) {
  if (backend_) backend_->renderFrame(world);
}

}  // namespace eng
