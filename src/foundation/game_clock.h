#pragma once
// The local calendar clock the game reads "today" from (the daily reward's days and its
// countdown to midnight).
//
// By default it is the device's own local clock. A run or a test may set it instead: the set
// clock starts at a chosen local date-time and then runs on with the world's unscaled time, so
// simulated time moves it on as it moves everything else; it can also be moved to a given
// moment or to the start of the next local day. The set clock lives in the world's resources
// ("casecraft/clock"), so game code never needs to know who set it:
//
//   GameClock::Set(world, *DateTime::Parse("2026-03-01T00:00:00"));
//   DateTime today = GameClock::Today(world);
//   GameClock::NextDay(world);  // now 2026-03-02T00:00:00
#include <cstdint>

#include "foundation/date_time.h"
#include "platform/core/world.h"

namespace cc {

class GameClock {
 public:
  static constexpr const char* kResourcePath = "casecraft/clock";

  // The local date-time now: the set clock when the world has one, else the device's clock.
  static DateTime Now(eng::World& world);
  // Today at midnight.
  static DateTime Today(eng::World& world) { return Now(world).Date(); }

  // Sets the clock to `at` from this moment on (installing the set clock when there is none).
  static void Set(eng::World& world, DateTime at);
  // Moves a set clock on to the start of the next local day; without a set clock it does
  // nothing (the device's clock is nobody's to move). True when it moved.
  static bool NextDay(eng::World& world);
  // Whether the world's clock was set.
  static bool IsSet(eng::World& world);

  // The set clock's state: `at` was the time when the world's unscaled clock read `since`.
  struct Setting {
    DateTime at;
    double since = 0;
  };
};

}  // namespace cc
