#include "home/home_scene.h"

#include "ads/ads_loading.h"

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

// Once the character has walked in and the loading overlay of the scene change has gone, the
// home screen is up (and worth a picture).
eng::Routine HomeScene::AnnounceHome() {
  co_await eng::waitSeconds(kArrivalSeconds);
  auto overlayGone = WaitAtMost(
      [] {
        const AdsLoading* overlay = AdsLoading::instance();
        return !overlay || !overlay->IsShowing();
      },
      kOverlaySeconds);
  co_await std::move(overlayGone);
  announced_ = true;
  FireHomeMoment(world(), "home");
}

}  // namespace cc
