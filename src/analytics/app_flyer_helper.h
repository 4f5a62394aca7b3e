#pragma once
// Attribution: where the install came from (organic or not), and ad revenue reports. The
// service is the world's (platform/services/attribution.h).
//
// The SDK and its ad-revenue module start only once the boot's consent step has ended
// (StartSDK), with the SDK's consent data collection on; until an answer arrives the install
// counts as organic. The developer key and app id come from the settings asset
// (assets/analytics/AppFlyerSetting.json), are handed to the service and are never logged.
// The SDK's answers come on its own thread and are handled on the main thread.
#include <map>
#include <memory>
#include <string>

#include "foundation/singleton.h"
#include "platform/core/resources.h"
#include "platform/services/attribution.h"

namespace cc {

class AppFlyerHelper : public PersistentSingleton<AppFlyerHelper> {
 public:
  static constexpr const char* kSettingResource = "analytics/AppFlyerSetting";

  std::string devKey;
  std::string appID;
  std::string UWPAppID;
  std::string macOSAppID;
  bool isDebug = false;
  bool getConversionData = false;
  // The install is organic; read by the native placements.
  bool useOrganic = true;
  // A conversion answer came in this run.
  bool callbackSuccess = false;

  // The settings asset's values into this component; false (and the fields unchanged, the
  // reason logged) when it is missing or damaged.
  bool LoadSettings(const eng::Resources& resources);

  // Starts the SDK (and its ad-revenue module) once; the boot calls it after the consent step.
  void StartSDK();
  bool Started() const { return started_; }

  // Ad revenue to the attribution service, once its ad-revenue module runs; dropped before.
  static void LogAdRevenue(const std::string& monetizationNetwork, const std::string& mediationNetwork,
                           const std::string& currencyCode, double revenue);

  // The SDK's answers (main thread).
  void onConversionDataSuccess(const std::string& data);
  void onConversionDataFail(const std::string& error);
  void onAppOpenAttribution(const std::string& data);
  void onAppOpenAttributionFailure(const std::string& error);

 protected:
  void onStart() override { callbackSuccess = false; }

 private:
  bool started_ = false;
  std::shared_ptr<eng::ConversionListener> listener_;
};

}  // namespace cc
