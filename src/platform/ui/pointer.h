#pragma once
// What UI components implement to hear the pointer. UiEvents finds the receiver by walking up
// from the element under the pointer to the first component that implements the interface.
#include "platform/core/world.h"

namespace eng {

struct UiPointerEvent {
  Vec2 position{0};       // screen pixels, origin lower left
  Vec2 pressPosition{0};  // where the press began
  Vec2 delta{0};          // since the previous event of this press
  Ref<SceneObject> hit;   // the element under the pointer (may be empty)
};

// Presses and clicks. A click is a press and a release over the same receiver that did not
// turn into a drag.
class UiPressReceiver {
 public:
  virtual void onUiPress(const UiPointerEvent&) {}
  virtual void onUiRelease(const UiPointerEvent&) {}
  virtual void onUiClick(const UiPointerEvent&) {}

 protected:
  ~UiPressReceiver() = default;
};

// Drags: begin once the pointer moved past the drag threshold while held.
class UiDragReceiver {
 public:
  virtual void onUiDragBegin(const UiPointerEvent&) {}
  virtual void onUiDrag(const UiPointerEvent&) {}
  virtual void onUiDragEnd(const UiPointerEvent&) {}

 protected:
  ~UiDragReceiver() = default;
};

}  // namespace eng
