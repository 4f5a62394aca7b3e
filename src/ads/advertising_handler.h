#pragma once
// One ad network as the facade drives it. AdMobHandler (admob_handler.h) is the one network the
// game uses; the facade keeps its handlers by module.
#include <functional>
#include <string>

#include "ads/ads_setting.h"
#include "ads/ads_types.h"
#include "platform/services/ad_network.h"

namespace cc {

class AdmobNativePanel;

class AdvertisingHandler {
 public:
  // True when an interstitial was shown and has closed.
  using InterstitialCallback = std::function<void(bool isDisplayed)>;
  // True when the player earned the reward.
  using RewardedVideoCallback = std::function<void(bool hasReward)>;

  explicit AdvertisingHandler(AdvertisingModules moduleType) : moduleType(moduleType) {}
  virtual ~AdvertisingHandler() = default;
  AdvertisingHandler(const AdvertisingHandler&) = delete;
  AdvertisingHandler& operator=(const AdvertisingHandler&) = delete;

  AdvertisingModules ModuleType() const { return moduleType; }
  bool IsInitialized() const { return isInitialized; }
  // Hands over the settings without starting the network (consent that came late).
  void SetSettings(const AdsSetting& settings) { adsSettings = settings; }

  virtual void Init(const AdsSetting& adsSettings) = 0;
  virtual void ForceInitAgain() = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;
  virtual void RequestInterstitial(const std::string& placement) = 0;
  virtual void ShowInterstitial(InterstitialCallback callback, const std::string& placement) = 0;
  virtual bool IsInterstitialLoaded() const = 0;
  virtual void RequestRewardedVideo(const std::string& placement) = 0;
  virtual void ShowRewardedVideo(RewardedVideoCallback callback, const std::string& placement) = 0;
  virtual bool IsRewardedVideoLoaded() const = 0;
  virtual void DestroyMrectSplash() = 0;
  virtual void ShowMrecSplash() = 0;
  virtual void HideMrectSplash() = 0;
  virtual void RequestMrectSplash(bool reset) = 0;
  virtual void RequestInterSplash(bool reset) = 0;
  virtual bool IsInterstitialSplashLoaded() const = 0;
  virtual void ShowInterSplash() = 0;
  virtual bool IsOpenAdsSplashLoaded() const = 0;
  virtual void ShowOpenAdSplash() = 0;
  virtual void RequestMrectDefaultAds() = 0;
  virtual void ShowMrecDefault(RectanglePosition showPos, IntVec2 adPositionOffset, const std::string& placement) = 0;
  virtual void HideMrecDefault() = 0;
  virtual bool IsOpenAdsReady() const = 0;
  virtual void ShowOpenAds() = 0;
  virtual void OnAppStateChanged(eng::AppState state) = 0;
  virtual void RequestNativeAds(AdmobNativePanel& panel) = 0;
  virtual void OnAdPaid(const std::string& adType, const eng::AdValue& adValue) = 0;
  virtual void _OnDestroy() = 0;

 protected:
  AdvertisingModules moduleType;
  AdsSetting adsSettings;
  bool isInitialized = false;
};

}  // namespace cc
