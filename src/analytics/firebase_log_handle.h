#pragma once
// The game's one door to analytics. For now every event is written to the log only, with its
// parameters; the service behind it (readiness, common parameters, the event file) comes later
// with the same calls.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace cc {

struct EventParameter {
  std::string name;
  std::variant<std::string, std::int64_t, double> value;
};

class FirebaseLogHandle {
 public:
  static void LogDayStart(int dayNumber);
  static void LogDayFinish(int dayNumber);
  static void LogPhonePopIt(int phoneID);
  static void SendLog(const std::string& logName, const std::vector<EventParameter>& parameters);
};

}  // namespace cc
