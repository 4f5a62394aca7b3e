#pragma once
// A scene of every kind of thing the back end draws, for in-process tests of the scripted player
// and the drawing: a lit, textured, slowly turning cube on a table (drag it to turn it), a star
// sprite, a fountain of particles, and a canvas with a title, a filling ring and a button that
// changes the cube's colour and says so. The command itself starts the game in "InitScene".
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
