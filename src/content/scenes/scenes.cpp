/*
 * Hands one world to the boot registration function, then the game's.
 */
#include "content/scenes/scenes.h"

namespace cc {

void RegisterScenes(eng::World& world) {
  RegisterBootScenes(world);
  RegisterGameScene(world);
}

}  // namespace cc
