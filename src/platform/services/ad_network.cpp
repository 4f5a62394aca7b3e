/*
 * Gives ad formats and sizes a short text form and looks up the ad network in a world's resources.
 */
#include "platform/services/ad_network.h"

#include "platform/core/world.h"

namespace eng {

const char* adFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::AppOpen: return "app-open";
    case AdFormat::Banner: return "banner";
    case AdFormat::Mrec: return "mrec";
    case AdFormat::Native: return "native";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "?";
}

// Banner() gives "320x50"; with adaptive set, the same numbers give "adaptive 320x50".
std::string AdSize::text() const {
  if (adaptive) return "adaptive " + std::to_string(width) + "x" + std::to_string(height);
  return std::to_string(width) + "x" + std::to_string(height);
}

std::shared_ptr<AdNetwork> AdNetwork::Of(World& world) { return world.resources().get<AdNetwork>(kAdNetworkPath); }

}  // namespace eng
