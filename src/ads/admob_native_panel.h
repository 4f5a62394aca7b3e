#pragma once
// A native ad laid out in the game's own UI. For now the panel only keeps the waterfall it was
// handed; loading and laying out the ad arrive with the native placements.
#include <string>
#include <vector>

#include "ads/ads_types.h"
#include "platform/core/object.h"

namespace cc {

class AdmobNativePanel : public eng::Component {
 public:
  AdmobNativeType admobNativeType = AdmobNativeType::Default;
  // An ad is loaded and may be shown.
  bool canShow = false;

  // Takes the unit ids to walk; `reset` restarts the waterfall.
  void _HandleRequestNativeAds(std::vector<std::string> ids, bool reset) {
    adIds_ = std::move(ids);
    if (reset) retry_ = 0;
  }
  const std::vector<std::string>& AdIds() const { return adIds_; }

 private:
  std::vector<std::string> adIds_;
  size_t retry_ = 0;
};

}  // namespace cc
