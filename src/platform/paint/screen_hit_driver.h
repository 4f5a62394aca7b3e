#pragma once
// The screen-hit driver: paints where the pointer (or a point the game supplies) hits a surface.
//
// Each frame while the pointer is held it casts a ray from the camera (the main camera unless
// one is set) through the screen point, takes the nearest hit on a surface that takes paint
// (hits on anything else are passed over), and stamps the set-up's decals there, looking along
// the reversed hit normal.
//
// Modes:
// - Continuous: final stamps every held frame, with extra stamps along the way between two
//   frames' hits (every `spacing` radii), so a fast stroke stays unbroken.
// - PaintOnRelease: previews every held frame; at the release, stores undo states on every
//   surface that takes paint (storeUndoOnRelease), then paints a final stamp at the release
//   point, or, for a one-shot driver, raises its flag instead of painting (with
//   `oneShotStamps`, paints the final stamp first and raises the flag only when that stamp
//   landed on a surface). While a one-shot driver's flag is up it paints nothing, not even
//   previews, until the game lowers it.
//
// Hooks for the game: `screenPoint` replaces the pointer's position (no value: nothing this
// frame), `allowStamp` can veto a stamp at a hit (false: nothing is painted, not even a
// preview). The driver lives on its set-up object, so an inactive set-up paints nothing. It
// reads the pointer from the world's Input and casts through its Physics.
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/paint/decal.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace eng {

enum class DriverMode { Continuous, PaintOnRelease };

// The nearest hit of a ray on a surface that takes paint, passing over other colliders.
std::optional<RaycastHit> paintHit(World& world, const Ray& ray, LayerMask layers);
std::optional<RaycastHit> paintHit(World& world, const Ray& ray);
// Stores an undo state on every paintable texture that takes paint.
void storeUndoStates(World& world);

class ScreenHitDriver : public Component {
 public:
  DriverMode mode = DriverMode::Continuous;
  // Stamped in order; when empty, the decals of this driver's set-up (decalsOf(object())).
  std::vector<Ref<PaintDecal>> decals;
  // Empty: the main camera.
  Ref<Camera> camera;
  // Layers the ray may hit; unset: the physics default mask.
  std::optional<LayerMask> layers;
  float pressure = 1;
  // Continuous mode: greatest gap between stamps along a stroke, in radii (0: one per frame).
  float spacing = 0.5f;
  int maxStampsPerFrame = 32;
  bool storeUndoOnRelease = false;
  bool oneShot = false;
  // A one-shot driver that leaves one final stamp per raise (see Modes).
  bool oneShotStamps = false;

  // Given the pointer's position, the screen point to paint at this frame (none: no paint).
  std::function<std::optional<Vec2>(Vec2 pointer)> screenPoint;
  // False vetoes painting at this hit.
  std::function<bool(const RaycastHit& hit)> allowStamp;

  void lowerOneShot() { raised_ = false; }
  bool oneShotRaised() const { return raised_; }

  // The hit painted (or previewed) last, if the last frame painted.
  const std::optional<RaycastHit>& lastHit() const { return lastHit_; }
  // Stamps the decals at a screen point now; the hit, if any.
  std::optional<RaycastHit> stampAt(Vec2 screen, StampKind kind);

 protected:
  void onFrame() override;
  void onDisable() override;

 private:
  std::vector<PaintDecal*> activeDecals() const;
  std::optional<RaycastHit> cast(Vec2 screen) const;
  void paintAt(const RaycastHit& hit, StampKind kind);

  bool raised_ = false;
  bool haveLast_ = false;  // the previous frame of the stroke painted
  Vec2 lastScreen_{0};
  Vec3 lastPoint_{0};
  std::optional<RaycastHit> lastHit_;
};

}  // namespace eng
