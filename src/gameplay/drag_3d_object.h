#pragma once
// The drag component of a decoration item on the case (3D icon, keychain, sticker).
//
// The item follows the finger at the offset it was grabbed with; a keychain slides in its
// mount's plane, keeping its distance from the case. At the release the item must be over the
// case: a ray from the main camera through its probe point (or the finger) has to meet one of
// the target layers, otherwise the item is removed. Either way the pass button starts to pulse.
#include "gameplay/game_manager.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/pointer.h"

namespace cc {

class Drag3DObject : public eng::Component, public eng::PointerHandler {
 public:
  // --- Set on the item's template ---
  bool isFalse = false;                  // only until the first release
  eng::Ref<eng::SceneObject> _posCheck;  // probe point of the drop test; none: the finger
  eng::LayerMask targetLayer;            // the layers that count as the case
  bool isKeyChaim = false;

  // --- State ---
  eng::Vec3 offset{0};  // item position minus the finger's world point at the press
  float distanceFromCamera = 0;
  bool _isAction = true;  // follows the finger; cleared by isFalse or when the case is saved
  eng::Ref<GameManager> gameManager;
  eng::Ref<eng::SceneObject> temp;  // what the last drop test hit
  eng::Ray ray;                     // the last drop test's ray

  // The drop test at the finger position `pointer`: true when the probe point shows over one
  // of the target layers (`temp` is then the object hit).
  bool IsOverTarget(eng::Vec2 pointer);

 protected:
  void onStart() override;
  void onPointerPress(const eng::PointerEvent& e) override;
  void onPointerDrag(const eng::PointerEvent& e) override;
  void onPointerRelease(const eng::PointerEvent& e) override;

 private:
  GameManager* Manager();
  eng::Vec3 PointerWorldPoint(eng::Vec2 screen) const;
};

}  // namespace cc
