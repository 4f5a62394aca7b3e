/*
 * Gives a dangling item a short shake when it starts, and swaps its spring settings while the
 * pointer is down. The settings read at start are put back on release.
 */
#include "gameplay/support_spring_bone.h"

#include "platform/core/input.h"

namespace cc {

void SupportSpringBone::onStart() {
  if (!springBone) springBone = object().getComponent<eng::SpringBone>();
  if (springBone) {
    originalDamping = springBone->damping;
    originalElasticity = springBone->stiffness;
  }
  startRoutine(Kick());
}

eng::Routine SupportSpringBone::Kick() {
  co_await eng::nextFrame();
  const eng::Quat rest = object().localRotation();
  for (int i = 0; i < 3; ++i) {
    object().rotateLocal(eng::kRight, 6);
    co_await eng::nextFrame();
    object().rotateLocal(eng::kRight, -6);
    co_await eng::nextFrame();
  }
  // Each turn of 6 degrees is undone a frame later; setting the saved rotation removes any
  // rounding left by the six turns.
  object().setLocalRotation(rest);
}

void SupportSpringBone::onFixedStep() {
  const eng::Input* input = world().system<eng::Input>();
  if (!input || !springBone) return;
  if (input->pointerWentDown()) {
    springBone->damping = _damping;
    springBone->stiffness = _elasticity;
    isDragging = true;
  } else if (input->pointerWentUp() && isDragging) {
    springBone->damping = originalDamping;
    springBone->stiffness = originalElasticity;
    isDragging = false;
  }
}

}  // namespace cc
