/*
 * Reads the attribution settings, starts the AppsFlyer service and carries data both ways.
 * LoadSettings has to run before StartSDK, which hands the keys to the service and does its work
 * once per object. Answers arrive through a listener, move to the main thread and end in the four
 * handlers, of which only the conversion success one changes state. LogAdRevenue sends the other
 * way and drops reports until the start has happened.
 */
#include "analytics/app_flyer_helper.h"

#include <nlohmann/json.hpp>

#include "analytics/firebase_log_handle.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace cc {

bool AppFlyerHelper::LoadSettings(const eng::Resources& resources) {
  std::shared_ptr<eng::TextResource> text = resources.get<eng::TextResource>(kSettingResource);
  if (!text) {
    eng::logWarning(std::string("[AppsFlyer] no settings at ") + kSettingResource + "; attribution stays off");
    return false;
  }
  // With exceptions off, bad JSON gives a discarded value instead of a throw; that is not an
  // object, so the check below catches it too.
  const nlohmann::json j = nlohmann::json::parse(text->text, nullptr, false);
  // A key that is absent or of the wrong type leaves the field at its earlier value. The contains
  // test must come first, because indexing a const JSON object with a missing key is undefined.
  auto str = [&j](const char* key, std::string& out) {
    if (j.contains(key) && j[key].is_string()) out = j[key].get<std::string>();
  };
  auto flag = [&j](const char* key, bool& out) {
    if (j.contains(key) && j[key].is_boolean()) out = j[key].get<bool>();
  };
  if (!j.is_object()) {
    eng::logError(std::string("[AppsFlyer] settings ") + kSettingResource +
                  " are not a JSON object; attribution stays off");
    return false;
  }
  str("devKey", devKey);
  str("appID", appID);
  str("UWPAppID", UWPAppID);
  str("macOSAppID", macOSAppID);
  flag("isDebug", isDebug);
  flag("getConversionData", getConversionData);
  return true;
}

void AppFlyerHelper::StartSDK() {
  if (started_) return;
  std::shared_ptr<eng::AttributionService> service = eng::AttributionService::Of(world());
  if (!service) return;
  // Set only once a service is found, so a call made without one can be repeated later.
  started_ = true;
  callbackSuccess = false;
  service->setIsDebug(isDebug);
  service->enableTcfDataCollection(true);
  if (getConversionData) {
    // The SDK answers on its thread; the answers are handled on the main thread.
    eng::Dispatcher* dispatcher = &world().dispatcher();
    eng::Ref<AppFlyerHelper> self(this);
    auto onMain = [dispatcher, self](void (AppFlyerHelper::*handle)(const std::string&)) {
      return [dispatcher, self, handle](const std::string& text) {
        // The text is copied into the posted task because the reference may not outlive the SDK's
        // call. The Ref is tested when the task runs, as the helper may be gone by then.
        dispatcher->post([self, handle, text] {
          if (self) (self.get()->*handle)(text);
        });
      };
    };
    listener_ = std::make_shared<eng::ConversionListener>();
    listener_->onConversionDataSuccess = onMain(&AppFlyerHelper::onConversionDataSuccess);
    listener_->onConversionDataFail = onMain(&AppFlyerHelper::onConversionDataFail);
    listener_->onAppOpenAttribution = onMain(&AppFlyerHelper::onAppOpenAttribution);
    listener_->onAppOpenAttributionFailure = onMain(&AppFlyerHelper::onAppOpenAttributionFailure);
  }
  // The listener is handed over here, so it has to be filled in before this call, and the service
  // is initialised before it is started.
  service->initSDK(devKey, appID, listener_);
  service->startSDK();
  service->startAdRevenue();
}

void AppFlyerHelper::LogAdRevenue(const std::string& monetizationNetwork, const std::string& mediationNetwork,
                                  const std::string& currencyCode, double revenue) {
  const AppFlyerHelper* helper = Instance();
  // Revenue reported before StartSDK has succeeded is dropped, not queued.
  if (!helper || !helper->started_) return;
  eng::World* w = eng::World::current();
  std::shared_ptr<eng::AttributionService> service = w ? eng::AttributionService::Of(*w) : nullptr;
  if (!service) return;
  eng::AdRevenueReport report;
  report.monetizationNetwork = monetizationNetwork;
  report.mediationNetwork = mediationNetwork;
  report.currencyCode = currencyCode;
  report.revenue = revenue;
  service->logAdRevenue(report);
}

void AppFlyerHelper::onConversionDataSuccess(const std::string& data) {
  std::shared_ptr<eng::AttributionService> service = eng::AttributionService::Of(world());
  if (!service) return;
  const std::map<std::string, std::string> map = service->callbackStringToDictionary(data);
  service->sendLog("OnConversionDataReceived", map);
  if (auto it = map.find("af_status"); it != map.end()) {
    // The comparison is exact and case-sensitive: "Organic" gives true, while "Non-organic" gives
    // false. An answer without af_status leaves the earlier verdict in place.
    useOrganic = it->second == "Organic";
    // Later answers can still change useOrganic, but the tracker event is not sent again once
    // callbackSuccess is set.
    if (!callbackSuccess) FirebaseLogHandle::LogAppflyerTracker(it->second);
  }
  // Set after the test above; set any earlier, it would keep even the first answer's status from
  // being logged.
  callbackSuccess = true;
}

// Only logs the error: useOrganic and callbackSuccess keep their values, so a later success is
// handled as usual.
void AppFlyerHelper::onConversionDataFail(const std::string& error) {
  if (std::shared_ptr<eng::AttributionService> service = eng::AttributionService::Of(world()))
    service->sendLog("didReceiveConversionDataWithError", {{"error", error}});
}

void AppFlyerHelper::onAppOpenAttribution(const std::string& data) {
  std::shared_ptr<eng::AttributionService> service = eng::AttributionService::Of(world());
  if (!service) return;
  // Parsed for the log only: nothing acts on a deep link's content.
  service->sendLog("onAppOpenAttribution", service->callbackStringToDictionary(data));
}

void AppFlyerHelper::onAppOpenAttributionFailure(const std::string& error) {
  if (std::shared_ptr<eng::AttributionService> service = eng::AttributionService::Of(world()))
    service->sendLog("onAppOpenAttributionFailure", {{"error", error}});
}

}  // namespace cc
