/*
 * Plays the part of an ad network inside the engine: load requests are filled or refused by a
 * seeded random draw, full-screen ads and banners are put on screen through sandbox_view, and
 * counts are kept by format and unit. A request does not answer its caller directly but queues a
 * timed entry. At frame start the driver has the due entries prepared, which changes the network's
 * state, and what they return, the game's callback, is handed to SDK threads. Ad objects hold the
 * network weakly and call back into it for work on the main thread, so they can outlive it. Once
 * the world is gone or another network has been installed, requests are refused and queued answers
 * are dropped.
 */
#include "platform/sandbox/sandbox_ad_network.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

#include "platform/core/log.h"
#include "platform/sandbox/sdk_threads.h"

namespace eng {

namespace sandbox_detail {

// Drives the sandbox from the frame: delivers due answers at frame start, hears app pauses.
class Driver : public System {
 public:
  std::shared_ptr<SandboxAdNetwork> network;

  // The network is shared with whoever called Install, so it can outlive the world. Clearing its
  // world pointer here keeps later calls on it or on its ads from reaching a dead world.
  ~Driver() override {
    if (network) network->detachWorld();
  }
  void onFrameStart(World&) override {
    if (network) network->frameStart();
  }
  void onAppPause(World&, bool paused) override {
    if (network) network->appPaused(paused);
  }
};

// One loaded interstitial, rewarded or app-open ad, good for a single show() attempt. The
// network's queued events hold it weakly, but presented_ holds it strongly, so an ad on screen
// stays alive even when the game lets go of it. The callbacks sit behind a mutex and the flags are
// atomic because game callbacks run on SDK threads.
class FullScreen : public FullScreenAd, public std::enable_shared_from_this<FullScreen> {
 public:
  FullScreen(std::weak_ptr<SandboxAdNetwork> net, uint64_t id, AdFormat format, std::string unitId,
             SandboxFormatConfig config, double loadedAt)
      : net_(std::move(net)),
        id_(id),
        format_(format),
        unitId_(std::move(unitId)),
        config_(std::move(config)),
        loadedAt_(loadedAt) {}

  AdFormat format() const override { return format_; }
  const std::string& unitId() const override { return unitId_; }
  // Covers only the ad's own state: unused, not destroyed, not expired, world still there. Another
  // ad being on screen is not looked at; show() reports that through failedToShow.
  bool canShow() const override {
    if (shown_ || destroyed_) return false;
    auto n = net_.lock();
    return n && n->world_ && !expired(n->now());
  }
  // Has no main-thread check, unlike show() and destroy(), so a load callback running on an SDK
  // thread can set its handlers right away.
  void setEvents(FullScreenEvents events) override {
    std::lock_guard lock(mutex_);
    events_ = std::move(events);
  }
  void show(std::function<void()> onReward) override {
    auto n = net_.lock();
    // These cases end silently: no failedToShow is queued and onReward is dropped. Failures found
    // later, in the network's show(), do reach failedToShow.
    if (!n || destroyed_ || n->refuse("FullScreenAd::show")) return;
    n->show(shared_from_this(), std::move(onReward));
  }
  // destroyed_ is set before the network is told, so an event already taken off the queue finds
  // the ad dead and delivers nothing. The exchange makes a second call a no-op. Emptying the
  // callbacks releases what they captured, which breaks the cycle when a handler holds the ad
  // itself.
  void destroy() override {
    auto n = net_.lock();
    if (n && n->refuse("FullScreenAd::destroy")) return;
    if (destroyed_.exchange(true)) return;
    if (n) n->destroyFullScreen(*this);
    std::lock_guard lock(mutex_);
    events_ = {};
    onReward_ = {};
  }

  uint64_t id() const { return id_; }
  const SandboxFormatConfig& config() const { return config_; }
  // Zero or negative expireSeconds means the ad does not expire. The limit itself counts as
  // expired: loaded at 10 with 3600 seconds to live, the ad is refused from 3610 on.
  bool expired(double now) const { return config_.expireSeconds > 0 && now >= loadedAt_ + config_.expireSeconds; }
  bool destroyed() const { return destroyed_; }
  // Marks the ad spent; true when it already was.
  bool spend() { return shown_.exchange(true); }
  // Returns a copy taken under the lock, so a handler runs without the mutex held and may itself
  // call setEvents() without deadlock.
  FullScreenEvents events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  void setReward(std::function<void()> onReward) {
    std::lock_guard lock(mutex_);
    onReward_ = std::move(onReward);
  }
  std::function<void()> reward() const {
    std::lock_guard lock(mutex_);
    return onReward_;
  }

 private:
  std::weak_ptr<SandboxAdNetwork> net_;
  uint64_t id_;
  AdFormat format_;
  std::string unitId_;
  // The ad's own copy, resolved when the load was asked for; countdown, price and expiry all come
  // from it.
  SandboxFormatConfig config_;
  double loadedAt_;
  std::atomic<bool> shown_{false}, destroyed_{false};
  mutable std::mutex mutex_;
  FullScreenEvents events_;
  // Filled only once show() has passed all its checks, and read when the countdown ends.
  std::function<void()> onReward_;
};

// A banner is drawn only while it is both showing and loaded, and the two may come in either
// order. The network's slot refers to it weakly, so the game must keep the returned pointer or the
// banner disappears at the next sync.
class Banner : public BannerView, public std::enable_shared_from_this<Banner> {
 public:
  Banner(std::weak_ptr<SandboxAdNetwork> net, uint64_t id, AdFormat format, std::string unitId, AdSize points,
         float scale, std::optional<AdPosition> anchored, int x, int y)
      : net_(std::move(net)),
        id_(id),
        format_(format),
        unitId_(std::move(unitId)),
        points_(points),
        width_(static_cast<float>(points.width) * scale),
        height_(static_cast<float>(points.height) * scale),
        anchored_(anchored),
        x_(x),
        y_(y) {}

  const std::string& unitId() const override { return unitId_; }
  void setEvents(BannerEvents events) override {
    std::lock_guard lock(mutex_);
    events_ = std::move(events);
  }
  void load() override {
    auto n = net_.lock();
    if (!n || destroyed_ || n->refuse("BannerView::load")) return;
    n->loadBanner(shared_from_this());
  }
  void show() override { setShowing(true); }
  void hide() override { setShowing(false); }
  bool isShowing() const override { return showing_; }
  void setPosition(AdPosition anchored) override {
    anchored_ = anchored;
    changed();
  }
  void setPosition(int x, int y) override {
    anchored_.reset();
    x_ = x;
    y_ = y;
    changed();
  }
  // Pixel size is fixed at creation from the scale of that moment: 320x50 points at scale 3 gives
  // 960 by 150.
  float widthInPixels() const override { return width_; }
  float heightInPixels() const override { return height_; }
  void destroy() override {
    auto n = net_.lock();
    if (n && n->refuse("BannerView::destroy")) return;
    if (destroyed_.exchange(true)) return;
    // Cleared by hand because setShowing() turns destroyed banners away, and isShowing() should
    // read false afterwards.
    showing_ = false;
    if (n) n->destroyBanner(*this);
    std::lock_guard lock(mutex_);
    events_ = {};
  }

  uint64_t id() const { return id_; }
  AdFormat format() const { return format_; }
  const AdSize& points() const { return points_; }
  const std::optional<AdPosition>& anchored() const { return anchored_; }
  int x() const { return x_; }
  int y() const { return y_; }
  bool destroyed() const { return destroyed_; }
  bool loaded() const { return loaded_; }
  void setLoaded() { loaded_ = true; }
  BannerEvents events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  void setShowing(bool showing) {
    auto n = net_.lock();
    if (!n || destroyed_ || n->refuse(showing ? "BannerView::show" : "BannerView::hide")) return;
    // Counts a change from hidden to showing, so a repeated show() adds nothing, while show, hide,
    // show adds two. It counts before anything has loaded, too.
    if (showing && !showing_) ++n->count(format_, unitId_).shows;
    showing_ = showing;
    // Syncing here puts the view up or takes it down at once instead of at the next frame start.
    n->syncBanners();
  }
  void changed() {
    auto n = net_.lock();
    if (n && !destroyed_ && !n->refuse("BannerView::setPosition")) n->syncBanners();
  }

  std::weak_ptr<SandboxAdNetwork> net_;
  uint64_t id_;
  AdFormat format_;
  std::string unitId_;
  AdSize points_;
  float width_, height_;
  // When empty, x_ and y_ give the position, in points from the screen's top-left corner;
  // otherwise they are ignored.
  std::optional<AdPosition> anchored_;
  int x_ = 0, y_ = 0;
  std::atomic<bool> showing_{false}, loaded_{false}, destroyed_{false};
  mutable std::mutex mutex_;
  BannerEvents events_;
};

// The game draws this ad itself from content(), so the network keeps no view for it, and clicks
// are counted only when the game reports them through recordClick().
class Native : public NativeAd {
 public:
  Native(std::weak_ptr<SandboxAdNetwork> net, uint64_t id, std::string unitId, NativeAdContent content)
      : net_(std::move(net)), id_(id), unitId_(std::move(unitId)), content_(std::move(content)) {}

  const std::string& unitId() const override { return unitId_; }
  const NativeAdContent& content() const override { return content_; }
  void setPaidHandler(std::function<void(const AdValue&)> paid) override {
    std::lock_guard lock(mutex_);
    paid_ = std::move(paid);
  }
  void recordClick() override {
    auto n = net_.lock();
    if (!n || destroyed_ || n->refuse("NativeAd::recordClick")) return;
    ++n->count(AdFormat::Native, unitId_).clicks;
  }
  void destroy() override {
    auto n = net_.lock();
    if (n && n->refuse("NativeAd::destroy")) return;
    if (destroyed_.exchange(true)) return;
    // The paid event is queued under this id, so destroying the ad before that event is due means
    // it is neither delivered nor counted.
    if (n) n->dropPending(id_);
    std::lock_guard lock(mutex_);
    paid_ = {};
  }

  bool destroyed() const { return destroyed_; }
  std::function<void(const AdValue&)> paidHandler() const {
    std::lock_guard lock(mutex_);
    return paid_;
  }

 private:
  std::weak_ptr<SandboxAdNetwork> net_;
  uint64_t id_;
  std::string unitId_;
  NativeAdContent content_;
  std::atomic<bool> destroyed_{false};
  mutable std::mutex mutex_;
  std::function<void(const AdValue&)> paid_;
};

}  // namespace sandbox_detail

using sandbox_detail::Banner;
using sandbox_detail::FullScreen;
using sandbox_detail::Native;

namespace {

// Seconds of tolerance for rounding when due times are compared with the clock. An entry due at
// 0.1 + 0.2, which is slightly above 0.3 in floating point, is still delivered at 0.3 instead of a
// frame late.
constexpr double kDueSlack = 1e-9;

bool isFullScreen(AdFormat f) {
  return f == AdFormat::Interstitial || f == AdFormat::Rewarded || f == AdFormat::AppOpen;
}
bool isBanner(AdFormat f) { return f == AdFormat::Banner || f == AdFormat::Mrec; }

AdError invalidFormat(AdFormat f, const char* call) {
  return {sandbox_error::kInvalidRequest, std::string(call) + " does not serve the " + adFormatName(f) + " format"};
}

}  // namespace

// Totals for a whole format are built with this, so a counter added to the struct must be added
// here as well or it will be missing from them.
SandboxAdCounts& SandboxAdCounts::operator+=(const SandboxAdCounts& o) {
  loadsAsked += o.loadsAsked;
  loadsFilled += o.loadsFilled;
  loadsFailed += o.loadsFailed;
  shows += o.shows;
  showFailures += o.showFailures;
  rewards += o.rewards;
  closes += o.closes;
  clicks += o.clicks;
  paidEvents += o.paidEvents;
  paidMicros += o.paidMicros;
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Set-up

std::shared_ptr<SandboxAdNetwork> SandboxAdNetwork::Install(World& world, SandboxAdConfig config, uint64_t seed) {
  auto net = std::make_shared<SandboxAdNetwork>(Key{}, world, std::move(config), seed);
  auto* driver = world.system<sandbox_detail::Driver>();
  if (!driver) driver = &world.addSystem<sandbox_detail::Driver>();
  // Done while the old network still has its world, so its views leave the screen. The world keeps
  // a single driver, which is then pointed at the new network.
  if (driver->network) driver->network->retire();
  driver->network = net;
  world.resources().add<AdNetwork>(kAdNetworkPath, net);
  world.resources().add<SandboxAdNetwork>(kSandboxAdNetworkPath, net);
  return net;
}

std::shared_ptr<SandboxAdNetwork> SandboxAdNetwork::Of(World& world) {
  return world.resources().get<SandboxAdNetwork>(kSandboxAdNetworkPath);
}

// The thread count is read from the member config_, as the parameter has been moved from by then.
// That works only while config_ is declared before threads_ in the class, since members are
// initialised in declaration order.
SandboxAdNetwork::SandboxAdNetwork(Key, World& world, SandboxAdConfig config, uint64_t seed)
    : world_(&world),
      config_(std::move(config)),
      seed_(seed),
      random_(seed),
      threads_(std::make_unique<SdkThreads>(config_.threads)) {}

// Only joins the threads: the world may be gone by now.
SandboxAdNetwork::~SandboxAdNetwork() = default;

// Leaves the views alone, since the world that owns them is going away. With world_ null, refuse()
// turns later requests down.
void SandboxAdNetwork::detachWorld() {
  world_ = nullptr;
  presented_.reset();
  banners_.clear();
  pending_.clear();
}

// Unlike detachWorld(), the world lives on here, so the views must be destroyed or they would stay
// on screen with no owner. Queued answers are discarded, so loads still waiting do not call back.
// The counts stay readable.
void SandboxAdNetwork::retire() {
  if (!world_) return;
  if (presented_ && presented_->view.root) world_->destroy(*presented_->view.root);
  presented_.reset();
  for (BannerSlot& s : banners_)
    if (s.view) world_->destroy(*s.view);
  banners_.clear();
  pending_.clear();
  retired_ = true;
}

double SandboxAdNetwork::now() const { return world_ ? world_->time().unscaledSinceStart() : 0.0; }

// True means the caller must return without doing anything. An SDK thread gets a logged error; a
// network that is retired or without its world refuses silently. The thread test comes first, so a
// wrong-thread call is logged even then.
bool SandboxAdNetwork::refuse(const char* call) const {
  if (threads_->onWorker()) {
    logError(std::string("sandbox ads: ") + call +
             " was called on an SDK thread; calls on the ad network belong on the main thread");
    return true;
  }
  return !world_ || retired_;
}

// Maps 32 random bits to [0, 1): 2147483648 gives 0.5, and the largest value stays just under 1.
// So "draw() < p" never holds for p = 0 and holds every time for p = 1.
double SandboxAdNetwork::draw() { return static_cast<double>(random_.nextU32()) * (1.0 / 4294967296.0); }

// ---------------------------------------------------------------------------------------------
// Scheduling and delivery

void SandboxAdNetwork::schedule(double due, uint64_t owner, Prepare prepare) {
  pending_.push_back({due, nextSeq_++, owner, std::move(prepare)});
}

void SandboxAdNetwork::dropPending(uint64_t owner) {
  std::erase_if(pending_, [owner](const Pending& p) { return p.owner == owner; });
}

// Takes the due entries off the queue, sorts them by time and then by queueing order, and prepares
// them on the calling thread. What prepare() returns goes to the SDK threads in turn; an empty
// result takes no turn. With 3 threads, delivery numbers 3, 4 and 5 go to threads 0, 1 and 2.
void SandboxAdNetwork::deliverDue() {
  const double t = now() + kDueSlack;
  auto split = std::stable_partition(pending_.begin(), pending_.end(), [t](const Pending& p) { return p.due > t; });
  if (split == pending_.end()) return;
  std::vector<Pending> due(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
  // The queue must be settled before anything is prepared, because prepare() may call schedule()
  // or dropPending(). Entries queued meanwhile wait for the next frame start. Entries already
  // taken out can no longer be dropped, which is why they check again that their ad is alive.
  pending_.erase(split, pending_.end());
  std::sort(due.begin(), due.end(),
            [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  const int n = threads_->size();
  // In ordered mode an entry is prepared and handed over before the next one is prepared.
  // Otherwise the whole batch is prepared first, so the state changes of later entries precede the
  // hand-over of earlier callbacks.
  if (config_.ordered) {
    for (Pending& p : due) {
      Delivery d = p.prepare();
      if (d) threads_->runOne(static_cast<int>(deliveries_++ % static_cast<uint64_t>(n)), std::move(d));
    }
    return;
  }
  std::vector<std::vector<SdkThreads::Task>> lists(static_cast<size_t>(n));
  for (Pending& p : due)
    if (Delivery d = p.prepare()) lists[deliveries_++ % static_cast<uint64_t>(n)].push_back(std::move(d));
  threads_->run(lists);
}

void SandboxAdNetwork::frameStart() {
  if (!world_ || retired_) return;
  // Deliveries come first, so a banner that has just loaded or an ad that has just closed is
  // reflected on screen in this same frame.
  deliverDue();
  updatePresentedView();
  syncBanners();
}

// ---------------------------------------------------------------------------------------------
// Start-up, device metrics, app state

void SandboxAdNetwork::initialize(std::function<void()> done) {
  if (refuse("initialize")) return;
  if (initialized_) {
    schedule(now(), 0, [done = std::move(done)]() -> Delivery { return done; });
    return;
  }
  // The first call fixes the time, and calls made while waiting share it: with initSeconds 0.5,
  // calls at 2.0 and 2.3 are both answered at 2.5. Calls after that are answered at the next frame
  // start.
  if (!initDue_) initDue_ = now() + config_.initSeconds;
  schedule(*initDue_, 0, [this, done = std::move(done)]() -> Delivery {
    initialized_ = true;
    return done;
  });
}

// Pixels per point. A positive configured scale wins; otherwise the screen is taken as 360 points
// wide, so 1080 pixels give 3. An unknown width gives 1, which keeps the division in
// deviceSafeWidth() valid.
float SandboxAdNetwork::deviceScale() const {
  if (config_.scale > 0) return static_cast<float>(config_.scale);
  const int w = world_ ? world_->device().screenWidth : 0;
  return w > 0 ? static_cast<float>(w) / 360.0f : 1.0f;
}

// In points: a safe area 1080 pixels wide at scale 3 gives 360. An empty safe area falls back to
// the full screen width.
float SandboxAdNetwork::deviceSafeWidth() const {
  if (config_.safeWidth > 0) return static_cast<float>(config_.safeWidth);
  if (!world_) return 0;
  const Device& d = world_->device();
  const float px = d.safeArea.width > 0 ? d.safeArea.width : static_cast<float>(d.screenWidth);
  return px / deviceScale();
}

AdSize SandboxAdNetwork::adaptiveSize() const { return {static_cast<int>(std::floor(deviceSafeWidth())), 50, true}; }

// The returned handle is the subscription. The network holds only a weak reference to the
// listener, so the caller must keep the handle, and letting go of it ends the calls.
std::shared_ptr<void> SandboxAdNetwork::onAppStateChanged(std::function<void(AppState)> listener) {
  auto entry = std::make_shared<Listener>(Listener{std::move(listener)});
  listeners_.push_back(entry);
  return entry;
}

void SandboxAdNetwork::appPaused(bool paused) {
  if (!world_ || retired_) return;
  const AppState state = paused ? AppState::Background : AppState::Foreground;
  // Listeners are gathered when the entry is prepared, not when the pause arrives. The callbacks
  // are copied, so the SDK thread does not touch listeners_, which the main thread may be
  // changing. A pause and a resume with no frame between them are prepared in that order at the
  // next frame start.
  schedule(now(), 0, [this, state]() -> Delivery {
    std::vector<std::function<void(AppState)>> calls;
    std::erase_if(listeners_, [](const std::weak_ptr<Listener>& l) { return l.expired(); });
    for (auto& weak : listeners_)
      if (auto l = weak.lock(); l && l->call) calls.push_back(l->call);
    if (calls.empty()) return {};
    return [calls = std::move(calls), state] {
      for (auto& call : calls) call(state);
    };
  });
}

// ---------------------------------------------------------------------------------------------
// Full-screen ads

void SandboxAdNetwork::loadFullScreen(AdFormat format, const std::string& unitId, FullScreenLoadCallback done) {
  if (refuse("loadFullScreen")) return;
  ++count(format, unitId).loadsAsked;
  const SandboxFormatConfig cfg = config_.resolve(format, unitId);
  const bool fills = !config_.noAds && draw() < cfg.fill;
  std::optional<AdError> error;
  if (!isFullScreen(format))
    error = invalidFormat(format, "loadFullScreen");
  else if (!fills)
    error = AdError{sandbox_error::kNoFill, config_.noAds ? "No fill (ads are off)" : "No fill"};
  schedule(now() + cfg.loadSeconds, 0,
           [this, format, unitId, cfg, error, done = std::move(done)]() mutable -> Delivery {
             SandboxAdCounts& c = count(format, unitId);
             if (error) {
               ++c.loadsFailed;
               return [done = std::move(done), e = *error] {
                 if (done) done(nullptr, e);
               };
             }
             ++c.loadsFilled;
             // Created when the answer is due, so expiry is measured from the load's completion
             // and not from the request.
             auto ad = std::make_shared<FullScreen>(weak_from_this(), nextId_++, format, unitId, cfg, now());
             return [done = std::move(done), ad = std::move(ad)] {
               if (done) done(ad, std::nullopt);
             };
           });
}

// Failures arrive as events at the next frame start, not during show(). The ad is held weakly: if
// the game drops or destroys it before then, the failure is still counted but no handler is
// called.
void SandboxAdNetwork::failShow(const std::shared_ptr<FullScreen>& ad, AdError error) {
  ++count(ad->format(), ad->unitId()).showFailures;
  std::weak_ptr<FullScreen> weak = ad;
  schedule(now(), ad->id(), [weak, error]() -> Delivery {
    auto a = weak.lock();
    if (!a || a->destroyed()) return {};
    auto call = a->events().failedToShow;
    if (!call) return {};
    return [call, error] { call(error); };
  });
}

void SandboxAdNetwork::show(const std::shared_ptr<FullScreen>& ad, std::function<void()> onReward) {
  // Spending comes before the other checks, so a failed attempt uses the ad up too. An ad refused
  // because another one is showing reports kAlreadyUsed on the next try.
  if (ad->spend()) return failShow(ad, {sandbox_error::kAlreadyUsed, "The ad was already shown"});
  const double t = now();
  if (ad->expired(t)) return failShow(ad, {sandbox_error::kExpired, "The ad has expired"});
  if (presented_) return failShow(ad, {sandbox_error::kAnotherAdShowing, "Another full-screen ad is showing"});
  const SandboxFormatConfig& cfg = ad->config();
  if (draw() < cfg.showFailure) return failShow(ad, {sandbox_error::kShowFailed, "The test ad failed to show"});

  const AdFormat format = ad->format();
  ++count(format, ad->unitId()).shows;
  ad->setReward(std::move(onReward));
  std::weak_ptr<SandboxAdNetwork> self = weak_from_this();
  // The view's close callback holds the network weakly, because the view belongs to the world and
  // may be clicked after the network has gone.
  presented_ = Presented{ad, t, false, false, sandbox_view::buildFullScreen(*world_, format, ad->unitId(), [self] {
                           if (auto n = self.lock()) n->closePresented();
                         })};

  const uint64_t id = ad->id();
  std::weak_ptr<FullScreen> weak = ad;
  auto live = [weak]() -> std::shared_ptr<FullScreen> {
    auto a = weak.lock();
    return a && !a->destroyed() ? a : nullptr;
  };
  // Opened and paid share one due time and rely on queueing order to be prepared in that sequence.
  schedule(t, id, [live]() -> Delivery {
    auto a = live();
    return a ? a->events().opened : Delivery{};
  });
  schedule(t, id, [this, live]() -> Delivery {
    auto a = live();
    if (!a) return {};
    SandboxAdCounts& c = count(a->format(), a->unitId());
    // Revenue is counted even when the game has set no paid handler.
    ++c.paidEvents;
    c.paidMicros += a->config().paidMicros;
    auto call = a->events().paid;
    if (!call) return {};
    return [call, value = AdValue{a->config().paidMicros, a->config().currency}] { call(value); };
  });
  // Guards entries already taken off the queue when the ad closes: closing can only drop those
  // still queued, so the rest must see for themselves that this ad is no longer up.
  auto isUp = [this](const std::shared_ptr<FullScreen>& a) { return a && presented_ && presented_->ad == a; };
  auto closeBySandbox = [this, live, isUp]() -> Delivery {
    auto a = live();
    if (!isUp(a)) return {};
    closeNow();
    return a->events().closed;
  };
  const double countdown = cfg.countdownSeconds;
  // Imitates a viewer leaving before the reward: with a 10 second countdown the ad closes at 5.
  // The entry that grants the reward is not queued at all in this case.
  if (format == AdFormat::Rewarded && cfg.closeEarly) {
    schedule(t + countdown * 0.5, id, closeBySandbox);
  } else {
    schedule(t + countdown, id, [this, live, isUp]() -> Delivery {
      auto a = live();
      if (!isUp(a)) return {};
      presented_->countdownDone = true;
      if (a->format() != AdFormat::Rewarded) return {};
      presented_->rewardEarned = true;
      ++count(a->format(), a->unitId()).rewards;
      return a->reward();
    });
    // Queued after the countdown entry with the same due time, so the reward is granted first. The
    // other way round, the close would clear presented_ and the reward entry would find nothing on
    // screen.
    if (cfg.autoClose) schedule(t + countdown, id, closeBySandbox);
  }
  updatePresentedView();
}

void SandboxAdNetwork::closeNow() {
  if (!presented_) return;
  // A copy of the pointer, since resetting presented_ may release the last other reference while
  // the ad is still needed for its count and id.
  const std::shared_ptr<FullScreen> ad = presented_->ad;
  if (world_ && presented_->view.root) world_->destroy(*presented_->view.root);
  presented_.reset();
  ++count(ad->format(), ad->unitId()).closes;
  // What was still to come (the reward, a timed close) goes with the ad.
  dropPending(ad->id());
}

// A rewarded ad can be closed from the start, at the price of the reward; other formats must
// finish their countdown first. Returns false when nothing was closed.
bool SandboxAdNetwork::closePresented() {
  if (refuse("closePresented") || !presented_) return false;
  const bool closable = presented_->ad->format() == AdFormat::Rewarded || presented_->countdownDone;
  if (!closable) return false;
  std::weak_ptr<FullScreen> weak = presented_->ad;
  const uint64_t id = presented_->ad->id();
  // Must run before the closed event is queued: it drops everything queued under this ad's id and
  // would take that event with it.
  closeNow();
  schedule(now(), id, [weak]() -> Delivery {
    auto a = weak.lock();
    return a && !a->destroyed() ? a->events().closed : Delivery{};
  });
  return true;
}

// Takes the ad off screen without a closed event and without adding to closes, unlike closeNow().
void SandboxAdNetwork::destroyFullScreen(FullScreen& ad) {
  dropPending(ad.id());
  if (presented_ && presented_->ad.get() == &ad) {
    if (world_ && presented_->view.root) world_->destroy(*presented_->view.root);
    presented_.reset();
  }
}

std::optional<SandboxPresentedAd> SandboxAdNetwork::presented() const {
  if (!presented_) return std::nullopt;
  const FullScreen& ad = *presented_->ad;
  SandboxPresentedAd p;
  p.format = ad.format();
  p.unitId = ad.unitId();
  // Shown at 10 with a 5 second countdown, the ad has 3 seconds left at 12. The clamp keeps it at
  // 0 once the countdown is over.
  p.secondsLeft = std::max(0.0, presented_->shownAt + ad.config().countdownSeconds - now());
  p.closable = ad.format() == AdFormat::Rewarded || presented_->countdownDone;
  p.rewardEarned = presented_->rewardEarned;
  return p;
}

void SandboxAdNetwork::updatePresentedView() {
  if (!presented_) return;
  const auto p = presented();
  sandbox_view::FullScreenState s;
  s.format = p->format;
  s.secondsLeft = p->secondsLeft;
  s.countdownSeconds = presented_->ad->config().countdownSeconds;
  s.countdownDone = presented_->countdownDone;
  s.rewardEarned = p->rewardEarned;
  s.closable = p->closable;
  s.autoClose = presented_->ad->config().autoClose;
  sandbox_view::updateFullScreen(presented_->view, s);
}

// ---------------------------------------------------------------------------------------------
// Banners

std::shared_ptr<BannerView> SandboxAdNetwork::createBanner(AdFormat format, const std::string& unitId, AdSize size,
                                                           AdPosition position) {
  return makeBanner(format, unitId, size, position, 0, 0);
}

std::shared_ptr<BannerView> SandboxAdNetwork::createBanner(AdFormat format, const std::string& unitId, AdSize size,
                                                           int x, int y) {
  return makeBanner(format, unitId, size, std::nullopt, x, y);
}

std::shared_ptr<BannerView> SandboxAdNetwork::makeBanner(AdFormat format, const std::string& unitId, AdSize size,
                                                         std::optional<AdPosition> anchored, int x, int y) {
  // Asks refuse() only for its log message. On the main thread a banner is returned even without a
  // world, so the caller gets a usable object whose load() and show() then do nothing.
  if (threads_->onWorker()) {
    refuse("createBanner");
    return nullptr;
  }
  AdSize points = size;
  // An adaptive size keeps a positive requested width and otherwise takes the safe width rounded
  // down, so 411.4 points give 411x50. Fixed sizes are used as given.
  if (size.adaptive) {
    points.width = size.width > 0 ? size.width : static_cast<int>(std::floor(deviceSafeWidth()));
    points.height = format == AdFormat::Mrec ? 250 : 50;
  }
  auto banner =
      std::make_shared<Banner>(weak_from_this(), nextId_++, format, unitId, points, deviceScale(), anchored, x, y);
  banners_.push_back({banner, banner->id(), {}});
  return banner;
}

// Every call queues its own answer, and every filled load pays, whether or not the banner is
// showing. A failed reload leaves loaded_ as it was, so a banner filled earlier stays visible. A
// format that is not a banner format is reported here, not at creation.
void SandboxAdNetwork::loadBanner(const std::shared_ptr<Banner>& banner) {
  const AdFormat format = banner->format();
  const std::string& unitId = banner->unitId();
  ++count(format, unitId).loadsAsked;
  const SandboxFormatConfig cfg = config_.resolve(format, unitId);
  const bool fills = !config_.noAds && draw() < cfg.fill;
  std::optional<AdError> error;
  if (!isBanner(format))
    error = invalidFormat(format, "createBanner");
  else if (!fills)
    error = AdError{sandbox_error::kNoFill, config_.noAds ? "No fill (ads are off)" : "No fill"};
  const double due = now() + cfg.loadSeconds;
  std::weak_ptr<Banner> weak = banner;
  auto live = [weak]() -> std::shared_ptr<Banner> {
    auto b = weak.lock();
    return b && !b->destroyed() ? b : nullptr;
  };
  schedule(due, banner->id(), [this, live, error]() -> Delivery {
    auto b = live();
    if (!b) return {};
    SandboxAdCounts& c = count(b->format(), b->unitId());
    if (error) {
      ++c.loadsFailed;
      auto call = b->events().failedToLoad;
      if (!call) return {};
      return [call, e = *error] { call(e); };
    }
    ++c.loadsFilled;
    b->setLoaded();
    return b->events().loaded;
  });
  if (error) return;
  schedule(due, banner->id(), [this, live, cfg]() -> Delivery {
    auto b = live();
    if (!b) return {};
    SandboxAdCounts& c = count(b->format(), b->unitId());
    ++c.paidEvents;
    c.paidMicros += cfg.paidMicros;
    auto call = b->events().paid;
    if (!call) return {};
    return [call, value = AdValue{cfg.paidMicros, cfg.currency}] { call(value); };
  });
}

// Returns the rectangle in engine pixels, whose origin is the bottom-left corner. The caller must
// have checked world_. Anchored banners are placed inside the safe area, or the whole screen when
// the safe area is empty.
Rect SandboxAdNetwork::bannerPixels(const Banner& b) const {
  const Device& d = world_->device();
  const float screenW = static_cast<float>(d.screenWidth), screenH = static_cast<float>(d.screenHeight);
  ScreenRect safe = d.safeArea;
  if (safe.width <= 0 || safe.height <= 0) safe = {0, 0, screenW, screenH};
  const float w = b.widthInPixels(), h = b.heightInPixels();
  if (!b.anchored()) {
    // Points from the screen's top-left corner; the engine's pixels count from the bottom.
    const float s = deviceScale();
    // Flips the vertical axis and steps down by the banner's height to reach its lower edge: on a
    // 2400 pixel screen at scale 3, y = 10 with a 150 pixel banner gives 2400 - 30 - 150 = 2220.
    return {static_cast<float>(b.x()) * s, screenH - static_cast<float>(b.y()) * s - h, w, h};
  }
  const float left = safe.x, right = safe.x + safe.width - w, midX = safe.x + (safe.width - w) * 0.5f;
  const float bottom = safe.y, top = safe.y + safe.height - h, midY = safe.y + (safe.height - h) * 0.5f;
  switch (*b.anchored()) {
    case AdPosition::Top:
      return {midX, top, w, h};
    case AdPosition::Bottom:
      return {midX, bottom, w, h};
    case AdPosition::TopLeft:
      return {left, top, w, h};
    case AdPosition::TopRight:
      return {right, top, w, h};
    case AdPosition::BottomLeft:
      return {left, bottom, w, h};
    case AdPosition::BottomRight:
      return {right, bottom, w, h};
    case AdPosition::Center:
      return {midX, midY, w, h};
  }
  // Reached only for a value outside the enum; such a banner goes to the bottom centre.
  return {midX, bottom, w, h};
}

// Brings one slot's view in line with its banner. The view is built on first need and placed again
// on each sync, so it follows position and screen changes without being rebuilt.
void SandboxAdNetwork::syncBanner(BannerSlot& slot) {
  auto b = slot.banner.lock();
  const bool visible = b && !b->destroyed() && b->isShowing() && b->loaded();
  if (!visible) {
    if (slot.view) world_->destroy(*slot.view);
    slot.view.reset();
    return;
  }
  if (!slot.view) {
    const AdSize& p = b->points();
    const std::string label = std::string(b->format() == AdFormat::Mrec ? "Test MREC " : "Test banner ") +
                              std::to_string(p.width) + "x" + std::to_string(p.height);
    std::weak_ptr<SandboxAdNetwork> self = weak_from_this();
    const AdFormat format = b->format();
    const std::string unitId = b->unitId();
    // The click handler carries format and unit by value, so it needs no reference to the banner.
    slot.view = sandbox_view::buildBanner(*world_, format, label, [self, format, unitId] {
      if (auto n = self.lock()) ++n->count(format, unitId).clicks;
    });
  }
  sandbox_view::placeBanner(*slot.view, bannerPixels(*b));
}

void SandboxAdNetwork::syncBanners() {
  if (!world_ || retired_) return;
  // Must come before the erase below: syncing a slot whose banner has expired destroys its view,
  // and erasing the slot first would leave that view in the world.
  for (BannerSlot& slot : banners_) syncBanner(slot);
  // A view whose last reference went is gone, as if destroyed.
  std::erase_if(banners_, [](const BannerSlot& s) { return s.banner.expired(); });
}

void SandboxAdNetwork::destroyBanner(Banner& banner) {
  dropPending(banner.id());
  for (BannerSlot& slot : banners_)
    if (slot.id == banner.id() && slot.view) {
      if (world_) world_->destroy(*slot.view);
      slot.view.reset();
    }
  std::erase_if(banners_, [&](const BannerSlot& s) { return s.id == banner.id(); });
}

// Lists banners the game has asked to show, including those not loaded yet; the last field tells
// them apart.
std::vector<SandboxBannerInfo> SandboxAdNetwork::showingBanners() const {
  std::vector<SandboxBannerInfo> out;
  if (!world_) return out;
  for (const BannerSlot& slot : banners_) {
    auto b = slot.banner.lock();
    if (!b || b->destroyed() || !b->isShowing()) continue;
    out.push_back({b->format(), b->unitId(), b->points().text(), bannerPixels(*b), b->loaded()});
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Native ads

namespace {

// A made-up picture: a diagonal blend of two colours with a lighter disc in the middle.
NativeAdPicture samplePicture(int width, int height, int seed) {
  NativeAdPicture p;
  p.width = width;
  p.height = height;
  // Negative sizes are clamped only for the buffer, which stays empty; width and height keep the
  // values passed in.
  p.rgba.resize(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4);
  // Seven colour sets, so seeds 0 and 7 look alike. At seed 0 the red base is 0.5, which blends to
  // 0.5 everywhere and rises to 0.85 inside the disc.
  const float hue = static_cast<float>(seed % 7) / 7.f;
  const float r0 = 0.5f + 0.5f * std::sin(6.2832f * hue), g0 = 0.5f + 0.5f * std::sin(6.2832f * (hue + 0.33f)),
              b0 = 0.5f + 0.5f * std::sin(6.2832f * (hue + 0.66f));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float t = (static_cast<float>(x) / std::max(1, width) + static_cast<float>(y) / std::max(1, height)) * 0.5f;
      const float dx = (static_cast<float>(x) + 0.5f) / std::max(1, width) - 0.5f;
      const float dy = (static_cast<float>(y) + 0.5f) / std::max(1, height) - 0.5f;
      // In units of the picture's own width and height, so the disc has a radius of about 0.28 of
      // each side and turns into an ellipse when the picture is not square.
      const float disc = dx * dx + dy * dy < 0.08f ? 0.35f : 0.f;
      auto channel = [&](float base) {
        return static_cast<uint8_t>(std::clamp(base * (1 - t) + (1 - base) * t + disc, 0.f, 1.f) * 255.f + 0.5f);
      };
      uint8_t* px = &p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
      px[0] = channel(r0);
      px[1] = channel(g0);
      px[2] = channel(b0);
      px[3] = 255;
    }
  return p;
}

std::string repeated(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

NativeAdContent SandboxAdNetwork::sampleNativeContent(int n) {
  static const char* const kApps[] = {"Sparkle Garden", "Puzzle Bakery", "Cosy Aquarium", "Sticker Club",
                                      "Tiny Tailor",    "Moon Farm",     "Paper Planes"};
  static const char* const kActions[] = {"Install", "Play now", "Open", "Get"};
  const size_t i = static_cast<size_t>(n - 1);
  NativeAdContent content;
  content.headline = "Test ad: " + std::string(kApps[i % 7]);
  content.body = "A made-up native ad from the desktop sandbox, number " + std::to_string(n) + ".";
  content.callToAction = kActions[i % 4];
  content.advertiser = "Sandbox advertiser";
  content.store = i % 3 == 2 ? "" : "Test store";
  content.price = i % 2 == 1 ? "" : "Free";
  // Every fourth one gives no rating, as real ones often do.
  content.starRating = i % 4 == 3 ? 0 : 3.5 + 0.5 * static_cast<double>(i % 3);
  content.icon = samplePicture(128, 128, n);
  content.adChoices = samplePicture(24, 24, 0);
  content.images.push_back(samplePicture(400, 225, n + 3));
  return content;
}

// Well-formed objects with awkward contents, for trying out the game's ad layout. The four cases
// follow k in turn, starting from 1, so k = 5 repeats the first one.
NativeAdContent SandboxAdNetwork::hostileNativeContent(int k) {
  NativeAdContent content;
  content.callToAction = "install";
  switch ((k - 1) % 4) {
    case 0:  // far too long, and all multi-byte
      // The headline comes to 300 characters, five repeated 60 times, and the pictures have
      // extreme proportions.
      content.headline = repeated("\u30b1\u30fc\u30b9\u2728\U0001F4F1", 60);
      content.body = repeated("\u00e9t\u00e9 ", 2000);
      content.advertiser = repeated("\u00df", 500);
      content.icon = samplePicture(5000, 10, k);
      content.images.push_back(samplePicture(10, 3000, k));
      break;
    case 1:  // text that looks like markup, pictures of no size
      content.headline = "<b>FREE</b> <color=#ff0000>COINS</color> [url=x]tap[/url]";
      content.body = "<size=400>BIG</size> & <i>more</i>";
      content.icon = NativeAdPicture{0, 0, {}};
      content.adChoices = NativeAdPicture{0, 0, {}};
      content.images.push_back(std::nullopt);
      break;
    case 2:  // nothing given, and a picture whose pixels do not match its size
      content.callToAction.clear();
      // 64x64 RGBA would need 16384 bytes and only 10 are given, so a reader must check the buffer
      // and not trust the size. The other picture has a negative width.
      content.icon = NativeAdPicture{64, 64, std::vector<uint8_t>(10, 255)};
      content.images.push_back(NativeAdPicture{-5, 20, {}});
      break;
    default:  // exactly 30 characters and a wide icon
      content.headline = "abcdefghijklmnopqrstuvwxyz1234";
      content.body = "A hostile ad of the desktop sandbox.";
      content.icon = samplePicture(400, 100, k);
      // Comparisons with NaN are false, so a test such as "rating <= 0" does not filter it out.
      content.starRating = std::numeric_limits<double>::quiet_NaN();
      break;
  }
  return content;
}

void SandboxAdNetwork::loadNative(const std::string& unitId, NativeLoadCallback done) {
  if (refuse("loadNative")) return;
  ++count(AdFormat::Native, unitId).loadsAsked;
  const SandboxFormatConfig cfg = config_.resolve(AdFormat::Native, unitId);
  const bool fills = !config_.noAds && draw() < cfg.fill;
  // Drawn only when asked for, so runs without hostile ads keep their sequence.
  const bool hostile = fills && config_.hostileNatives > 0 && draw() < config_.hostileNatives;
  schedule(now() + cfg.loadSeconds, 0,
           [this, unitId, cfg, fills, hostile, done = std::move(done)]() mutable -> Delivery {
             SandboxAdCounts& c = count(AdFormat::Native, unitId);
             if (!fills) {
               ++c.loadsFailed;
               return [done = std::move(done),
                       e = AdError{sandbox_error::kNoFill, config_.noAds ? "No fill (ads are off)" : "No fill"}] {
                 if (done) done(nullptr, e);
               };
             }
             ++c.loadsFilled;
             // Advances for hostile ads too: if the second load is hostile, the third still gets
             // sample number 3.
             const int n = ++nativeLoads_;
             NativeAdContent content = hostile ? hostileNativeContent(++hostileNativeLoads_) : sampleNativeContent(n);
             const uint64_t id = nextId_++;
             auto ad = std::make_shared<Native>(weak_from_this(), id, unitId, std::move(content));
             std::weak_ptr<Native> weak = ad;
             // The paid event follows the load, so a handler set inside the load callback hears it.
             schedule(now(), id, [this, weak, unitId, cfg]() -> Delivery {
               auto a = weak.lock();
               if (!a || a->destroyed()) return {};
               SandboxAdCounts& pc = count(AdFormat::Native, unitId);
               ++pc.paidEvents;
               pc.paidMicros += cfg.paidMicros;
               auto call = a->paidHandler();
               if (!call) return {};
               return [call, value = AdValue{cfg.paidMicros, cfg.currency}] { call(value); };
             });
             return [done = std::move(done), ad = std::move(ad)] {
               if (done) done(ad, std::nullopt);
             };
           });
}

// ---------------------------------------------------------------------------------------------
// Counts

SandboxAdCounts SandboxAdNetwork::counts(AdFormat format, const std::string& unitId) const {
  auto it = counts_.find({format, unitId});
  return it == counts_.end() ? SandboxAdCounts{} : it->second;
}

SandboxAdCounts SandboxAdNetwork::counts(AdFormat format) const {
  SandboxAdCounts sum;
  for (const auto& [key, c] : counts_)
    if (key.first == format) sum += c;
  return sum;
}

}  // namespace eng
