#pragma once
// What the ads need from the boot, which sits above them: the boot starts the ads, yet the ad
// handler reads a few of its flags and hands it the tea break and the wait for a resume app-open
// ad. The boot's components fill this in when they are created and clear it when they go. Until
// then the ads behave as with no boot: the game counts as not loaded, no splash popup, and a tea
// break cannot be shown (the request answers false).
#include <functional>
#include <memory>
#include <string>

#include "foundation/main_thread_event.h"
#include "platform/core/world.h"

namespace cc {

struct AdsBootLink {
  // GameFlowHandle's flags.
  std::function<bool()> gameLoaded;
  std::function<bool()> canUseSplashPopup;
  std::function<bool()> waitSplashLoad;
  // The boot's forceFullAds: every install is treated as not organic.
  std::function<bool()> forceFullAds;
  // GameFlowHandle::WaitAdsOpen / ShowAdsOpenDone.
  std::function<void()> waitAdsOpen;
  std::function<void()> showAdsOpenDone;
  // UIWaitScreen::_waitForLoading / _forceHide.
  std::function<void(const std::string& message, float seconds, SimpleCallback onStart, SimpleCallback onComplete)>
      waitForLoading;
  std::function<void()> forceHideWait;

  bool GameLoaded() const { return gameLoaded && gameLoaded(); }
  bool CanUseSplashPopup() const { return canUseSplashPopup && canUseSplashPopup(); }
  bool WaitSplashLoad() const { return waitSplashLoad && waitSplashLoad(); }
  bool ForceFullAds() const { return forceFullAds && forceFullAds(); }

  // The world's link, made empty on first use.
  static AdsBootLink& Of(eng::World& world) {
    std::shared_ptr<AdsBootLink> link = world.resources().get<AdsBootLink>(kPath);
    if (!link) {
      link = std::make_shared<AdsBootLink>();
      world.resources().add(kPath, link);
    }
    return *link;
  }
  static constexpr const char* kPath = "ads/boot-link";
};

}  // namespace cc
