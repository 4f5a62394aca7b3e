#pragma once
// The desktop stand-in for a phone remote-configuration SDK: a made-up server whose values and
// answers come from JSON settings layers, answering on an SDK thread of its own after set
// latencies on the world's unscaled clock.
//
// Settings (JSON keys; layers merge over the defaults, as the ad sandbox's do: unknown keys and
// wrong types are errors naming the key, and a layer with an error changes nothing):
//   values             object   key -> true/false, a number or a text: what the server holds.
//                               Keys merge into what earlier layers set; null forgets a key. ({})
//   dependencies       text     what the dependency check answers: "available", "missing",
//                               "disabled" or "other" ("available")
//   fetch              text     how a fetch ends: "success", "throttled", "error", or "timeout"
//                               (the fetch never ends) ("success")
//   fetchSeconds       number >= 0   latency of the fetch answer (0.4)
//   throttleSeconds    number >= 0   how long a throttle lasts (3600)
//   dependencySeconds  number >= 0   latency of the dependency check (0.05)
// Example: { "values": { "UseInter": false, "timeReloadNative": 30 }, "fetch": "throttled" }
//
// Behaviour.
//   checkDependencies: `done(status)` after dependencySeconds.
//   setDefaults: replaces the defaults at once.
//   fetch: lastFetchStatus() is Pending from the call until the answer; after fetchSeconds the
//     outcome is set and then `done` runs: success (the server's values become the fetched ones,
//     not active until activate), throttled (Failure / Throttled, throttledEndTime() = the UTC
//     wall clock then + throttleSeconds), error (Failure / Error). A "timeout" fetch never answers
//     and the status stays Pending. throttledEndTime() is 0 after any answer other than throttled.
//     The server's answer is fixed for the run, so the cache expiration changes nothing seen.
//   activate: with the next delivery the values of the last successful fetch become the active
//     ones (when there is one not activated yet) and `done(changed)` runs, changed when the
//     active values differ from before.
//   Reads: the active value when the key is active (a successful fetch activated), else the
//     default; that value converted, or nothing when it does not convert (no fallback to the
//     default then) or neither exists:
//       bool   from true/false or the texts "true", "false", "1", "0"
//       double from any number, or a text that is all one finite number ("2.5", "-3", "+1e3";
//              not "inf", "nan", " 1", "1x")
//       long   from a whole number within 64 bits (a double without a fraction, in range), or a
//              text of digits with an optional sign ("42", "-7", "+7"), in range.
//
// Delivery. Answers are due at a time on the world's unscaled clock; at each frame start the
// sandbox's system delivers the due ones one after another (due order, ties in call order) on
// its SDK thread and waits for each to return, so what a callback did is visible to the rest of
// the frame. Never inside the call that asked, never on the main thread. Answers asked for from
// inside a callback wait for the next frame.
//
// Threads. Calls are main-thread calls; calls from inside a callback (on the SDK thread) are
// safe as well, since the main thread waits meanwhile.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/sandbox/jsonl_file.h"
#include "platform/sandbox/sandbox_config.h"
#include "platform/services/remote_config.h"

namespace eng {

class SdkThreads;

// The name the optional settings file goes by in the data folder.
inline constexpr const char* kSandboxRemoteFileName = "sandbox-remote.json";
// Where the sandbox is found as itself; kRemoteConfigPath holds it as a RemoteConfigService.
inline constexpr const char* kSandboxRemoteConfigPath = "services/remote-config/sandbox";

enum class SandboxFetchOutcome { Success, Throttled, Error, Timeout };

struct SandboxRemoteSettings {
  std::map<std::string, RemoteValue> values;
  DependencyStatus dependencies = DependencyStatus::Available;
  SandboxFetchOutcome fetch = SandboxFetchOutcome::Success;
  double fetchSeconds = 0.4;
  double throttleSeconds = 3600;
  double dependencySeconds = 0.05;

  static SandboxRemoteSettings Defaults() { return {}; }
  // Applies one layer (a JSON object). Throws SandboxConfigError (sandbox_config.h), every fault
  // one line naming its key, and changes nothing when the layer has a fault.
  void Merge(const nlohmann::json& layer);
  // Every key with its value; merging it into the defaults gives this one.
  nlohmann::json ToJson() const;
  bool operator==(const SandboxRemoteSettings&) const = default;
};

// The defaults with each file merged in order; on a fault nothing, and `error` says
// "<path>: <what>" (one line a fault), as LoadSandboxAdConfig does.
std::optional<SandboxRemoteSettings> LoadSandboxRemoteSettings(const std::vector<SandboxConfigFile>& files,
                                                               std::string* error);

namespace sandbox_detail {
template <class Service>
class FrameDriver;
}

class SandboxRemoteConfig : public RemoteConfigService, public std::enable_shared_from_this<SandboxRemoteConfig> {
  struct Key {};

 public:
  // Puts a sandbox into `world`: its resources at kRemoteConfigPath (as RemoteConfigService) and
  // kSandboxRemoteConfigPath (as itself), and the system that delivers its answers. A second
  // Install replaces the first, which answers nothing more.
  static std::shared_ptr<SandboxRemoteConfig> Install(World& world, SandboxRemoteSettings settings);
  // The sandbox in `world`, or null.
  static std::shared_ptr<SandboxRemoteConfig> Of(World& world);

  SandboxRemoteConfig(Key, World& world, SandboxRemoteSettings settings);
  ~SandboxRemoteConfig() override;
  SandboxRemoteConfig(const SandboxRemoteConfig&) = delete;
  SandboxRemoteConfig& operator=(const SandboxRemoteConfig&) = delete;

  // RemoteConfigService.
  void checkDependencies(std::function<void(DependencyStatus)> done) override;
  void setDefaults(const std::map<std::string, RemoteValue>& defaults) override;
  void fetch(double cacheExpirationSeconds, std::function<void()> done) override;
  FetchStatus lastFetchStatus() const override;
  FetchFailureReason lastFailureReason() const override;
  double throttledEndTime() const override;
  void activate(std::function<void(bool changed)> done) override;
  std::optional<bool> getBool(const std::string& key) const override;
  std::optional<double> getDouble(const std::string& key) const override;
  std::optional<int64_t> getLong(const std::string& key) const override;

  const SandboxRemoteSettings& settings() const { return settings_; }
  // The in-app defaults reads fall back on.
  std::map<std::string, RemoteValue> defaults() const;
  // Answers scheduled and not delivered yet (a timed-out fetch is not one).
  size_t pendingAnswers() const;
  // True on the sandbox's SDK thread.
  bool onSdkThread() const;
  // Tests: the UTC wall clock throttle end times are taken from (the system's by default).
  void setWallClock(SandboxWallClock clock);

 private:
  friend class sandbox_detail::FrameDriver<SandboxRemoteConfig>;
  using Delivery = std::function<void()>;
  // Runs on the main thread, under the lock, when the answer is due; returns what to call on
  // the SDK thread.
  using Prepare = std::function<Delivery()>;
  struct Pending {
    double due;
    uint64_t seq;
    Prepare prepare;
  };

  void frameStart();
  void detachWorld();
  void retire();
  // Under the lock.
  double now() const;
  bool gone() const { return !world_ || retired_; }
  void schedule(double due, Prepare prepare);
  const RemoteValue* find(const std::string& key) const;

  mutable std::mutex mutex_;
  World* world_;
  const SandboxRemoteSettings settings_;
  std::unique_ptr<SdkThreads> threads_;
  SandboxWallClock clock_;
  std::vector<Pending> pending_;
  uint64_t nextSeq_ = 1;
  bool retired_ = false;

  std::map<std::string, RemoteValue> defaults_;
  std::map<std::string, RemoteValue> active_;
  std::optional<std::map<std::string, RemoteValue>> fetched_;  // fetched and not activated yet
  FetchStatus status_ = FetchStatus::None;
  FetchFailureReason reason_ = FetchFailureReason::None;
  double throttledEnd_ = 0;
};

}  // namespace eng
