#include "gameplay/drag_object.h"

namespace cc {

void DragObject::ResetPoint() {
  processValue = 0;
  preValue = 0;
  if (GameManager* gm = GameManager::Instance()) cam = gm->mainCamera;
}

void DragObject::RevertProcess() {
  if (GameManager* gm = GameManager::Instance()) gm->UpdateProcessValue(preValue);
}

}  // namespace cc
