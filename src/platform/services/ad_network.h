#pragma once
// The ad network as the game sees it: what a mobile ads SDK offers, in plain words. A back end
// (the desktop sandbox, a phone SDK binding) implements it and puts itself into the world's
// resources at kAdNetworkPath; the game finds it there.
//
// Threads: like a real SDK, an implementation may call every callback below on a thread of its
// own, never inside the call that asked. Callers take what they need to the main thread
// themselves. Every call on the interface itself is made from the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class World;

inline constexpr const char* kAdNetworkPath = "services/ads";

enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner, Mrec, Native };
const char* adFormatName(AdFormat format);

struct AdError {
  int code = 0;
  std::string message;
};

// A paid event: the value in micro-units of the currency (1,500,000 = 1.5).
struct AdValue {
  int64_t valueMicros = 0;
  std::string currencyCode = "USD";
};

enum class AppState { Foreground, Background };

// Sizes in density-independent points.
struct AdSize {
  int width = 0;
  int height = 0;
  bool adaptive = false;  // full width of the screen, height chosen by the network
  std::string text() const;
  static AdSize Banner() { return {320, 50, false}; }
  static AdSize MediumRectangle() { return {300, 250, false}; }
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// What a full-screen ad tells while it is shown. Any thread.
struct FullScreenEvents {
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void(const AdError&)> failedToShow;
  std::function<void(const AdValue&)> paid;
};

// A loaded interstitial, rewarded or app-open ad. It serves one show.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual AdFormat format() const = 0;
  virtual const std::string& unitId() const = 0;
  // Not shown yet and not expired.
  virtual bool canShow() const = 0;
  // Set before show(); replaces the earlier set.
  virtual void setEvents(FullScreenEvents events) = 0;
  // `onReward` (rewarded ads only) is called once when the viewer has earned the reward.
  virtual void show(std::function<void()> onReward = {}) = 0;
  // Forgets the ad; no event comes after this.
  virtual void destroy() = 0;
};

// Loaded: the ad, or an error (and no ad).
using FullScreenLoadCallback = std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

struct BannerEvents {
  std::function<void()> loaded;
  std::function<void(const AdError&)> failedToLoad;
  std::function<void(const AdValue&)> paid;
};

// A banner or medium rectangle on top of the game. Created hidden until shown.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual const std::string& unitId() const = 0;
  virtual void setEvents(BannerEvents events) = 0;
  virtual void load() = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual bool isShowing() const = 0;
  virtual void setPosition(AdPosition anchored) = 0;
  // The top-left corner, in points from the top-left of the screen.
  virtual void setPosition(int x, int y) = 0;
  virtual float widthInPixels() const = 0;
  virtual float heightInPixels() const = 0;
  virtual void destroy() = 0;
};

// A picture of a native ad: RGBA, 8 bits a channel, rows top to bottom. It comes from the
// network as it is: any size (also none at all, or one that does not match its pixels).
struct NativeAdPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// A loaded native ad: plain texts and pictures the game lays out itself. The texts are the
// advertiser's, in UTF-8, of any length; the game shows them as plain text.
struct NativeAdContent {
  std::string headline, body, callToAction, advertiser, store, price;
  double starRating = 0;  // 0 (or below, or not a number): none given
  std::optional<NativeAdPicture> icon;
  std::optional<NativeAdPicture> adChoices;
  // The main pictures; an entry may be missing.
  std::vector<std::optional<NativeAdPicture>> images;
};

class NativeAd {
 public:
  virtual ~NativeAd() = default;
  virtual const std::string& unitId() const = 0;
  virtual const NativeAdContent& content() const = 0;
  // Any thread.
  virtual void setPaidHandler(std::function<void(const AdValue&)> paid) = 0;
  virtual void recordClick() = 0;
  virtual void destroy() = 0;
};

using NativeLoadCallback = std::function<void(std::shared_ptr<NativeAd> ad, std::optional<AdError> error)>;

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  // The network found in the world, or null when there is none.
  static std::shared_ptr<AdNetwork> Of(World& world);

  // Starts the SDK; `done` once it is up.
  virtual void initialize(std::function<void()> done) = 0;
  virtual bool isInitialized() const = 0;
  // Phones pause the app while a full-screen ad is up.
  virtual void setAppPauseOnBackground(bool pause) = 0;

  virtual void loadFullScreen(AdFormat format, const std::string& unitId, FullScreenLoadCallback done) = 0;
  virtual std::shared_ptr<BannerView> createBanner(AdFormat format, const std::string& unitId, AdSize size,
                                                   AdPosition position) = 0;
  virtual std::shared_ptr<BannerView> createBanner(AdFormat format, const std::string& unitId, AdSize size, int x,
                                                   int y) = 0;
  virtual void loadNative(const std::string& unitId, NativeLoadCallback done) = 0;

  // Device metrics: points to pixels, and the safe width in points (0 when unknown).
  virtual float deviceScale() const = 0;
  virtual float deviceSafeWidth() const = 0;
  // The full-width adaptive size for the current orientation.
  virtual AdSize adaptiveSize() const = 0;

  // Foreground/background notices; any thread. Returns a token: the listener goes with it.
  [[nodiscard]] virtual std::shared_ptr<void> onAppStateChanged(std::function<void(AppState)> listener) = 0;
};

}  // namespace eng
