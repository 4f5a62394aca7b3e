/*
 * Turns service enums into text and finds the service objects that a world holds. The Of functions
 * look in the world's resources under one fixed path per service, so whatever back end was put
 * there is what the game gets. The name functions return string literals, which last for the whole
 * run and need no freeing.
 */
#include "platform/services/ad_network.h"

#include "platform/core/world.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/consent.h"
#include "platform/services/remote_config.h"

namespace eng {

// The switch has no default case, so a compiler that warns about unhandled enumerators points here
// when a format is added. The "?" is reached only by a value outside the listed ones.
const char* adFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::AppOpen:
      return "app-open";
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Mrec:
      return "mrec";
    case AdFormat::Native:
      return "native";
  }
  return "?";
}

std::string AdSize::text() const {
  if (adaptive) return "adaptive " + std::to_string(width) + "x" + std::to_string(height);
  return std::to_string(width) + "x" + std::to_string(height);
}

std::shared_ptr<AdNetwork> AdNetwork::Of(World& world) { return world.resources().get<AdNetwork>(kAdNetworkPath); }

std::shared_ptr<RemoteConfigService> RemoteConfigService::Of(World& world) {
  return world.resources().get<RemoteConfigService>(kRemoteConfigPath);
}

std::shared_ptr<AnalyticsService> AnalyticsService::Of(World& world) {
  return world.resources().get<AnalyticsService>(kAnalyticsPath);
}

std::shared_ptr<AttributionService> AttributionService::Of(World& world) {
  return world.resources().get<AttributionService>(kAttributionPath);
}

std::shared_ptr<ConsentService> ConsentService::Of(World& world) {
  return world.resources().get<ConsentService>(kConsentPath);
}

// "Unknown" is also the answer for a number outside the enum.
const char* consentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown:
      return "Unknown";
    case ConsentStatus::NotRequired:
      return "NotRequired";
    case ConsentStatus::Required:
      return "Required";
    case ConsentStatus::Obtained:
      return "Obtained";
  }
  return "Unknown";
}

// A value outside the enum reads as "UnavailableOther", so an odd status is not reported as
// available.
const char* dependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

}  // namespace eng
