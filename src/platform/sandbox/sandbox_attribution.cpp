/*
 * Plays the part of an attribution SDK: it answers with made-up conversion data after a set delay
 * and writes ad revenue reports as JSON lines. Settings are merged from JSON layers, and startSDK
 * turns them into pending answers with a due time. frameStart takes out the answers that are due,
 * prepares each one under the mutex and runs the listener's callback on the SDK thread with the
 * mutex released. initSDK must come before startSDK, and startAdRevenue before logAdRevenue, or
 * the later call has no effect beyond a log message. The developer key and app id are replaced in
 * debug messages and revenue lines.
 */
#include "platform/sandbox/sandbox_attribution.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/sandbox/frame_driver.h"
#include "platform/sandbox/sdk_threads.h"
#include "platform/storage/files.h"

namespace eng {

namespace {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// Absorbs rounding in the sum of start time and delay: an answer due at 0.30000000000000004 is
// still delivered in a frame at 0.3 instead of one frame later.
constexpr double kAttributionDueSlack = 1e-9;
constexpr int kMaxCallbackDepth = 64;
constexpr const char* kRedacted = "[redacted]";

std::string dumped(const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

struct AttributionFaults {
  std::vector<std::string> lines;
  void add(const std::string& key, const std::string& what) { lines.push_back(key + ": " + what); }
};

// Describes a rejected value for an error message. Null returns early because its type name and
// its text are the same word. Longer values are cut to 37 bytes plus three dots, so at most 40
// bytes follow the type name.
std::string attributionGot(const json& v) {
  if (v.is_null()) return "null";
  std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return std::string(v.type_name()) + " " + s;
}

// A text, or null for none.
std::optional<std::optional<std::string>> textOrNull(const json& v, const std::string& key, AttributionFaults& f) {
  // The two optional levels mean different things: an empty outer one says the value was rejected
  // and the fault noted, while an empty inner one is a valid null. Callers therefore test the
  // outer level and assign the inner one.
  if (v.is_null()) return std::optional<std::string>{};
  if (v.is_string()) return std::optional<std::string>{v.get<std::string>()};
  f.add(key, "expected a text or null, got " + attributionGot(v));
  return std::nullopt;
}

json textJson(const std::optional<std::string>& text) { return text ? json(*text) : json(nullptr); }

void replaceAll(std::string& text, const std::string& what, const char* with) {
  // An empty search text matches at every position, so the loop below would never end. This is the
  // normal case before initSDK has set the key and id.
  if (what.empty()) return;
  const size_t n = std::char_traits<char>::length(with);
  // The search goes on behind the inserted text. Starting again at the same place would loop
  // forever if the searched text occurs in the replacement, as "red" does in "[redacted]".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + n))
    text.replace(at, what.size(), with);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Settings

void SandboxAttributionSettings::Merge(const json& layer) {
  // Changes are made to a copy and taken over only if the whole layer is good, so a throw leaves
  // the settings as they were. Faults are collected first, so one error names them all. A key that
  // is absent keeps its earlier value, while null clears a text.
  AttributionFaults f;
  if (!layer.is_object()) throw SandboxConfigError("(top level): expected an object, got " + attributionGot(layer));
  SandboxAttributionSettings next = *this;
  for (auto it = layer.begin(); it != layer.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    if (k == "status") {
      if (auto t = textOrNull(v, k, f)) next.status = *t;
    } else if (k == "fail") {
      if (auto t = textOrNull(v, k, f)) next.fail = *t;
    } else if (k == "appOpen") {
      if (auto t = textOrNull(v, k, f)) next.appOpen = *t;
    } else if (k == "conversionSeconds") {
      // The order of the tests matters: get<double> throws on a value that is not a number, so
      // is_number has to be asked first. Zero is allowed and makes the answer due at once.
      if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
        f.add(k, "expected a number at least 0, got " + attributionGot(v));
      else
        next.conversionSeconds = v.get<double>();
    } else {
      f.add(k, "unknown key");
    }
  }
  if (!f.lines.empty()) {
    std::string all;
    for (const std::string& line : f.lines) all += (all.empty() ? "" : "\n") + line;
    throw SandboxConfigError(all);
  }
  *this = std::move(next);
}

// Writes the same four keys that Merge accepts, with null for an unset text, so the result can be
// merged again as a layer.
json SandboxAttributionSettings::ToJson() const {
  return json{{"status", textJson(status)},
              {"conversionSeconds", conversionSeconds},
              {"fail", textJson(fail)},
              {"appOpen", textJson(appOpen)}};
}

std::optional<SandboxAttributionSettings> LoadSandboxAttributionSettings(const std::vector<SandboxConfigFile>& files,
                                                                         std::string* error) {
  // Starts from the defaults. If merging fails, whatever was merged so far is discarded along with
  // this local object.
  SandboxAttributionSettings settings;
  if (!MergeSandboxLayers(
          files, [&settings](const json& layer) { settings.Merge(layer); }, error))
    return std::nullopt;
  return settings;
}

std::string sandboxConversionData(const SandboxAttributionSettings& settings) {
  // A configured failure has no conversion data, so the result is an empty string and not an empty
  // JSON object.
  if (settings.fail) return {};
  ordered_json data = ordered_json::object();
  // Only two status texts add fields. "Organic" gives {"af_status":"Organic","af_message":"organic
  // install","is_first_launch":true}; any other text gives just af_status and is_first_launch, and
  // no status gives is_first_launch alone.
  if (settings.status) {
    data["af_status"] = *settings.status;
    if (*settings.status == "Organic") {
      data["af_message"] = "organic install";
    } else if (*settings.status == "Non-organic") {
      data["media_source"] = "sandbox_network";
      data["campaign"] = "sandbox_campaign";
    }
  }
  data["is_first_launch"] = true;
  return dumped(data);
}

// ---------------------------------------------------------------------------------------------
// Set-up

std::shared_ptr<SandboxAttribution> SandboxAttribution::Install(World& world, SandboxAttributionSettings settings,
                                                                std::filesystem::path dataFolder, uint64_t maxBytes) {
  auto service =
      std::make_shared<SandboxAttribution>(Key{}, world, std::move(settings), std::move(dataFolder), maxBytes);
  sandbox_detail::FrameDriver<SandboxAttribution>::Attach(world, service);
  world.resources().add<AttributionService>(kAttributionPath, service);
  world.resources().add<SandboxAttribution>(kSandboxAttributionPath, service);
  return service;
}

std::shared_ptr<SandboxAttribution> SandboxAttribution::Of(World& world) {
  return world.resources().get<SandboxAttribution>(kSandboxAttributionPath);
}

// One SDK thread is enough, as answers are handed out one by one, and it is why frameStart uses
// index 0.
SandboxAttribution::SandboxAttribution(Key, World& world, SandboxAttributionSettings settings,
                                       std::filesystem::path dataFolder, uint64_t maxBytes)
    : world_(&world),
      settings_(std::move(settings)),
      threads_(std::make_unique<SdkThreads>(1)),
      file_(std::move(dataFolder) / kSandboxRevenueFileName, maxBytes),
      clock_(systemWallClock()) {}

// Joins the SDK thread; the world may be gone by now.
SandboxAttribution::~SandboxAttribution() = default;

// Revenue reports are still accepted afterwards, because logAdRevenue looks at retired_ and not at
// the world, and the file stays open until retire.
void SandboxAttribution::detachWorld() {
  std::lock_guard lock(mutex_);
  world_ = nullptr;
  pending_.clear();
}

void SandboxAttribution::retire() {
  std::lock_guard lock(mutex_);
  retired_ = true;
  pending_.clear();
  file_.close();
}

void SandboxAttribution::setWallClock(SandboxWallClock clock) {
  std::lock_guard lock(mutex_);
  clock_ = clock ? std::move(clock) : systemWallClock();
}

bool SandboxAttribution::onSdkThread() const { return threads_->onWorker(); }

// Call with mutex_ held, since detachWorld clears world_ under it.
double SandboxAttribution::now() const { return world_ ? world_->time().unscaledSinceStart() : 0.0; }

size_t SandboxAttribution::pendingAnswers() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

// Reads devKey_ and appId_ without locking, so the caller must hold mutex_. The same goes for
// debugLog, which passes its text through here.
std::string SandboxAttribution::redact(std::string text) const {
  replaceAll(text, devKey_, kRedacted);
  replaceAll(text, appId_, kRedacted);
  return text;
}

void SandboxAttribution::debugLog(const std::string& text) const {
  if (debug_) logInfo(redact("attribution: " + text));
}

// Works in two stages: due answers are moved out of pending_ under the lock, then each is prepared
// under the lock and called without it. A listener can therefore call back into the service
// without a deadlock, and what it schedules waits for a later frame.
void SandboxAttribution::frameStart() {
  std::vector<Pending> due;
  {
    std::lock_guard lock(mutex_);
    if (gone()) return;
    const double t = now() + kAttributionDueSlack;
    // Moves the answers that are not due yet to the front and the due ones to the back, so the
    // tail can be taken out and erased in one piece.
    auto split = std::stable_partition(pending_.begin(), pending_.end(), [t](const Pending& p) { return p.due > t; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
  }
  // Equal due times are settled by sequence number, which puts the conversion answer before the
  // app-open one scheduled with it.
  std::sort(due.begin(), due.end(),
            [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (Pending& p : due) {
    Delivery call;
    {
      std::lock_guard lock(mutex_);
      // Asked again for each answer, because the service may have been retired or lost its world
      // while the lock was free. The remaining answers are then dropped.
      if (gone()) return;
      call = p.prepare();
    }
    // An empty delivery means there is no listener or it has not set this callback.
    if (!call) continue;
    threads_->runOne(0, [call = std::move(call)] {
      // Exceptions are logged here so that one failing listener does not keep the following
      // answers from being delivered.
      try {
        call();
      } catch (const std::exception& e) {
        logError(std::string("sandbox attribution: a listener threw: ") + e.what());
      } catch (...) {
        logError("sandbox attribution: a listener threw");
      }
    });
  }
}

// ---------------------------------------------------------------------------------------------
// The service

void SandboxAttribution::setIsDebug(bool debug) {
  std::lock_guard lock(mutex_);
  debug_ = debug;
}

bool SandboxAttribution::isDebug() const {
  std::lock_guard lock(mutex_);
  return debug_;
}

void SandboxAttribution::enableTcfDataCollection(bool enable) {
  std::lock_guard lock(mutex_);
  tcf_ = enable;
  debugLog(std::string("consent data collection ") + (enable ? "on" : "off"));
}

bool SandboxAttribution::tcfDataCollection() const {
  std::lock_guard lock(mutex_);
  return tcf_;
}

void SandboxAttribution::initSDK(const std::string& devKey, const std::string& appId,
                                 std::shared_ptr<ConversionListener> listener) {
  std::lock_guard lock(mutex_);
  if (gone()) return;
  // Stored before any debugLog call below, so that redaction already knows the new values.
  devKey_ = devKey;
  appId_ = appId;
  listener_ = std::move(listener);
  initialized_ = true;
  if (devKey.empty()) logWarning("attribution: initSDK without a developer key");
  debugLog(std::string("initialised; conversion data ") + (listener_ ? "asked for" : "not asked for (no listener)"));
}

void SandboxAttribution::startSDK() {
  std::lock_guard lock(mutex_);
  if (gone()) return;
  if (!initialized_) {
    logError("attribution: startSDK before initSDK; the SDK does not start");
    return;
  }
  started_ = true;
  debugLog("started");
  // Conversion data is asked for at most once per service. Without a listener conversionAsked_
  // stays false, so a later initSDK with a listener followed by another startSDK can still ask.
  if (!listener_ || conversionAsked_) return;
  conversionAsked_ = true;
  // With a start at 2.0 s and conversionSeconds 1.5 the answer is due at 3.5 and goes out in the
  // first frame at or after that time.
  const double due = now() + settings_.conversionSeconds;
  // Runs under mutex_ in frameStart, so it may read members and use debugLog. It looks up
  // listener_ only now, so a listener replaced since startSDK gets the answer. The returned call
  // holds its own listener reference and data copy, because it runs without the lock.
  pending_.push_back({due, nextSeq_++, [this]() -> Delivery {
                        std::shared_ptr<ConversionListener> l = listener_;
                        if (!l) return {};
                        if (settings_.fail) {
                          debugLog("conversion data failed");
                          if (!l->onConversionDataFail) return {};
                          return [l, error = *settings_.fail] { l->onConversionDataFail(error); };
                        }
                        debugLog("conversion data sent");
                        if (!l->onConversionDataSuccess) return {};
                        return [l, data = sandboxConversionData(settings_)] { l->onConversionDataSuccess(data); };
                      }});
  // Independent of the conversion result: the app-open answer is also scheduled when a failure is
  // configured.
  if (!settings_.appOpen) return;
  pending_.push_back({due, nextSeq_++, [this]() -> Delivery {
                        std::shared_ptr<ConversionListener> l = listener_;
                        if (!l || !l->onAppOpenAttribution) return {};
                        return [l, data = *settings_.appOpen] { l->onAppOpenAttribution(data); };
                      }});
}

bool SandboxAttribution::isStarted() const {
  std::lock_guard lock(mutex_);
  return started_;
}

void SandboxAttribution::sendLog(const std::string& method, const std::map<std::string, std::string>& data) {
  std::lock_guard lock(mutex_);
  if (!debug_) return;
  ordered_json fields = ordered_json::object();
  // Built as JSON so that quotes and line breaks in the data are escaped and the message stays on
  // one log line.
  for (const auto& [k, v] : data) fields[k] = v;
  debugLog("log " + dumped(ordered_json(method)) + " " + dumped(fields));
}

// Takes the top level of a JSON object apart: texts are copied without quotes, other values keep
// their JSON spelling. {"a":"x","b":1,"c":null} gives a = x, b = 1, c = null. Malformed text or
// anything but an object gives an empty map. No lock is needed, as no member is used.
std::map<std::string, std::string> SandboxAttribution::callbackStringToDictionary(const std::string& text) const {
  std::map<std::string, std::string> out;
  try {
    // Such text is no callback of the SDK, and the JSON library recurses once per level.
    if (!jsonNestingWithin(text, kMaxCallbackDepth)) return out;
    // With exceptions off a syntax error yields a discarded value, which is not an object and so
    // fails the next test.
    const json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object()) return out;
    for (auto it = parsed.begin(); it != parsed.end(); ++it)
      out[it.key()] = it.value().is_string() ? it.value().get<std::string>()
                                             : it.value().dump(-1, ' ', false, json::error_handler_t::replace);
  } catch (const std::exception&) {
    // Drops entries copied before the exception, so the caller gets either the whole object or
    // nothing.
    out.clear();
  }
  return out;
}

void SandboxAttribution::startAdRevenue() {
  std::lock_guard lock(mutex_);
  revenueStarted_ = true;
  debugLog("ad revenue started");
}

void SandboxAttribution::logAdRevenue(const AdRevenueReport& report) {
  std::lock_guard lock(mutex_);
  if (retired_) return;
  // Reports made too early are neither kept in reports_ nor counted in dropped_; only the first
  // one is warned about.
  if (!revenueStarted_) {
    if (!warnedEarlyRevenue_) logWarning("attribution: ad revenue reported before startAdRevenue is dropped");
    warnedEarlyRevenue_ = true;
    return;
  }
  // The copy in memory keeps the report as given, while the line below holds the redacted texts.
  reports_.push_back(report);
  ordered_json extra = ordered_json::object();
  for (const auto& [k, v] : report.extra) extra[redact(k)] = redact(v);
  ordered_json line;
  line["time"] = utcMillisText(clock_());
  line["monetizationNetwork"] = redact(report.monetizationNetwork);
  line["mediationNetwork"] = redact(report.mediationNetwork);
  line["currency"] = redact(report.currencyCode);
  line["revenue"] = report.revenue;
  line["extra"] = std::move(extra);
  // A failed write only raises the count; the report stays in reports_ and is not tried again.
  if (!file_.append(dumped(line))) ++dropped_;
}

std::vector<AdRevenueReport> SandboxAttribution::revenueReports() const {
  std::lock_guard lock(mutex_);
  return reports_;
}

uint64_t SandboxAttribution::droppedLines() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

std::filesystem::path SandboxAttribution::filePath() const { return file_.path(); }

}  // namespace eng
