/*
 * Derives the game's time from a Setting kept in the world's resources, falling back to the device
 * clock when there is none. Set stores the pair that Now later extrapolates from.
 */
#include "foundation/game_clock.h"

#include <cmath>
#include <memory>

namespace cc {
namespace {

std::shared_ptr<GameClock::Setting> SettingOf(eng::World& world) {
  return world.resources().get<GameClock::Setting>(GameClock::kResourcePath);
}

}  // namespace

DateTime GameClock::Now(eng::World& world) {
  const std::shared_ptr<Setting> s = SettingOf(world);
  if (!s) return DateTime::Now();
  // Whole elapsed seconds only, never negative: a run of 2.9 adds 2.
  const double run = world.time().unscaledSinceStart() - s->since;
  return s->at.AddSeconds(static_cast<int64_t>(std::floor(run > 0 ? run : 0)));
}

void GameClock::Set(eng::World& world, DateTime at) {
  std::shared_ptr<Setting> s = SettingOf(world);
  if (!s) {
    s = std::make_shared<Setting>();
    world.resources().add<Setting>(kResourcePath, s);
  }
  s->at = at;
  s->since = world.time().unscaledSinceStart();
}

bool GameClock::NextDay(eng::World& world) {
  if (!IsSet(world)) return false;
  // Today drops the time first, so 15:00 on 1 March becomes midnight on 2 March.
  Set(world, Today(world).AddDays(1));
  return true;
}

bool GameClock::IsSet(eng::World& world) { return SettingOf(world) != nullptr; }

}  // namespace cc
