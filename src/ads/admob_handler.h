#pragma once
// The ad network handler: drives the network (platform/services/ad_network.h) for every format.
// Per format it keeps the loaded ad, walks a waterfall of unit ids when a load fails, reports
// each step of an ad's life to analytics, reports paid events as revenue, and calls back into
// the facade for results, sound, pacing and the boot's progress.
//
// Threads: the network answers on threads of its own. Every answer is only queued here, on the
// facade's main-thread queue; the handler's state is touched on the main thread alone.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "ads/advertising_handler.h"
#include "platform/core/device.h"

namespace cc {

class AdsManager;

// Banner placement, in density-independent points.
struct AdHelper {
  // The long side of the screen over the short side.
  static float ScreenRatio(const eng::Device& device);

  // Where a banner goes: an anchored position, or its top-left corner from the screen's
  // top-left; `unchanged` for RectanglePosition::None.
  struct Placement {
    bool unchanged = false;
    bool anchoredSet = false;
    eng::AdPosition anchored = eng::AdPosition::Bottom;
    int x = 0;
    int y = 0;
  };
  // `scale` and `safeWidth` as the network reports them (0: unknown, so 2.8125 and 384).
  static Placement Place(float bannerWidthPx, float bannerHeightPx, RectanglePosition showPos, IntVec2 offset,
                         float scale, float safeWidth, int screenWidthPx, int screenHeightPx);
  static void SetBannerPos(eng::BannerView* banner, RectanglePosition showPos, IntVec2 offset,
                           const eng::AdNetwork& network, const eng::Device& device);
};

class AdMobHandler final : public AdvertisingHandler {
 public:
  explicit AdMobHandler(AdsManager& facade);
  ~AdMobHandler() override;

  void Init(const AdsSetting& settings) override;
  void ForceInitAgain() override;
  void ShowBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  void RequestInterstitial(const std::string& placement) override;
  void ShowInterstitial(InterstitialCallback callback, const std::string& placement) override;
  bool IsInterstitialLoaded() const override;
  void RequestRewardedVideo(const std::string& placement) override;
  void ShowRewardedVideo(RewardedVideoCallback callback, const std::string& placement) override;
  bool IsRewardedVideoLoaded() const override;
  void DestroyMrectSplash() override;
  void ShowMrecSplash() override;
  void HideMrectSplash() override;
  void RequestMrectSplash(bool reset) override;
  void RequestInterSplash(bool reset) override;
  bool IsInterstitialSplashLoaded() const override;
  void ShowInterSplash() override;
  bool IsOpenAdsSplashLoaded() const override;
  void ShowOpenAdSplash() override;
  void RequestMrectDefaultAds() override;
  void ShowMrecDefault(RectanglePosition showPos, IntVec2 adPositionOffset, const std::string& placement) override;
  void HideMrecDefault() override;
  bool IsOpenAdsReady() const override;
  void ShowOpenAds() override;
  void OnAppStateChanged(eng::AppState state) override;
  void RequestNativeAds(AdmobNativePanel& panel) override;
  void OnAdPaid(const std::string& adType, const eng::AdValue& adValue) override;
  void _OnDestroy() override {}

  // Queries for tests and the facade.
  bool loadAllAds() const { return loadAllAds_; }
  bool isShowingAds() const { return isShowingAds_; }
  bool isShowingAppOpen() const { return isShowingAppOpen_; }
  bool loadOpenAd() const { return loadOpenAd_; }
  bool appPause() const { return appPause_; }
  bool showMrecDefault() const { return showMrecDefault_; }
  bool isShowSmallBanner() const { return isShowSmallBanner_; }

  static constexpr float microValue = 1000000;

 private:
  struct FullScreenSlot;
  struct BannerSlot;
  using ReadyAction = std::function<void()>;

  // The network's answer `fn`, taken to the main thread through the facade's queue.
  template <class... A>
  std::function<void(A...)> OnMain(std::type_identity_t<std::function<void(A...)>> fn);
  std::shared_ptr<eng::AdNetwork> Network() const;
  void Log(const std::string& line) const;
  void OnInitialized(bool withBootSteps);
  void RequestAllAds();

  // The unit id of attempt `retry` (debug: the single id, three attempts); none past the end.
  std::optional<std::string> PickId(const AdsSettingKeyID& keys, const std::string& debugId, int retry,
                                    int* total) const;
  void RequestFullScreen(FullScreenSlot& slot, bool reset, const std::string& placement, ReadyAction ready);
  void OnFullScreenLoaded(FullScreenSlot& slot, std::shared_ptr<eng::FullScreenAd> ad, const std::string& placement,
                          const ReadyAction& ready);
  void SubscribeInterstitial(const std::string& placement);
  void SubscribeRewarded(const std::string& placement);
  void SubscribeInterSplash();
  void SubscribeOpenAdSplash();
  void SubscribeOpenAd();
  void RequestOpenAd();
  void ShowRewarded();
  void ShowInter();
  // The wait behind the overlay while `slot` loads; `show` when it came in time, else `answerFalse`.
  void TeaBreak(FullScreenSlot& slot, bool& waiting, bool& forceShow, const char* message, float seconds,
                const std::string& placement, std::function<void()> show, std::function<void()> answerFalse);

  void RequestBanner(BannerSlot& slot, bool reset);

  AdsManager& facade_;
  std::shared_ptr<void> alive_;  // answers queued for a handler that is gone are dropped

  bool loadAllAds_ = false;
  bool showMrecOpen_ = false;
  bool _waitingInter = true;
  bool _forceShowInter = false;
  bool _waitingReward = true;
  bool _forceShowReward = false;
  bool isShowSmallBanner_ = false;
  bool showMrecDefault_ = false;
  bool appPause_ = false;
  bool loadOpenAd_ = false;
  bool isShowingAppOpen_ = false;
  bool isShowingAds_ = false;
  int initGeneration_ = 0;
  // Answers the running tea break false if a newer one replaces it.
  std::function<void()> openBreak_;
  int breakSerial_ = 0;

  std::unique_ptr<FullScreenSlot> interSplash_, openAdSplash_, inter_, rewarded_, openAd_;
  std::unique_ptr<BannerSlot> mrecOpen_, bannerSmall_, mrecDefault_;
};

}  // namespace cc
