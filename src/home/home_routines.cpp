/*
 * Gives the home screen a polled wait with a deadline, an announcement stamped with the record's
 * day, and a scene change with a fallback.
 */
#include "home/home_routines.h"

#include <memory>

#include "boot/game_flow_handle.h"
#include "foundation/helper_manager.h"
#include "foundation/moment_hook.h"

namespace cc {

eng::Routine WaitAtMost(std::function<bool()> done, double seconds) {
  eng::World* w = eng::World::current();
  if (!w) co_return;
  const double deadline = w->time().sinceStart() + seconds;
  // The condition is tried before the clock, and a limit of zero or less ends the wait at its
  // first check.
  auto wait = eng::waitUntil([w, done, deadline] { return done() || w->time().sinceStart() >= deadline; });
  co_await std::move(wait);
}

void FireHomeMoment(eng::World& world, const std::string& name) {
  PushDayMoment(world, name, HelperManager::DataPlayer().dayNumber);
}

void LoadHomeTarget(const std::string& scene) {
  if (GameFlowHandle* flow = GameFlowHandle::Instance()) {
    flow->LoadSingleScene(scene);
  } else {
    HelperManager::OnLoadScene(scene);
  }
}

}  // namespace cc
