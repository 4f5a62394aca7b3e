#pragma once
// Spring bones for dangling items (keychains, straps): a verlet chain over the objects below
// the one this component sits on. That object is the anchor and is never turned by the
// spring; every object below it that has a child is a bone, turned each fixed step so that
// its first child swings after it. The rest pose is read when the component starts.
//
// Per fixed step, for each bone's tip: keep (1 - damping) of its last move, pull by
// `stiffness` towards where the rest pose puts it, add gravity, and hold the bone's length.
// Stepped by the RenderSystem after the components' own fixed step, so a kick given there
// shows in the same step. Time scale 0 freezes it, as it freezes fixed steps.
#include <vector>

#include "platform/core/world.h"

namespace eng {

class SpringBone : public Component {
 public:
  float stiffness = 0.1f;  // 0: swings freely, 1: snaps back to the rest pose
  float damping = 0.2f;    // 0: keeps swinging, 1: no swing carried between steps
  Vec3 gravity{0};         // world units per second squared

  // Reads the rest pose again from the objects as they are now.
  void resetPose();
  size_t boneCount() const { return bones_.size(); }

  void step(float seconds);

 protected:
  void onCreate() override;
  void onStart() override { resetPose(); }

 private:
  struct Bone {
    Ref<SceneObject> object;
    Ref<SceneObject> tail;
    Quat restLocalRotation = identityQuat();
    Vec3 restDirection{0, 0, 1};  // towards the tail, in the bone's own rotation frame
    float length = 0;
    Vec3 tip{0}, previousTip{0};
  };
  void collect(SceneObject& o);
  std::vector<Bone> bones_;
};

}  // namespace eng
