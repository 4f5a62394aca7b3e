/*
 * Puts the tool rules around the hooks of each screen-hit driver. The new hooks look the marker up
 * at every call, so a change of tool takes effect without wrapping again.
 */
#include "gameplay/painting_rules.h"

#include "gameplay/paint_tool_marker.h"
#include "platform/render/camera.h"

namespace cc {

bool ToolMayPaint(eng::World& world) {
  const PaintToolMarker* marker = PaintToolMarker::In(world);
  return !marker || marker->isCanDraw;
}

std::optional<eng::Vec2> NozzleOnScreen(eng::World& world) {
  const PaintToolMarker* marker = PaintToolMarker::In(world);
  if (!marker || !marker->opjMouse) return std::nullopt;
  const eng::Camera* cam = eng::Camera::findMain(world);
  if (!cam) return std::nullopt;
  const eng::Vec3 s = cam->worldToScreen(marker->opjMouse->position());
  // A point behind the camera can still give an x and y, so the depth has to be tested.
  if (s.z <= 0) return std::nullopt;
  return eng::Vec2(s.x, s.y);
}

void ApplyPaintingRules(eng::World& world, eng::ScreenHitDriver* oneShot) {
  eng::World* w = &world;
  for (eng::ScreenHitDriver* driver : world.findAll<eng::ScreenHitDriver>(true)) {
    // The old hook moves into the new one, so a second call would nest the rules.
    auto point = std::move(driver->screenPoint);
    driver->screenPoint = [w, point = std::move(point)](eng::Vec2 finger) -> std::optional<eng::Vec2> {
      // A marker without a nozzle point paints at the finger.
      eng::Vec2 at = finger;
      if (PaintToolMarker::In(*w) && PaintToolMarker::In(*w)->opjMouse) {
        const std::optional<eng::Vec2> nozzle = NozzleOnScreen(*w);
        // A nozzle that cannot be shown stops the paint; it does not fall back to the finger.
        if (!nozzle) return std::nullopt;
        at = *nozzle;
      }
      return point ? point(at) : std::optional<eng::Vec2>(at);
    };
    auto allow = std::move(driver->allowStamp);
    driver->allowStamp = [w, allow = std::move(allow)](const eng::RaycastHit& hit) {
      // The tool rule comes first; the earlier hook can then only refuse more hits.
      if (!ToolMayPaint(*w)) return false;
      return allow ? allow(hit) : true;
    };
  }
  if (oneShot) {
    oneShot->oneShot = true;
    oneShot->oneShotStamps = true;
    oneShot->lowerOneShot();
  }
}

}  // namespace cc
