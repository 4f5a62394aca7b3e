#include "gameplay/script_drag_phone.h"

#include <cmath>

#include "gameplay/phone_controller.h"
#include "platform/core/input.h"
#include "platform/tween/tweens.h"
#include "platform/ui/picking.h"

namespace cc {

namespace {
// The rest pose: the case's back towards the camera.
const eng::Vec3 kRestEuler{-180, 0, -180};
}  // namespace

void ScriptDragPhone::onStart() {
  phoneController = object().getComponent<PhoneController>();
  gameManager = GameManager::Instance();
}

bool ScriptDragPhone::IsPointerOverUI() const {
  const eng::Input* input = world().system<eng::Input>();
  if (!input) return false;
  // Any canvas counts, not only the HUD's: a dialog over the HUD must not let a press through.
  return eng::pointerOverUi(world(), input->pointerPosition());
}

void ScriptDragPhone::onFixedStep() {
  // The controller may come after the phone; take it when it is there.
  if (!gameManager) gameManager = GameManager::Instance();
  const eng::Input* input = world().system<eng::Input>();
  if (!input || !gameManager || !gameManager->IsRotatePhone() || !uiRaycaster || IsPointerOverUI()) return;

  eng::SceneObject& phone = object();
  const eng::Vec2 pointer = input->pointerPosition();
  if (input->pointerWentDown()) {
    startTouchPos = pointer;
    isDragging = true;
    isDragValid = false;
    targetRotationY = phone.euler().y;
    return;
  }
  if (input->pointerHeld() && isDragging) {
    if (isDragValid) {
      const float f = world().device().isMobile ? 2.f : 1.f;
      targetRotationY -= f * rotationSpeed * (pointer.x - startTouchPos.x);
      startTouchPos = pointer;
    } else if (glm::distance(pointer, startTouchPos) > dragThreshold) {
      isDragValid = true;
      startTouchPos = pointer;
    }
    const float yaw =
        eng::smoothDampAngle(phone.euler().y, targetRotationY, currentVelocity, smoothTime, world().time().delta());
    phone.setEuler({0, yaw, 0});
    return;
  }
  if (input->pointerWentUp()) {
    isDragging = false;
    isDragValid = false;
  }
}

void ScriptDragPhone::ReturnRotate() {
  // A zero-length tween lands inside the call; it also ends any turn tween on the phone.
  if (eng::Tweens* tweens = world().system<eng::Tweens>()) {
    tweens->rotate(object(), kRestEuler, 0);
  } else {
    object().setEuler(kRestEuler);
  }
}

}  // namespace cc
