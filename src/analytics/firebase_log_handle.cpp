/*
 * Turns game happenings into named events and passes them to emit, which writes the log line and
 * hands the event to the world's service. Most go through SendLog, which appends the common
 * parameters; the two currency events call emit directly. The static AnalyticStatus and
 * consentStepEnded are the shared gate: while either is not set, events are dropped. Debug lines
 * are a separate channel, switched by FirebaseHandle's logDebug.
 */
#include "analytics/firebase_log_handle.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <sstream>

#include "analytics/firebase_handle.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace cc {
namespace {

// Strings are quoted so that the text "5" and the number 5 differ in the log. Doubles get six
// decimals, so 0.0123 reads 0.012300; the service still receives the full value.
std::string text(const EventParameter& p) {
  struct Visit {
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
    std::string operator()(double v) const { return std::to_string(v); }
  };
  return std::visit(Visit{}, p.value);
}

// 100-nanosecond ticks since 1970-01-01 00:00:00 UTC.
std::int64_t utcTicks() {
  // The clock's own tick length depends on the platform, so it is converted to nanoseconds first;
  // one second is then 10,000,000 ticks.
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

// The event to the world's analytics service, and its own parameters to the log.
void emit(const std::string& logName, const std::vector<EventParameter>& own, const std::vector<EventParameter>& all) {
  std::string line = "[analytics] " + logName;
  for (const EventParameter& p : own) line += " " + p.name + "=" + text(p);
  eng::logInfo(line);
  // The log line is already out by now, so it shows the event even when there is no world or
  // service to take it.
  eng::World* w = eng::World::current();
  if (!w) return;
  if (std::shared_ptr<eng::AnalyticsService> service = eng::AnalyticsService::Of(*w)) service->logEvent(logName, all);
}

void debugLine(const std::string& line) {
  if (FirebaseLogHandle::logDebug()) eng::logInfo(line);
}

void adsEvent(const std::string& typeAds, const std::string& suffix, const std::string& placement) {
  // Checked here as well as in SendLog, so that a dropped event leaves no debug line claiming it
  // went out.
  if (!FirebaseLogHandle::isInitiated()) return;
  FirebaseLogHandle::SendLog(typeAds + suffix, {{FirebaseLogHandle::PLACEMENT, placement}});
  debugLine(std::string(FirebaseLogHandle::TAG) + typeAds + suffix + " placement " + placement);
}

}  // namespace

bool FirebaseLogHandle::logDebug() {
  const FirebaseHandle* f = FirebaseHandle::Instance();
  return f && f->logDebug;
}

// The common parameters go on a copy, because emit needs the caller's own list for the log and the
// full one for the service. Building and sending both sit inside the try, so a standard exception
// from either ends as a log line instead of disturbing the game.
void FirebaseLogHandle::SendLog(const std::string& logName, const std::vector<EventParameter>& parameters) {
  try {
    std::vector<EventParameter> all = parameters;
    eng::World* w = eng::World::current();
    // Without a current world a default Device stands in, and the event is still put together.
    const eng::Device device = w ? w->device() : eng::Device{};
    all.push_back({DEVICE_ID, device.uniqueId});
    all.push_back({TIME_STAMP, utcTicks()});
    all.push_back({NETWORK, std::string(eng::reachabilityName(device.reachability))});
    if (!isInitiated()) return;
    emit(logName, parameters, all);
  } catch (const std::exception& e) {
    eng::logException(std::string("analytics event \"") + logName + "\" failed: " + e.what());
  }
}

// Shared by the earn and use events, so both carry the same two keys; the source or purpose of the
// currency travels as the placement.
std::vector<EventParameter> FirebaseLogHandle::virtualCurrencyParameters(int value, const std::string& itemNameOrId) {
  return {{VALUE, std::int64_t{value}}, {PLACEMENT, itemNameOrId}};
}

// Integer division makes buckets five seconds wide, counted from 1: 4.9 gives 1, 5 gives 2, and
// 12.7 is cut to 12 and gives 3. Zero, negative and NaN times fail the comparison and land in
// bucket 1.
int FirebaseLogHandle::TimeBucket(float seconds) {
  const int whole = seconds > 0 ? static_cast<int>(std::floor(seconds)) : 0;
  return whole / 5 + 1;
}

void FirebaseLogHandle::OnAdsCall(const std::string& t, const std::string& p) { adsEvent(t, "_call", p); }
void FirebaseLogHandle::OnAdsLoaded(const std::string& t, const std::string& p) { adsEvent(t, "_loaded", p); }
void FirebaseLogHandle::OnAdsOpened(const std::string& t, const std::string& p) { adsEvent(t, "_opened", p); }
void FirebaseLogHandle::OnAdsShowSuccess(const std::string& t, const std::string& p) {
  adsEvent(t, "_show_success", p);
}

void FirebaseLogHandle::AdsRevenue(const std::string& typeAds, const std::string& currenyCode, double value) {
  if (isInitiated()) SendLog(typeAds + "_admob_revenue", {{VALUE, value}, {CURRENCY_CODE, currenyCode}});
  // Outside the gate on purpose of the debug line, which appears with or without the event. The
  // stream shows six significant digits, so a small revenue such as 0.0000123 reads 1.23e-05
  // rather than the zeros std::to_string would leave.
  std::ostringstream shown;
  shown << value;
  debugLine(std::string(TAG) + typeAds + "_admob_revenue: " + shown.str());
}

void FirebaseLogHandle::LogAppflyerTracker(const std::string& status) {
  if (!isInitiated()) return;
  SendLog("appflyer_tracker", {{"status", status}});
  debugLine(std::string(TAG) + "appflyer_tracker status: " + status);
}

void FirebaseLogHandle::LogAllDay(int dayNumber, const std::string& stage, const std::string& /*step*/,
                                  const std::string& modeName, int currentStep, int stepCount,
                                  const std::string& currentShop, float timeUse) {
  if (!isInitiated() || dayNumber < 1 || dayNumber > 5) return;
  const std::string day = std::to_string(dayNumber);
  const int bucket = TimeBucket(timeUse);
  // For day 2, stage "a", mode "b", step 3 of 8, shop "TableShop" and 12 seconds, the first event
  // is "day_2_stage_a_modeb" with step "step_3/8/TableShop/3". The second is "day_2_stage_a" with
  // mode "b", which counts the stage across modes.
  const std::string stepText = "step_" + std::to_string(currentStep) + "/" + std::to_string(stepCount) + "/" +
                               currentShop + "/" + std::to_string(bucket);
  SendLog("day_" + day + "_stage_" + stage + "_mode" + modeName, {{"step", stepText}});
  SendLog("day_" + day + "_stage_" + stage, {{"mode", modeName}});
  debugLine("[FirebaseLog]day: " + day + " stage: " + stage + " mode: " + modeName +
            " currentStep: " + std::to_string(currentStep) + " stepCount: " + std::to_string(stepCount) +
            " currentShop: " + currentShop + " time: " + std::to_string(bucket));
}

void FirebaseLogHandle::LogDayStart(int dayNumber) {
  if (!isInitiated()) return;
  // The day travels as a parameter, not in the event's name, so the range limit of LogAllDay does
  // not apply: day 6 is sent too.
  SendLog("day_all_start", {{"day_number", std::int64_t{dayNumber}}});
  debugLine("[FirebaseLog]day_all_start : day_number: " + std::to_string(dayNumber));
}

void FirebaseLogHandle::LogColorId(int colorId) {
  if (!isInitiated()) return;
  SendLog("select_color_id", {{"color_id", std::int64_t{colorId}}});
  debugLine("[FirebaseLog]select_color_id : color_id: " + std::to_string(colorId));
}

void FirebaseLogHandle::LogBuyShop(const std::string& shop, const std::string& typeBuy) {
  if (!isInitiated()) return;
  // "TableShop" bought with "coin" is sent as "shopunlockTableShop/coin"; the debug line shows
  // only the way of buying.
  const std::string value = "shopunlock" + shop + "/" + typeBuy;
  SendLog("shop_unlockItem", {{"shopunlock", value}});
  debugLine("[FirebaseLog]shop_unlockItem: " + typeBuy);
}

void FirebaseLogHandle::LogDayFinish(int dayNumber) {
  if (!isInitiated()) return;
  SendLog("day_all_finish", {{"day_number", std::int64_t{dayNumber}}});
  debugLine("[FirebaseLog]day_all_finish : day_number: " + std::to_string(dayNumber));
}

void FirebaseLogHandle::LogPhonePopIt(int phoneID) {
  if (!isInitiated()) return;
  SendLog("phone_pop_it_use", {{TYPE, std::int64_t{phoneID}}});
  debugLine("[FirebaseLog]phone_pop_it_use : idphonepopit: " + std::to_string(phoneID));
}

void FirebaseLogHandle::LogEarnCurrency(int value, const std::string& fromSource) {
  if (!isInitiated()) return;
  const std::vector<EventParameter> p = virtualCurrencyParameters(value, fromSource);
  // The same list serves as own and full parameters, so the log shows exactly what is sent. Going
  // through SendLog would add the common ones.
  emit("currency_earn", p, p);
}

void FirebaseLogHandle::LogUseCurrency(int value, const std::string& toDoSomething) {
  if (!isInitiated()) return;
  const std::vector<EventParameter> p = virtualCurrencyParameters(value, toDoSomething);
  emit("currency_use", p, p);
}

}  // namespace cc
