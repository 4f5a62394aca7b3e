#include "analytics/firebase_log_handle.h"

#include "platform/core/log.h"

namespace cc {
namespace {

std::string text(const EventParameter& p) {
  struct Visit {
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
    std::string operator()(double v) const { return std::to_string(v); }
  };
  return std::visit(Visit{}, p.value);
}

}  // namespace

void FirebaseLogHandle::SendLog(const std::string& logName, const std::vector<EventParameter>& parameters) {
  std::string line = "[analytics] " + logName;
  for (const EventParameter& p : parameters) line += " " + p.name + "=" + text(p);
  eng::logInfo(line);
}

void FirebaseLogHandle::LogDayStart(int dayNumber) { SendLog("day_all_start", {{"value", std::int64_t{dayNumber}}}); }
void FirebaseLogHandle::LogDayFinish(int dayNumber) { SendLog("day_all_finish", {{"value", std::int64_t{dayNumber}}}); }
void FirebaseLogHandle::LogPhonePopIt(int phoneID) { SendLog("phone_pop_it_use", {{"value", std::int64_t{phoneID}}}); }

}  // namespace cc
