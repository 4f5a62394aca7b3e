/*
 * Checks each advertising request against the switches and the state of the current provider's
 * handler, then either passes it on or answers with a refusal. Handlers are built at creation but
 * become reachable only when Inititalize or ForceInitAgain fills the active map, so earlier
 * requests find no handler. Results, hooks and app-state notices travel as queued callbacks that
 * onFrame runs on the main thread. The interstitial pacing is one more condition in the list that
 * ShowInterstitial checks, fed by the clock in Now().
 */
#include "ads/ads_manager.h"

#include <sstream>

#include "ads/admob_handler.h"
#include "ads/ads_boot_link.h"
#include "analytics/firebase_handle.h"
#include "foundation/helpers.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"

namespace cc {
namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// The conditions in the order added, stopping at the first that fails.
bool AllHold(const std::vector<AdsManager::IsAdsReadyCallback>& conditions) {
  // An empty function counts as holding, and so does an empty list.
  for (const AdsManager::IsAdsReadyCallback& c : conditions)
    if (c && !c()) return false;
  return true;
}

// Looked up anew on each call, so a changed switch counts from the next request on; null while
// there is no FirebaseHandle.
const FirebaseRemoteData* Remote() {
  const FirebaseHandle* f = FirebaseHandle::Instance();
  return f ? &f->RemoteData() : nullptr;
}

}  // namespace

void AdsManager::Log(const std::string& line) const {
  if (settings.SystemLogs) eng::logInfo(line);
}

void AdsManager::onInstanceCreate() {
  mainThread_ = std::this_thread::get_id();
  // Taking off the time already run makes Now() equal the wall clock at this moment. Created 5 s
  // into the run at Unix time 1000, the origin is 995 and Now() gives 995 + 5 = 1000; from there
  // it follows the run and ignores later changes of the device clock.
  clockOrigin_ = TimeUtils::GetCurrentUnixTimestamp() - world().time().unscaledSinceStart();
  advertisingModules_.clear();
  advertisingModules_.push_back(std::make_unique<AdMobHandler>(*this));
}

void AdsManager::onStart() {
  std::shared_ptr<eng::AdNetwork> network = eng::AdNetwork::Of(world());
  if (!network) return;
  const std::function<void(SimpleCallback)> post = MainThreadPoster();
  eng::Ref<AdsManager> self(this);
  // The listener itself only posts. Both the check of self and the walk over the active handlers
  // wait for the drain in onFrame, so they happen on the main thread whichever thread the notice
  // came on.
  appStateListener_ = network->onAppStateChanged([post, self](eng::AppState state) {
    post([self, state] {
      if (!self) return;
      for (auto& [module, handler] : self->active_) handler->OnAppStateChanged(state);
    });
  });
}

void AdsManager::onInstanceDestroy() {
  stopAllRoutines();
  for (auto& [module, handler] : active_) handler->_OnDestroy();
  appStateListener_.reset();
}

void AdsManager::onInstanceQuit() { stopAllRoutines(); }

double AdsManager::Now() const { return clockOrigin_ + world().time().unscaledSinceStart(); }

bool AdsManager::IsModuleInititalized(AdvertisingModules module) const {
  const AdvertisingHandler* h = Handler(module);
  return h && h->IsInitialized();
}

AdvertisingHandler* AdsManager::Handler(AdvertisingModules module) const {
  auto it = active_.find(module);
  return it == active_.end() ? nullptr : it->second;
}

bool AdsManager::UseInter() const { return Remote() && Remote()->UseInter; }
bool AdsManager::UseReward() const { return Remote() && Remote()->UseReward; }
bool AdsManager::UseOpenAds() const { return Remote() && Remote()->UseOpenAds; }
bool AdsManager::UseSmallBanner() const { return Remote() && Remote()->UseSmallBanner; }
bool AdsManager::UseMrecBanner() const { return Remote() && Remote()->UseMrecBanner; }
bool AdsManager::UseNative() const { return Remote() && Remote()->UseNative; }

// The map holds plain pointers into advertisingModules_, which owns the handlers, so that list
// must not lose an entry while the map still names it.
void AdsManager::RebuildActiveModules() {
  active_.clear();
  for (auto& h : advertisingModules_)
    if (h->ModuleType() != AdvertisingModules::Disable) active_[h->ModuleType()] = h.get();
}

void AdsManager::InitModule(AdvertisingModules module) {
  AdvertisingHandler* h = Handler(module);
  if (!h) {
    eng::logWarning(std::string("[AdsManager]: Module ") + NameOf(module) + " is disabled!");
    return;
  }
  Log(std::string("[AdsManager]: Module ") + NameOf(module) + " trying to initialize!");
  h->Init(settings);
}

// The map has to be rebuilt before the loop, because InitModule finds its handler through it. The
// delay is reset here as well, so the first interstitial waits a full InterstitialShowingDelay
// after the boot.
void AdsManager::Inititalize() {
  stepLoadSplash = 0;
  ExtraInterstitialReadyConditions.push_back([this] { return CheckInterstitialTime(); });
  ResetInterstitialDelayTime();
  RebuildActiveModules();
  for (auto& [module, handler] : active_) InitModule(module);
}

void AdsManager::ForceInitAgain() {
  if (!isForcedAdEnabled) return;
  if (active_.empty()) {
    // Consent came only after the boot, so Inititalize never ran: set up what it would have,
    // then start the network without the boot-time ads.
    ExtraInterstitialReadyConditions.push_back([this] { return CheckInterstitialTime(); });
    ResetInterstitialDelayTime();
    RebuildActiveModules();
    for (auto& [module, handler] : active_) {
      // Init receives the settings as an argument but ForceInitAgain takes none, so they have to
      // be handed over first.
      handler->SetSettings(settings);
      handler->ForceInitAgain();
    }
    return;
  }
  // The boot did run here, so conditions and map are in place and only a provider that has not
  // finished initialising is started again.
  AdvertisingHandler* h = Handler(adsProvider);
  if (h && !h->IsInitialized()) h->ForceInitAgain();
}

// True means loaded and not stopped by the master switch; ShowInterSplash also asks the remote
// UseInter switch, so a ready ad may still not show.
bool AdsManager::IsInterSplashReady() const {
  const AdvertisingHandler* h = Handler(adsProvider);
  return isForcedAdEnabled && h && h->IsInterstitialSplashLoaded();
}

void AdsManager::ShowInterSplash() {
  AdvertisingHandler* h = Handler(adsProvider);
  if (isForcedAdEnabled && UseInter() && h) h->ShowInterSplash();
}

void AdsManager::RequestMrectSplash() {
  AdvertisingHandler* h = Handler(adsProvider);
  if (isForcedAdEnabled && UseMrecBanner() && h) h->RequestMrectSplash(true);
}

void AdsManager::ShowMrectSplash() {
  AdvertisingHandler* h = Handler(adsProvider);
  if (isForcedAdEnabled && UseMrecBanner() && h) h->ShowMrecSplash();
}

void AdsManager::HideMrectSplash() {
  AdvertisingHandler* h = Handler(adsProvider);
  if (isForcedAdEnabled && UseMrecBanner() && h) h->HideMrectSplash();
}

void AdsManager::DestroyMrectSplash() {
  AdvertisingHandler* h = Handler(adsProvider);
  if (isForcedAdEnabled && UseMrecBanner() && h) h->DestroyMrectSplash();
}

bool AdsManager::IsOpenAdSplashReady() const {
  const AdvertisingHandler* h = Handler(adsProvider);
  return isForcedAdEnabled && h && h->IsOpenAdsSplashLoaded();
}

// Gated by useOpenAdSplash from the settings file, not by the remote UseOpenAds switch that
// governs ShowOpenAds.
void AdsManager::ShowOpenAdSplash() {
  AdvertisingHandler* h = Handler(adsProvider);
  if (isForcedAdEnabled && settings.useOpenAdSplash && h) h->ShowOpenAdSplash();
}

bool AdsManager::IsInterstitialLoaded() const {
  const AdvertisingHandler* h = Handler(adsProvider);
  return isForcedAdEnabled && h && h->IsInterstitialLoaded();
}

void AdsManager::RequestInterstitial(const std::string& placement) {
  AdvertisingHandler* h = Handler(adsProvider);
  if (isForcedAdEnabled && UseInter() && h) h->RequestInterstitial(placement);
}

void AdsManager::ShowInterstitial(AdvertisingHandler::InterstitialCallback callback, const std::string& placement) {
  // Stored before the decision, because a refusal is delivered through the stored callback too.
  interstitialCallback_ = std::move(callback);
  AdvertisingHandler* h = Handler(adsProvider);
  // With useTeaBrake on, the request goes to the handler even when no ad is loaded yet; otherwise
  // a missing ad is refused here. The extra conditions include the time check, so a request made
  // too early ends as a false answer in a later frame.
  const bool goes = isForcedAdEnabled && h && UseInter() && CheckExtraInterstitialCondition() && h->IsInitialized() &&
                    (settings.useTeaBrake || h->IsInterstitialLoaded());
  if (goes)
    h->ShowInterstitial(interstitialCallback_, placement);
  else
    ExecuteInterstitialCallback(false);
}

bool AdsManager::IsRewardBasedVideoLoaded() const {
  const AdvertisingHandler* h = Handler(adsProvider);
  return isForcedAdEnabled && h && h->IsRewardedVideoLoaded();
}

void AdsManager::RequestRewardBasedVideo(const std::string& placement) {
  AdvertisingHandler* h = Handler(adsProvider);
  if (isForcedAdEnabled && h && UseReward()) h->RequestRewardedVideo(placement);
}

void AdsManager::ShowRewardBasedVideo(AdvertisingHandler::RewardedVideoCallback callback,
                                      const std::string& placement) {
  rewardedVideoCallback_ = std::move(callback);
  // Must be set before the branch: ExecuteRewardVideoCallback does nothing while it is false, and
  // clears it, so one request gets at most one answer even if a result is reported twice.
  waitingForRewardVideoCallback_ = true;
  // The master switch does not gate rewarded ads: the player asked for this one.
  AdvertisingHandler* h = Handler(adsProvider);
  const bool goes = h && UseReward() && h->IsInitialized() && (settings.useTeaBrake || h->IsRewardedVideoLoaded());
  if (goes)
    h->ShowRewardedVideo(rewardedVideoCallback_, placement);
  else
    ExecuteRewardVideoCallback(false);
}

void AdsManager::ShowSmallBanner() {
  AdvertisingHandler* h = Handler(adsProvider);
  if (!isForcedAdEnabled || !h) return;
  // Three outcomes: with the game loaded and the switch on, the banner shows if the extra
  // conditions hold and is left as it is if they fail; in the remaining cases it is hidden.
  if (AdsBootLink::Of(world()).GameLoaded() && UseSmallBanner()) {
    if (CheckExtraBannerCondition()) h->ShowBanner();
  } else {
    h->HideBanner();
  }
}

void AdsManager::HideSmallBanner() {
  AdvertisingHandler* h = Handler(adsProvider);
  // The master switch is not asked, so a banner already on screen can still be taken down after
  // that switch goes off.
  if (h && UseSmallBanner()) h->HideBanner();
}

void AdsManager::DestroyBanner() {
  AdvertisingHandler* h = Handler(adsProvider);
  if (h && UseSmallBanner()) h->DestroyBanner();
}

void AdsManager::RequestMrectDefaultAds() {
  AdvertisingHandler* h = Handler(adsProvider);
  if (UseMrecBanner() && h && h->IsInitialized()) h->RequestMrectDefaultAds();
}

void AdsManager::ShowMrectDefault(RectanglePosition showPos, IntVec2 adPositionOffset, const std::string& placement) {
  if (!isForcedAdEnabled) return;
  AdvertisingHandler* h = Handler(adsProvider);
  // A request made before the game is loaded, or with the remote switch off, hides the banner
  // instead of being ignored.
  if (!AdsBootLink::Of(world()).GameLoaded() || !UseMrecBanner()) {
    if (h) h->HideMrecDefault();
    return;
  }
  if (h) h->ShowMrecDefault(showPos, adPositionOffset, placement);
}

void AdsManager::HideMrectDefault() {
  AdvertisingHandler* h = Handler(adsProvider);
  if (UseMrecBanner() && h && h->IsInitialized()) h->HideMrecDefault();
}

std::optional<std::vector<std::string>> AdsManager::GetAdmobMrectKeyID(MrectType type) const {
  const AdvertisingHandler* h = Handler(adsProvider);
  // The result can be empty here as well, when the settings hold extra groups but none of the
  // asked type.
  if (UseMrecBanner() && h && h->IsInitialized()) return settings.GetMrectKeyID(type);
  return std::nullopt;
}

void AdsManager::RequestNativeAds(AdmobNativePanel& panel) {
  AdvertisingHandler* h = Handler(adsProvider);
  if (isForcedAdEnabled && UseNative() && h && h->IsInitialized()) h->RequestNativeAds(panel);
}

void AdsManager::RequestNativeSplashCallBack() {
  if (_OnRequestNativeSplashAds) _OnRequestNativeSplashAds();
}

bool AdsManager::IsOpenAdsReady() const {
  const AdvertisingHandler* h = Handler(adsProvider);
  return isForcedAdEnabled && UseOpenAds() && h && h->IsOpenAdsReady();
}

void AdsManager::ShowOpenAds() {
  AdvertisingHandler* h = Handler(adsProvider);
  if (isForcedAdEnabled && UseOpenAds() && h) h->ShowOpenAds();
}

void AdsManager::OnAdPaid(const std::string& typeAd, const eng::AdValue& adValue) {
  if (AdvertisingHandler* h = Handler(adsProvider)) h->OnAdPaid(typeAd, adValue);
}

// At Now() = 1000 with the delay of 15 this stores 1015. The check is strict, so 1015 is still too
// early and 1015.1 passes.
void AdsManager::ResetInterstitialDelayTime() { lastInterstitialTime = Now() + InterstitialShowingDelay; }

bool AdsManager::CheckInterstitialTime() const {
  const double now = Now();
  if (settings.SystemLogs) {
    std::ostringstream line;
    // The stream's default of six digits would print 1700000012.25 as 1.7e+09; fifteen keep the
    // seconds and their fraction.
    line.precision(15);
    line << "[AdsManager]: Interstitial Time: " << lastInterstitialTime << "; Time: " << now;
    eng::logInfo(line.str());
  }
  return lastInterstitialTime < now;
}

bool AdsManager::CheckExtraInterstitialCondition() const {
  const bool result = AllHold(ExtraInterstitialReadyConditions);
  Log(std::string("[AdsManager]: Extra condition interstitial state: ") + TrueFalse(result));
  return result;
}

bool AdsManager::CheckExtraBannerCondition() const {
  const bool result = AllHold(ExtraBannerReadyConditions);
  Log(std::string("[AdsManager]: Extra condition banner state: ") + TrueFalse(result));
  return result;
}

// The fade runs in unscaled time, so it still reaches silence although game time stops in the same
// call.
void AdsManager::MuteGameSound() {
  SetVolumeFade(0, 0.25f);
  world().setTimeScale(0);
}

// Nothing is saved when muting, so time scale and volume both go to 1 whatever they were before.
void AdsManager::OpenGameSound() {
  world().setTimeScale(1);
  SetVolumeFade(1, 1);
}

void AdsManager::SetVolumeFade(float endValue, float duration) {
  eng::logInfo("[AdsManager] SetVolumeFade");
  eng::Tweens* tweens = world().system<eng::Tweens>();
  eng::AudioSystem* audio = world().system<eng::AudioSystem>();
  // Without tweens the volume jumps straight to its end value; without audio there is nothing to
  // do.
  if (!tweens || !audio) {
    if (audio) audio->setMasterVolume(endValue);
    return;
  }
  // A mute and an unmute can follow each other closely; the shared id ends the earlier fade so
  // that two do not write the master volume at once.
  tweens->killById("SetVolumeFade", true);
  tweens
      ->value<float>([audio] { return audio->masterVolume(); }, [audio](float v) { audio->setMasterVolume(v); },
                     endValue, duration)
      .id("SetVolumeFade")
      .unscaled();
}

std::function<void(SimpleCallback)> AdsManager::MainThreadPoster() const {
  // Holding the queue weakly means a late network answer does not keep it alive. While the facade
  // exists lock() succeeds; once the queue is gone the callback is dropped.
  std::weak_ptr<MainThreadEventQueue> queue = mainThreadEvents_;
  return [queue](SimpleCallback cb) {
    if (std::shared_ptr<MainThreadEventQueue> q = queue.lock()) q->Enqueue(std::move(cb));
  };
}

void AdsManager::CallEventInMainThread(SimpleCallback callback) {
  if (!callback) return;
  // The thread is compared first, so other threads never read draining_ or touch nextFrame_,
  // neither of which has a lock; they go straight to the shared queue. The frame number keeps a
  // callback queued early in a frame from running in that same frame's update.
  if (std::this_thread::get_id() == mainThread_ && !draining_) {
    nextFrame_.emplace_back(world().time().frame(), std::move(callback));
    return;
  }
  mainThreadEvents_->Enqueue(std::move(callback));
}

// An event sits in one of the two lists at a time, so the sum counts none twice. It reads
// nextFrame_, which belongs to the main thread.
size_t AdsManager::mainThreadEventsCount() const { return mainThreadEvents_->Count() + nextFrame_.size(); }

void AdsManager::onFrame() {
  // What the main thread queued in earlier frames joins the network's answers.
  const uint64_t frame = world().time().frame();
  // Due entries move to the queue and the rest close up in order. In frame 8, entries from frames
  // 7, 7 and 8 give two moves, the third slides to slot 0, and the list shrinks to one.
  size_t kept = 0;
  for (auto& [queuedIn, cb] : nextFrame_) {
    if (queuedIn < frame)
      mainThreadEvents_->Enqueue(std::move(cb));
    else
      nextFrame_[kept++] = {queuedIn, std::move(cb)};
  }
  nextFrame_.resize(kept);
  // While this is set, a callback that queues another puts it directly into the shared queue
  // instead of nextFrame_.
  draining_ = true;
  mainThreadEvents_->RunAll();
  draining_ = false;
}

void AdsManager::ExecuteInterstitialCallback(bool result) {
  if (!interstitialCallback_) return;
  // The callback stored when the event runs is the one called.
  CallEventInMainThread([this, result] {
    // Called through a copy, because the callback may itself ask for another interstitial, which
    // replaces the stored function while this one is still running.
    if (auto cb = interstitialCallback_) cb(result);
  });
}

void AdsManager::ExecuteRewardVideoCallback(bool result) {
  if (!rewardedVideoCallback_ || !waitingForRewardVideoCallback_) return;
  waitingForRewardVideoCallback_ = false;
  CallEventInMainThread([this, result] {
    if (auto cb = rewardedVideoCallback_) cb(result);
  });
  Log(std::string("[AdsManager]: Reward received: ") + TrueFalse(result));
}

void AdsManager::_ExcuteInterLoadedCallBack() {
  // The handler's call returns before any listener runs; the hooks are invoked from the drain, on
  // the main thread.
  CallEventInMainThread([this] { _OnInterLoaded.Invoke(); });
}

void AdsManager::_ExcuteInterShowCompleteCallBack() {
  CallEventInMainThread([this] { _OnInterShowComplete.Invoke(); });
}

void AdsManager::_ExcuteRewardShowCompleteCallBack() {
  CallEventInMainThread([this] { _OnRewardShowComplete.Invoke(); });
}

}  // namespace cc
