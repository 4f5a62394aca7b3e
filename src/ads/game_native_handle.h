#pragma once
// Where and when native ads and the extra MRECs appear. GameNativeHandle coordinates the run's
// native panels (admob_native_panel.h): the boot native, a default native in a fixed slot, a
// collab native that covers it for a while, and, for installs the attribution service did not
// call organic, a full-screen native after every interstitial and rewarded ad. Only one slot
// container shows at a time, the highest NativePriority queued. AdNativeGame holds a panel that
// a screen may dock into its own layout; AdmobMrectHandle loads one extra MREC and
// AdBannerFakeCollab offers a home and a game one behind a backdrop. The small helpers switch
// banners and placements as screens open and close.
#include <memory>
#include <vector>

#include "ads/admob_native_panel.h"
#include "ads/ads_setting.h"
#include "ads/ads_types.h"
#include "foundation/callback_list.h"
#include "foundation/main_thread_event.h"
#include "foundation/singleton.h"
#include "platform/core/routine.h"
#include "platform/services/ad_network.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"

namespace cc {

enum class NativePriority { Banner = 0, Collab = 1, Inter = 2 };

class GameNativeHandle : public PersistentSingleton<GameNativeHandle> {
 public:
  eng::Ref<AdmobNativePanel> nativeSplash, nativeDefault, nativeInter, nativeCollab;
  eng::Ref<eng::SceneObject> nativeSplashParent;
  // Slot containers by NativePriority: default, collab, full-screen.
  std::vector<eng::Ref<eng::SceneObject>> nativeParent;
  eng::Vec2 offsetFullAds{0, 0};
  std::vector<eng::Ref<eng::SceneObject>> splashChildSort;
  eng::Ref<eng::Image> slpashFakeCollider;
  eng::Ref<eng::Image> bgNativeSplash;
  eng::Color bgNativeColor{1, 1, 1, 1};
  eng::Ref<eng::SceneObject> callToActionBtn;
  int showNativeCollabCount = 0;
  bool collabClicked = false;
  bool isInitiated = false;
  bool saveMrectSplash = false;
  bool nativeInterInitiated = false;
  bool isLoadingNativeInter = false;
  bool isNativeImpression = false;
  bool isWaitNativeCollab = false;
  std::vector<NativePriority> nativePriorities;

  bool UseNativeBanner() const;
  // The attribution verdict says organic and the boot does not force the full set of ads.
  bool useOrganic() const;

  void _InitOnOpenSession();
  void _InitOnSplash();
  void _InitOnHome();
  void _DelayShowCollab();
  void RequestNativeSplash();
  void ShowMrectBanner();
  void HideMrectBanner();
  void ShowNativeSplash(bool show);

  void _EnqueueNative(NativePriority p);
  void _DequeueNative(NativePriority p);
  void _ExcuteShowNative();

 protected:
  void onStart() override;

 private:
  void _InitNativeInter();
  void _HandleShowNativeInter();
  void Request(AdmobNativePanel* panel);
  eng::Routine DelayCollab();
  std::vector<CallbackList::Subscription> hooks_;
};

// A native panel that a screen may dock into its own layout. One for the whole run.
class AdNativeGame : public PersistentSingleton<AdNativeGame> {
 public:
  eng::Ref<eng::SceneObject> nativeHomeParent;  // the panel's container
  eng::Ref<AdmobNativePanel> nativeHome;
  bool canShow = false;

  bool UseNativeBanner() const;
  // With a container: asks for an ad, docks the panel there and shows it; with none: takes it
  // back and hides it.
  void SetNativeHomeParent(eng::SceneObject* container);
  void ShowNativeHome(bool show);

 protected:
  void onStart() override;

 private:
  void Request();
  std::vector<CallbackList::Subscription> hooks_;
};

// One extra MREC, loaded by itself from its type's waterfall.
class AdmobMrectHandle : public eng::Component {
 public:
  MrectType mrectType = MrectType::collab_home;
  bool preload = false;
  bool adaptiveBanner = false;
  RectanglePosition mrec_pos = RectanglePosition::Bottom;
  IntVec2 mrec_offset{0, 0};
  int mrectBannerRetry = 0;
  bool showmrectBanner = false;
  std::shared_ptr<eng::BannerView> mrectBanner;
  bool isLoadBanner = false;
  SimpleCallback _onBannerShow;

  void _Init();
  void RequestAds();
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();

 protected:
  void onDestroy() override { DestroyBanner(); }

 private:
  void _HandleRequestMrectBanner(std::vector<std::string> ids, bool reset);
  void Place();
  std::string Name() const;
  std::vector<std::string> ids_;
  uint64_t generation_ = 0;
};

// The collab MREC: a home and a game one behind a backdrop, with a close button.
class AdBannerFakeCollab : public Singleton<AdBannerFakeCollab> {
 public:
  eng::Ref<AdmobMrectHandle> homeBanner, gameBanner;
  eng::Ref<eng::Button> closeBtn;
  eng::Ref<eng::SceneObject> backGround;
  bool useHome = false;
  eng::Ref<AdmobMrectHandle> currentMrect;

  bool UseMrecBanner() const;
  void _ShowBanner(bool useHome);
  void _HideBanner();

 protected:
  void onStart() override;
};

// The default MREC follows the screen it is on, named by the screen's object in lower case.
class UIMrecDefaultHelper : public eng::Component {
 protected:
  void onEnable() override;
  void onDisable() override;
};

// A screen that the collab MREC must not cover hides it when it opens.
class UIBannerCollabHelper : public eng::Component {
 protected:
  void onEnable() override {
    if (AdBannerFakeCollab* collab = AdBannerFakeCollab::Instance()) collab->_HideBanner();
  }
};

// The home scene's start of the run's native set-up.
class InitNativeHelper : public PersistentSingleton<InitNativeHelper> {
 protected:
  void onStart() override {
    if (GameNativeHandle* native = GameNativeHandle::Instance()) native->_InitOnHome();
  }
};

}  // namespace cc
