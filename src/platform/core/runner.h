#pragma once
// Loops that drive a world. The headless one steps whole frames of a fixed length as fast as
// the CPU allows, so thirty simulated seconds take milliseconds.
#include <cstdint>
#include <functional>

namespace eng {

class World;

inline constexpr float kHeadlessFrame = 1.0f / 60.0f;

struct HeadlessRun {
  uint64_t frames = 0;
  bool quit = false;  // stopped because the world asked to quit
};

// Steps until the world asks to quit, `until` says stop (checked after each frame), or
// `maxFrames` frames have run (0: no limit).
HeadlessRun runHeadless(World& world, uint64_t maxFrames, const std::function<bool()>& until = {},
                        float frameSeconds = kHeadlessFrame);

// Steps `seconds` of simulated time at the headless frame rate.
void advance(World& world, double seconds, float frameSeconds = kHeadlessFrame);

}  // namespace eng
