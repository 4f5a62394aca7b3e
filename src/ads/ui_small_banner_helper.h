#pragma once
// Put on a screen's object: the small banner follows the screen. With showOnEnable the banner
// shows while the screen is open and hides when it closes; without, the other way round (a
// screen the banner must not cover).
#include "ads/ads_manager.h"
#include "platform/core/object.h"

namespace cc {

class UISmallBannerHelper : public eng::Component {
 public:
  bool showOnEnable = true;

 protected:
  void onEnable() override { Apply(showOnEnable); }
  void onDisable() override { Apply(!showOnEnable); }

 private:
  static void Apply(bool show) {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    if (show)
      ads->ShowSmallBanner();
    else
      ads->HideSmallBanner();
  }
};

}  // namespace cc
