#pragma once
// What the sandbox draws for its test ads, through the engine's own UI so every back end draws
// it and the real input path reaches it.
//
// Full-screen: a root object "TestAd" kept across scene loads, its canvas above everything
// (sorting order 2000000, over the game's loading overlay): a dark backdrop over the whole
// screen that takes every press, a centred card with the title, the unit id, the countdown line
// and a progress bar, and the close button "TestAdClose" (caption "TestAdCloseCaption").
//
// Banners: a root per view ("TestBannerLayer" / "TestMrecLayer", sorting order 1999999, one
// canvas unit per pixel) holding the placement "TestBanner" / "TestMrec" at the view's pixel
// rectangle. Only the placement takes presses.
#include <functional>
#include <string>

#include "platform/core/world.h"
#include "platform/render/rect.h"
#include "platform/services/ad_network.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"

namespace eng::sandbox_view {

inline constexpr int kFullScreenOrder = 2000000;
inline constexpr int kBannerOrder = 1999999;

struct FullScreenView {
  Ref<SceneObject> root;
  Ref<Text> countdown;
  Ref<Image> progress;
  Ref<Button> close;
  Ref<SceneObject> closeFace;  // the rounded shape behind the caption, tinted by state
};

// What the view shows; refreshed every frame while the ad is up.
struct FullScreenState {
  AdFormat format = AdFormat::Interstitial;
  double secondsLeft = 0;
  double countdownSeconds = 0;
  bool countdownDone = false;
  bool rewardEarned = false;
  bool closable = false;
  bool autoClose = false;
};

// "Test interstitial", "Test rewarded ad", "Test app-open ad".
std::string fullScreenTitle(AdFormat format);
// The countdown line for a state ("Reward in 5 s", "Closes in 3 s", "Reward earned", ...).
std::string countdownLine(const FullScreenState& state);

// `onClose` is what a click on the close button does.
FullScreenView buildFullScreen(World& world, AdFormat format, const std::string& unitId, std::function<void()> onClose);
void updateFullScreen(FullScreenView& view, const FullScreenState& state);

// A banner placement (made while the view shows, destroyed when it stops); `onClick` hears
// presses on it.
Ref<SceneObject> buildBanner(World& world, AdFormat format, const std::string& label, std::function<void()> onClick);
// Places the placement at a rectangle of screen pixels (origin lower left).
void placeBanner(SceneObject& root, Rect pixels);

}  // namespace eng::sandbox_view
