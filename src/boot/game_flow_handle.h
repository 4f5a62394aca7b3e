#pragma once
// The start of the application, in "InitScene": tracking permission, the remote switches and
// analytics, consent and the ads facade come up one after the other behind the loading overlay,
// each stage with its text and progress fraction. Then it waits (at most timeWaitInterOpen
// seconds) for the boot-time ads, shows a boot interstitial or app-open ad when one is ready, and
// loads "SplashScene" or "HomeScene". It stays for the whole run: it asks for consent again when
// the network comes back, waits for an app-open ad on return to the foreground, and offers the
// scene change behind the overlay.
//
// One scene change at a time: a single-scene load asked for while one is running is ignored.
#include <string>

#include "foundation/singleton.h"
#include "platform/core/routine.h"
#include "platform/tween/tween.h"

namespace cc {

class GameFlowHandle : public PersistentSingleton<GameFlowHandle> {
 public:
  float timeWaitInterOpen = 30;
  // The first scene after the boot is active (the ads facade reads it before showing banners).
  static inline bool gameLoaded = false;
  bool isAcceptUMP = false;
  bool completeInit = false;
  double waitForSeconds = 0.1;  // the short pause between stages
  bool isLoadingSplash = false;
  float timeWaitSplashCount = 0;
  bool forceUseSplashPopup = true;
  bool waitSplashLoad = false;
  bool _canUseSplashPopup = false;
  bool forceFullAds = false;
  float adsOpenWaitTime = 8.6f;

  eng::Routine DOInitSDK();
  eng::Routine _InitComplete();
  // A scene change behind the overlay ("Gear Up, It’s Game Time!").
  eng::Routine DoLoadSingleScene(std::string sceneName);
  void LoadSingleScene(const std::string& sceneName);
  // Waits up to adsOpenWaitTime for an app-open ad and shows the first that is ready.
  void WaitAdsOpen();
  void ShowAdsOpenDone();

 protected:
  void onInstanceCreate() override;
  void onInstanceDestroy() override;
  void onStart() override;
  void onFrame() override;

 private:
  bool loadingScene_ = false;
  eng::Tween waitOpenAds_;
};

}  // namespace cc
