#include "home/home_scene.h"

#include "home/home_manager.h"
#include "home/home_routines.h"
#include "home/player_manager.h"
#include "home/ui_home_play.h"

namespace cc {

void HomeScene::onStart() {
  if (homeManager) homeManager->Start();
  if (playerManager) playerManager->Start();
  if (uiHome) uiHome->Start();
  startRoutine(AnnounceHome());
}

// Once the character has walked in, the home screen is worth a picture.
eng::Routine HomeScene::AnnounceHome() {
  co_await eng::waitSeconds(kArrivalSeconds);
  announced_ = true;
  FireHomeMoment(world(), "home");
}

}  // namespace cc
