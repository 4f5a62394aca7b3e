#pragma once
// The desktop stand-in for a phone ads SDK: an AdNetwork that behaves like one (its own threads,
// latency, no-fills, show failures, paid events), deterministic for a seed in headless runs.
// Settings: sandbox_config.h.
//
// Clock. The world's unscaled time, so an ad counts down while the game's time scale is 0 and
// headless runs move it on with simulated time.
//
// Delivery. Every answer (init done, load answers, opened / closed / failedToShow / paid /
// reward, banner loaded / failedToLoad / paid, native loaded and paid, app-state notices) is
// scheduled at a due time. At each frame start a system of the sandbox delivers everything due
// by then on the SDK threads, never on the main thread and never inside the call that asked, and
// waits until those callbacks have returned before the frame goes on: what they did is visible
// to the rest of the frame. Answers scheduled while a frame's answers are being delivered (a
// native ad's paid event after its load) wait for the next frame.
//   ordered (default): one after another in due order (ties in request order), handed round
//     the SDK threads in turn; no two callbacks run at once.
//   not ordered: all of the frame's callbacks spread over every thread at once (stress tests).
// The sandbox's own state (what is shown, the counts) changes on the main thread only.
//
// Randomness. One generator seeded at Install, drawn on the main thread at request time only
// (one draw per load, one per show that gets as far as the show-failure chance), so a seed gives
// the same run.
//
// Full-screen ads. show() presents the test ad at once (test_ad_view.h): a card over the whole
// screen that takes every press. opened and paid come with the next delivery; the countdown runs;
// a rewarded ad pays (onReward) at its end, unless closeEarly: then the sandbox closes it halfway
// through and no reward comes. The close button ("TestAdClose") of an interstitial or app-open ad
// works once the countdown is over; a rewarded ad's works at any time, and closing before the
// reward pays nothing. autoClose closes the ad at the end of its countdown. closed comes after
// the ad left the screen. A show that cannot present (shown before, expired, another ad up, the
// configured showFailure chance) answers failedToShow; either way the ad is spent. destroy()
// takes a presented ad off the screen silently and drops its pending events.
//
// Banners and MRECs. createBanner makes a hidden view; load() answers loaded (then paid) or
// failedToLoad after the latency (a failed reload keeps the ad it had). While a loaded view is
// showing its test placement is drawn at its pixel rectangle. Sizes are points times
// deviceScale(); an adaptive size is the safe width in points wide and 50 points high (250 for
// an MREC view). Anchored positions sit inside the safe area; setPosition(x, y) is in points from
// the screen's top-left corner. A view whose last reference is dropped counts as destroyed.
//
// Native ads. A load answers a NativeAd made up from its number: texts ("Test ad: ..."), an icon,
// an ad-choices mark and a main picture drawn procedurally, a rating (none for every fourth), a
// store and a price (missing for some). With hostileNatives, that share of them is hostile in
// turn: texts far too long and multi-byte, markup-like texts, pictures of extreme proportions
// (a 5000x10 icon), of no size, missing, or with pixels that do not match their size. The paid
// event follows in the next frame (to the handler set by then, from any thread).
//
// App state. The world's app pause tells the listeners Background, the resume Foreground (with
// the next delivery). setAppPauseOnBackground is accepted and changes nothing: the desktop has
// nothing to pause while an ad is up.
//
// Calls on the interface belong on the main thread. One made from an SDK thread (inside a
// callback) is refused with an error in the log, as a phone SDK would misbehave.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/rect.h"
#include "platform/sandbox/sandbox_config.h"
#include "platform/sandbox/test_ad_view.h"
#include "platform/services/ad_network.h"

namespace eng {

class SdkThreads;

// Where the sandbox is found as itself; kAdNetworkPath holds it as an AdNetwork.
inline constexpr const char* kSandboxAdNetworkPath = "services/ads/sandbox";

// Error codes of the sandbox's answers.
namespace sandbox_error {
inline constexpr int kInvalidRequest = 1;  // a format the call does not serve
inline constexpr int kNoFill = 3;          // the fill chance did not come up, or noAds
inline constexpr int kAlreadyUsed = 20;    // the ad was shown (or asked to show) before
inline constexpr int kExpired = 21;        // past its expireSeconds
inline constexpr int kAnotherAdShowing = 22;
inline constexpr int kShowFailed = 23;  // the configured showFailure chance came up
}  // namespace sandbox_error

// What happened per format and unit id. Full-screen: shows = presented; banners: shows = times
// a view went from hidden to showing; clicks = presses on a banner placement or recordClick on a
// native ad.
struct SandboxAdCounts {
  int loadsAsked = 0;
  int loadsFilled = 0;
  int loadsFailed = 0;
  int shows = 0;
  int showFailures = 0;
  int rewards = 0;
  int closes = 0;
  int clicks = 0;
  int paidEvents = 0;
  int64_t paidMicros = 0;
  SandboxAdCounts& operator+=(const SandboxAdCounts& o);
  bool operator==(const SandboxAdCounts&) const = default;
};

// The full-screen ad on screen now.
struct SandboxPresentedAd {
  AdFormat format = AdFormat::Interstitial;
  std::string unitId;
  double secondsLeft = 0;  // of its countdown
  bool closable = false;   // what the close button would do now
  bool rewardEarned = false;
};

// A banner or MREC view that is showing.
struct SandboxBannerInfo {
  AdFormat format = AdFormat::Banner;
  std::string unitId;
  std::string size;     // in points, as AdSize::text() spells it
  Rect pixels;          // screen pixels, origin lower left, y up (as Input reports positions)
  bool loaded = false;  // drawn only once loaded
};

namespace sandbox_detail {
class Driver;
class FullScreen;
class Banner;
class Native;
}  // namespace sandbox_detail

class SandboxAdNetwork : public AdNetwork, public std::enable_shared_from_this<SandboxAdNetwork> {
  struct Key {};

 public:
  // Puts a sandbox into `world`: its resources at kAdNetworkPath (as AdNetwork) and at
  // kSandboxAdNetworkPath (as itself), and the system that delivers its answers each frame. A
  // second Install replaces the first, which takes its views off the screen and answers nothing
  // more.
  static std::shared_ptr<SandboxAdNetwork> Install(World& world, SandboxAdConfig config, uint64_t seed);
  // The sandbox in `world`, or null.
  static std::shared_ptr<SandboxAdNetwork> Of(World& world);

  SandboxAdNetwork(Key, World& world, SandboxAdConfig config, uint64_t seed);
  ~SandboxAdNetwork() override;
  SandboxAdNetwork(const SandboxAdNetwork&) = delete;
  SandboxAdNetwork& operator=(const SandboxAdNetwork&) = delete;

  // AdNetwork.
  void initialize(std::function<void()> done) override;
  bool isInitialized() const override { return initialized_; }
  void setAppPauseOnBackground(bool) override {}
  void loadFullScreen(AdFormat format, const std::string& unitId, FullScreenLoadCallback done) override;
  std::shared_ptr<BannerView> createBanner(AdFormat format, const std::string& unitId, AdSize size,
                                           AdPosition position) override;
  std::shared_ptr<BannerView> createBanner(AdFormat format, const std::string& unitId, AdSize size, int x,
                                           int y) override;
  void loadNative(const std::string& unitId, NativeLoadCallback done) override;
  float deviceScale() const override;
  float deviceSafeWidth() const override;
  AdSize adaptiveSize() const override;
  [[nodiscard]] std::shared_ptr<void> onAppStateChanged(std::function<void(AppState)> listener) override;

  const SandboxAdConfig& config() const { return config_; }
  uint64_t seed() const { return seed_; }

  // Test and scripted-player hooks (main thread).
  SandboxAdCounts counts(AdFormat format, const std::string& unitId) const;
  // Summed over every unit id of the format.
  SandboxAdCounts counts(AdFormat format) const;
  std::optional<SandboxPresentedAd> presented() const;
  // What the close button does: closes the presented ad when it may close. False (and nothing
  // happens) when no ad is up or it may not close yet.
  bool closePresented();
  std::vector<SandboxBannerInfo> showingBanners() const;
  // Answers scheduled and not delivered yet.
  size_t pendingAnswers() const { return pending_.size(); }

 private:
  friend class sandbox_detail::Driver;
  friend class sandbox_detail::FullScreen;
  friend class sandbox_detail::Banner;
  friend class sandbox_detail::Native;

  // Runs on the main thread when the answer is due; returns what to call on an SDK thread
  // (nothing: no call).
  using Delivery = std::function<void()>;
  using Prepare = std::function<Delivery()>;
  struct Pending {
    double due;
    uint64_t seq;
    uint64_t owner;  // the ad it belongs to (0: none)
    Prepare prepare;
  };
  struct Presented {
    std::shared_ptr<sandbox_detail::FullScreen> ad;
    double shownAt = 0;
    bool countdownDone = false;
    bool rewardEarned = false;
    sandbox_view::FullScreenView view;
  };
  struct BannerSlot {
    std::weak_ptr<sandbox_detail::Banner> banner;
    uint64_t id = 0;
    Ref<SceneObject> view;
  };

  // The driver's calls.
  void frameStart();
  void appPaused(bool paused);
  void detachWorld();
  // Takes views off the screen and forgets every pending answer (a newer sandbox took over).
  void retire();

  double now() const;
  // True when the call must not go on: made on an SDK thread (logged), or no world / retired.
  bool refuse(const char* call) const;
  double draw();
  SandboxAdCounts& count(AdFormat format, const std::string& unitId) { return counts_[{format, unitId}]; }
  void schedule(double due, uint64_t owner, Prepare prepare);
  void dropPending(uint64_t owner);
  void deliverDue();

  void show(const std::shared_ptr<sandbox_detail::FullScreen>& ad, std::function<void()> onReward);
  void failShow(const std::shared_ptr<sandbox_detail::FullScreen>& ad, AdError error);
  // Takes the presented ad off the screen and forgets what it still had to say.
  void closeNow();
  void updatePresentedView();
  void destroyFullScreen(sandbox_detail::FullScreen& ad);

  std::shared_ptr<BannerView> makeBanner(AdFormat format, const std::string& unitId, AdSize size,
                                         std::optional<AdPosition> anchored, int x, int y);
  void loadBanner(const std::shared_ptr<sandbox_detail::Banner>& banner);
  Rect bannerPixels(const sandbox_detail::Banner& banner) const;
  void syncBanners();
  void syncBanner(BannerSlot& slot);
  void destroyBanner(sandbox_detail::Banner& banner);
  // The content of the n-th filled native ad, and of the k-th hostile one.
  static NativeAdContent sampleNativeContent(int n);
  static NativeAdContent hostileNativeContent(int k);

  World* world_;
  SandboxAdConfig config_;
  uint64_t seed_;
  Random random_;
  std::unique_ptr<SdkThreads> threads_;
  std::vector<Pending> pending_;
  uint64_t nextSeq_ = 1;
  uint64_t nextId_ = 1;
  uint64_t deliveries_ = 0;  // round-robin position for ordered delivery
  bool initialized_ = false;
  std::optional<double> initDue_;
  bool retired_ = false;
  std::map<std::pair<AdFormat, std::string>, SandboxAdCounts> counts_;
  std::optional<Presented> presented_;
  std::vector<BannerSlot> banners_;
  struct Listener {
    std::function<void(AppState)> call;
  };
  std::vector<std::weak_ptr<Listener>> listeners_;
  int nativeLoads_ = 0;
  int hostileNativeLoads_ = 0;
};

}  // namespace eng
