#pragma once
// Rect transforms: the rectangle of a UI object, laid out against its parent's rectangle.
//
// Every UI object carries one. Its anchors are two points in the parent's rectangle in
// normalised coordinates (0, 0 lower left, 1, 1 upper right); apart they stretch the object
// with the parent. The size is the anchors' span plus the size delta. The pivot is the
// object's origin within its own rectangle. The anchored position is where the pivot sits,
// relative to the anchors' reference point (the anchors blended by the pivot).
//
// The object's local position is the truth: the anchored position is read from it, and
// writing one writes the other. When a rectangle changes (size, anchors, pivot), the children
// keep their anchored positions, so they follow their anchors at once. Units are canvas units.
#include <array>

#include "platform/core/world.h"
#include "platform/render/rect.h"

namespace eng {

class RectTransform : public Component {
 public:
  // The object's rect transform, added when missing.
  static RectTransform& ensure(SceneObject& object);

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  // Keeps the anchored position and size delta.
  void setAnchors(Vec2 min, Vec2 max);
  Vec2 pivot() const { return pivot_; }
  // Keeps the anchored position (so the rectangle moves round the pivot).
  void setPivot(Vec2 p);
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(Vec2 d);

  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 p);

  Vec2 size() const;
  float width() const { return size().x; }
  float height() const { return size().y; }
  // Sets the size delta so that the size is `s` with the current anchors.
  void setSize(Vec2 s);
  void setWidth(float w) { setSize({w, size().y}); }
  void setHeight(float h) { setSize({size().x, h}); }

  // The rectangle in the object's own space (the pivot at the origin).
  Rect rect() const;
  // Corners in world space: lower left, upper left, upper right, lower right.
  std::array<Vec3, 4> worldCorners() const;
  // The parent's rect transform; null for a canvas root or a parent without one.
  RectTransform* parentRect() const;

 private:
  Rect parentRectangle() const;
  Vec2 referenceIn(const Rect& parent) const;
  Vec2 sizeIn(const Rect& parent) const;
  Rect rectIn(const Rect& parent) const;
  // Runs `change` on this rectangle, then moves the children so they keep their anchored positions.
  template <class F>
  void changeRect(F&& change);
  void follow(const Rect& oldRect, const Rect& newRect);

  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
};

}  // namespace eng
