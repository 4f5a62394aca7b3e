/*
 * Plays a remote config service from settings, with latencies counted on the world's clock. Each
 * request queues a Prepare in pending_; when it is due, frameStart runs it under the lock, where
 * it changes the state, and then calls the Delivery it returns on the SDK thread with the lock
 * released. Values pass through two steps: a successful fetch copies the configured ones into
 * fetched_, and activate moves them into active_, where the typed reads look before they turn to
 * defaults_. A fetch must therefore have been answered before an activate can change what is read.
 */
#include "platform/sandbox/sandbox_remote_config.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/sandbox/frame_driver.h"
#include "platform/sandbox/sdk_threads.h"

namespace eng {

namespace {

using json = nlohmann::json;

// Keeps a rounding error from delaying an answer by a frame: 1.1 + 2.2 comes out as
// 3.3000000000000003, which a frame at 3.3 would otherwise miss.
constexpr double kConfigDueSlack = 1e-9;

// Collects faults while Merge goes on, so that one error can name them all. No lines means that
// the layer is good.
struct ConfigFaults {
  std::vector<std::string> lines;
  void add(const std::string& key, const std::string& what) { lines.push_back(key + ": " + what); }
};

std::string configShown(const json& v) {
  // The replace handler keeps dump from throwing on text that is not valid UTF-8, as this runs
  // while a fault is being reported.
  std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

std::string configGot(const json& v) {
  // Puts the type before the value, as in "number 5"; null would only say the same word twice.
  return v.is_null() ? "null" : std::string(v.type_name()) + " " + configShown(v);
}

// An empty result means that the fault is already noted, so the caller just keeps the value it
// had.
std::optional<double> seconds(const json& v, const std::string& key, ConfigFaults& f) {
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0) {
    f.add(key, "expected a number at least 0, got " + configGot(v));
    return std::nullopt;
  }
  return v.get<double>();
}

// The enum value is held as an int so that one lookup serves both DependencyStatus and
// SandboxFetchOutcome; Merge casts it back.
struct Choice {
  const char* text;
  int value;
};

// One of `choices` by its text.
std::optional<int> choice(const json& v, const std::string& key, std::initializer_list<Choice> choices,
                          ConfigFaults& f) {
  // A value that is not a text skips the search and gets the same fault as an unknown text.
  if (v.is_string())
    for (const Choice& c : choices)
      if (v.get<std::string>() == c.text) return c.value;
  std::string list;
  size_t i = 0;
  for (const Choice& c : choices) {
    // The last entry is joined by "or" and the others by commas: "available", "missing",
    // "disabled" or "other".
    list += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + std::string("\"") + c.text + "\"";
    ++i;
  }
  f.add(key, "expected " + list + ", got " + configGot(v));
  return std::nullopt;
}

// Both tables serve reading in Merge and writing in ToJson, so a name that is written can be read
// back. A new enum value needs its entry here.
constexpr std::initializer_list<Choice> kDependencyChoices = {
    {"available", static_cast<int>(DependencyStatus::Available)},
    {"missing", static_cast<int>(DependencyStatus::UnavailableMissing)},
    {"disabled", static_cast<int>(DependencyStatus::UnavailableDisabled)},
    {"other", static_cast<int>(DependencyStatus::UnavailableOther)}};
constexpr std::initializer_list<Choice> kFetchChoices = {
    {"success", static_cast<int>(SandboxFetchOutcome::Success)},
    {"throttled", static_cast<int>(SandboxFetchOutcome::Throttled)},
    {"error", static_cast<int>(SandboxFetchOutcome::Error)},
    {"timeout", static_cast<int>(SandboxFetchOutcome::Timeout)}};

const char* choiceText(std::initializer_list<Choice> choices, int value) {
  for (const Choice& c : choices)
    if (c.value == value) return c.text;
  // Stands for a value that has no entry; Merge would reject this text.
  return "?";
}

std::optional<RemoteValue> serverValue(const json& v, const std::string& key, ConfigFaults& f) {
  if (v.is_boolean()) return RemoteValue{v.get<bool>()};
  // Has to come before the integer test, which also accepts unsigned numbers. 9223372036854775808
  // is one above the largest int64_t and would not fit, so it is kept as a double.
  if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
    return RemoteValue{v.get<double>()};
  if (v.is_number_integer()) return RemoteValue{v.get<int64_t>()};
  // A number written as 1.0 stays a double here; toLong can still read it as 1.
  if (v.is_number_float()) return RemoteValue{v.get<double>()};
  if (v.is_string()) return RemoteValue{v.get<std::string>()};
  f.add(key, "expected true or false, a number or a text, got " + configGot(v));
  return std::nullopt;
}

json valueJson(const RemoteValue& v) {
  return std::visit([](const auto& x) { return json(x); }, v);
}

// --- Conversions of a stored value for the typed reads.

// from_chars takes a '-' but no '+'; a text may carry either.
const char* skipPlus(const char* begin, const char* end) {
  // The plus is skipped only when something other than a minus follows. "+5" is read as 5, while
  // "+-5" and a lone "+" keep their plus and fail in from_chars.
  return end - begin > 1 && *begin == '+' && begin[1] != '-' ? begin + 1 : begin;
}

std::optional<double> parseDouble(const std::string& text) {
  double d = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(skipPlus(text.data(), end), end, d);
  // The whole text must be used up, so "1.5s" is refused. from_chars also reads "inf" and "nan",
  // which the last test turns away.
  if (ec != std::errc() || p != end || !std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<int64_t> parseLong(const std::string& text) {
  const char* end = text.data() + text.size();
  int64_t n = 0;
  auto [p, ec] = std::from_chars(skipPlus(text.data(), end), end, n);
  // Stops at a decimal point, so the text "12.0" gives nothing although the double 12.0 converts
  // to 12. A number outside the range of int64_t sets ec.
  if (ec != std::errc() || p != end) return std::nullopt;
  return n;
}

// Only these four exact texts convert: "True" does not, and the number 1 does not although the
// text "1" does.
std::optional<bool> toBool(const RemoteValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b;
  if (const std::string* s = std::get_if<std::string>(&v)) {
    if (*s == "true" || *s == "1") return true;
    if (*s == "false" || *s == "0") return false;
  }
  return std::nullopt;
}

std::optional<double> toDouble(const RemoteValue& v) {
  if (const double* d = std::get_if<double>(&v)) return *d;
  // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992. A bool gives
  // nothing.
  if (const int64_t* n = std::get_if<int64_t>(&v)) return static_cast<double>(*n);
  if (const std::string* s = std::get_if<std::string>(&v)) return parseDouble(*s);
  return std::nullopt;
}

std::optional<int64_t> toLong(const RemoteValue& v) {
  if (const int64_t* n = std::get_if<int64_t>(&v)) return *n;
  if (const double* d = std::get_if<double>(&v)) {
    // [-2^63, 2^63): both ends are exact doubles.
    if (!std::isfinite(*d) || std::trunc(*d) != *d || *d < -9223372036854775808.0 || *d >= 9223372036854775808.0)
      return std::nullopt;
    // Exact after the tests above: 3.0 gives 3, while 3.5 was refused. The range has to be tested
    // before the cast, which is undefined for a double that does not fit.
    return static_cast<int64_t>(*d);
  }
  if (const std::string* s = std::get_if<std::string>(&v)) return parseLong(*s);
  return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Settings

void SandboxRemoteSettings::Merge(const json& layer) {
  ConfigFaults f;
  if (!layer.is_object()) throw SandboxConfigError("(top level): expected an object, got " + configGot(layer));
  // Changes go into a copy, which replaces the settings only once the whole layer has proved free
  // of faults.
  SandboxRemoteSettings next = *this;
  for (auto it = layer.begin(); it != layer.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    if (k == "values") {
      if (!v.is_object()) {
        f.add(k, "expected an object, got " + configGot(v));
        continue;
      }
      // Values merge key by key, and null removes one. Over {"a":1,"b":2}, a layer with
      // {"a":null,"b":3} leaves {"b":3}.
      for (auto e = v.begin(); e != v.end(); ++e) {
        if (e.value().is_null()) {
          next.values.erase(e.key());
        } else if (auto value = serverValue(e.value(), "values." + e.key(), f)) {
          next.values[e.key()] = *value;
        }
      }
    } else if (k == "dependencies") {
      if (auto c = choice(v, k, kDependencyChoices, f)) next.dependencies = static_cast<DependencyStatus>(*c);
    } else if (k == "fetch") {
      if (auto c = choice(v, k, kFetchChoices, f)) next.fetch = static_cast<SandboxFetchOutcome>(*c);
    } else if (k == "fetchSeconds") {
      if (auto d = seconds(v, k, f)) next.fetchSeconds = *d;
    } else if (k == "throttleSeconds") {
      if (auto d = seconds(v, k, f)) next.throttleSeconds = *d;
    } else if (k == "dependencySeconds") {
      if (auto d = seconds(v, k, f)) next.dependencySeconds = *d;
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

json SandboxRemoteSettings::ToJson() const {
  json v = json::object();
  // Merged over other settings, the result does not remove values that only they have, because an
  // absent key is not a null.
  for (const auto& [key, value] : values) v[key] = valueJson(value);
  return json{{"values", v},
              {"dependencies", choiceText(kDependencyChoices, static_cast<int>(dependencies))},
              {"fetch", choiceText(kFetchChoices, static_cast<int>(fetch))},
              {"fetchSeconds", fetchSeconds},
              {"throttleSeconds", throttleSeconds},
              {"dependencySeconds", dependencySeconds}};
}

std::optional<SandboxRemoteSettings> LoadSandboxRemoteSettings(const std::vector<SandboxConfigFile>& files,
                                                               std::string* error) {
  // Starts from the defaults and takes the layers in turn; on a failure, what was merged so far is
  // discarded.
  SandboxRemoteSettings settings;
  if (!MergeSandboxLayers(
          files, [&settings](const json& layer) { settings.Merge(layer); }, error))
    return std::nullopt;
  return settings;
}

// ---------------------------------------------------------------------------------------------
// Set-up

std::shared_ptr<SandboxRemoteConfig> SandboxRemoteConfig::Install(World& world, SandboxRemoteSettings settings) {
  auto service = std::make_shared<SandboxRemoteConfig>(Key{}, world, std::move(settings));
  // The driver and both resource entries get the same object, so the service interface and the
  // sandbox's own type share one state.
  sandbox_detail::FrameDriver<SandboxRemoteConfig>::Attach(world, service);
  world.resources().add<RemoteConfigService>(kRemoteConfigPath, service);
  world.resources().add<SandboxRemoteConfig>(kSandboxRemoteConfigPath, service);
  return service;
}

std::shared_ptr<SandboxRemoteConfig> SandboxRemoteConfig::Of(World& world) {
  return world.resources().get<SandboxRemoteConfig>(kSandboxRemoteConfigPath);
}

SandboxRemoteConfig::SandboxRemoteConfig(Key, World& world, SandboxRemoteSettings settings)
    : world_(&world),
      settings_(std::move(settings)),
      threads_(std::make_unique<SdkThreads>(1)),
      clock_(systemWallClock()) {}

// Joins the SDK thread; the world may be gone by now.
SandboxRemoteConfig::~SandboxRemoteConfig() = default;

void SandboxRemoteConfig::detachWorld() {
  std::lock_guard lock(mutex_);
  // Queued requests go without an answer, and now() gives 0 from here on.
  world_ = nullptr;
  pending_.clear();
}

void SandboxRemoteConfig::retire() {
  std::lock_guard lock(mutex_);
  // Drops the queue but keeps the values, so the typed reads still work.
  retired_ = true;
  pending_.clear();
}

void SandboxRemoteConfig::setWallClock(SandboxWallClock clock) {
  std::lock_guard lock(mutex_);
  // An empty clock brings back the system's. This clock only dates the end of throttling; due
  // times come from the world.
  clock_ = clock ? std::move(clock) : systemWallClock();
}

bool SandboxRemoteConfig::onSdkThread() const { return threads_->onWorker(); }

// Call with mutex_ held, as detachWorld may clear world_.
double SandboxRemoteConfig::now() const { return world_ ? world_->time().unscaledSinceStart() : 0.0; }

size_t SandboxRemoteConfig::pendingAnswers() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

// Takes a due time, not a delay, and does not lock: the caller already holds mutex_ and has
// checked gone().
void SandboxRemoteConfig::schedule(double due, Prepare prepare) {
  pending_.push_back({due, nextSeq_++, std::move(prepare)});
}

void SandboxRemoteConfig::frameStart() {
  std::vector<Pending> due;
  {
    std::lock_guard lock(mutex_);
    if (gone()) return;
    const double t = now() + kConfigDueSlack;
    // Moves the due answers to the back, where they can be cut off in one piece; those in front
    // keep their order.
    auto split = std::stable_partition(pending_.begin(), pending_.end(), [t](const Pending& p) { return p.due > t; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
  }
  // By due time, then by order of request. With a fetch latency of 0, a fetch and an activate
  // asked for at the same time run in that order, so the activate finds the new values.
  std::sort(due.begin(), due.end(),
            [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (Pending& p : due) {
    Delivery call;
    {
      // Locked afresh for each answer, since the lock is free during a callback and the service
      // may have been stopped meanwhile.
      std::lock_guard lock(mutex_);
      if (gone()) return;
      // Runs under the lock, so a Prepare must use the fields directly; a public method such as
      // lastFetchStatus would deadlock.
      call = p.prepare();
    }
    if (!call) continue;
    // The lock is released by now, so a callback may read values or make a new request. Such a
    // request goes into pending_ and waits for a later frame.
    threads_->runOne(0, [call = std::move(call)] {
      try {
        call();
      } catch (const std::exception& e) {
        logError(std::string("sandbox remote config: a callback threw: ") + e.what());
      } catch (...) {
        // Catches what is not a std::exception as well, so one failing callback does not keep the
        // rest from their answers.
        logError("sandbox remote config: a callback threw");
      }
    });
  }
}

// ---------------------------------------------------------------------------------------------
// The service

void SandboxRemoteConfig::checkDependencies(std::function<void(DependencyStatus)> done) {
  std::lock_guard lock(mutex_);
  if (gone()) return;
  schedule(now() + settings_.dependencySeconds,
           [status = settings_.dependencies, done = std::move(done)]() -> Delivery {
             // Without this test the wrapper would call an empty function, which throws.
             if (!done) return {};
             return [done, status] { done(status); };
           });
}

void SandboxRemoteConfig::setDefaults(const std::map<std::string, RemoteValue>& defaults) {
  std::lock_guard lock(mutex_);
  // Replaces the whole map rather than merging into it, and counts for the reads at once, without
  // an activate.
  defaults_ = defaults;
}

void SandboxRemoteConfig::fetch(double /*cacheExpirationSeconds*/, std::function<void()> done) {
  std::lock_guard lock(mutex_);
  if (gone()) return;
  // Pending shows as soon as the call returns. With the Timeout outcome it stays so, and the
  // callback does not run.
  status_ = FetchStatus::Pending;
  reason_ = FetchFailureReason::None;
  if (settings_.fetch == SandboxFetchOutcome::Timeout) return;  // the task never ends
  // Capturing this is enough, because the closure sits in the service's own queue and frameStart
  // runs it there.
  schedule(now() + settings_.fetchSeconds, [this, done = std::move(done)]() -> Delivery {
    switch (settings_.fetch) {
      case SandboxFetchOutcome::Success:
        status_ = FetchStatus::Success;
        reason_ = FetchFailureReason::None;
        throttledEnd_ = 0;
        // Only a copy set aside: the reads give the old values until activate. The failing
        // outcomes leave fetched_ alone, so values from an earlier fetch can still be activated.
        fetched_ = settings_.values;
        break;
      case SandboxFetchOutcome::Throttled: {
        status_ = FetchStatus::Failure;
        reason_ = FetchFailureReason::Throttled;
        // Wall time in seconds since the clock's epoch, not the world's time: at 1000 with
        // throttleSeconds of 60 the end is 1060.
        const double wall = std::chrono::duration<double>(clock_().time_since_epoch()).count();
        throttledEnd_ = wall + settings_.throttleSeconds;
        break;
      }
      case SandboxFetchOutcome::Error:
      case SandboxFetchOutcome::Timeout:
        status_ = FetchStatus::Failure;
        reason_ = FetchFailureReason::Error;
        throttledEnd_ = 0;
        break;
    }
    // May be empty; frameStart then makes no call, but the new state stands.
    return done;
  });
}

FetchStatus SandboxRemoteConfig::lastFetchStatus() const {
  std::lock_guard lock(mutex_);
  return status_;
}

FetchFailureReason SandboxRemoteConfig::lastFailureReason() const {
  std::lock_guard lock(mutex_);
  return reason_;
}

double SandboxRemoteConfig::throttledEndTime() const {
  std::lock_guard lock(mutex_);
  return throttledEnd_;
}

void SandboxRemoteConfig::activate(std::function<void(bool changed)> done) {
  std::lock_guard lock(mutex_);
  if (gone()) return;
  schedule(now(), [this, done = std::move(done)]() -> Delivery {
    bool changed = false;
    // Nothing fetched since the last activate, or a fetch still on its way, leaves active_ as it
    // is and reports false.
    if (fetched_) {
      // Compared before the move, which empties the source. The new set replaces the old one
      // whole, so a key it lacks falls back to its default.
      changed = *fetched_ != active_;
      active_ = std::move(*fetched_);
      // Moving out of the map leaves the optional set. Without the reset, a second activate would
      // put the moved-from map in place of the active values.
      fetched_.reset();
    }
    if (!done) return {};
    return [done, changed] { done(changed); };
  });
}

// The pointer leads into one of the maps, so the caller must hold mutex_ until it has finished
// with the value.
const RemoteValue* SandboxRemoteConfig::find(const std::string& key) const {
  // An active value hides the default even when it does not convert: with "abc" active and a
  // default of 5, getLong gives nothing.
  if (auto it = active_.find(key); it != active_.end()) return &it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return &it->second;
  return nullptr;
}

std::optional<bool> SandboxRemoteConfig::getBool(const std::string& key) const {
  std::lock_guard lock(mutex_);
  const RemoteValue* v = find(key);
  // A key that is not there and a value that does not convert look the same to the caller.
  return v ? toBool(*v) : std::nullopt;
}

std::optional<double> SandboxRemoteConfig::getDouble(const std::string& key) const {
  std::lock_guard lock(mutex_);
  const RemoteValue* v = find(key);
  return v ? toDouble(*v) : std::nullopt;
}

std::optional<int64_t> SandboxRemoteConfig::getLong(const std::string& key) const {
  std::lock_guard lock(mutex_);
  const RemoteValue* v = find(key);
  return v ? toLong(*v) : std::nullopt;
}

std::map<std::string, RemoteValue> SandboxRemoteConfig::defaults() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, which stays valid after the lock is released.
  return defaults_;
}

}  // namespace eng
