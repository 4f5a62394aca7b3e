#pragma once
// Delivers the pointer to the UI: reads core Input in the frame phase (after the components'
// per-frame update) and sends presses, releases, clicks and drags to UI components.
//
// A press goes to the top element under the pointer (see picking.h); from there the first
// UiPressReceiver up the tree receives it, and the first UiDragReceiver up the tree is the
// one a drag would go to. Once the held pointer has moved `dragThreshold` pixels, the drag
// begins: the press receiver (when it is not also the drag receiver) gets its release then
// and no click. A release over the same press receiver without a drag is a click. A button
// in a scroll view thus clicks on a tap and lets the view scroll on a swipe.
//
// It also lays out the canvases each frame, before delivering and again in the late phase,
// so that what is drawn is current. Install it once at start-up, with core Input:
// `world.addSystem<Input>(world); UiEvents::install(world);`.
#include "platform/ui/picking.h"
#include "platform/ui/pointer.h"

namespace eng {

class UiEvents : public System {
 public:
  static UiEvents& install(World& world);

  float dragThreshold = 10;  // pixels

  // The element the current press went to (empty when the pointer is not held on UI).
  SceneObject* pressedObject() const { return pressHit_.get(); }
  bool isDragging() const { return dragging_; }

  void onFrame(World& world) override;
  void onLateFrame(World& world) override;

 private:
  void press(World& world, Vec2 at);
  void move(Vec2 at);
  void release(World& world, Vec2 at);
  UiPointerEvent event(Vec2 at);

  bool pressing_ = false;
  bool dragging_ = false;
  Vec2 pressAt_{0}, lastAt_{0};
  Ref<SceneObject> pressHit_;
  Ref<Component> pressReceiver_;
  Ref<Component> dragReceiver_;
};

}  // namespace eng
