#pragma once
// The ads facade: the one entry point through which the game asks for advertising.
//
// For now the network behind it is the scriptable AdsTestDouble (`network`): Inititalize brings
// the network up and counts both boot-ad halves done (stepLoadSplash = 2) one frame later (or
// after network.splashLoadSeconds); the boot and app-open readiness queries answer what the
// double says, and only once the network is up; interstitial and rewarded requests are answered
// by the double, always in a later frame and on the main thread, never inside the call. Banners,
// pacing, the sound fade and the remote switches arrive with the real handler.
#include <functional>
#include <string>
#include <vector>

#include "ads/ads_test_double.h"
#include "ads/ads_types.h"
#include "foundation/callback_list.h"
#include "foundation/main_thread_event.h"
#include "foundation/singleton.h"

namespace cc {

// The ads settings asset's switches (the unit-id waterfalls come with the network handler).
struct AdsSetting {
  bool useTeaBrake = true;
  float timeWaitInter = 5;
  float timeWaitReward = 5;
  bool useInterSplash = true;
  bool useOpenAdSplash = false;
  bool useMrectSplash = true;
  bool useNativeSplash = false;
  bool useNativeInter = true;
  bool useOpenAdsInter = false;
  bool SystemLogs = true;
  bool isDebug = false;
};

class AdsManager : public PersistentSingleton<AdsManager> {
 public:
  AdvertisingModules adsProvider = AdvertisingModules::AdMob;
  AdsSetting settings;
  bool isForcedAdEnabled = true;
  float InterstitialShowingDelay = 15;
  // Boot-ad halves finished; the boot stops waiting once it reaches 2.
  int stepLoadSplash = 0;

  // Hooks several screens listen to (keep the subscription Add returns).
  CallbackList _OnInterLoaded;
  CallbackList _OnInterShowComplete;
  // A rewarded ad that showed has closed, paid or not.
  CallbackList _OnRewardShowComplete;
  SimpleCallback _OnRequestNativeSplashAds;

  // The stand-in network; script it before the requests it should answer.
  AdsTestDouble network;

  // Starts the network and the boot-time ads (called once by the boot, after consent).
  void Inititalize();
  // Consent came late: starts the network when it is not up and was never started (without the
  // boot-time ads). Nothing when the master switch is off or it is already up or starting.
  void ForceInitAgain();
  // The network reported itself up.
  bool IsInitialized() const { return initialized_; }
  bool IsModuleActive() const { return active_; }

  bool IsInterSplashReady() const;
  void ShowInterSplash();
  bool IsOpenAdSplashReady() const;
  void ShowOpenAdSplash();
  bool IsOpenAdsReady() const;
  void ShowOpenAds();

  // The callback runs exactly once, in a later frame: true after a shown interstitial closed,
  // false when none could be shown.
  void ShowInterstitial(AdvertisingHandler::InterstitialCallback callback, const std::string& placement);
  // The callback runs at most once, in a later frame: true when the reward was earned, false
  // when no ad could be shown, and not at all when the player closed the ad early.
  void ShowRewardBasedVideo(AdvertisingHandler::RewardedVideoCallback callback, const std::string& placement);
  bool IsInterstitialLoaded() const { return initialized_; }
  bool IsRewardBasedVideoLoaded() const { return initialized_; }

  // Invokes _OnRequestNativeSplashAds when set.
  void RequestNativeSplashCallBack();

  // Any thread: queues a callback for this facade's next per-frame update.
  void CallEventInMainThread(SimpleCallback callback);
  void ExecuteInterstitialCallback(bool result);
  void ExecuteRewardVideoCallback(bool result);
  void _ExcuteInterLoadedCallBack();
  void _ExcuteInterShowCompleteCallBack();
  void _ExcuteRewardShowCompleteCallBack();
  size_t mainThreadEventsCount() const { return mainThreadEvents_.Count(); }

 protected:
  void onFrame() override;

 private:
  // Something the network does later: at or after `frame` and `unscaledTime`.
  struct Later {
    uint64_t frame;
    double unscaledTime;
    std::function<void()> run;
  };
  void after(int frames, double seconds, std::function<void()> run);
  void Log(const std::string& line) const;

  bool active_ = false;
  bool initialized_ = false;
  AdvertisingHandler::InterstitialCallback interstitalCallback_;
  AdvertisingHandler::RewardedVideoCallback rewardedVideoCallback_;
  bool waitingForRewardVideoCallback_ = false;
  MainThreadEventQueue mainThreadEvents_;
  std::vector<Later> later_;
};

}  // namespace cc
