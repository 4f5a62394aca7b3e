#pragma once
// Layouts that arrange an object's active children, run by the layout pass (Canvas::refresh)
// from the top down, and an aspect-ratio fitter.
//
// Arranged children are anchored to their parent's upper-left corner and placed from there
// (left to right, top to bottom). With `fitContent` the group also sizes itself along its
// main axis to hold them (for scroll-view content: give it a pivot on its top or left edge so
// it grows away from that edge).
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace eng {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

enum class LayoutAlign { Start, Center, End };

class Layout : public Component, public UiLayoutElement {
 public:
  Padding padding;
  float spacing = 0;
  // Across the main axis: Start is the top (horizontal) or the left (vertical).
  LayoutAlign align = LayoutAlign::Start;
  bool fitContent = false;

  // Arranges the children now.
  virtual void arrange() = 0;
  void applyLayout() override { arrange(); }

 protected:
  void onCreate() override { RectTransform::ensure(object()); }
  std::vector<RectTransform*> arrangedChildren() const;
  // Puts the child's upper-left corner `left`, `top` units from this rectangle's upper-left.
  static void place(RectTransform& child, Vec2 size, float left, float top);
  RectTransform& own() { return RectTransform::ensure(object()); }
};

class HorizontalLayout : public Layout {
 public:
  void arrange() override;
};

class VerticalLayout : public Layout {
 public:
  void arrange() override;
};

// Rows of equal cells, filled left to right from the top. `align` places the block of columns
// within the width.
class GridLayout : public Layout {
 public:
  Vec2 cellSize{100, 100};
  Vec2 cellSpacing{0, 0};
  int columns = 0;  // 0: as many as fit the width

  void arrange() override;
  int columnCount() const;
};

enum class AspectRule {
  HeightFollowsWidth,
  WidthFollowsHeight,
  InsideParent,  // as large as fits inside the parent
  CoverParent,   // as small as covers the parent
};

// Keeps its object's rectangle at width / height = ratio.
class AspectFitter : public Component, public UiLayoutElement {
 public:
  float ratio = 1;
  AspectRule mode = AspectRule::InsideParent;
  void applyLayout() override;

 protected:
  void onCreate() override { RectTransform::ensure(object()); }
};

}  // namespace eng
