#pragma once
// Small shared helpers: a plain action as a timed routine, and the clock for ad intervals.
#include <functional>

#include "foundation/date_time.h"
#include "platform/core/routine.h"

namespace cc {

struct Helpers {
  // A routine that runs `action` (when given) on its first step and ends one frame later, for
  // places that expect a routine.
  static eng::Routine ActionWrapper(std::function<void()> action);
};

struct TimeUtils {
  // 1970-01-01T00:00:00, with no time zone.
  static constexpr DateTime DEFAULT_DATE_UNIX{1970, 1, 1, 0, 0, 0};
  // Seconds, with fractions, from DEFAULT_DATE_UNIX to the local date-time now. Read from the
  // local clock as it shows, without going through universal time: only differences mean anything.
  static double GetCurrentUnixTimestamp();
};

}  // namespace cc
