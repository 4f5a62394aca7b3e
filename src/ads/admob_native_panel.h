#pragma once
// A native ad laid out in the game's own UI: headline, body, advertiser, icon, main picture,
// call to action, ad-choices mark, store, price and stars. It walks the waterfall the handler
// gives it, reloads itself on a timer or closes itself after a while, can hold back its close
// button for some showings or count it down, and tells its owner (the placements,
// game_native_handle.h) through its hooks.
//
// Ad content is outside input. Texts are shown as plain text, invalid UTF-8 replaced, cut on
// character boundaries (never inside a multi-byte character) and upper-cased in ASCII only.
// Pictures that do not match their size are dropped; the size a picture is scaled to is capped
// at the texture limit, keeping its proportions.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_setting.h"
#include "ads/ads_types.h"
#include "foundation/callback_list.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/render/sprite.h"
#include "platform/services/ad_network.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"

namespace cc {

// Keeps its rectangle's width at its height times aspectRatio.
class AspectRatioFitter : public eng::Component {
 public:
  float aspectRatio = 1;
  void Apply();

 protected:
  void onLateFrame() override { Apply(); }
};

namespace native_text {
// `text` with every invalid UTF-8 sequence replaced by U+FFFD.
std::string Sanitized(const std::string& text);
// Characters (code points) of valid UTF-8.
size_t Length(const std::string& text);
// The first `count` characters of valid UTF-8.
std::string Prefix(const std::string& text, size_t count);
// a-z to A-Z; every other byte as it is.
std::string AsciiUpper(std::string text);
}  // namespace native_text

// The size a picture is scaled to when it is larger than `maxSize`: the height of maxSize and
// the width its proportions give, capped at the texture limit on both sides (proportions kept,
// at least 1 x 1). A picture within maxSize keeps its size.
IntVec2 NativePictureSize(int width, int height, IntVec2 maxSize);

class AdmobNativePanel : public eng::Component {
 public:
  AdmobNativeType admobNativeType = AdmobNativeType::Default;
  eng::Ref<eng::SceneObject> containter;
  eng::Ref<eng::Text> adHeadLine, advertiser, adBody;
  int adHeadLineMaxLenght = 24;
  int adBodyMaxLenght = 256;
  eng::Ref<eng::Image> adIcon;
  std::shared_ptr<eng::Sprite> adIconSprite;
  eng::Ref<AspectRatioFitter> adIconAspectRatioFitter;
  IntVec2 iconMaxSize{50, 50};
  eng::Ref<eng::Image> adChoice;
  eng::Ref<eng::Image> adImage;
  std::shared_ptr<eng::Sprite> adImageSprite;
  eng::Ref<AspectRatioFitter> adImageAspectRatioFitter;
  IntVec2 adImageMaxSize{200, 200};
  // The tap area registered as the ad's picture: an image (that catches taps) with a button.
  eng::Ref<eng::Image> adImageCollider;
  eng::Ref<eng::SceneObject> callToAction;
  eng::Ref<eng::Text> callToActionText;
  eng::Ref<eng::SceneObject> installGroup;
  eng::Ref<eng::Image> starRatingFill;
  eng::Ref<eng::Text> store, price;
  bool useCloseBtn = false;
  bool useDelayClose = false;
  eng::Ref<eng::Button> closeBtn;
  eng::Ref<eng::Text> closeTxt;
  int timeDelay = 5;
  // Played when an ad arrives while the panel is visible (the scene's show animations).
  std::vector<std::function<void()>> anim;
  bool useAutoClose = false;
  float autoClosetime = 8.6f;
  float timeReloadNative = 15;
  float originSizeW = 2500, originSizeH = 600;
  float fakeSizeW = 2500, fakeSizeH = 600;
  bool useFakeCollider = false;
  bool useScaleSize = true;
  bool isLoading = false;
  bool canShow = false;
  bool isShowing = false;
  float timeShowCount = 0;
  int nativeFullShowCount = 0;
  int _tempCount = 0;
  int currentNativeRetry = 0;

  // The owner's hooks, in the order they come in a panel's life.
  CallbackList _OnNativeLoaded;
  CallbackList _OnNativeClick;
  CallbackList _OnRequireReload;
  CallbackList _OnNativeClose;
  CallbackList _OnNativeLoadFailed;

  // The remote value of that name, or 1 without the remote-configuration component.
  int nativeFullShowTimer() const;

  // Loads an ad from `ids` (from the start when `reset`); nothing while a load is in flight.
  void _HandleRequestNativeAds(std::vector<std::string> ids, bool reset);
  void OnLoaded();
  void OnClose();
  void OnClick();
  void ShowContent(bool show);
  float GetWidthSize(float width, bool scaleSize) const;
  float GetHeightSize(float height, bool scaleSize) const;

  // The ad laid out now (null before the first).
  const std::shared_ptr<eng::NativeAd>& CurrentAd() const { return ad_; }
  // The unit ids of the last request.
  const std::vector<std::string>& AdIds() const { return ids_; }

 protected:
  void onStart() override;
  void onEnable() override;
  void onDisable() override { isShowing = false; }
  void onFrame() override;

 private:
  std::string TypeName() const;
  std::string AnalyticsName() const;
  void Load();
  void SetNativeAds(std::shared_ptr<eng::NativeAd> ad);
  // The ad's picture tapped: the network hears the click, then the panel's click step.
  void OnAdTapped();
  eng::Routine Countdown();
  void SetCloseClickable(bool clickable);

  std::vector<std::string> ids_;
  std::shared_ptr<eng::NativeAd> ad_;
  uint64_t loadGeneration_ = 0;
  eng::RoutineHandle countdown_;
};

}  // namespace cc
