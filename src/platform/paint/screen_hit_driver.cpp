/*
 * Turns pointer input into decal stamps, once a frame. onFrame picks a screen point, cast turns it
 * into a hit through paintHit and allowStamp, and paintAt stamps the active decals and records
 * lastHit_. The stroke state (haveLast_, lastScreen_, lastPoint_) lets a continuous stroke bridge
 * two frames, and a frame without a hit breaks that bridge. stampAt takes the same cast and paint
 * path but ignores the one-shot flag and leaves the stroke state alone.
 */
#include "platform/paint/screen_hit_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/paint/paintable.h"
#include "platform/paint/registry.h"

namespace eng {

std::optional<RaycastHit> paintHit(World& world, const Ray& ray, LayerMask layers) {
  const Physics* physics = world.system<Physics>();
  if (!physics) return std::nullopt;
  for (const RaycastHit& hit : physics->raycastAll(ray, Physics::kNoLimit, layers)) {
    SceneObject* o = hit.object();
    if (!o) continue;
    // The collider may sit on a child of the object that holds the paintable texture, so the
    // ancestors count too.
    for (SceneObject* p = o; p; p = p->parent()) {
      bool takes = false;
      for (PaintableTexture* t : p->getComponents<PaintableTexture>()) takes = takes || t->takesPaint();
      if (takes) return hit;
    }
  }
  return std::nullopt;
}

std::optional<RaycastHit> paintHit(World& world, const Ray& ray) {
  const Physics* physics = world.system<Physics>();
  return physics ? paintHit(world, ray, physics->defaultMask()) : std::nullopt;
}

void storeUndoStates(World& world) {
  for (PaintableTexture* t : paint_detail::Registry<PaintableTexture>::live(world))
    if (t->takesPaint()) t->storeUndoState();
}

std::vector<PaintDecal*> ScreenHitDriver::activeDecals() const {
  std::vector<PaintDecal*> out;
  if (decals.empty()) {
    out = decalsOf(object());
  } else {
    for (const auto& d : decals)
      if (d) out.push_back(d.get());
  }
  std::erase_if(out, [](PaintDecal* d) { return !d->paints(); });
  return out;
}

std::optional<RaycastHit> ScreenHitDriver::cast(Vec2 screen) const {
  Camera* cam = camera ? camera.get() : Camera::findMain(world());
  const Physics* physics = world().system<Physics>();
  if (!cam || !physics) return std::nullopt;
  auto hit = paintHit(world(), cam->rayThrough(screen), layers.value_or(physics->defaultMask()));
  // A veto ends the cast: no surface farther along the ray is tried.
  if (hit && allowStamp && !allowStamp(*hit)) return std::nullopt;
  return hit;
}

void ScreenHitDriver::paintAt(const RaycastHit& hit, StampKind kind) {
  const auto list = activeDecals();
  stampDecals(list, StampPose::facing(hit.point, hit.normal, pressure), kind);
  lastHit_ = hit;
}

std::optional<RaycastHit> ScreenHitDriver::stampAt(Vec2 screen, StampKind kind) {
  auto hit = cast(screen);
  if (hit) paintAt(*hit, kind);
  return hit;
}

void ScreenHitDriver::onDisable() { haveLast_ = false; }

void ScreenHitDriver::onFrame() {
  lastHit_.reset();
  const Input* input = world().system<Input>();
  if (!input) return;
  const bool held = input->pointerHeld();
  const bool released = input->pointerWentUp();
  const bool pressed = input->pointerWentDown();
  if (!held && !released && !pressed) {
    haveLast_ = false;
    return;
  }
  if (oneShot && raised_) {
    haveLast_ = false;
    return;
  }
  const std::optional<Vec2> point = screenPoint ? screenPoint(input->pointerPosition()) : input->pointerPosition();
  const std::optional<RaycastHit> hit = point ? cast(*point) : std::nullopt;

  if (mode == DriverMode::Continuous) {
    if (hit && (held || pressed)) {
      if (haveLast_ && spacing > 0) {
        float radius = 0;
        for (PaintDecal* d : activeDecals()) radius = std::max(radius, d->worldRadius());
        const float gap = spacing * radius;
        const float travel = glm::length(hit->point - lastPoint_);
        // With spacing 0.5, a largest radius of 2 and a travel of 3.2, the gap is 1 and steps is
        // 4: three stamps between, then the hit itself. Once the cap bites, the gaps grow wider
        // than spacing asks. A zero radius gives one step.
        const int steps =
            gap > 0 ? std::clamp(static_cast<int>(std::ceil(travel / gap)), 1, std::max(1, maxStampsPerFrame)) : 1;
        for (int k = 1; k < steps; ++k) {
          // Interpolated on screen and cast again, so stamps between follow the surface; a point
          // that misses or is vetoed is skipped.
          const Vec2 between =
              lastScreen_ + (*point - lastScreen_) * (static_cast<float>(k) / static_cast<float>(steps));
          if (auto mid = cast(between)) paintAt(*mid, StampKind::Final);
        }
      }
      paintAt(*hit, StampKind::Final);
      haveLast_ = true;
      lastScreen_ = *point;
      lastPoint_ = hit->point;
    } else {
      haveLast_ = false;
    }
    // A press and release within one frame still stamps once, but must not join the next stroke.
    if (!held) haveLast_ = false;
    return;
  }

  // Paint on release.
  if (held) {
    if (hit) paintAt(*hit, StampKind::Preview);
    return;
  }
  if (released) {
    // Stored before the final stamp, so the undo state lacks it, and stored even when the release
    // hit nothing.
    if (storeUndoOnRelease) storeUndoStates(world());
    if (oneShot && oneShotStamps) {
      if (hit) {
        paintAt(*hit, StampKind::Final);
        raised_ = true;
      }
    } else if (oneShot) {
      raised_ = true;
    } else if (hit) {
      paintAt(*hit, StampKind::Final);
    }
  }
  haveLast_ = false;
}

}  // namespace eng
