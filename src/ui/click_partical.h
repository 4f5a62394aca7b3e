#pragma once
// A little effect where the player taps the scene (not the UI): each press spawns the current
// effect at the pressed point, which removes itself after `effectLifetime` seconds.
#include "platform/core/world.h"
#include "platform/render/camera.h"

namespace cc {

// ClickPartical: the tap particle effect.
class ClickPartical : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> _objAnim;  // kept for the templates that set it; nothing reads it
  // The camera that turns the press into a world point; the main camera when left empty.
  eng::Ref<eng::Camera> camera;
  // The effect spawned per press (a particle burst that plays on start).
  eng::Template effect;
  float effectLifetime = 2;
  // How far in front of the camera the effect appears: 0 is the camera's own plane, where a flat
  // camera shows it; a perspective camera needs it some way out to show it at all.
  float depth = 0;

 protected:
  void onFrame() override;
};

// Destroys its object once `seconds` of game time have passed.
class DestroyAfter : public eng::Component {
 public:
  float seconds = 2;

 protected:
  void onFrame() override;
};

}  // namespace cc
