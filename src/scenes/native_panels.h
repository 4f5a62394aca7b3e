#pragma once
// The native placements' scene content, built into "InitScene" and kept for the run: the slot
// containers (default, collab, full-screen) with their panels on a canvas of their own, the boot
// panel, and the dockable home panel.
#include "platform/core/world.h"

namespace cc {

void BuildNativePlacements(eng::World& w);

}  // namespace cc
