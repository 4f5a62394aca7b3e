/*
 * Reports only the first popped bubble to the game manager, then replays one shared particle burst
 * at the place of each popped bubble.
 */
#include "gameplay/pop_it_manager.h"

namespace cc {

void PopItManager::onStart() {
  isCanPopIt = false;
  gameManager = GameManager::Instance();
}

void PopItManager::ChoosePopIt(eng::Vec3 localPos) {
  if (!gameManager) gameManager = GameManager::Instance();
  if (popItCount == 0) {
    if (gameManager) gameManager->OnFirstPopIt();
    popItCount = 1;
  }
  if (popItParticle) {
    popItParticle->object().setLocalPosition(localPos);
    popItParticle->play();
  }
}

}  // namespace cc
