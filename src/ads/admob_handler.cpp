/*
 * Loads and shows the game's AdMob interstitials, rewarded videos, app-open ads and banners, and
 * reports their events and revenue. Apart from native ads, which go through their panel, a request
 * works on a slot: PickId picks the unit id for the slot's retry count, and a failed load moves on
 * to the next id. Network callbacks come back through OnMain, which drops them once the handler is
 * gone, while a generation number drops the load results of replaced requests. Init or
 * ForceInitAgain leads to OnInitialized, and RequestAllAds then preloads the regular formats.
 * Answers, sound and boot progress (stepLoadSplash) go through facade_, and AdHelper computes
 * banner positions.
 */
#include "ads/admob_handler.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ads/admob_native_panel.h"
#include "ads/ads_boot_link.h"
#include "ads/ads_manager.h"
#include "analytics/app_flyer_helper.h"
#include "analytics/firebase_log_handle.h"
#include "platform/core/log.h"

namespace cc {
namespace {

// Placement names for analytics: this one stands for requests tied to no particular spot, the next
// one for boot ads.
constexpr const char* kEveryWhere = "everyWhere";
constexpr const char* kInitGame = "init_game";

// Cuts blanks, tabs and line ends from both ends, so an id pasted into the settings with a stray
// newline still works. A string of nothing but such characters gives an empty one; the early
// return is needed because find_last_not_of would find nothing either.
std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Maps the anchor stored in the settings to the engine's own enum by name, so the two enums need
// not share numeric values.
eng::AdPosition Anchor(AdPositionAnchor a) {
  switch (a) {
    case AdPositionAnchor::Top:
      return eng::AdPosition::Top;
    case AdPositionAnchor::Bottom:
      return eng::AdPosition::Bottom;
    case AdPositionAnchor::TopLeft:
      return eng::AdPosition::TopLeft;
    case AdPositionAnchor::TopRight:
      return eng::AdPosition::TopRight;
    case AdPositionAnchor::BottomLeft:
      return eng::AdPosition::BottomLeft;
    case AdPositionAnchor::BottomRight:
      return eng::AdPosition::BottomRight;
    case AdPositionAnchor::Center:
      return eng::AdPosition::Center;
  }
  // Reached when the value matches no case, for example a number cast to the enum; Bottom is the
  // default then.
  return eng::AdPosition::Bottom;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Banner placement

float AdHelper::ScreenRatio(const eng::Device& device) {
  // The clamp to 1 keeps a device that reports a zero size from causing a division by zero. The
  // result is the long side over the short one, so 1080x1920 and 1920x1080 both give about 1.78.
  const float w = static_cast<float>(std::max(1, device.screenWidth));
  const float h = static_cast<float>(std::max(1, device.screenHeight));
  return w <= h ? h / w : w / h;
}

// Computes where a banner goes without touching one. Sizes come in as pixels and are divided by
// scale, so the result is in the same units as safeWidth. For example, a 1080x1920 screen with
// scale 2.8125 and safe width 384 is about 682.67 units high. A banner of 843.75x703.125 pixels
// becomes 300x250, which leaves freeX 84 and freeY 432, so Bottom with offset (0, 10) gives x 42,
// y 422.
AdHelper::Placement AdHelper::Place(float bannerWidthPx, float bannerHeightPx, RectanglePosition showPos,
                                    IntVec2 offset, float scale, float safeWidth, int screenWidthPx,
                                    int screenHeightPx) {
  Placement p;
  // Zero means the network gave no value. The scale needs a substitute because it is a divisor
  // below, and the safe width because the other lengths are derived from it.
  if (scale == 0) scale = 2.8125f;
  if (safeWidth == 0) safeWidth = 384;
  const float w = static_cast<float>(std::max(1, screenWidthPx));
  const float h = static_cast<float>(std::max(1, screenHeightPx));
  const float ratio = w <= h ? h / w : w / h;
  // Height is derived from the safe width and the screen's shape: in portrait the width is the
  // short side, so it is multiplied, and in landscape it is divided. With 384 and a ratio of 16:9,
  // landscape gives 216.
  const float screenHeight = screenWidthPx <= screenHeightPx ? safeWidth * ratio : safeWidth / ratio;
  const int bannerWidth = static_cast<int>(bannerWidthPx / scale);
  const int bannerHeight = static_cast<int>(bannerHeightPx / scale);
  // The room left beside the banner, cut to whole units. It turns negative when the banner is
  // wider than the safe width, and the computed x then starts left of the edge.
  const int freeX = static_cast<int>(safeWidth - static_cast<float>(bannerWidth));
  const int freeY = static_cast<int>(screenHeight - static_cast<float>(bannerHeight));
  const int halfX = static_cast<int>(static_cast<float>(freeX) * 0.5f);
  const int halfY = static_cast<int>(static_cast<float>(freeY) * 0.5f);
  auto at = [&p](int x, int y) {
    p.x = x;
    p.y = y;
  };
  // Center and the corners are left to the engine's own anchoring, so offset has no effect on
  // them.
  auto anchored = [&p](eng::AdPosition a) {
    p.anchoredSet = true;
    p.anchored = a;
  };
  switch (showPos) {
    case RectanglePosition::None:
      // None asks for no move: SetBannerPos returns early and the banner keeps the position it was
      // created with.
      p.unchanged = true;
      break;
    case RectanglePosition::Center:
      anchored(eng::AdPosition::Center);
      break;
    case RectanglePosition::Left:
      // Here, and for Right and Bottom, a positive offset.y moves the banner up, since y grows
      // downwards; for Top it moves the banner down, away from the edge.
      at(offset.x, halfY - offset.y);
      break;
    case RectanglePosition::Right:
      at(freeX + offset.x, halfY - offset.y);
      break;
    case RectanglePosition::Top:
      at(halfX + offset.x, offset.y);
      break;
    case RectanglePosition::Bottom:
      at(halfX + offset.x, freeY - offset.y);
      break;
    case RectanglePosition::TopLeft:
      anchored(eng::AdPosition::TopLeft);
      break;
    case RectanglePosition::TopRight:
      anchored(eng::AdPosition::TopRight);
      break;
    case RectanglePosition::BottomLeft:
      anchored(eng::AdPosition::BottomLeft);
      break;
    case RectanglePosition::BottomRight:
      anchored(eng::AdPosition::BottomRight);
      break;
  }
  return p;
}

void AdHelper::SetBannerPos(eng::BannerView* banner, RectanglePosition showPos, IntVec2 offset,
                            const eng::AdNetwork& network, const eng::Device& device) {
  if (!banner) return;
  // Uses the banner's actual pixel size, so an adaptive banner is placed by the size it really has
  // and not by the one requested.
  const Placement p = Place(banner->widthInPixels(), banner->heightInPixels(), showPos, offset, network.deviceScale(),
                            network.deviceSafeWidth(), device.screenWidth, device.screenHeight);
  if (p.unchanged) return;
  if (p.anchoredSet)
    banner->setPosition(p.anchored);
  else
    banner->setPosition(p.x, p.y);
}

// ---------------------------------------------------------------------------------------------
// Slots: one per format, each with its waterfall position and its loaded ad.

struct AdMobHandler::FullScreenSlot {
  // The slot's identity, fixed by the constructor; retry, generation and ad below are what changes
  // as requests run.
  eng::AdFormat format;
  std::string type;  // the analytics name
  // An accessor and not a copy, so the id list is read from the current settings at each attempt,
  // also after Init has replaced them.
  std::function<const AdsSettingKeyID&(const AdMobData&)> keys;
  std::function<const std::string&(const AdMobData&)> debugId;
  // When false, as for the two boot slots, RequestFullScreen logs no call event, because
  // OnInitialized logs one itself before it starts the request.
  bool callEventPerAttempt = false;
  // The placement of every attempt (boot and resume ads); empty: the caller's, then "everyWhere".
  std::string fixedPlacement;
  // Index of the id being tried in the waterfall, counted from 0. A request with reset puts it
  // back to 0.
  int retry = 0;
  // Raised by each new load. A callback carries the number it was started with and is ignored when
  // the two differ.
  int generation = 0;
  std::shared_ptr<eng::FullScreenAd> ad;
  // Called once the last id of the waterfall has failed, not after the failures before it.
  std::function<void(const std::string& placement)> onFinalFailure;

  // A loaded ad may still refuse to show, so holding one is not enough; canShow has the last word.
  bool Ready() const { return ad && ad->canShow(); }
  // Destroys the ad before letting go of the pointer, since other holders of the shared pointer
  // could otherwise keep it alive. Does nothing on an empty slot.
  void Forget() {
    if (ad) ad->destroy();
    ad.reset();
  }
};

struct AdMobHandler::BannerSlot {
  eng::AdFormat format;
  std::string type;
  // The name for revenue reports, which differs from type for some slots: the small banner logs
  // its events as small_banner and its revenue as banner_small.
  std::string paidType;
  std::function<const AdsSettingKeyID&(const AdMobData&)> keys;
  // When the call event is logged: at an attempt that has an id and a network, at an attempt even
  // without them, or once at the start of a waterfall.
  enum class CallEvent { PerAttempt, PerAttemptBeforeIdCheck, OnReset } callEvent = CallEvent::PerAttempt;
  int retry = 0;
  int generation = 0;
  std::shared_ptr<eng::BannerView> view;
  // Builds the view and places it. RequestBanner then attaches the events and starts the load, so
  // a create function must not load by itself.
  std::function<std::shared_ptr<eng::BannerView>(eng::AdNetwork&, const std::string& unitId)> create;
  std::function<void()> onLoaded;
  std::function<void()> onFinalFailure;

  void Forget() {
    if (view) view->destroy();
    view.reset();
  }
};

// Wraps a callback so that its body runs through the facade's main-thread poster. The arguments
// are copied into the posted task because it may run after the caller has returned.
// type_identity_t keeps the parameter out of template deduction, which is why callers name the
// argument types and can pass a plain lambda.
template <class... A>
std::function<void(A...)> AdMobHandler::OnMain(std::type_identity_t<std::function<void(A...)>> fn) {
  std::function<void(SimpleCallback)> post = facade_.MainThreadPoster();
  std::weak_ptr<void> alive = alive_;
  return [post, alive, fn](A... args) {
    post([alive, fn, args...] {
      // Tested when the task runs and not when it is posted, since the handler may be destroyed in
      // between. The callbacks capture this and raw slot pointers, so they depend on this test.
      if (!alive.expired()) fn(args...);
    });
  };
}

AdMobHandler::AdMobHandler(AdsManager& facade)
    : AdvertisingHandler(AdvertisingModules::AdMob), facade_(facade), alive_(std::make_shared<int>(0)) {
  // Fills the fields that stay fixed for a slot. An empty fixed placement means that the caller's
  // placement is used.
  auto full = [](eng::AdFormat f, std::string type, auto keys, auto debug, bool perAttempt, std::string fixed) {
    auto s = std::make_unique<FullScreenSlot>();
    s->format = f;
    s->type = std::move(type);
    s->keys = keys;
    s->debugId = debug;
    s->callEventPerAttempt = perAttempt;
    s->fixedPlacement = std::move(fixed);
    return s;
  };
  interSplash_ = full(
      eng::AdFormat::Interstitial, "inter_splash",
      [](const AdMobData& d) -> const AdsSettingKeyID& { return d.inter_splash_keyID; },
      [](const AdMobData& d) -> const std::string& { return d.inter_id_android; }, false, kInitGame);
  openAdSplash_ = full(
      eng::AdFormat::AppOpen, "app_open_splash",
      [](const AdMobData& d) -> const AdsSettingKeyID& { return d.openad_splash_keyID; },
      [](const AdMobData& d) -> const std::string& { return d.openad_id_android; }, false, kInitGame);
  inter_ = full(
      eng::AdFormat::Interstitial, "inter_home",
      [](const AdMobData& d) -> const AdsSettingKeyID& { return d.inter_keyID; },
      [](const AdMobData& d) -> const std::string& { return d.inter_id_android; }, true, "");
  rewarded_ = full(
      eng::AdFormat::Rewarded, "reward_video",
      [](const AdMobData& d) -> const AdsSettingKeyID& { return d.reward_keyID; },
      [](const AdMobData& d) -> const std::string& { return d.reward_id_android; }, true, "");
  openAd_ = full(
      eng::AdFormat::AppOpen, "app_open_resume",
      [](const AdMobData& d) -> const AdsSettingKeyID& { return d.openad_keyID; },
      [](const AdMobData& d) -> const std::string& { return d.openad_id_android; }, true, kEveryWhere);

  // The boot's full-screen half is settled once its ad loads or its waterfall runs out.
  auto bootSettled = [this](const std::string&) {
    // Counts the step on failure too, so the boot does not wait for an ad that will not come, and
    // then starts the regular ads that were held back for the boot ad.
    ++facade_.stepLoadSplash;
    RequestAllAds();
  };
  interSplash_->onFinalFailure = bootSettled;
  openAdSplash_->onFinalFailure = bootSettled;
  inter_->onFinalFailure = [](const std::string&) {};
  rewarded_->onFinalFailure = [](const std::string&) {};
  // Lets the next return to the game ask again; while the flag is set, OnAppStateChanged starts no
  // new request unless preloading is on.
  openAd_->onFinalFailure = [this](const std::string&) { loadOpenAd_ = false; };

  auto banner = [](eng::AdFormat f, std::string type, std::string paid, auto keys, BannerSlot::CallEvent ev) {
    auto s = std::make_unique<BannerSlot>();
    s->format = f;
    s->type = std::move(type);
    s->paidType = std::move(paid);
    s->keys = keys;
    s->callEvent = ev;
    return s;
  };
  mrecOpen_ = banner(
      eng::AdFormat::Mrec, "mrect_splash", "mrect_splash",
      [](const AdMobData& d) -> const AdsSettingKeyID& { return d.mrec_open_keyID; }, BannerSlot::CallEvent::OnReset);
  bannerSmall_ = banner(
      eng::AdFormat::Banner, "small_banner", "banner_small",
      [](const AdMobData& d) -> const AdsSettingKeyID& { return d.small_banner_keyID; },
      BannerSlot::CallEvent::PerAttempt);
  mrecDefault_ = banner(
      eng::AdFormat::Mrec, "mrect_default", "mrect_banner",
      [](const AdMobData& d) -> const AdsSettingKeyID& { return d.mrec_default_keyID; },
      BannerSlot::CallEvent::PerAttemptBeforeIdCheck);

  mrecOpen_->create = [this](eng::AdNetwork& n, const std::string& id) {
    const AdMobData& d = adsSettings.AdMobSettings();
    eng::AdSize size = eng::AdSize::MediumRectangle();
    if (d.adaptiveMrecOpen) {
      size = n.adaptiveSize();
      eng::logInfo("[AdsManager]: Mrect open adaptiveSize Width " + std::to_string(size.width) + ", Height" +
                   std::to_string(size.height));
    }
    // Bottom is the starting place, and it stays in force when the configured position is None.
    std::shared_ptr<eng::BannerView> v = n.createBanner(eng::AdFormat::Mrec, id, size, eng::AdPosition::Bottom);
    AdHelper::SetBannerPos(v.get(), d.mrec_open_pos, d.mrec_open_offset, n, facade_.world().device());
    return v;
  };
  mrecOpen_->onLoaded = [this] {
    ++facade_.stepLoadSplash;
    FirebaseLogHandle::OnAdsLoaded("mrect_splash", kInitGame);
    // DestroyMrectSplash drops the view without raising the generation, so a loaded event already
    // on its way can arrive with no view left.
    if (!mrecOpen_->view) return;
    // The load may finish after a show or hide call, so the flag holds the last wish and is
    // applied here.
    if (showMrecOpen_)
      mrecOpen_->view->show();
    else
      mrecOpen_->view->hide();
  };
  // A failed waterfall counts as a finished boot step, just as a load does.
  mrecOpen_->onFinalFailure = [this] { ++facade_.stepLoadSplash; };

  bannerSmall_->create = [this](eng::AdNetwork& n, const std::string& id) {
    const AdMobData& d = adsSettings.AdMobSettings();
    const eng::AdSize size = d.adaptiveBanner ? n.adaptiveSize() : eng::AdSize::Banner();
    return n.createBanner(eng::AdFormat::Banner, id, size, Anchor(d.small_banner_pos));
  };
  bannerSmall_->onLoaded = [this] {
    FirebaseLogHandle::OnAdsLoaded("small_banner", kEveryWhere);
    // DestroyBanner may have dropped the view while this event was on its way.
    if (!bannerSmall_->view) return;
    if (isShowSmallBanner_)
      bannerSmall_->view->show();
    else
      bannerSmall_->view->hide();
  };
  bannerSmall_->onFinalFailure = [] {};

  mrecDefault_->create = [this](eng::AdNetwork& n, const std::string& id) {
    const AdMobData& d = adsSettings.AdMobSettings();
    eng::AdSize size = eng::AdSize::MediumRectangle();
    if (d.adaptiveMrectDefault) {
      size = n.adaptiveSize();
      eng::logInfo("[AdsManager]: Mrect default adaptiveSize = " + size.text());
    }
    // Created at 0, 0 and then moved, because the placement needs the pixel size of an existing
    // view.
    std::shared_ptr<eng::BannerView> v = n.createBanner(eng::AdFormat::Mrec, id, size, 0, 0);
    AdHelper::SetBannerPos(v.get(), d.admob_baner_pos, d.mrec_default_offset, n, facade_.world().device());
    return v;
  };
  mrecDefault_->onLoaded = [this] {
    FirebaseLogHandle::OnAdsLoaded("mrect_default", kEveryWhere);
    if (!mrecDefault_->view) return;
    if (showMrecDefault_)
      mrecDefault_->view->show();
    else
      mrecDefault_->view->hide();
  };
  mrecDefault_->onFinalFailure = [] {};
}

AdMobHandler::~AdMobHandler() {
  // Goes first, so that callbacks which run while the slots are being emptied, or after that, find
  // the weak pointer expired and do nothing.
  alive_.reset();
  for (FullScreenSlot* s : {interSplash_.get(), openAdSplash_.get(), inter_.get(), rewarded_.get(), openAd_.get()})
    s->Forget();
  for (BannerSlot* s : {mrecOpen_.get(), bannerSmall_.get(), mrecDefault_.get()}) s->Forget();
}

std::shared_ptr<eng::AdNetwork> AdMobHandler::Network() const { return eng::AdNetwork::Of(facade_.world()); }

void AdMobHandler::Log(const std::string& line) const {
  if (adsSettings.SystemLogs) eng::logInfo(line);
}

// ---------------------------------------------------------------------------------------------
// Initialisation

void AdMobHandler::Init(const AdsSetting& settings) {
  // A copy, which the slots' accessors read from here on. Clearing loadAllAds_ below lets
  // RequestAllAds run once more with the new settings.
  adsSettings = settings;
  isShowingAds_ = false;
  loadAllAds_ = false;
  if (!facade_.isForcedAdEnabled) return;
  Log("[AdsManager]: AdMob is trying to initialize!");
  std::shared_ptr<eng::AdNetwork> network = Network();
  if (!network) {
    eng::logWarning("[AdsManager]: no ad network in this build; ads stay off");
    return;
  }
  network->setAppPauseOnBackground(true);
  // If initialization is started again before this one has answered, the older answer no longer
  // matches and is dropped, so OnInitialized does not run for both.
  const int generation = ++initGeneration_;
  network->initialize(OnMain<>(std::function<void()>([this, generation] {
    if (generation == initGeneration_) OnInitialized(true);
  })));
}

// Initializes again with the settings already held and without the boot steps. loadAllAds_ is left
// as it is, so if the regular ads were already requested, RequestAllAds returns at once.
void AdMobHandler::ForceInitAgain() {
  if (!facade_.isForcedAdEnabled) return;
  std::shared_ptr<eng::AdNetwork> network = Network();
  if (!network) return;
  Log("[AdsManager]: AdMob is trying to initialize!");
  network->setAppPauseOnBackground(true);
  const int generation = ++initGeneration_;
  network->initialize(OnMain<>(std::function<void()>([this, generation] {
    if (generation == initGeneration_) OnInitialized(false);
  })));
}

// Starts the boot in two independent halves, a banner or native ad and a full-screen ad, which
// report through stepLoadSplash. A half that has nothing to load counts its step right here;
// otherwise the load handlers count it later.
void AdMobHandler::OnInitialized(bool withBootSteps) {
  isInitialized = true;
  if (!withBootSteps) {
    RequestAllAds();
    return;
  }
  const AdsBootLink& boot = AdsBootLink::Of(facade_.world());
  // The banner half of the boot.
  if (boot.CanUseSplashPopup() && boot.WaitSplashLoad()) {
    if (facade_.UseMrecBanner() && adsSettings.useMrectSplash)
      RequestMrectSplash(true);
    else if (facade_.UseNative() && adsSettings.useNativeSplash)
      facade_.RequestNativeSplashCallBack();
    else
      ++facade_.stepLoadSplash;
  } else {
    ++facade_.stepLoadSplash;
  }
  // The full-screen half.
  if (facade_.UseInter() && adsSettings.useInterSplash) {
    // Logged here because the boot slots have callEventPerAttempt off: one call event for the
    // whole waterfall, however many ids it tries.
    FirebaseLogHandle::OnAdsCall("inter_splash", kInitGame);
    RequestInterSplash(true);
  } else if (facade_.UseOpenAds() && adsSettings.useOpenAdSplash) {
    FirebaseLogHandle::OnAdsCall("app_open_splash", kInitGame);
    RequestFullScreen(*openAdSplash_, true, kInitGame, {});
  } else {
    ++facade_.stepLoadSplash;
    // With no boot ad to wait for, the regular ads can start at once; in the two branches above
    // they start when the boot ad has loaded or finally failed.
    RequestAllAds();
  }
}

void AdMobHandler::RequestAllAds() {
  // Several paths lead here: a boot ad loading, its final failure, a boot without one, and a
  // repeated initialization. The flag lets the first through and stops the rest until Init clears
  // it.
  if (loadAllAds_) return;
  loadAllAds_ = true;
  const AdMobData& d = adsSettings.AdMobSettings();
  if (facade_.UseOpenAds() && d.preloadAdOpen) RequestOpenAd();
  // The interstitial is always preloaded once, whatever preloadInter says.
  if (facade_.UseInter()) RequestInterstitial(kEveryWhere);
  if (facade_.UseReward() && d.preloadReward) RequestRewardedVideo(kEveryWhere);
  if (facade_.UseMrecBanner() && d.preloadMrectDefault) RequestMrectDefaultAds();
  if (facade_.UseSmallBanner()) RequestBanner(*bannerSmall_, true);
}

// ---------------------------------------------------------------------------------------------
// Waterfalls

std::optional<std::string> AdMobHandler::PickId(const AdsSettingKeyID& keys, const std::string& debugId, int retry,
                                                int* total) const {
  // In debug mode the same test id stands in for a waterfall of three, so retries can be tried out
  // without real ids: retry 0, 1 and 2 give the id, 3 gives none.
  if (adsSettings.isDebug) {
    *total = 3;
    if (retry >= 3) return std::nullopt;
    return debugId;
  }
  *total = static_cast<int>(keys.key_android.size());
  // Ends the waterfall past the last id and also covers an empty list, where total is 0. total is
  // set before the return because the callers compare retry with it.
  if (retry < 0 || retry >= *total) return std::nullopt;
  return keys.key_android[static_cast<size_t>(retry)];
}

// Starts one attempt of a slot's waterfall and calls itself for the next. With three ids, total is
// 3: failures at retry 0 and 1 move on to 1 and 2, and a failure at 2 calls onFinalFailure because
// 2 is not below total - 1. ready is handed along, so it runs after whichever attempt loads.
void AdMobHandler::RequestFullScreen(FullScreenSlot& slot, bool reset, const std::string& placement,
                                     ReadyAction ready) {
  if (reset) slot.retry = 0;
  const AdMobData& d = adsSettings.AdMobSettings();
  int total = 0;
  const std::optional<std::string> id = PickId(slot.keys(d), slot.debugId(d), slot.retry, &total);
  if (!id) return;
  std::shared_ptr<eng::AdNetwork> network = Network();
  if (!network) return;
  // The ad held so far is destroyed before the new load starts, so the slot is not Ready until the
  // load succeeds. Code that wants to show a loaded ad has to check Ready before it requests.
  slot.Forget();
  const std::string shownPlacement = slot.fixedPlacement.empty() ? placement : slot.fixedPlacement;
  if (slot.callEventPerAttempt) FirebaseLogHandle::OnAdsCall(slot.type, shownPlacement);
  // Raised after the early returns, so a call that starts no load does not invalidate one still
  // running.
  const int generation = ++slot.generation;
  // A plain pointer is enough: the slot belongs to the handler, and OnMain skips the callback once
  // the handler is gone.
  FullScreenSlot* s = &slot;
  network->loadFullScreen(slot.format, Trim(*id),
                          OnMain<std::shared_ptr<eng::FullScreenAd>, std::optional<eng::AdError>>(
                              [this, s, generation, shownPlacement, ready, total](std::shared_ptr<eng::FullScreenAd> ad,
                                                                                  std::optional<eng::AdError> error) {
                                // Both requests use the same retry count, so acting on a late
                                // failure here would push the newer waterfall past an id it has
                                // not tried.
                                if (generation != s->generation) {
                                  // A newer request of this format took over.
                                  if (ad) ad->destroy();
                                  return;
                                }
                                if (ad && !error) {
                                  OnFullScreenLoaded(*s, std::move(ad), shownPlacement, ready);
                                  return;
                                }
                                if (s->retry < total - 1) {
                                  ++s->retry;
                                  // reset is false to keep the raised retry. Later attempts are
                                  // logged under everyWhere, unless the slot has a fixed
                                  // placement.
                                  RequestFullScreen(*s, false, kEveryWhere, ready);
                                } else {
                                  s->onFinalFailure(shownPlacement);
                                }
                              }));
}

void AdMobHandler::OnFullScreenLoaded(FullScreenSlot& slot, std::shared_ptr<eng::FullScreenAd> ad,
                                      const std::string& placement, const ReadyAction& ready) {
  // The ad is stored first because the Subscribe methods reach it through the slot. The slot is
  // then recognised by its address, as each format needs its own follow-up.
  slot.ad = std::move(ad);
  if (&slot == interSplash_.get()) {
    FirebaseLogHandle::OnAdsLoaded(slot.type, placement);
    ++facade_.stepLoadSplash;
    RequestAllAds();
    SubscribeInterSplash();
  } else if (&slot == openAdSplash_.get()) {
    FirebaseLogHandle::OnAdsLoaded(slot.type, placement);
    ++facade_.stepLoadSplash;
    RequestAllAds();
    SubscribeOpenAdSplash();
  } else if (&slot == inter_.get()) {
    // The events must be attached before ready runs, since ready can show the ad at once and its
    // opened event would otherwise have no handler.
    SubscribeInterstitial(placement);
    if (ready) ready();
    facade_._ExcuteInterLoadedCallBack();
    FirebaseLogHandle::OnAdsLoaded(slot.type, placement);
  } else if (&slot == rewarded_.get()) {
    SubscribeRewarded(placement);
    if (ready) ready();
    FirebaseLogHandle::OnAdsLoaded(slot.type, placement);
  } else if (&slot == openAd_.get()) {
    FirebaseLogHandle::OnAdsLoaded(slot.type, placement);
    SubscribeOpenAd();
  }
}

// ---------------------------------------------------------------------------------------------
// Full-screen events

void AdMobHandler::SubscribeInterSplash() {
  eng::FullScreenEvents e;
  // These handlers capture this and run through OnMain, so they too are skipped after the handler
  // is destroyed.
  e.opened = OnMain<>(std::function<void()>([this] {
    facade_.MuteGameSound();
    FirebaseLogHandle::OnAdsOpened("inter_splash", kInitGame);
  }));
  e.closed = OnMain<>(std::function<void()>([this] {
    facade_.ResetInterstitialDelayTime();
    facade_.OpenGameSound();
    isShowingAds_ = false;
    FirebaseLogHandle::OnAdsShowSuccess("inter_splash", kInitGame);
  }));
  e.failedToShow = OnMain<eng::AdError>([this](eng::AdError) {
    facade_.ResetInterstitialDelayTime();
    facade_.OpenGameSound();
  });
  e.paid = OnMain<eng::AdValue>([this](eng::AdValue v) { OnAdPaid("inter_splash", v); });
  interSplash_->ad->setEvents(std::move(e));
}

void AdMobHandler::SubscribeOpenAdSplash() {
  eng::FullScreenEvents e;
  e.opened = OnMain<>(std::function<void()>([this] {
    isShowingAppOpen_ = true;
    facade_.MuteGameSound();
    FirebaseLogHandle::OnAdsOpened("app_open_splash", kInitGame);
  }));
  e.closed = OnMain<>(std::function<void()>([this] {
    // Empties the slot, so IsOpenAdsSplashLoaded turns false and the spent ad cannot be offered
    // again.
    openAdSplash_->Forget();
    isShowingAppOpen_ = false;
    facade_.OpenGameSound();
    facade_.ResetInterstitialDelayTime();
    FirebaseLogHandle::OnAdsShowSuccess("app_open_splash", kInitGame);
  }));
  e.failedToShow = OnMain<eng::AdError>([this](eng::AdError) { openAdSplash_->Forget(); });
  e.paid = OnMain<eng::AdValue>([this](eng::AdValue v) { OnAdPaid("app_open_splash", v); });
  openAdSplash_->ad->setEvents(std::move(e));
}

void AdMobHandler::SubscribeInterstitial(const std::string& placement) {
  eng::FullScreenEvents e;
  e.opened = OnMain<>(std::function<void()>([this, placement] {
    facade_.MuteGameSound();
    FirebaseLogHandle::OnAdsOpened("inter_home", placement);
  }));
  e.closed = OnMain<>(std::function<void()>([this, placement] {
    isShowingAds_ = false;
    facade_.ResetInterstitialDelayTime();
    facade_.OpenGameSound();
    // The caller gets its answer when the ad is closed, not when it opens, so the game goes on
    // after the ad.
    facade_.ExecuteInterstitialCallback(true);
    // Replaces the ad just shown with a fresh one for the next time. Without preloadInter, the
    // next ShowInterstitial has to load one.
    if (adsSettings.AdMobSettings().preloadInter) RequestInterstitial(kEveryWhere);
    facade_._ExcuteInterShowCompleteCallBack();
    FirebaseLogHandle::OnAdsShowSuccess("inter_home", placement);
  }));
  e.failedToShow = OnMain<eng::AdError>([this](eng::AdError) {
    facade_.ExecuteInterstitialCallback(false);
    facade_.ResetInterstitialDelayTime();
    facade_.OpenGameSound();
    if (adsSettings.AdMobSettings().preloadInter) RequestInterstitial(kEveryWhere);
    facade_._ExcuteInterShowCompleteCallBack();
  });
  // Revenue is logged as inter_game although the other events of this ad use inter_home, so
  // reports that join the two have to map the names.
  e.paid = OnMain<eng::AdValue>([this](eng::AdValue v) { OnAdPaid("inter_game", v); });
  inter_->ad->setEvents(std::move(e));
}

void AdMobHandler::SubscribeRewarded(const std::string& placement) {
  eng::FullScreenEvents e;
  e.opened = OnMain<>(std::function<void()>([this, placement] {
    facade_.MuteGameSound();
    FirebaseLogHandle::OnAdsOpened("reward_video", placement);
  }));
  // Closing pays nothing by itself: the reward handler given at show time does.
  e.closed = OnMain<>(std::function<void()>([this, placement] {
    isShowingAds_ = false;
    if (adsSettings.AdMobSettings().preloadReward) RequestRewardedVideo(kEveryWhere);
    facade_.ResetInterstitialDelayTime();
    facade_.OpenGameSound();
    facade_._ExcuteRewardShowCompleteCallBack();
    FirebaseLogHandle::OnAdsShowSuccess("reward_video", placement);
  }));
  e.failedToShow = OnMain<eng::AdError>([this](eng::AdError) {
    if (adsSettings.AdMobSettings().preloadReward) RequestRewardedVideo(kEveryWhere);
    facade_.ResetInterstitialDelayTime();
    facade_.OpenGameSound();
    // A failure to show answers false, so a caller waiting for its reward is not left without an
    // answer.
    facade_.ExecuteRewardVideoCallback(false);
    facade_._ExcuteRewardShowCompleteCallBack();
  });
  e.paid = OnMain<eng::AdValue>([this](eng::AdValue v) { OnAdPaid("reward_video", v); });
  rewarded_->ad->setEvents(std::move(e));
}

void AdMobHandler::SubscribeOpenAd() {
  eng::FullScreenEvents e;
  e.opened = OnMain<>(std::function<void()>([this] {
    isShowingAppOpen_ = true;
    FirebaseLogHandle::OnAdsOpened("app_open_resume", kEveryWhere);
  }));
  // Closed or failed: the ad is spent and game time comes back.
  auto done = [this] {
    // Forgetting comes before RequestOpenAd, and clearing loadOpenAd_ lets the next return to the
    // game load an ad when preloading is off.
    openAd_->Forget();
    loadOpenAd_ = false;
    const AdsBootLink& boot = AdsBootLink::Of(facade_.world());
    // The hook is optional, so it is tested before the call.
    if (boot.showAdsOpenDone) boot.showAdsOpenDone();
    if (adsSettings.AdMobSettings().preloadAdOpen) RequestOpenAd();
  };
  e.closed = OnMain<>(std::function<void()>([this, done] {
    isShowingAppOpen_ = false;
    done();
    FirebaseLogHandle::OnAdsShowSuccess("app_open_resume", kEveryWhere);
  }));
  e.failedToShow = OnMain<eng::AdError>([done](eng::AdError) { done(); });
  e.paid = OnMain<eng::AdValue>([this](eng::AdValue v) { OnAdPaid("app_open", v); });
  openAd_->ad->setEvents(std::move(e));
}

// ---------------------------------------------------------------------------------------------
// Boot ads

void AdMobHandler::RequestInterSplash(bool reset) { RequestFullScreen(*interSplash_, reset, kInitGame, {}); }

// Checks the setting as well as the ad: with useInterSplash off the boot sees no ad even if one is
// held.
bool AdMobHandler::IsInterstitialSplashLoaded() const { return adsSettings.useInterSplash && interSplash_->Ready(); }

void AdMobHandler::ShowInterSplash() {
  if (interSplash_->Ready()) interSplash_->ad->show();
}

bool AdMobHandler::IsOpenAdsSplashLoaded() const { return adsSettings.useOpenAdSplash && openAdSplash_->Ready(); }

void AdMobHandler::ShowOpenAdSplash() {
  if (openAdSplash_->Ready()) openAdSplash_->ad->show();
}

void AdMobHandler::RequestMrectSplash(bool reset) { RequestBanner(*mrecOpen_, reset); }

void AdMobHandler::ShowMrecSplash() {
  if (!adsSettings.useMrectSplash) return;
  if (facade_.UseMrecBanner()) {
    // Set before the view is checked, so that when a request has to be made first, the loaded
    // handler knows that the banner is wanted.
    showMrecOpen_ = true;
    if (!mrecOpen_->view) {
      RequestMrectSplash(true);
      return;
    }
    if (std::shared_ptr<eng::AdNetwork> n = Network()) {
      const AdMobData& d = adsSettings.AdMobSettings();
      // Placed again at each show, so the current screen size and the loaded banner's real size
      // are taken into account.
      AdHelper::SetBannerPos(mrecOpen_->view.get(), d.mrec_open_pos, d.mrec_open_offset, *n, facade_.world().device());
    }
    mrecOpen_->view->show();
  } else if (mrecOpen_->view) {
    mrecOpen_->view->hide();
  }
}

void AdMobHandler::HideMrectSplash() {
  if (!adsSettings.useMrectSplash) return;
  showMrecOpen_ = false;
  if (mrecOpen_->view) mrecOpen_->view->hide();
}

void AdMobHandler::DestroyMrectSplash() {
  if (!adsSettings.useMrectSplash) return;
  showMrecOpen_ = false;
  // Unlike hiding, this frees the view, and a later ShowMrecSplash starts a new request.
  mrecOpen_->Forget();
}

// ---------------------------------------------------------------------------------------------
// Interstitial and rewarded

void AdMobHandler::RequestInterstitial(const std::string& placement) {
  RequestFullScreen(*inter_, true, placement, {});
}

bool AdMobHandler::IsInterstitialLoaded() const { return inter_->Ready(); }

// Expects a loaded ad and does not test for one: callers check Ready first or come straight from a
// successful load. The isShowingAds_ flag keeps OnAppStateChanged from adding an app-open ad when
// the player comes back from this one.
void AdMobHandler::ShowInter() {
  isShowingAds_ = true;
  inter_->ad->show();
  facade_.ResetInterstitialDelayTime();
}

// Shows a ready ad, or else takes one of three ways: with preloading it requests one and answers
// false; without a tea break it answers false as well, requesting one if useTeaBrake is set;
// otherwise it waits for a load behind the overlay. The callback parameter is unnamed because
// answers go through facade_.ExecuteInterstitialCallback.
void AdMobHandler::ShowInterstitial(InterstitialCallback, const std::string& placement) {
  if (inter_->Ready()) {
    ShowInter();
    return;
  }
  if (adsSettings.AdMobSettings().preloadInter) {
    RequestInterstitial(placement);
    facade_.ExecuteInterstitialCallback(false);
    return;
  }
  const AdsBootLink& boot = AdsBootLink::Of(facade_.world());
  // TeaBreak calls the hook without testing it, so a missing waitForLoading has to be caught here.
  if (!adsSettings.useTeaBrake || !boot.waitForLoading) {
    // No tea break here: ask for one for next time, and answer now.
    if (adsSettings.useTeaBrake) RequestInterstitial(placement);
    facade_.ExecuteInterstitialCallback(false);
    return;
  }
  // The tea break: a short wait behind the overlay while the interstitial loads.
  facade_.ResetInterstitialDelayTime();
  TeaBreak(
      *inter_, _waitingInter, _forceShowInter, "Time to break!", adsSettings.timeWaitInter, placement,
      [this] { ShowInter(); }, [this] { facade_.ExecuteInterstitialCallback(false); });
}

// Requests an ad and lets the player wait for it, for at most the given time as the hook counts
// it. Two things can end the wait: ready, when the ad loads while waiting is still set, or the
// hook's second callback. show runs in the first case, and in the second when an ad is there but
// ready has not run; otherwise answerFalse is called. The closures share their state through
// success and pointers to the two flags, because they outlive this call. The caller must have
// checked that waitForLoading is set.
void AdMobHandler::TeaBreak(FullScreenSlot& slot, bool& waiting, bool& forceShow, const char* message, float seconds,
                            const std::string& placement, std::function<void()> show,
                            std::function<void()> answerFalse) {
  // One break at a time: a new one replaces the wait of the one before, whose caller must still
  // hear its answer.
  if (openBreak_) std::exchange(openBreak_, {})();
  // Set after the old break is closed, because that one may use the same flag and clears it.
  waiting = true;
  forceShow = false;
  // Identifies this break, so that the late end of an older one does not clear openBreak_ when it
  // already belongs to a newer break.
  const int serial = ++breakSerial_;
  auto success = std::make_shared<bool>(false);
  std::weak_ptr<void> alive = alive_;
  bool* waitingFlag = &waiting;
  bool* forceFlag = &forceShow;
  openBreak_ = [this, success, waitingFlag, answerFalse] {
    *waitingFlag = false;
    if (!*success) answerFalse();
  };
  // Runs when the load succeeds. If the wait is already over, it leaves the ad in the slot, where
  // the next show call finds it Ready.
  ReadyAction ready = [this, success, waitingFlag, forceFlag, serial, show] {
    *forceFlag = true;
    if (!*waitingFlag) return;
    *success = true;
    if (serial == breakSerial_) openBreak_ = nullptr;
    const AdsBootLink& b = AdsBootLink::Of(facade_.world());
    // Takes the overlay away before the ad is shown, if the hook is there.
    if (b.forceHideWait) b.forceHideWait();
    show();
  };
  FullScreenSlot* s = &slot;
  AdsBootLink::Of(facade_.world())
      .waitForLoading(
          message, seconds,
          [this, alive, s, placement, ready] {
            if (!alive.expired()) RequestFullScreen(*s, true, placement, ready);
          },
          [this, alive, s, success, waitingFlag, forceFlag, serial, show, answerFalse] {
            if (alive.expired()) return;
            *waitingFlag = false;
            if (serial == breakSerial_) openBreak_ = nullptr;
            // Covers an ad that reached the slot without this break's ready, for example through
            // another request of the same format. forceFlag means that ready has run, so the ad is
            // not shown a second time.
            if (!*forceFlag && s->Ready()) {
              *success = true;
              show();
            }
            if (!*success) answerFalse();
          });
}

void AdMobHandler::RequestRewardedVideo(const std::string& placement) {
  RequestFullScreen(*rewarded_, true, placement, {});
}

bool AdMobHandler::IsRewardedVideoLoaded() const { return rewarded_->Ready(); }

void AdMobHandler::ShowRewarded() {
  isShowingAds_ = true;
  // The reward is granted by this handler alone. If the player closes the video early and the
  // network does not call it, the closed event does not pay either.
  rewarded_->ad->show(OnMain<>(std::function<void()>([this] { facade_.ExecuteRewardVideoCallback(true); })));
}

void AdMobHandler::ShowRewardedVideo(RewardedVideoCallback, const std::string& placement) {
  if (rewarded_->Ready()) {
    ShowRewarded();
    return;
  }
  // With preloading on, the player is not kept waiting: the answer is false, and the new request
  // serves the next try.
  if (adsSettings.AdMobSettings().preloadReward) {
    RequestRewardedVideo(placement);
    facade_.ExecuteRewardVideoCallback(false);
    return;
  }
  const AdsBootLink& boot = AdsBootLink::Of(facade_.world());
  if (!adsSettings.useTeaBrake || !boot.waitForLoading) {
    if (adsSettings.useTeaBrake) RequestRewardedVideo(placement);
    facade_.ExecuteRewardVideoCallback(false);
    return;
  }
  // The same tea break as the interstitial's; it leaves the interstitial timer alone.
  TeaBreak(
      *rewarded_, _waitingReward, _forceShowReward, "Wait a minute!", adsSettings.timeWaitReward, placement,
      [this] { ShowRewarded(); }, [this] { facade_.ExecuteRewardVideoCallback(false); });
}

// ---------------------------------------------------------------------------------------------
// Banners

void AdMobHandler::RequestBanner(BannerSlot& slot, bool reset) {
  if (reset) slot.retry = 0;
  // Logged ahead of the id check, so these slots count a call even when no id or network is
  // available.
  if (slot.callEvent == BannerSlot::CallEvent::PerAttemptBeforeIdCheck ||
      (slot.callEvent == BannerSlot::CallEvent::OnReset && reset))
    FirebaseLogHandle::OnAdsCall(slot.type, &slot == mrecOpen_.get() ? kInitGame : kEveryWhere);
  int total = 0;
  const std::optional<std::string> id =
      PickId(slot.keys(adsSettings.AdMobSettings()), adsSettings.AdMobSettings().banner_id_android, slot.retry, &total);
  if (!id) return;
  std::shared_ptr<eng::AdNetwork> network = Network();
  if (!network) return;
  // The old view is destroyed before the new one is created, so two banners of one slot are not on
  // screen together.
  slot.Forget();
  if (slot.callEvent == BannerSlot::CallEvent::PerAttempt) FirebaseLogHandle::OnAdsCall(slot.type, kEveryWhere);
  // Also raised on a retry, which makes any further event of the failed view stale.
  const int generation = ++slot.generation;
  BannerSlot* s = &slot;
  slot.view = slot.create(*network, Trim(*id));
  if (!slot.view) return;
  // The handlers are built and attached before load is called, so an early answer from the network
  // is not lost.
  eng::BannerEvents e;
  e.loaded = OnMain<>(std::function<void()>([s, generation] {
    if (generation == s->generation) s->onLoaded();
  }));
  e.failedToLoad = OnMain<eng::AdError>([this, s, generation, total](eng::AdError) {
    if (generation != s->generation) return;
    // The same walk as in RequestFullScreen: the next id while one is left, then the final
    // failure.
    if (s->retry < total - 1) {
      ++s->retry;
      RequestBanner(*s, false);
    } else {
      s->onFinalFailure();
    }
  });
  e.paid = OnMain<eng::AdValue>([this, s](eng::AdValue v) { OnAdPaid(s->paidType, v); });
  slot.view->setEvents(std::move(e));
  slot.view->load();
  // Views are created hidden: only the loaded handler or a show call makes one visible.
  slot.view->hide();
}

void AdMobHandler::ShowBanner() {
  if (!isInitialized) return;
  // Remembered even without a view, so a banner still loading appears as soon as its loaded
  // handler runs.
  isShowSmallBanner_ = true;
  if (!bannerSmall_->view) return;
  // Ads may have been switched off after the banner was loaded; the view is then hidden and not
  // shown.
  if (facade_.isForcedAdEnabled)
    bannerSmall_->view->show();
  else
    bannerSmall_->view->hide();
}

void AdMobHandler::HideBanner() {
  isShowSmallBanner_ = false;
  if (bannerSmall_->view) bannerSmall_->view->hide();
}

void AdMobHandler::DestroyBanner() {
  isShowSmallBanner_ = false;
  bannerSmall_->Forget();
}

void AdMobHandler::RequestMrectDefaultAds() {
  if (adsSettings.AdMobSettings().useMrectDefault) RequestBanner(*mrecDefault_, true);
}

void AdMobHandler::ShowMrecDefault(RectanglePosition showPos, IntVec2 adPositionOffset, const std::string&) {
  const AdMobData& d = adsSettings.AdMobSettings();
  if (!d.useMrectDefault) return;
  showMrecDefault_ = true;
  // None and a zero offset mean "use the settings", so a caller cannot ask for an offset of
  // exactly (0, 0) when the settings hold another one.
  if (showPos == RectanglePosition::None) showPos = d.admob_baner_pos;
  if (adPositionOffset == IntVec2{}) adPositionOffset = d.mrec_default_offset;
  if (!mrecDefault_->view) {
    RequestMrectDefaultAds();
    return;
  }
  if (std::shared_ptr<eng::AdNetwork> n = Network())
    AdHelper::SetBannerPos(mrecDefault_->view.get(), showPos, adPositionOffset, *n, facade_.world().device());
  // The flag is already set above, so this show and a later loaded event agree.
  mrecDefault_->view->show();
}

void AdMobHandler::HideMrecDefault() {
  if (!adsSettings.AdMobSettings().useMrectDefault) return;
  showMrecDefault_ = false;
  if (mrecDefault_->view) mrecDefault_->view->hide();
}

// ---------------------------------------------------------------------------------------------
// Resume app-open

void AdMobHandler::RequestOpenAd() { RequestFullScreen(*openAd_, true, kEveryWhere, {}); }

bool AdMobHandler::IsOpenAdsReady() const { return openAd_->Ready(); }

void AdMobHandler::ShowOpenAds() {
  if (openAd_->Ready()) {
    openAd_->ad->show();
    facade_.ResetInterstitialDelayTime();
    return;
  }
  Log("[AdsManager]: Show openAds failed!");
  // Nothing is shown this time; the request prepares an ad for the next return to the game.
  if (adsSettings.AdMobSettings().preloadAdOpen) RequestOpenAd();
}

void AdMobHandler::OnAppStateChanged(eng::AppState state) {
  if (state == eng::AppState::Background) {
    appPause_ = true;
    return;
  }
  // Acts on a real return alone: a foreground event with no background event before it, such as
  // one at start, is ignored.
  if (!appPause_) return;
  appPause_ = false;
  const bool preload = adsSettings.AdMobSettings().preloadAdOpen;
  // Without preloading, loadOpenAd_ stops a second request while one is loading or its ad is not
  // yet used up. With preloading that flag does not matter. Either way, coming back from an ad
  // that is still marked as showing must not open another on top of it.
  if ((!loadOpenAd_ || preload) && !isShowingAppOpen_ && !isShowingAds_ && facade_.UseOpenAds()) {
    if (preload) {
      ShowOpenAds();
      return;
    }
    loadOpenAd_ = true;
    const AdsBootLink& boot = AdsBootLink::Of(facade_.world());
    if (boot.waitAdsOpen) boot.waitAdsOpen();
    RequestOpenAd();
  }
}

// ---------------------------------------------------------------------------------------------
// Native and revenue

void AdMobHandler::RequestNativeAds(AdmobNativePanel& panel) {
  // Cleared first, so that the panel stays unavailable on the early returns below.
  panel.canShow = false;
  const std::vector<AbmobNativeGroup>& groups = adsSettings.AdMobSettings().native_keyID;
  if (groups.empty()) return;
  // The first group serves as the fallback when no group has the panel's type; the empty check
  // above makes front() valid.
  const AbmobNativeGroup* group = &groups.front();
  for (const AbmobNativeGroup& g : groups)
    if (g.type == panel.admobNativeType) {
      group = &g;
      break;
    }
  // Tested on the group finally chosen, so a fallback group with forceUse off also ends the
  // request.
  if (!group->forceUse) return;
  if (adsSettings.isDebug)
    panel._HandleRequestNativeAds({adsSettings.AdMobSettings().native_id_android}, true);
  else
    panel._HandleRequestNativeAds(group->adsKeyID.key_android, true);
}

void AdMobHandler::OnAdPaid(const std::string& adType, const eng::AdValue& adValue) {
  // Both sides become double before the division, because integer division would cut the revenue
  // of a single impression, often a small fraction of a unit, down to zero.
  const double revenue = static_cast<double>(adValue.valueMicros) / static_cast<double>(microValue);
  AppFlyerHelper::LogAdRevenue("admob", "Google AdMob", adValue.currencyCode, revenue);
  FirebaseLogHandle::AdsRevenue(adType, adValue.currencyCode, revenue);
}

}  // namespace cc
