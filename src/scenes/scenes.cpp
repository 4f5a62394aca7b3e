/*
 * Registers the boot, game and home scenes with the world.
 */
#include "scenes/scenes.h"

namespace cc {

void RegisterScenes(eng::World& world) {
  RegisterBootScenes(world);
  RegisterGameScene(world);
  RegisterHomeScene(world);
}

}  // namespace cc
