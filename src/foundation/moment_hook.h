#pragma once
// Named moments of the game (what --screenshot-at waits for), pushed through the resource
// "casecraft/moment" that the run puts in the world; nothing happens when no one listens.
//
// A moment of a day's screens goes out twice: "dayN:NAME" for the day it belongs to, then the
// plain NAME, so a run can wait for either.
#include <functional>
#include <string>

#include "platform/core/world.h"

namespace cc {

inline constexpr const char* kMomentHookPath = "casecraft/moment";
using MomentHook = std::function<void(const std::string&)>;

inline void PushMoment(eng::World& world, const std::string& name) {
  if (auto hook = world.resources().get<MomentHook>(kMomentHookPath)) (*hook)(name);
}

// `day`: the day the screen belongs to, as the home screen shows it ("Day 2").
inline void PushDayMoment(eng::World& world, const std::string& name, int day) {
  PushMoment(world, "day" + std::to_string(day) + ":" + name);
  PushMoment(world, name);
}

}  // namespace cc
