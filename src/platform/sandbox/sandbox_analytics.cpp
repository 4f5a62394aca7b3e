/*
 * Turns each analytics event into one JSON line appended to a file and keeps a copy in memory that
 * can be read back. logEvent measures names and sizes against fixed limits, but a breach only
 * leads to a warning: the event is still stored and written unchanged. One mutex guards the stored
 * events, the warnings already given, the clock and the retired flag, so calls from several
 * threads take turns. Install retires the sandbox it finds before adding the new one, and a
 * retired sandbox ignores further events.
 */
#include "platform/sandbox/sandbox_analytics.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace eng {
namespace {

using ordered_json = nlohmann::ordered_json;

// Compared with size(), so it counts bytes, while kMaxTextLength is compared with code points. The
// limits are inclusive: a name of 40 bytes passes, one of 41 is a fault.
constexpr size_t kMaxNameLength = 40;
constexpr size_t kMaxParameters = 25;
constexpr size_t kMaxTextLength = 100;

// Why the phone SDK would refuse `name` as an event or parameter name; empty when it takes it.
std::string nameFault(const std::string& name) {
  // The empty case has to come first, because a check below reads name[0].
  if (name.empty()) return "is empty";
  if (name.size() > kMaxNameLength) return "is longer than 40 characters";
  // The cast is needed because isalpha is undefined for negative values, which bytes above 0x7F
  // are where char is signed.
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return "does not start with a letter";
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
      return "holds characters other than letters, digits and '_'";
  for (const char* prefix : {"firebase_", "google_", "ga_"})
    if (name.rfind(prefix, 0) == 0) return std::string("uses the reserved prefix \"") + prefix + "\"";
  return {};
}

// A name as the log shows it: quoted and escaped.
std::string quoted(const std::string& name) {
  // With the default error handler dump would throw on a name that is not valid UTF-8.
  return ordered_json(name).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// Characters (code points) of UTF-8 text.
size_t characters(const std::string& text) {
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped, so the two bytes C3 A9 count as one
  // character.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

std::shared_ptr<SandboxAnalytics> SandboxAnalytics::Install(World& world, std::filesystem::path dataFolder,
                                                            uint64_t maxBytes) {
  if (auto old = Of(world)) old->retire();
  auto sandbox = std::make_shared<SandboxAnalytics>(Key{}, std::move(dataFolder), maxBytes);
  world.resources().add<AnalyticsService>(kAnalyticsPath, sandbox);
  world.resources().add<SandboxAnalytics>(kSandboxAnalyticsPath, sandbox);
  return sandbox;
}

std::shared_ptr<SandboxAnalytics> SandboxAnalytics::Of(World& world) {
  return world.resources().get<SandboxAnalytics>(kSandboxAnalyticsPath);
}

SandboxAnalytics::SandboxAnalytics(Key, std::filesystem::path dataFolder, uint64_t maxBytes)
    : file_(std::move(dataFolder) / kSandboxAnalyticsFileName, maxBytes), clock_(systemWallClock()) {}

void SandboxAnalytics::retire() {
  std::lock_guard lock(mutex_);
  retired_ = true;
  file_.close();
}

void SandboxAnalytics::setWallClock(SandboxWallClock clock) {
  std::lock_guard lock(mutex_);
  clock_ = clock ? std::move(clock) : systemWallClock();
}

std::filesystem::path SandboxAnalytics::filePath() const { return file_.path(); }

std::vector<SandboxAnalyticsEvent> SandboxAnalytics::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

uint64_t SandboxAnalytics::droppedLines() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

// The caller must hold mutex_, which also guards warned_. The whole text is the key, so the same
// fault in another event warns again.
void SandboxAnalytics::warnOnce(const std::string& text) {
  if (warned_.insert(text).second) logWarning("analytics: " + text);
}

void SandboxAnalytics::logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  std::lock_guard lock(mutex_);
  if (retired_) return;

  // Names only: a value may be the device id or something else the log must not hold.
  const std::string event = "event " + quoted(name);
  if (std::string fault = nameFault(name); !fault.empty()) warnOnce(event + ": the name " + fault);
  if (parameters.size() > kMaxParameters) warnOnce(event + ": more than 25 parameters");

  // Read once, so that the line and the stored event carry the same stamp.
  const std::string time = utcMillisText(clock_());
  ordered_json params = ordered_json::array();
  for (const AnalyticsParameter& p : parameters) {
    ordered_json entry;
    entry["name"] = p.name;
    if (const auto* text = std::get_if<std::string>(&p.value)) {
      entry["type"] = "string";
      entry["value"] = *text;
      if (characters(*text) > kMaxTextLength)
        warnOnce(event + ": parameter " + quoted(p.name) + " has a text value over 100 characters");
    } else if (const auto* whole = std::get_if<int64_t>(&p.value)) {
      entry["type"] = "int";
      entry["value"] = *whole;
    } else {
      entry["type"] = "double";
      entry["value"] = std::get<double>(p.value);
    }
    if (std::string fault = nameFault(p.name); !fault.empty())
      warnOnce(event + ": parameter name " + quoted(p.name) + " " + fault);
    params.push_back(std::move(entry));
  }
  ordered_json line;
  line["time"] = time;
  line["name"] = name;
  line["params"] = std::move(params);

  // Both steps happen under the lock, so events_ and the file keep the same order.
  events_.push_back({time, name, parameters});
  if (!file_.append(line.dump(-1, ' ', false, ordered_json::error_handler_t::replace))) ++dropped_;
}

}  // namespace eng
