/*
 * Wraps a plain callback as a routine and measures local wall-clock time as fractional seconds.
 */
#include "foundation/helpers.h"

#include <chrono>
#include <ctime>

namespace cc {

eng::Routine Helpers::ActionWrapper(std::function<void()> action) {
  // Calling an empty std::function would throw.
  if (action) action();
  co_await eng::nextFrame();
}

double TimeUtils::GetCurrentUnixTimestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  const DateTime shown{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec};
  const double fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(whole)).count();
  // Half a second past local 1970-01-02T00:00:00 gives 86400.5, whatever the zone.
  return static_cast<double>(shown.TotalSeconds() - DEFAULT_DATE_UNIX.TotalSeconds()) + fraction;
}

}  // namespace cc
