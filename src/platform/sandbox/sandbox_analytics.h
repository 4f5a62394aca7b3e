#pragma once
// The desktop stand-in for a phone analytics SDK: every event goes, as one line, into
// <data folder>/analytics.jsonl (jsonl_file.h: crash-safe appends, rotation to
// analytics.1.jsonl past maxBytes), and tests read what was logged with events().
//
// Line format, fields in this order:
//   {"time":"2026-12-25T22:30:00.123Z","name":"day_all_start",
//    "params":[{"name":"day_number","type":"int","value":1},
//              {"name":"deviceUniqueIdentifier","type":"string","value":"desktop"}]}
// "type" is "string", "int" or "double"; "time" is the UTC wall clock. Texts are escaped as
// JSON; bytes that are not UTF-8 become U+FFFD. A double that is not finite is written as null.
//
// Threads. logEvent writes synchronously under a lock; it is meant for the main thread, and a
// call from another thread (an ad SDK's callback) is safe too. Nothing of a phone SDK's queue is
// observable, so there is none.
//
// The log. Parameter values (the device id among them) never go to the log. What the phone SDK
// would drop or cut (a name that is not 1-40 letters, digits and '_' starting with a letter, a
// reserved "firebase_", "google_" or "ga_" prefix, more than 25 parameters, a text value over
// 100 characters) is warned about once per event and fault, by name only; the line is written
// as given.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/sandbox/jsonl_file.h"
#include "platform/services/analytics.h"

namespace eng {

// Where the sandbox is found as itself; kAnalyticsPath holds it as an AnalyticsService.
inline constexpr const char* kSandboxAnalyticsPath = "services/analytics/sandbox";
inline constexpr const char* kSandboxAnalyticsFileName = "analytics.jsonl";
inline constexpr const char* kSandboxAnalyticsRotatedFileName = "analytics.1.jsonl";

struct SandboxAnalyticsEvent {
  std::string time;  // as in the line
  std::string name;
  std::vector<AnalyticsParameter> parameters;
};

class SandboxAnalytics : public AnalyticsService {
  struct Key {};

 public:
  // Puts a sandbox into `world`'s resources at kAnalyticsPath (as AnalyticsService) and at
  // kSandboxAnalyticsPath (as itself). A second Install replaces the first, which closes its file
  // and takes no more events.
  static std::shared_ptr<SandboxAnalytics> Install(World& world, std::filesystem::path dataFolder,
                                                   uint64_t maxBytes = 8 << 20);
  // The sandbox in `world`, or null.
  static std::shared_ptr<SandboxAnalytics> Of(World& world);

  SandboxAnalytics(Key, std::filesystem::path dataFolder, uint64_t maxBytes);
  SandboxAnalytics(const SandboxAnalytics&) = delete;
  SandboxAnalytics& operator=(const SandboxAnalytics&) = delete;

  // AnalyticsService.
  void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

  // What was logged since Install, in order (also the events whose line could not be written).
  std::vector<SandboxAnalyticsEvent> events() const;
  // Events whose line could not be written (the folder or file could not be written).
  uint64_t droppedLines() const;
  std::filesystem::path filePath() const;
  // Tests: the clock the lines are stamped with (the system's by default).
  void setWallClock(SandboxWallClock clock);

 private:
  void retire();
  void warnOnce(const std::string& text);

  mutable std::mutex mutex_;
  JsonlFile file_;
  SandboxWallClock clock_;
  std::vector<SandboxAnalyticsEvent> events_;
  std::set<std::string> warned_;
  uint64_t dropped_ = 0;
  bool retired_ = false;
};

}  // namespace eng
