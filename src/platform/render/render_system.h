#pragma once
// The render data's link to the world: the System that steps particle emitters, animators and
// spring bones, and the place where the back end installs its renderer.
//
// Install it once at start-up, before the first frame and never from inside a call-back:
// `RenderSystem::install(world)`. Emitters, animators and spring bones made before or after
// that are all stepped; without it they hold still (and say so once in the log).
//
// Frame phases: spring bones in the fixed step (after the components' own fixed step),
// particles and animators in the frame phase (after the components' per-frame update, so a
// state played there shows the same frame), drawing in the render phase.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace eng {

class Camera;
class ParticleEmitter;
class Animator;
class SpringBone;

// What the desktop back end implements to draw this data. Main thread only.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // One frame on the screen: the active cameras without a target texture, in depth order, and
  // the canvases over them.
  virtual void renderFrame(World& world) = 0;
  // Draws `camera` now, also when its object is inactive. With a target texture the picture is
  // read back into the texture's texels and applied; without one it goes to the screen. False
  // when nothing could be drawn.
  virtual bool renderCamera(World& world, Camera& camera) = 0;
};

class RenderSystem : public System {
 public:
  // The world's render system, added when missing (and then told about the components that
  // already exist).
  static RenderSystem& install(World& world);

  // The back end's renderer; null removes it.
  void setBackend(std::shared_ptr<RenderBackend> renderer) { backend_ = std::move(renderer); }
  RenderBackend* backend() const { return backend_.get(); }

  // Components announce themselves once, when created.
  void track(ParticleEmitter& e);
  void track(Animator& a);
  void track(SpringBone& s);

  void onFixedStep(World& world) override;
  void onFrame(World& world) override;
  void onRender(World& world) override;

 private:
  std::shared_ptr<RenderBackend> backend_;
  std::vector<Ref<ParticleEmitter>> emitters_;
  std::vector<Ref<Animator>> animators_;
  std::vector<Ref<SpringBone>> springs_;
};

// Logs, once per process, that `what` was made in a world without a render system.
void noteMissingRenderSystem(const std::string& what);

// For components: hands `c` to the world's render system, or notes that none is installed.
template <class C>
void trackWithRenderSystem(C& c) {
  if (auto* s = c.world().template system<RenderSystem>())
    s->track(c);
  else
    noteMissingRenderSystem(typeName<C>());
}

}  // namespace eng
