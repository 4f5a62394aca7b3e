#pragma once
// Pointer press, drag and release on colliders.
//
// A component receives them by also deriving from PointerHandler:
//
//   struct DragTool : Component, PointerHandler {
//     void onPointerPress(const PointerEvent& e) override { ... }
//     void onPointerDrag(const PointerEvent& e) override { ... }
//   };
//
// Set-up, in this order (systems step in the order they were added, and this one reads the
// state Input has just applied):
//
//   auto& input = world.addSystem<Input>(world);
//   auto& physics = world.addSystem<Physics>(world);
//   auto& pointer = world.addSystem<PointerEvents>(world, input, physics);
//   pointer.rayProvider = [&](Vec2 pixel) { return camera.screenRay(pixel); };  // the main camera
//   pointer.overUi = [&](Vec2 pixel) { return ui.hitsSomething(pixel); };       // the UI's raycast
//
// Rules:
// - Delivery happens in the systems' frame-start phase, right after Input: the frame's fixed
//   steps and per-frame updates already see the press.
// - On the frame the pointer goes down, a press over UI (overUi says so) goes to the UI only:
//   no collider hears of this press at all. Otherwise the nearest collider hit (mask below)
//   makes its object the pressed object, which gets onPointerPress.
// - Every later frame while the pointer is held, moving or not, the pressed object gets
//   onPointerDrag, even when the pointer has left it. On the frame the pointer goes up it gets
//   onPointerRelease (no drag in that frame). A press and release in one frame give both.
// - Each event goes to every component of the pressed object that is a PointerHandler and is
//   active, enabled and started (one made in the previous frame, whose start is still due in
//   this frame, hears nothing until it has started).
// - If the pressed object is destroyed mid-press, the press ends without a release.
#include <functional>
#include <optional>

#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace eng {

struct PointerEvent {
  Vec2 position{0};       // the pointer now, in screen pixels
  Vec2 pressPosition{0};  // where the press began
  RaycastHit pressHit;    // what the press hit
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;

 protected:
  friend class PointerEvents;
  virtual void onPointerPress(const PointerEvent&) {}
  virtual void onPointerDrag(const PointerEvent&) {}
  virtual void onPointerRelease(const PointerEvent&) {}
};

class PointerEvents : public System {
 public:
  PointerEvents(World& world, Input& input, Physics& physics) : world_(world), input_(input), physics_(physics) {}

  // The ray through a screen pixel (the main camera's); no ray, no press.
  std::function<std::optional<Ray>(Vec2 screenPixel)> rayProvider;
  // "Is the pointer over UI here?"; when it says yes at the press, colliders get nothing.
  std::function<bool(Vec2 screenPixel)> overUi;
  // Layers that can be pressed: all of them, since dragged tools sit on a layer the default
  // raycast mask skips.
  LayerMask mask = LayerMask::all();
  float maxDistance = Physics::kNoLimit;

  // The object under the press while the pointer is held; empty otherwise.
  Ref<SceneObject> pressedObject() const { return pressed_; }

  void onFrameStart(World& world) override;
  void onObjectDestroyed(SceneObject& object) override;

 private:
  enum class Kind { Press, Drag, Release };
  void deliver(SceneObject& object, Kind kind);
  void beginPress();
  void endPress(bool notify);

  World& world_;
  Input& input_;
  Physics& physics_;
  Ref<SceneObject> pressed_;
  uint32_t pressedSlot_ = 0, pressedGeneration_ = 0;
  bool pressing_ = false;
  PointerEvent event_;
};

}  // namespace eng
