#pragma once
// Registers every scene of the game with the world, by the names in foundation/scene_names.h.
#include "platform/core/world.h"

namespace cc {

// "InitScene" and "SplashScene" (boot_scenes.cpp).
void RegisterBootScenes(eng::World& world);
// "DemoCore" (game_scene.cpp).
void RegisterGameScene(eng::World& world);

// "HomeScene" (home_scene.cpp).
void RegisterHomeScene(eng::World& world);

// All of them.
void RegisterScenes(eng::World& world);

}  // namespace cc
