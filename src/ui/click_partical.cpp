/*
 * Spawns an effect where a press misses the UI and gives it a DestroyAfter, which counts down game
 * time and then destroys the object.
 */
#include "ui/click_partical.h"

#include "platform/core/input.h"
#include "platform/ui/picking.h"

namespace cc {

void ClickPartical::onFrame() {
  const eng::Input* input = world().system<eng::Input>();
  if (!input || !input->pointerWentDown() || !effect) return;
  const eng::Touch* first = input->touch(0);
  const eng::Vec2 pressed = first ? first->position : input->pointerPosition();
  if (eng::pointerOverUi(world(), pressed)) return;
  // With no camera to place it, the press spawns nothing.
  eng::Camera* cam = camera ? camera.get() : eng::Camera::findMain(world());
  if (!cam) return;
  const eng::Vec3 at = cam->screenToWorld(eng::Vec3(input->pointerPosition(), depth));
  eng::SceneObject& spawned = world().instantiate(effect, at, eng::identityQuat());
  spawned.addComponent<DestroyAfter>().seconds = effectLifetime;
}

void DestroyAfter::onFrame() {
  seconds -= world().time().delta();
  // A lifetime of zero or less ends on the first frame counted.
  if (seconds <= 0) object().destroy();
}

}  // namespace cc
