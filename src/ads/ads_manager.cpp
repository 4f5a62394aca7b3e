#include "ads/ads_manager.h"

#include <algorithm>

#include "platform/core/log.h"

namespace cc {

void AdsManager::Log(const std::string& line) const {
  if (settings.SystemLogs) eng::logInfo(line);
}

void AdsManager::after(int frames, double seconds, std::function<void()> run) {
  const eng::Time& t = world().time();
  later_.push_back({t.frame() + static_cast<uint64_t>(std::max(1, frames)), t.unscaledSinceStart() + seconds,
                    std::move(run)});
}

void AdsManager::onFrame() {
  const eng::Time& t = world().time();
  // What falls due now; what it schedules waits for a later frame.
  std::vector<Later> due;
  for (auto it = later_.begin(); it != later_.end();) {
    if (it->frame <= t.frame() && it->unscaledTime <= t.unscaledSinceStart() + 1e-9) {
      due.push_back(std::move(*it));
      it = later_.erase(it);
    } else {
      ++it;
    }
  }
  for (Later& l : due) l.run();
  mainThreadEvents_.RunAll();
}

void AdsManager::Inititalize() {
  stepLoadSplash = 0;
  if (adsProvider == AdvertisingModules::Disable) {
    eng::logWarning(std::string("[AdsManager]: Module ") + NameOf(adsProvider) + " is disabled!");
    return;
  }
  active_ = true;
  Log(std::string("[AdsManager]: Module ") + NameOf(adsProvider) + " trying to initialize!");
  after(1, network.splashLoadSeconds, [this] {
    initialized_ = true;
    // Both halves of the boot advertising: the banner half and the full-screen half.
    ++stepLoadSplash;
    ++stepLoadSplash;
  });
}

void AdsManager::ForceInitAgain() {
  if (!isForcedAdEnabled || initialized_ || active_) return;
  active_ = true;
  Log(std::string("[AdsManager]: Module ") + NameOf(adsProvider) + " trying to initialize!");
  after(1, 0, [this] { initialized_ = true; });
}

bool AdsManager::IsInterSplashReady() const { return isForcedAdEnabled && initialized_ && network.interSplashReady; }

void AdsManager::ShowInterSplash() {
  if (!isForcedAdEnabled || !initialized_) return;
  Log("[AdsManager]: ShowInterSplash");
  ++network.interSplashShown;
}

bool AdsManager::IsOpenAdSplashReady() const { return isForcedAdEnabled && initialized_ && network.openAdSplashReady; }

void AdsManager::ShowOpenAdSplash() {
  if (!isForcedAdEnabled || !settings.useOpenAdSplash || !initialized_) return;
  Log("[AdsManager]: ShowOpenAdSplash");
  ++network.openAdSplashShown;
}

bool AdsManager::IsOpenAdsReady() const { return isForcedAdEnabled && initialized_ && network.openAdsReady; }

void AdsManager::ShowOpenAds() {
  if (!isForcedAdEnabled || !initialized_) return;
  Log("[AdsManager]: ShowOpenAds");
  ++network.openAdsShown;
}

void AdsManager::ShowInterstitial(AdvertisingHandler::InterstitialCallback callback, const std::string& placement) {
  interstitalCallback_ = std::move(callback);
  network.interPlacements.push_back(placement);
  const bool shown = isForcedAdEnabled && network.NextInter() == InterAnswer::Show;
  after(network.answerFrames, 0, [this, shown] {
    if (shown) _ExcuteInterShowCompleteCallBack();
    ExecuteInterstitialCallback(shown);
  });
}

void AdsManager::ShowRewardBasedVideo(AdvertisingHandler::RewardedVideoCallback callback, const std::string& placement) {
  rewardedVideoCallback_ = std::move(callback);
  waitingForRewardVideoCallback_ = true;
  network.rewardPlacements.push_back(placement);
  const RewardAnswer answer = network.NextReward();
  after(network.answerFrames, 0, [this, answer] {
    switch (answer) {
      case RewardAnswer::Pay:
        _ExcuteRewardShowCompleteCallBack();
        ExecuteRewardVideoCallback(true);
        break;
      case RewardAnswer::Refuse: ExecuteRewardVideoCallback(false); break;
      case RewardAnswer::CloseEarly:
        // The ad closed without a reward: the caller hears nothing.
        _ExcuteRewardShowCompleteCallBack();
        break;
    }
  });
}

void AdsManager::RequestNativeSplashCallBack() {
  if (_OnRequestNativeSplashAds) _OnRequestNativeSplashAds();
}

void AdsManager::CallEventInMainThread(SimpleCallback callback) { mainThreadEvents_.Enqueue(std::move(callback)); }

void AdsManager::ExecuteInterstitialCallback(bool result) {
  if (!interstitalCallback_) return;
  // The callback stored when the event runs is the one called.
  CallEventInMainThread([this, result] {
    if (auto cb = interstitalCallback_) cb(result);
  });
}

void AdsManager::ExecuteRewardVideoCallback(bool result) {
  if (!rewardedVideoCallback_ || !waitingForRewardVideoCallback_) return;
  waitingForRewardVideoCallback_ = false;
  CallEventInMainThread([this, result] {
    if (auto cb = rewardedVideoCallback_) cb(result);
  });
  Log(std::string("[AdsManager]: Reward received: ") + (result ? "True" : "False"));
}

void AdsManager::_ExcuteInterLoadedCallBack() {
  CallEventInMainThread([this] {
    _OnInterLoaded.Invoke();
  });
}

void AdsManager::_ExcuteInterShowCompleteCallBack() {
  CallEventInMainThread([this] {
    _OnInterShowComplete.Invoke();
  });
}

void AdsManager::_ExcuteRewardShowCompleteCallBack() {
  CallEventInMainThread([this] {
    _OnRewardShowComplete.Invoke();
  });
}

}  // namespace cc
