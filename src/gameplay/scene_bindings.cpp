#include "gameplay/scene_bindings.h"

#include <cmath>

#include "gameplay/drag_object.h"
#include "gameplay/game_manager.h"
#include "platform/render/camera.h"

namespace cc {

void ZoomView::onStart() {
  if (!button) button = getComponent<eng::Button>();
  if (button) button->addListener(*this, [this] { Toggle(); });
}

void ZoomView::Toggle() {
  if (zoomed_)
    ZoomOut(true);
  else
    ZoomIn();
}

void ZoomView::ZoomIn() {
  GameManager* gm = gameManager.get();
  eng::Camera* cam = gm ? gm->GetMainCamera() : nullptr;
  if (!cam) return;
  zoomed_ = true;
  narrowing_ = true;
  rotateBefore_ = gm->IsRotatePhone();
  startFieldOfView_ = gm->wiring.camera ? gm->wiring.camera->fieldOfView() : cam->fieldOfView();
  if (eng::SceneObject* back = returnAnchor.get()) {
    back->setLocalPosition(cam->object().localPosition());
    back->setLocalEuler(cam->object().euler());  // the camera's moves turn it to world angles
  }
  gm->EnableTableObj(false);
  // A tool the finger left over the case goes back to its place, out of the close view. Tools
  // that fill the progress bar (dryer, cotton) stay: putting them back would zero their progress.
  if (DragObject* tool = gm->ToolDrag().get(); tool && !tool->isSpecalItem)
    gm->startRoutine(gm->ResetPos(&tool->object()));
  gm->OnMoveMainCamera(closeAnchor.get(), false);
  gm->startRoutine(gm->CanRotatePhone());
}

void ZoomView::ZoomOut(bool moveCamera) {
  zoomed_ = false;
  narrowing_ = false;
  GameManager* gm = gameManager.get();
  if (!gm) return;
  gm->OnBack();
  if (gm->wiring.camera) gm->wiring.camera->setFieldOfView(startFieldOfView_);
  gm->ReturnLocalRotate();
  // The finger turned the case during the look; back from it, a press paints again.
  gm->SetRotatePhone(rotateBefore_);
  gm->EnableTableObj(true);
  if (moveCamera) gm->OnMoveMainCamera(returnAnchor.get(), false);
}

void ZoomView::onFrame() {
  GameManager* gm = gameManager.get();
  if (!gm) return;
  if (button && &button->object() != &object()) {
    const bool offered = gm->CurrentAction() < gm->ActionCount();
    if (!offered && zoomed_) ZoomOut(false);
    if (button->object().activeSelf() != offered) button->object().setActive(offered);
  }
  if (!zoomed_ || !narrowing_ || !gm->wiring.camera) return;
  gm->SmoothFOV(startFieldOfView_, zoomFieldOfView);
  // Once the view is in, the case tips back and comes up again (its move restarts the helpers'
  // clock, so it waits for the field of view to be done).
  if (std::abs(gm->wiring.camera->fieldOfView() - zoomFieldOfView) < 1e-4f) {
    narrowing_ = false;
    gm->OnMoveCam();
  }
}

void ZoomView::onDisable() {
  if (zoomed_) ZoomOut(false);
}

bool ClipEventsToGameManager::onClipEvent(std::string_view name) {
  GameManager* gm = gameManager.get();
  auto it = calls.find(name);
  if (!gm || it == calls.end()) return false;
  for (Operation op : it->second) (gm->*op)();
  return true;
}

}  // namespace cc
