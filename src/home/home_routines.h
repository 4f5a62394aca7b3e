#pragma once
// Small pieces the home scene's components share: a wait with a time limit, the named moments
// the run watches for, and the scene change that works with or without the boot controller.
#include <functional>
#include <string>

#include "platform/core/routine.h"
#include "platform/core/world.h"

namespace cc {

// Waits until `done` holds, but no longer than `seconds` of game time: an animation that never
// reaches the state someone waits for must not hold the home screen for ever.
eng::Routine WaitAtMost(std::function<bool()> done, double seconds);

// Announces a named moment of the home screen through the resource "casecraft/moment" (nothing
// when no one listens), also as "dayN:NAME" for the day the home screen shows.
void FireHomeMoment(eng::World& world, const std::string& name);

// Loads `scene` behind the loading overlay, or directly when the boot controller is not there
// (a scene started on its own).
void LoadHomeTarget(const std::string& scene);

}  // namespace cc
