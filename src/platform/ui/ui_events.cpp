/*
 * Turns each frame's pointer input into calls on UI components. onFrame refreshes the canvases
 * before it picks anything, then runs press, move and release in that order. press chooses the
 * receivers for the whole gesture; move and release deliver to those wherever the pointer has
 * gone, and release clears them.
 */
#include "platform/ui/ui_events.h"

#include "platform/core/input.h"

namespace eng {
namespace {
// The first enabled component implementing R at or above `o`.
template <class R>
Component* receiverAbove(SceneObject* o) {
  for (; o; o = o->parent())
    for (size_t i = 0; i < o->componentCount(); ++i) {
      Component* c = o->componentAt(i);
      if (c->isActiveAndEnabled() && dynamic_cast<R*>(c)) return c;
    }
  return nullptr;
}

// Checked at each delivery, because a receiver may have been disabled or destroyed since the
// press; the result is then null and the call is skipped.
template <class R>
R* as(const Ref<Component>& r) {
  Component* c = r.get();
  return c && c->isActiveAndEnabled() ? dynamic_cast<R*>(c) : nullptr;
}
}  // namespace

UiEvents& UiEvents::install(World& world) {
  if (auto* s = world.system<UiEvents>()) return *s;
  return world.addSystem<UiEvents>();
}

UiPointerEvent UiEvents::event(Vec2 at) {
  UiPointerEvent e;
  e.position = at;
  e.pressPosition = pressAt_;
  e.delta = at - lastAt_;
  e.hit = pressHit_;
  return e;
}

void UiEvents::press(World& world, Vec2 at) {
  auto hit = pickUi(world, at);
  pressing_ = true;
  dragging_ = false;
  // lastAt_ is set before event() runs, so a press reports a delta of zero.
  pressAt_ = lastAt_ = at;
  pressHit_ = hit ? hit->object : Ref<SceneObject>();
  SceneObject* o = pressHit_.get();
  pressReceiver_ = receiverAbove<UiPressReceiver>(o);
  dragReceiver_ = receiverAbove<UiDragReceiver>(o);
  if (auto* r = as<UiPressReceiver>(pressReceiver_)) r->onUiPress(event(at));
}

void UiEvents::move(Vec2 at) {
  // With the threshold at 10, a pointer 6 across and 8 down from the press is exactly 10 away and
  // starts the drag.
  if (!dragging_ && dragReceiver_ && glm::length(at - pressAt_) >= dragThreshold) {
    dragging_ = true;
    if (!(pressReceiver_ == dragReceiver_)) {
      if (auto* r = as<UiPressReceiver>(pressReceiver_)) r->onUiRelease(event(at));
      // Emptied so that release() sends it neither a second release nor a click.
      pressReceiver_.reset();
    }
    if (auto* d = as<UiDragReceiver>(dragReceiver_)) d->onUiDragBegin(event(at));
  }
  // lastAt_ still holds the earlier position, so the frame that begins a drag also delivers its
  // movement.
  if (dragging_ && at != lastAt_) {
    if (auto* d = as<UiDragReceiver>(dragReceiver_)) d->onUiDrag(event(at));
  }
  lastAt_ = at;
}

void UiEvents::release(World& world, Vec2 at) {
  if (!pressing_) return;
  const UiPointerEvent e = event(at);
  if (dragging_) {
    if (auto* d = as<UiDragReceiver>(dragReceiver_)) d->onUiDragEnd(e);
  }
  // A component that is both receivers gets the drag's end, then its release, and no click.
  if (auto* r = as<UiPressReceiver>(pressReceiver_)) {
    r->onUiRelease(e);
    if (!dragging_) {
      auto hit = pickUi(world, at);
      Component* over = receiverAbove<UiPressReceiver>(hit ? hit->object.get() : nullptr);
      // The release may have destroyed it; ask again.
      if (over && pressReceiver_.sameAs(over))
        if (auto* again = as<UiPressReceiver>(pressReceiver_)) again->onUiClick(e);
    }
  }
  pressing_ = dragging_ = false;
  pressHit_.reset();
  pressReceiver_.reset();
  dragReceiver_.reset();
}

void UiEvents::onFrame(World& world) {
  refreshCanvases(world);
  Input* input = world.system<Input>();
  if (!input) return;
  const Vec2 at = input->pointerPosition();
  const bool down = input->pointerWentDown(), up = input->pointerWentUp(), held = input->pointerHeld();
  // The release ends the earlier press, so it goes first; the order below would end the new press
  // while the pointer is still held.
  if (down && up && held) {
    // Released and pressed again within the frame.
    release(world, at);
    press(world, at);
    return;
  }
  if (down) press(world, at);
  if (pressing_ && held) move(at);
  if (up) release(world, at);
}

void UiEvents::onLateFrame(World& world) { refreshCanvases(world); }

}  // namespace eng
