#pragma once
// The remote configuration service as the game sees it: in-app defaults, a fetch from the
// server, activation, and typed reads. A back end (the desktop sandbox, a phone SDK binding)
// puts itself into the world's resources at kRemoteConfigPath.
//
// Threads: the continuations (dependency check, fetch, activate) may come on a thread of the
// service's own, never inside the call that asked. Calls on the interface are main-thread calls.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace eng {

class World;

inline constexpr const char* kRemoteConfigPath = "services/remote-config";

enum class DependencyStatus { Available, UnavailableMissing, UnavailableDisabled, UnavailableOther };
const char* dependencyStatusName(DependencyStatus status);

enum class FetchStatus { None, Success, Failure, Pending };
enum class FetchFailureReason { None, Throttled, Error };

using RemoteValue = std::variant<bool, double, int64_t, std::string>;

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;
  static std::shared_ptr<RemoteConfigService> Of(World& world);

  // Checks (and on phones fixes) what the SDK needs; `done` with the outcome.
  virtual void checkDependencies(std::function<void(DependencyStatus)> done) = 0;
  // The values a read gives for keys the server does not know.
  virtual void setDefaults(const std::map<std::string, RemoteValue>& defaults) = 0;
  // Asks the server; values fetched wait for activate(). `done` when the fetch task ended, in
  // any way; then lastFetchStatus() says how.
  virtual void fetch(double cacheExpirationSeconds, std::function<void()> done) = 0;
  virtual FetchStatus lastFetchStatus() const = 0;
  virtual FetchFailureReason lastFailureReason() const = 0;
  // Seconds since 1970 (UTC) until which fetches are throttled; 0 when not throttled.
  virtual double throttledEndTime() const = 0;
  // Makes the last fetched values the ones reads see; `changed` when anything changed.
  virtual void activate(std::function<void(bool changed)> done) = 0;

  // Typed reads of the active value, else the default. Nothing when neither exists or the
  // value does not convert (a text that is no number, a number too large for the type).
  virtual std::optional<bool> getBool(const std::string& key) const = 0;
  virtual std::optional<double> getDouble(const std::string& key) const = 0;
  virtual std::optional<int64_t> getLong(const std::string& key) const = 0;
};

}  // namespace eng
