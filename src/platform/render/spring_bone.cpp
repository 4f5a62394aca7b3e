/*
 * Swings chains of objects by simulating a tip for each bone and turning the bone to follow it.
 * resetPose rebuilds the list through collect, which adds a parent before its descendants; step
 * relies on that order, so a bone reads its parent's rotation after the parent has turned.
 */
#include "platform/render/spring_bone.h"

#include "platform/render/render_system.h"

namespace eng {
namespace {
// The shortest rotation taking unit vector a onto unit vector b.
Quat rotationBetween(Vec3 a, Vec3 b) {
  const float d = glm::dot(a, b);
  if (d > 0.999999f) return identityQuat();
  // Opposite vectors have a near-zero cross product, so a perpendicular axis is picked for the
  // half turn, with kUp used when a lies along kRight.
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(kRight, a);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(kUp, a);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  const Vec3 c = glm::cross(a, b);
  // At a right angle d is 0 and c has length 1, which normalises to the cosine and sine of 45
  // degrees, the half angle.
  return glm::normalize(Quat(1 + d, c.x, c.y, c.z));
}
}  // namespace

void SpringBone::onCreate() { trackWithRenderSystem(*this); }

void SpringBone::collect(SceneObject& o) {
  for (SceneObject* child : o.children()) {
    if (child->childCount() > 0) {
      SceneObject* tail = child->child(0);
      Bone b;
      b.object = child;
      b.tail = tail;
      b.restLocalRotation = child->localRotation();
      const Vec3 local = tail->localPosition();
      b.restDirection = glm::length(local) > 1e-6f ? glm::normalize(local) : kForward;
      b.length = glm::length(tail->position() - child->position());
      b.tip = b.previousTip = tail->position();
      bones_.push_back(b);
    }
    collect(*child);
  }
}

void SpringBone::resetPose() {
  bones_.clear();
  collect(object());
}

void SpringBone::step(float seconds) {
  for (Bone& b : bones_) {
    SceneObject* bone = b.object.get();
    if (!bone || !b.tail) continue;
    const Quat parentRotation = bone->parent() ? bone->parent()->rotation() : identityQuat();
    const Quat restRotation = parentRotation * b.restLocalRotation;
    const Vec3 head = bone->position();
    const Vec3 restAxis = restRotation * b.restDirection;
    const Vec3 restTip = head + restAxis * b.length;

    Vec3 next = b.tip + (b.tip - b.previousTip) * (1 - clamp01(damping)) + (restTip - b.tip) * clamp01(stiffness) +
                gravity * seconds * seconds;
    Vec3 dir = next - head;
    dir = glm::length(dir) > 1e-7f ? glm::normalize(dir) : restAxis;
    next = head + dir * b.length;
    b.previousTip = b.tip;
    b.tip = next;
    // Starts from the rest rotation, not the current one, so turns do not pile up from step to
    // step.
    bone->setRotation(rotationBetween(restAxis, dir) * restRotation);
  }
}

}  // namespace eng
