/*
 * Carries the ads switches and native timings from the world's remote config service into
 * remoteData, with the service's answers posted to the main thread before they are handled. The
 * chain is dependency check, defaults, fetch, activate, Apply; a failed check or fetch ends it and
 * leaves remoteData as it was. SetDefaults, FetchFireBase, OnFetched and Apply each look the
 * service up again and return quietly when there is none. FetchFireBase enters the chain halfway,
 * so a later refresh repeats neither the check nor the defaults.
 */
#include "analytics/firebase_handle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>

#include "analytics/firebase_log_handle.h"
#include "platform/core/log.h"

namespace cc {
namespace {

// Apply reads these by position: 0 to 5 pair with its `switches` array, 6 is the float and 7 the
// count. A moved or added key has to change there too, and in SetDefaults, which spells the names
// out again.
constexpr const char* kKeys[] = {"UseInter",      "UseReward", "UseOpenAds",       "UseSmallBanner",
                                 "UseMrecBanner", "UseNative", "timeReloadNative", "nativeFullShowTimer"};

// The fraction of a second is dropped: 90.7 gives "1970-01-01 00:01:30 UTC".
std::string UtcText(double seconds) {
  const std::time_t whole = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&whole, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return text;
}

}  // namespace

// The Ref is tested inside the posted task, not when the service calls back, so an `fn` holding a
// bare `this` is skipped if the component went away in between.
std::function<void()> FirebaseHandle::OnMain(std::function<void()> fn) {
  eng::Dispatcher* dispatcher = &world().dispatcher();
  eng::Ref<FirebaseHandle> self(this);
  return [dispatcher, self, fn] {
    dispatcher->post([self, fn] {
      if (self) fn();
    });
  };
}

eng::Routine FirebaseHandle::_DoInit() {
  firebaseRemoteLoaded = false;
  std::shared_ptr<eng::RemoteConfigService> service = eng::RemoteConfigService::Of(world());
  if (service) {
    eng::Dispatcher* dispatcher = &world().dispatcher();
    eng::Ref<FirebaseHandle> self(this);
    service->checkDependencies([dispatcher, self](eng::DependencyStatus status) {
      dispatcher->post([self, status] {
        if (self) self->OnDependencies(status);
      });
    });
  } else {
    // A missing service takes the same path as a failed check, so analytics stays unmarked and no
    // fetch starts.
    OnDependencies(eng::DependencyStatus::UnavailableMissing);
  }
  co_await eng::waitSeconds(1.5);
}

void FirebaseHandle::OnDependencies(eng::DependencyStatus status) {
  if (status != eng::DependencyStatus::Available) {
    if (logDebug)
      eng::logInfo(std::string("[Firebase] Could not resolve all Firebase dependencies: ") +
                   eng::dependencyStatusName(status));
    return;
  }
  if (logDebug) eng::logInfo("[Firebase] Init firebase successful");
  // Set before the fetch, so analytics does not depend on whether remote values ever arrive.
  FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialized;
  SetDefaults();
  FetchFireBase();
}

void FirebaseHandle::SetDefaults() {
  std::shared_ptr<eng::RemoteConfigService> service = eng::RemoteConfigService::Of(world());
  if (!service) return;
  // The defaults are whatever remoteData holds at this moment. The two casts give the numbers the
  // types Apply reads them back with, getDouble and getLong.
  const FirebaseRemoteData& d = remoteData;
  service->setDefaults({
      {"UseInter", d.UseInter},
      {"UseReward", d.UseReward},
      {"UseOpenAds", d.UseOpenAds},
      {"UseSmallBanner", d.UseSmallBanner},
      {"UseMrecBanner", d.UseMrecBanner},
      {"UseNative", d.UseNative},
      {"timeReloadNative", static_cast<double>(d.timeReloadNative)},
      {"nativeFullShowTimer", static_cast<int64_t>(d.nativeFullShowTimer)},
  });
}

void FirebaseHandle::FetchFireBase() {
  std::shared_ptr<eng::RemoteConfigService> service = eng::RemoteConfigService::Of(world());
  if (!service) return;
  service->fetch(0, OnMain([this] { OnFetched(); }));
}

void FirebaseHandle::OnFetched() {
  std::shared_ptr<eng::RemoteConfigService> service = eng::RemoteConfigService::Of(world());
  if (!service) return;
  switch (service->lastFetchStatus()) {
    case eng::FetchStatus::Success:
      // The main-thread continuation is built before activation starts. The bool is ignored: Apply
      // runs either way and reads the values in force.
      service->activate([post = OnMain([this] { Apply(); })](bool) { post(); });
      break;
    case eng::FetchStatus::Failure:
      if (service->lastFailureReason() == eng::FetchFailureReason::Throttled)
        eng::logInfo("[Firebase Remote] Fetch throttled until " + UtcText(service->throttledEndTime()));
      else if (service->lastFailureReason() == eng::FetchFailureReason::Error)
        eng::logInfo("[Firebase Remote] Fetch failed for unknown reason");
      break;
    case eng::FetchStatus::Pending:
      eng::logInfo("[Firebase Remote] Latest Fetch call still pending.");
      break;
    case eng::FetchStatus::None:
      break;
  }
}

void FirebaseHandle::Apply() {
  std::shared_ptr<eng::RemoteConfigService> service = eng::RemoteConfigService::Of(world());
  if (!service) return;
  FirebaseRemoteData& d = remoteData;
  bool* switches[] = {&d.UseInter, &d.UseReward, &d.UseOpenAds, &d.UseSmallBanner, &d.UseMrecBanner, &d.UseNative};
  for (size_t i = 0; i < 6; ++i) *switches[i] = service->getBool(kKeys[i]).value_or(*switches[i]);
  // A value that is not a finite number keeps the one before; a count is kept within an int.
  if (std::optional<double> v = service->getDouble(kKeys[6]);
      v && std::isfinite(*v) && std::fabs(*v) <= std::numeric_limits<float>::max())
    d.timeReloadNative = static_cast<float>(*v);
  // Clamped while still 64 bits wide, before the narrowing: -3 becomes 0 and 5000000000 becomes
  // 2147483647.
  if (std::optional<int64_t> v = service->getLong(kKeys[7]))
    d.nativeFullShowTimer = static_cast<int>(std::clamp<int64_t>(*v, 0, std::numeric_limits<int32_t>::max()));
  if (logDebug) eng::logInfo("[Firebase] Load remote config success!");
  // Set after the fields, so a reader that sees true finds them filled. A later fetch that fails
  // leaves it true, with the earlier values.
  firebaseRemoteLoaded = true;
}

}  // namespace cc
