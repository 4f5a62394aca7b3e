#include "content/scenes/scenes.h"

namespace cc {

void RegisterBootScenes(eng::World&) {}

}  // namespace cc
