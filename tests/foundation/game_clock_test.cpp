// The game's local clock: the device's own unless set; a set clock runs on with the world's
// unscaled time (so simulated time moves it too) and moves to the next day's midnight on demand.
#include <gtest/gtest.h>

#include "foundation/game_clock.h"
#include "platform/core/world.h"

namespace cc {
namespace {

TEST(GameClock, UnsetItIsTheDevicesClockAndNobodyMovesIt) {
  eng::World w;
  const DateTime before = DateTime::Now();
  const DateTime now = GameClock::Now(w);
  EXPECT_GE(now, before);
  EXPECT_LE(now.TotalSeconds() - before.TotalSeconds(), 2);
  EXPECT_FALSE(GameClock::IsSet(w));
  EXPECT_FALSE(GameClock::NextDay(w));
  EXPECT_FALSE(GameClock::IsSet(w));
}

TEST(GameClock, ASetClockRunsOnUnscaledTimeAndMovesToTheNextMidnight) {
  eng::World w;
  GameClock::Set(w, {2026, 2, 28, 23, 59, 58});
  EXPECT_TRUE(GameClock::IsSet(w));
  EXPECT_EQ(GameClock::Now(w), (DateTime{2026, 2, 28, 23, 59, 58}));
  w.setTimeScale(0);  // a full-screen ad stops game time, not the calendar
  for (int i = 0; i < 150; ++i) w.step(1 / 60.f);
  EXPECT_EQ(GameClock::Now(w), (DateTime{2026, 3, 1, 0, 0, 0}));
  EXPECT_EQ(GameClock::Today(w), (DateTime{2026, 3, 1}));
  EXPECT_TRUE(GameClock::NextDay(w));
  EXPECT_EQ(GameClock::Now(w), (DateTime{2026, 3, 2, 0, 0, 0}));
  // Set back: the days count from there.
  GameClock::Set(w, {2026, 2, 27, 12, 0, 0});
  EXPECT_TRUE(GameClock::NextDay(w));
  EXPECT_EQ(GameClock::Now(w), (DateTime{2026, 2, 28, 0, 0, 0}));
}

}  // namespace
}  // namespace cc
