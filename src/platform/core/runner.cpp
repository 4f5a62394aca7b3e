/*
 * Both loops reach the world only through World::step, either until a stop condition or for a set
 * time.
 */
#include "platform/core/runner.h"

#include <cmath>

#include "platform/core/world.h"

namespace eng {

HeadlessRun runHeadless(World& world, uint64_t maxFrames, const std::function<bool()>& until, float frameSeconds) {
  HeadlessRun run;
  while (maxFrames == 0 || run.frames < maxFrames) {
    world.step(frameSeconds);
    ++run.frames;
    if (world.quitRequested()) {
      run.quit = true;
      break;
    }
    if (until && until()) break;
  }
  return run;
}

void advance(World& world, double seconds, float frameSeconds) {
  // Rounds because 0.5 s over a float 1/60 gives 29.99..., which truncation would make 29.
  const auto frames = static_cast<uint64_t>(std::llround(seconds / frameSeconds));
  for (uint64_t i = 0; i < frames; ++i) world.step(frameSeconds);
}

}  // namespace eng
