#pragma once
// The game's one door to analytics: one call per kind of event, each building the event's name
// and parameters and handing it to SendLog, which adds the parameters every event carries and
// gives the event to the world's analytics service (platform/services/analytics.h).
//
// Events go out only once the service is ready (AnalyticStatus == Initialized, set by
// FirebaseHandle when the boot starts it) and the boot's consent step has ended; earlier ones are
// dropped, not queued. Each event that goes out is also written to the log with its own
// parameters ("[analytics] day_all_start day_number=1"), never with the common ones: the device
// id is personal and stays out of every log line.
//
// Every event the game sends is listed in analytics_events.h; docs/ANALYTICS.md is made from it.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "analytics/firebase_status.h"
#include "platform/services/analytics.h"

namespace cc {

using EventParameter = eng::AnalyticsParameter;

class FirebaseLogHandle {
 public:
  static inline FirebaseStatus AnalyticStatus = FirebaseStatus::Initialing;
  // Nothing is sent before the player had the consent step, whatever it decided (set by the boot).
  static inline bool consentStepEnded = false;

  static constexpr const char* TAG = "[FirebaseLogHandle] ";
  static constexpr const char* TIME_STAMP = "timeStamp";
  static constexpr const char* DEVICE_ID = "deviceUniqueIdentifier";
  static constexpr const char* NETWORK = "network";
  static constexpr const char* TYPE = "type";
  static constexpr const char* PLACEMENT = "placement";
  static constexpr const char* CURRENCY_CODE = "currency_code";
  // The service's standard name for a value.
  static constexpr const char* VALUE = "value";

  static bool isInitiated() { return AnalyticStatus == FirebaseStatus::Initialized && consentStepEnded; }
  // FirebaseHandle's switch; false while there is none.
  static bool logDebug();

  // Ads: typeAds + "_call" / "_loaded" / "_opened" / "_show_success", with the placement.
  static void OnAdsCall(const std::string& typeAds, const std::string& placement);
  static void OnAdsLoaded(const std::string& typeAds, const std::string& placement);
  static void OnAdsOpened(const std::string& typeAds, const std::string& placement);
  static void OnAdsShowSuccess(const std::string& typeAds, const std::string& placement);
  // typeAds + "_admob_revenue"; its debug line is written even before the service is ready.
  // `currenyCode`: the revenue's currency code.
  static void AdsRevenue(const std::string& typeAds, const std::string& currenyCode, double value);
  static void LogAppflyerTracker(const std::string& status);

  // A passed step, days 1 to 5 only: "day_{d}_stage_{stage}_mode{mode}" then "day_{d}_stage_{stage}".
  // `step` (the step's name) is neither sent nor logged; `timeUse` is seconds on the step.
  static void LogAllDay(int dayNumber, const std::string& stage, const std::string& step, const std::string& modeName,
                        int currentStep, int stepCount, const std::string& currentShop, float timeUse);
  static void LogDayStart(int dayNumber);
  static void LogColorId(int colorId);
  // `shop` is the shop type's name ("TableShop", "DryerShop"), `typeBuy` "coin" or "ads".
  static void LogBuyShop(const std::string& shop, const std::string& typeBuy);
  static void LogDayFinish(int dayNumber);
  static void LogPhonePopIt(int phoneID);
  // The currency events carry only their two parameters (no common ones).
  static void LogEarnCurrency(int value, const std::string& fromSource);
  static void LogUseCurrency(int value, const std::string& toDoSomething);

  // The common sender: the given parameters, then device id, time stamp and network. Dropped
  // while not ready; nothing it does reaches the caller as an exception.
  static void SendLog(const std::string& logName, const std::vector<EventParameter>& parameters);
  static std::vector<EventParameter> virtualCurrencyParameters(int value, const std::string& itemNameOrId);

  // The time bucket of a step: whole seconds / 5 + 1.
  static int TimeBucket(float seconds);
};

}  // namespace cc
