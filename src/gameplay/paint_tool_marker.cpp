/*
 * Gets the current marker from the world's own instance registry.
 */
#include "gameplay/paint_tool_marker.h"

namespace cc {

PaintToolMarker* PaintToolMarker::In(eng::World& world) { return world.instances().get<PaintToolMarker>(); }

}  // namespace cc
