/*
 * Moves an item with the pointer and decides on release whether it stays. Start records the camera
 * distance, press records the grip offset, and each drag combines the two into a new position.
 * Release casts a ray into the scene: a hit on a target layer keeps the item, and a miss destroys
 * it. The manager is told to stop the case turning during the drag.
 */
#include "gameplay/drag_3d_object.h"

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace cc {

GameManager* Drag3DObject::Manager() {
  if (!gameManager) gameManager = GameManager::Instance();
  return gameManager.get();
}

eng::Vec3 Drag3DObject::PointerWorldPoint(eng::Vec2 screen) const {
  const eng::Camera* cam = eng::Camera::findMain(world());
  if (!cam) return object().position();
  return cam->screenToWorld({screen.x, screen.y, distanceFromCamera});
}

void Drag3DObject::onStart() {
  gameManager = GameManager::Instance();
  _isAction = true;
  if (const eng::Camera* cam = eng::Camera::findMain(world()))
    distanceFromCamera = glm::distance(object().position(), cam->object().position());
}

void Drag3DObject::onPointerPress(const eng::PointerEvent& e) {
  // Keeps the grip point, so the item does not jump to the pointer: a drag event at the pressed
  // pixel gives back the old position.
  offset = object().position() - PointerWorldPoint(e.position);
}

void Drag3DObject::onPointerDrag(const eng::PointerEvent& e) {
  GameManager* gm = Manager();
  // The case stops turning while an item is moved on it.
  if (gm) gm->SetRotatePhone(false);
  eng::Vec3 p = PointerWorldPoint(e.position) + offset;
  if (isKeyChaim) {
    // In the mount's plane: the keychain keeps its distance from the case.
    if (eng::SceneObject* parent = object().parent()) {
      eng::Vec3 local = parent->inverseTransformPoint(p);
      // Restoring the local depth in the parent's space holds the item in its plane even when the
      // parent is turned.
      local.z = object().localPosition().z;
      p = parent->transformPoint(local);
    } else {
      p.z = object().localPosition().z;
    }
  }
  if (_isAction) object().setPosition(p);
}

bool Drag3DObject::IsOverTarget(eng::Vec2 pointer) {
  temp.reset();
  const eng::Camera* cam = eng::Camera::findMain(world());
  const eng::Physics* physics = world().system<eng::Physics>();
  if (!cam || !physics) return false;
  eng::Vec2 at = pointer;
  // When set, this marker's place on screen is tested in place of the pointer, so the drop depends
  // on where the item is.
  if (_posCheck) {
    const eng::Vec3 s = cam->worldToScreen(_posCheck->position());
    at = {s.x, s.y};
  }
  ray = cam->rayThrough(at);
  // Hits outside targetLayer are passed over, so an object in front does not hide the target.
  for (const eng::RaycastHit& hit : physics->raycastAll(ray, eng::Physics::kNoLimit, eng::LayerMask::all())) {
    eng::SceneObject* o = hit.object();
    if (o && targetLayer.contains(o->layer())) {
      temp = o;
      return true;
    }
  }
  return false;
}

void Drag3DObject::onPointerRelease(const eng::PointerEvent& e) {
  GameManager* gm = Manager();
  // With isFalse set, the first release ends the moving; later drags leave the position alone.
  if (isFalse) _isAction = false;
  if (isKeyChaim && gm) gm->SetRotatePhone(true);
  if (IsOverTarget(e.position)) {
    eng::logInfo("Mouse Released on target layer: " + temp->name());
  } else {
    eng::logInfo("Mouse Released, but not on target layer.");
    object().destroy();
  }
  if (gm) gm->Sos(true);
}

}  // namespace cc
