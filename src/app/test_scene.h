#pragma once
// The scene shown until the game's own scenes exist: a lit, textured, slowly turning cube on a
// table (drag it to turn it), a star sprite, a fountain of particles, and a canvas with a title,
// a filling ring and a button that changes the cube's colour and says so.
#include "platform/core/world.h"

namespace app {

inline constexpr const char* kTestScene = "TestScene";
// Object names the scripted player and the tests find.
inline constexpr const char* kTestCube = "Cube";
inline constexpr const char* kTestButton = "ColourButton";
inline constexpr const char* kTestLabel = "ColourLabel";

// Registers the scene with the world; load it with world.loadScene(kTestScene).
void registerTestScene(eng::World& world);

}  // namespace app
