#pragma once
// Dangling items: a small kick when the item appears, and a stiff, damped chain while the
// finger is down, so the item does not flail while it is dragged.
#include "platform/core/world.h"
#include "platform/render/spring_bone.h"

namespace cc {

class SupportSpringBone : public eng::Component {
 public:
  eng::Ref<eng::SpringBone> springBone;  // this object's when empty at start
  float originalDamping = 0;
  float originalElasticity = 0;
  float _damping = 1;
  float _elasticity = 0.02f;
  bool isDragging = false;
  // Kept with the item; nothing reads them.
  float rotationSpeed = 0.2f;
  eng::Vec2 startTouchPos{0};

 protected:
  void onStart() override;
  void onFixedStep() override;

 private:
  eng::Routine Kick();
};

}  // namespace cc
