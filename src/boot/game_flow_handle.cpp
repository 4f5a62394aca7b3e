/*
 * Boots the game and then runs its scene changes. DOInitSDK brings the services up in order and,
 * near its end, raises isLoadingSplash; onFrame then counts until the ads manager's stepLoadSplash
 * reaches 2 or time is up, and starts _InitComplete. That routine shows a ready ad and loads the
 * first scene, after which gameLoaded opens the consent retry in onFrame. loadingScene_ keeps
 * _InitComplete and DoLoadSingleScene from loading at the same time, and the ad side reaches in
 * through AdsBootLink.
 */
#include "boot/game_flow_handle.h"

#include "ads/ads_boot_link.h"
#include "ads/ads_loading.h"
#include "ads/ads_manager.h"
#include "ads/game_native_handle.h"
#include "ads/ump.h"
#include "analytics/app_flyer_helper.h"
#include "analytics/firebase_handle.h"
#include "analytics/firebase_log_handle.h"
#include "boot/splash_helper.h"
#include "foundation/helpers.h"
#include "foundation/scene_names.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"

namespace cc {
namespace {

// Waits until an asynchronous load has reached `progress`, looking every 0.25 s.
eng::Routine WaitForProgress(std::shared_ptr<eng::AsyncLoad> load, float progress) {
  while (load->progress() < progress) co_await eng::waitSeconds(0.25);
}

eng::Routine WaitForDone(std::shared_ptr<eng::AsyncLoad> load) {
  while (!load->isDone()) co_await eng::waitSeconds(0.25);
}

}  // namespace

void GameFlowHandle::onInstanceCreate() {
  // The ad handler reads these flags and hands the resume app-open wait back here.
  AdsBootLink& link = AdsBootLink::Of(world());
  // The hooks hold a reference that is tested at each call, so one called after this object is
  // gone reads false or does nothing. gameLoaded is static and needs no such test.
  eng::Ref<GameFlowHandle> self(this);
  link.gameLoaded = [] { return gameLoaded; };
  link.canUseSplashPopup = [self] { return self && self->_canUseSplashPopup; };
  link.waitSplashLoad = [self] { return self && self->waitSplashLoad; };
  link.forceFullAds = [self] { return self && self->forceFullAds; };
  link.waitAdsOpen = [self] {
    if (self) self->WaitAdsOpen();
  };
  link.showAdsOpenDone = [self] {
    if (self) self->ShowAdsOpenDone();
  };
}

void GameFlowHandle::onInstanceDestroy() {
  AdsBootLink& link = AdsBootLink::Of(world());
  link.gameLoaded = nullptr;
  link.canUseSplashPopup = nullptr;
  link.waitSplashLoad = nullptr;
  link.forceFullAds = nullptr;
  link.waitAdsOpen = nullptr;
  link.showAdsOpenDone = nullptr;
}

void GameFlowHandle::onStart() { startRoutine(DOInitSDK()); }

eng::Routine GameFlowHandle::DOInitSDK() {
  gameLoaded = false;
  isLoadingSplash = false;
  AdsLoading::SetUpdate("Data manager initialize...", 0.05f, 1.5f, true);
  co_await eng::waitSeconds(waitForSeconds);

  AdsLoading::SetUpdate("Loading-Checking ATT...", 0.1f, 1.5f, true);
  co_await ATTHelper::DOCheckATT();
  co_await eng::waitSeconds(waitForSeconds);

  eng::logInfo("Firebase Manager initialize...");
  AdsLoading::SetUpdate("Firebase Manager initialize......", 0.15f, 1.5f, true);
  if (FirebaseHandle* firebase = FirebaseHandle::Instance()) {
    const eng::RoutineHandle init = firebase->startRoutine(firebase->_DoInit());
    co_await eng::waitFor(init);
  }
  co_await eng::waitSeconds(waitForSeconds);

  eng::logInfo("Firebase Manager getting remote config...");
  AdsLoading::SetUpdate("Firebase manager getting remote config...", 0.2f, 1.5f, true);
  co_await eng::waitSeconds(1.5);

  // With forceUseSplashPopup on, as it is by default, the splash scene comes next even when every
  // question has an answer.
  _canUseSplashPopup = SplashHelper::_CanUseSplashPopup() || forceUseSplashPopup;
  AdsLoading::SetUpdate("Checking UMP...", 0.3f, 1.5f, true);
  co_await UMP::DOGatherConsent();
  // Tracking waits for the consent step: analytics events and the attribution SDK (with its
  // ad-revenue module) start only now, whatever the player chose.
  FirebaseLogHandle::consentStepEnded = true;
  if (AppFlyerHelper* attribution = AppFlyerHelper::Instance()) {
    attribution->StartSDK();
    ATTHelper::isAppsFlyerAdRevenueStarted = attribution->Started();
  }

  isLoadingSplash = true;
  timeWaitSplashCount = 0;
  // Without permission to request ads isAcceptUMP stays false, which is what lets onFrame ask
  // again later.
  if (UMP::CanRequestAds()) {
    isAcceptUMP = true;
    AdsLoading::SetUpdate("Ads Manager initialize...", 0.7f, timeWaitInterOpen, true);
    if (AdsManager* ads = AdsManager::Instance()) ads->Inititalize();
  }
  if (GameNativeHandle* native = GameNativeHandle::Instance()) native->_InitOnOpenSession();
  // Held back to the end so that the retry in onFrame cannot overlap the consent step above.
  completeInit = true;
}

void GameFlowHandle::onFrame() {
  if (isLoadingSplash) {
    timeWaitSplashCount += world().time().delta();
    const AdsManager* ads = AdsManager::Instance();
    // With the default of 30, ads at step 2 after 12 s end the wait there; otherwise it ends at 30
    // s.
    if (timeWaitSplashCount >= timeWaitInterOpen || (ads && ads->stepLoadSplash >= 2)) {
      // Cleared first, or the next frame would start _InitComplete again.
      isLoadingSplash = false;
      startRoutine(_InitComplete());
    }
  }
  // Consent that was not given at boot is asked for once more, the first time the game is
  // loaded and online; the retry is spent whether or not the player agrees this time.
  if (gameLoaded && completeInit && !isAcceptUMP && world().device().reachability != eng::Reachability::NotReachable) {
    // Set before the routine is posted, or each later frame would post another. From here on the
    // flag means that no retry is left, not that the player agreed.
    isAcceptUMP = true;
    world().dispatcher().postRoutine(UMP::DOGatherConsent(Helpers::ActionWrapper([] {
      if (AdsManager* ads = AdsManager::Instance()) ads->ForceInitAgain();
    })));
  }
}

eng::Routine GameFlowHandle::_InitComplete() {
  const std::string next = _canUseSplashPopup ? kSplashScene : kHomeScene;
  AdsLoading::SetUpdate("Everything OK!...", 0.9f, 1, true);
  co_await eng::waitSeconds(1);

  if (AdsManager* ads = AdsManager::Instance()) {
    if (ads->IsInterSplashReady())
      ads->ShowInterSplash();
    else if (ads->IsOpenAdSplashReady())
      ads->ShowOpenAdSplash();
  }
  AdsLoading::SetUpdate("Loading game favorite...", 0.95f, 0.5f, true);
  co_await eng::waitSeconds(0.5);

  if (_canUseSplashPopup && !waitSplashLoad)
    if (GameNativeHandle* native = GameNativeHandle::Instance()) native->RequestNativeSplash();
  AdsLoading::SetUpdate("Loading game assets...", 1, 1, true);
  // Checked after the pauses above, since LoadSingleScene can have started a change during them.
  // Nothing suspends between this test and setting the flag, so two loads cannot both pass.
  if (loadingScene_) {
    eng::logWarning("scene \"" + next + "\" not loaded: another scene change is running");
    co_return;
  }
  std::shared_ptr<eng::AsyncLoad> load = world().loadSceneAsync(next);
  if (!load) co_return;
  loadingScene_ = true;
  eng::ScopeGuard done([this] { loadingScene_ = false; });
  load->allowActivation = false;
  co_await WaitForProgress(load, 0.9f);
  load->allowActivation = true;
  co_await WaitForDone(load);

  world().setActiveScene(load->scene());
  AdsLoading::HideLoading("");
  // Set once the new scene is active, because the retry in onFrame and the ad link take it as the
  // end of the boot.
  gameLoaded = true;
  world().dispatcher().post([] {
    if (GameNativeHandle* native = GameNativeHandle::Instance()) native->_InitOnSplash();
  });
}

void GameFlowHandle::LoadSingleScene(const std::string& sceneName) { startRoutine(DoLoadSingleScene(sceneName)); }

eng::Routine GameFlowHandle::DoLoadSingleScene(std::string sceneName) {
  if (loadingScene_) {
    eng::logWarning("scene \"" + sceneName + "\" not loaded: another scene change is running");
    co_return;
  }
  // Raised before the first suspension, so a second request in the same frame is already refused.
  loadingScene_ = true;
  eng::ScopeGuard done([this] { loadingScene_ = false; });
  co_await eng::endOfFrame();

  AdsLoading::ShowLoading("Gear Up, It’s Game Time!", 3, true, false);
  std::shared_ptr<eng::AsyncLoad> load = world().loadSceneAsync(sceneName);
  if (!load) co_return;
  load->allowActivation = false;
  co_await WaitForProgress(load, 0.9f);
  load->allowActivation = true;
  co_await WaitForDone(load);

  world().setActiveScene(world().findScene(sceneName));
  AdsLoading::HideLoading("");
}

// Uses a tween as a timer: the value it writes to dummy is not read, and the work is in onUpdate,
// which looks for a ready ad on each update. By default it runs for 8.6 s, while the overlay is
// given 10.6.
void GameFlowHandle::WaitAdsOpen() {
  AdsLoading::ShowLoading("Loading... please wait!", adsOpenWaitTime + 2, true, true);
  eng::Tweens* tweens = world().system<eng::Tweens>();
  if (!tweens) return;
  // A second return to the foreground replaces the wait still running, so two waits cannot both
  // show an ad.
  waitOpenAds_.kill();
  auto dummy = std::make_shared<float>(0);
  eng::Ref<GameFlowHandle> self(this);
  waitOpenAds_ =
      tweens->valueBetween<float>(*this, 0, adsOpenWaitTime, adsOpenWaitTime, [dummy](float v) { *dummy = v; })
          .onUpdate([self] {
            AdsManager* ads = AdsManager::Instance();
            if (!self || !ads || !ads->IsOpenAdsReady()) return;
            // One show only: the wait ends with it.
            self->waitOpenAds_.kill();
            AdsLoading::HideLoading("");
            // Time is stopped before the ad is shown, so that a ShowAdsOpenDone coming from within
            // ShowOpenAds still has the last word and sets it going.
            self->world().setTimeScale(0);
            ads->ShowOpenAds();
          });
}

void GameFlowHandle::ShowAdsOpenDone() { world().setTimeScale(1); }

}  // namespace cc
