#pragma once
// Scroll views: a content rectangle moved inside a viewport by dragging.
//
// While dragged the content follows the pointer; past its ends it stretches elastically (or
// stops, when not elastic). Released, it glides on with its last speed, slowing down, and an
// elastic one springs back inside its bounds. Content smaller than the viewport rests at the
// top (vertical) and at the left (horizontal). Runs on real time, so it still moves while the
// game's time is frozen.
//
// Normalised positions: horizontal 0 shows the left end, 1 the right end; vertical 1 shows the
// top, 0 the bottom. The content is expected under the viewport without turning (a direct
// child, or one scaled and moved only).
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"

namespace eng {

class ScrollView : public Component, public UiDragReceiver {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // empty: this object's own rectangle
  bool horizontal = false;
  bool vertical = true;
  bool elastic = true;
  float springBackTime = 0.1f;  // seconds to spring back
  bool glide = true;
  float glideKeptPerSecond = 0.135f;  // share of the speed left after one second

  float horizontalPosition() const;
  void setHorizontalPosition(float p);
  float verticalPosition() const;
  void setVerticalPosition(float p);

  Vec2 velocity() const { return velocity_; }
  bool isDragging() const { return dragging_; }
  // How far the content must move (in the viewport's space) to be inside its bounds.
  Vec2 outOfBounds() const;

  void onUiDragBegin(const UiPointerEvent& e) override;
  void onUiDrag(const UiPointerEvent& e) override;
  void onUiDragEnd(const UiPointerEvent& e) override;

 protected:
  void onCreate() override { RectTransform::ensure(object()); }
  void onLateFrame() override;
  void onDisable() override {
    dragging_ = false;
    velocity_ = Vec2(0);
  }

 private:
  const RectTransform* view() const;
  // The view is scaled flat (a panel popping in from 0): no point maps back into it, so nothing
  // is measured or moved until it has a size again.
  bool collapsed() const;
  // Content and view rectangles in the viewport's space.
  Rect contentBounds() const;
  Rect viewBounds() const;
  Vec2 offsetFor(const Rect& contentRect) const;
  // Moves the content by `delta` given in the viewport's space.
  void moveContent(Vec2 delta);

  bool dragging_ = false;
  Vec2 velocity_{0};
  Vec2 pointerStart_{0};
  Vec2 contentStart_{0};  // content position in the viewport's space at drag start
  Vec2 lastContent_{0};
};

}  // namespace eng
