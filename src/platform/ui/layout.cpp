/*
 * Positions active children in a row, a column or a grid, and fits rectangles to a ratio. Each
 * arrange() collects the children, resizes its own rectangle first if fitContent is set, then
 * passes a size and an upper-left offset per child to place(). Writes are skipped when the value
 * is already within a small tolerance, so repeated passes leave a settled layout alone.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
// When the item is larger than `room`, Center and End go negative and it sticks out past the
// start.
float across(LayoutAlign a, float room, float size) {
  switch (a) {
    case LayoutAlign::Start:
      return 0;
    case LayoutAlign::Center:
      return (room - size) * 0.5f;
    case LayoutAlign::End:
      return room - size;
  }
  return 0;
}

bool near(Vec2 a, Vec2 b) { return glm::length(a - b) < 1e-4f; }
}  // namespace

std::vector<RectTransform*> Layout::arrangedChildren() const {
  std::vector<RectTransform*> out;
  for (SceneObject* c : object().children())
    if (c->activeSelf())
      if (auto* rt = c->getComponent<RectTransform>()) out.push_back(rt);
  return out;
}

// The caller passes the size because pulling the anchors together changes that of a stretched
// child; with both anchors on one point the size delta is the whole size. The y counts down from
// the parent's top, so it is negated: a 100 by 40 child with a centred pivot at left 10, top 20
// gets the anchored position (60, -40).
void Layout::place(RectTransform& child, Vec2 size, float left, float top) {
  const Vec2 corner(0, 1);
  if (child.anchorMin() != corner || child.anchorMax() != corner) child.setAnchors(corner, corner);
  if (!near(child.sizeDelta(), size)) child.setSizeDelta(size);
  const Vec2 p = child.pivot();
  const Vec2 at(left + p.x * size.x, -(top + (1 - p.y) * size.y));
  if (!near(child.anchoredPosition(), at)) child.setAnchoredPosition(at);
}

void HorizontalLayout::arrange() {
  auto kids = arrangedChildren();
  // Padding of 10 on both sides, three children 50 wide and spacing 5 give 20 + 150 + 10 = 180,
  // with children starting at 10, 65 and 120.
  float total = padding.left + padding.right;
  for (size_t i = 0; i < kids.size(); ++i) total += kids[i]->size().x + (i > 0 ? spacing : 0);
  RectTransform& me = own();
  if (fitContent && std::abs(me.width() - total) > 1e-4f) me.setWidth(total);
  const float room = me.height() - padding.top - padding.bottom;
  float x = padding.left;
  for (RectTransform* k : kids) {
    const Vec2 s = k->size();
    place(*k, s, x, padding.top + across(align, room, s.y));
    x += s.x + spacing;
  }
}

void VerticalLayout::arrange() {
  auto kids = arrangedChildren();
  float total = padding.top + padding.bottom;
  for (size_t i = 0; i < kids.size(); ++i) total += kids[i]->size().y + (i > 0 ? spacing : 0);
  RectTransform& me = own();
  if (fitContent && std::abs(me.height() - total) > 1e-4f) me.setHeight(total);
  const float room = me.width() - padding.left - padding.right;
  float y = padding.top;
  for (RectTransform* k : kids) {
    const Vec2 s = k->size();
    place(*k, s, padding.left + across(align, room, s.x), y);
    y += s.y + spacing;
  }
}

int GridLayout::columnCount() const {
  if (columns > 0) return columns;
  auto* rt = object().getComponent<RectTransform>();
  const float room = (rt ? rt->width() : 0) - padding.left - padding.right;
  const float step = cellSize.x + cellSpacing.x;
  // n columns need only n - 1 gaps, so one gap is added to the room: 320 wide with cells of 100
  // and gaps of 10 gives 330 / 110 = 3. The result is at least 1 because arrange() divides by it.
  return std::max(1, step > 0 ? static_cast<int>(std::floor((room + cellSpacing.x) / step)) : 1);
}

void GridLayout::arrange() {
  auto kids = arrangedChildren();
  const int cols = columnCount();
  const int rows = static_cast<int>((kids.size() + static_cast<size_t>(cols) - 1) / static_cast<size_t>(cols));
  RectTransform& me = own();
  if (fitContent) {
    const float h = padding.top + padding.bottom + static_cast<float>(rows) * cellSize.y +
                    static_cast<float>(std::max(0, rows - 1)) * cellSpacing.y;
    if (std::abs(me.height() - h) > 1e-4f) me.setHeight(h);
  }
  const int used = std::min(cols, static_cast<int>(kids.size()));
  const float blockWidth =
      static_cast<float>(used) * cellSize.x + static_cast<float>(std::max(0, used - 1)) * cellSpacing.x;
  const float shift = across(align, me.width() - padding.left - padding.right, blockWidth);
  for (size_t i = 0; i < kids.size(); ++i) {
    const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    place(*kids[i], cellSize, padding.left + shift + static_cast<float>(col) * (cellSize.x + cellSpacing.x),
          padding.top + static_cast<float>(row) * (cellSize.y + cellSpacing.y));
  }
}

void AspectFitter::applyLayout() {
  if (ratio <= 0) return;
  RectTransform& rt = RectTransform::ensure(object());
  const Vec2 s = rt.size();
  switch (mode) {
    case AspectRule::HeightFollowsWidth:
      if (std::abs(s.y - s.x / ratio) > 1e-4f) rt.setHeight(s.x / ratio);
      return;
    case AspectRule::WidthFollowsHeight:
      if (std::abs(s.x - s.y * ratio) > 1e-4f) rt.setWidth(s.y * ratio);
      return;
    case AspectRule::InsideParent:
    case AspectRule::CoverParent: {
      RectTransform* p = rt.parentRect();
      if (!p) return;
      const Vec2 ps = p->size();
      if (ps.x <= 0 || ps.y <= 0) return;
      const bool wider = ps.x / ps.y > ratio;
      // In a 200 by 100 parent with ratio 1, InsideParent goes by the height and gives 100 by 100,
      // CoverParent by the width and gives 200 by 200.
      const bool byHeight = mode == AspectRule::InsideParent ? wider : !wider;
      const Vec2 want = byHeight ? Vec2(ps.y * ratio, ps.y) : Vec2(ps.x, ps.x / ratio);
      // Anchors come before the size, since setAnchors keeps the size delta and would alter a size
      // already set.
      if (rt.anchorMin() != Vec2(0.5f) || rt.anchorMax() != Vec2(0.5f)) rt.setAnchors(Vec2(0.5f), Vec2(0.5f));
      if (!near(rt.size(), want)) rt.setSize(want);
      if (!near(rt.anchoredPosition(), Vec2(0))) rt.setAnchoredPosition(Vec2(0));
      return;
    }
  }
}

}  // namespace eng
