#pragma once
// The ads facade: the one entry point through which the game asks for advertising. It decides
// whether a request may go through (the master switch, the remote switches, initialisation, the
// pacing of interstitials), hands every result back on the main thread, fades the sound out and
// stops game time while a full-screen ad is up, and forwards the app's foreground/background
// notices and ad revenue to the network handler (admob_handler.h).
//
// Results always reach callers on the main thread, in a later frame than the call that asked,
// never inside it. A rewarded ad the player closes before the reward never answers: callers
// listen to _OnRewardShowComplete to recover.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/ads_setting.h"
#include "ads/ads_types.h"
#include "ads/advertising_handler.h"
#include "foundation/callback_list.h"
#include "foundation/main_thread_event.h"
#include "foundation/singleton.h"

namespace cc {

class AdsManager : public PersistentSingleton<AdsManager> {
 public:
  using IsAdsReadyCallback = std::function<bool()>;

  AdvertisingModules adsProvider = AdvertisingModules::AdMob;
  AdsSetting settings;
  // Master switch: when off, requests are refused (rewarded ads excepted).
  bool isForcedAdEnabled = true;
  // Seconds after a full-screen ad (or after initialisation) before an interstitial may show.
  float InterstitialShowingDelay = 15;
  // Boot-ad halves finished; the boot stops waiting once it reaches 2.
  int stepLoadSplash = 0;
  // The time from which an interstitial is allowed again (the facade's clock, Now()).
  double lastInterstitialTime = 0;
  // Every condition must hold for an interstitial; initialisation adds the time check.
  std::vector<IsAdsReadyCallback> ExtraInterstitialReadyConditions;
  std::vector<IsAdsReadyCallback> ExtraBannerReadyConditions;

  // Hooks several screens listen to (keep the subscription Add returns).
  CallbackList _OnInterLoaded;
  CallbackList _OnInterShowComplete;
  // A rewarded ad that showed has closed (paid or not) or failed to show.
  CallbackList _OnRewardShowComplete;
  SimpleCallback _OnRequestNativeSplashAds;

  // Initialise: starts the network and the boot-time ads (called once by the boot, after consent).
  void Inititalize();
  // Consent came late: starts a network that was never started, without the boot-time ads.
  void ForceInitAgain();

  static bool IsModuleEnabled(AdvertisingModules module) { return module != AdvertisingModules::Disable; }
  bool IsModuleActive(AdvertisingModules module) const { return active_.count(module) != 0; }
  bool IsModuleInititalized(AdvertisingModules module) const;  // "is module initialised"
  bool IsModuleActive() const { return IsModuleActive(adsProvider); }
  bool IsInitialized() const { return IsModuleInititalized(adsProvider); }
  // The handler of `module` while it is active.
  AdvertisingHandler* Handler(AdvertisingModules module) const;

  // The remote switches (all false without the remote-configuration component).
  bool UseInter() const;
  bool UseReward() const;
  bool UseOpenAds() const;
  bool UseSmallBanner() const;
  bool UseMrecBanner() const;
  bool UseNative() const;

  bool IsInterSplashReady() const;
  void ShowInterSplash();
  void RequestMrectSplash();
  void ShowMrectSplash();
  void HideMrectSplash();
  void DestroyMrectSplash();
  bool IsOpenAdSplashReady() const;
  void ShowOpenAdSplash();
  bool IsInterstitialLoaded() const;
  void RequestInterstitial(const std::string& placement);
  // The callback runs exactly once, in a later frame: true after a shown interstitial closed,
  // false when none could be shown.
  void ShowInterstitial(AdvertisingHandler::InterstitialCallback callback, const std::string& placement);
  bool IsRewardBasedVideoLoaded() const;
  void RequestRewardBasedVideo(const std::string& placement);
  // The callback runs at most once, in a later frame: true when the reward was earned, false
  // when no ad could be shown, and not at all when the player closed the ad early.
  void ShowRewardBasedVideo(AdvertisingHandler::RewardedVideoCallback callback, const std::string& placement);
  void ShowSmallBanner();
  void HideSmallBanner();
  void DestroyBanner();
  void RequestMrectDefaultAds();
  void ShowMrectDefault(RectanglePosition showPos, IntVec2 adPositionOffset, const std::string& placement);
  void HideMrectDefault();
  std::optional<std::vector<std::string>> GetAdmobMrectKeyID(MrectType type) const;
  void RequestNativeAds(AdmobNativePanel& panel);
  // Invokes _OnRequestNativeSplashAds when set.
  void RequestNativeSplashCallBack();
  bool IsOpenAdsReady() const;
  void ShowOpenAds();
  void OnAdPaid(const std::string& typeAd, const eng::AdValue& adValue);

  // Pacing.
  void ResetInterstitialDelayTime();
  bool CheckInterstitialTime() const;
  bool CheckExtraInterstitialCondition() const;
  bool CheckExtraBannerCondition() const;
  // The facade's clock in seconds: the wall clock at start plus the run's unscaled time, so a
  // headless run paces ads on its simulated time.
  double Now() const;

  // Sound and game time around full-screen ads.
  void MuteGameSound();
  void OpenGameSound();
  void SetVolumeFade(float endValue, float duration);

  // Any thread: queues a callback for the facade's per-frame update. One queued on the main
  // thread outside that update waits for the next frame's.
  void CallEventInMainThread(SimpleCallback callback);
  void ExecuteInterstitialCallback(bool result);
  void ExecuteRewardVideoCallback(bool result);
  // Run ("execute") the hooks _OnInterLoaded, _OnInterShowComplete, _OnRewardShowComplete.
  void _ExcuteInterLoadedCallBack();
  void _ExcuteInterShowCompleteCallBack();
  void _ExcuteRewardShowCompleteCallBack();
  size_t mainThreadEventsCount() const;
  // For the handler: queue entries that stay safe to call from any thread after the facade is gone.
  std::function<void(SimpleCallback)> MainThreadPoster() const;

 protected:
  void onInstanceCreate() override;
  void onStart() override;
  void onFrame() override;
  void onInstanceDestroy() override;
  void onInstanceQuit() override;

 private:
  void Log(const std::string& line) const;
  void InitModule(AdvertisingModules module);
  void RebuildActiveModules();

  // Every handler, built once; the active ones are keyed by module.
  std::vector<std::unique_ptr<AdvertisingHandler>> advertisingModules_;
  std::map<AdvertisingModules, AdvertisingHandler*> active_;
  AdvertisingHandler::InterstitialCallback interstitialCallback_;
  AdvertisingHandler::RewardedVideoCallback rewardedVideoCallback_;
  bool waitingForRewardVideoCallback_ = false;
  bool draining_ = false;
  std::thread::id mainThread_;
  double clockOrigin_ = 0;
  std::shared_ptr<MainThreadEventQueue> mainThreadEvents_ = std::make_shared<MainThreadEventQueue>();
  // Queued on the main thread outside the drain, with the frame they were queued in.
  std::vector<std::pair<uint64_t, SimpleCallback>> nextFrame_;
  std::shared_ptr<void> appStateListener_;
};

}  // namespace cc
