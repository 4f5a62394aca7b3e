#include "content/scenes/scenes.h"

namespace cc {

void RegisterGameScene(eng::World&) {}

}  // namespace cc
