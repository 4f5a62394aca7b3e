#pragma once
// The phone turner: one finger spins the case about its vertical axis while the gameplay
// controller allows it (GameManager::isRotatePhone). Presses that land on UI never turn it.
#include <cstdint>

#include "gameplay/game_manager.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"

namespace cc {

class PhoneController;

class ScriptDragPhone : public eng::Component {
 public:
  eng::Ref<PhoneController> phoneController;  // the one on this object, taken on start
  eng::Ref<GameManager> gameManager;          // taken on start
  float rotationSpeed = 0.4f;                 // degrees per pixel of horizontal travel (twice that on a phone)
  float smoothTime = 0.07f;
  float dragThreshold = 6;  // pixels before the turn starts
  eng::Vec2 startTouchPos{0};
  bool isDragging = false;
  bool isDragValid = false;
  float targetRotationY = 0;
  float currentVelocity = 0;
  eng::Ref<eng::Canvas> uiRaycaster;  // the HUD's canvas, given by the controller
  uint32_t uiLayerMask = 0;           // kept with the turner; nothing reads it

  // Puts the phone back to its rest pose at once.
  void ReturnRotate();
  void DisEnableComponent() {}
  // True when the pointer is over any UI element.
  bool IsPointerOverUI() const;

 protected:
  void onStart() override;
  void onFixedStep() override;
};

}  // namespace cc
