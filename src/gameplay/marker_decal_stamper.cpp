/*
 * Stamps a decal at a fixed pace where the held tool's nozzle points. Each frame refreshes the
 * nozzle's screen point and adds to the timer; once the delay has passed, a ray through that point
 * finds the surface to stamp.
 */
#include "gameplay/marker_decal_stamper.h"

#include "gameplay/paint_tool_marker.h"
#include "gameplay/purl_random.h"
#include "platform/core/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace cc {

void MarkerDecalStamper::onFrame() {
  // Only while a tool is held (no tool, no specks).
  const PaintToolMarker* marker = PaintToolMarker::In(world());
  if (!marker || !marker->isCanDraw) return;
  const eng::Camera* cam = eng::Camera::findMain(world());
  if (marker->opjMouse) {
    worldPoint = marker->opjMouse->position();
    if (cam) screenPoint = cam->worldToScreen(worldPoint);
  }

  // Reached only while the tool is held, so the timer pauses in between.
  time += world().time().delta();
  if (time <= delayTime) return;

  if (purlRandom) {
    purlRandom->OnRandomPurl();
    purlRandom->OnRandomPurlColor();
  }
  const eng::Physics* physics = world().system<eng::Physics>();
  if (cam && physics && MyDecal) {
    if (auto hit = physics->raycast(cam->rayThrough({screenPoint.x, screenPoint.y}))) {
      const eng::Input* input = world().system<eng::Input>();
      const bool held = input && input->pointerHeld();
      MyDecal->stamp(eng::StampPose::facing(hit->point, hit->normal, 1),
                     held ? eng::StampKind::Final : eng::StampKind::Preview);
    }
  }
  // Starts from zero and drops the excess: with a delay of 0.05, a frame of 0.2 seconds gives one
  // stamp, not four. A ray that misses also restarts the wait.
  time = 0;
}

}  // namespace cc
