/*
 * Moves a content rectangle behind a view by dragging, then lets it glide or spring back. Bounds
 * are measured in the view's own space: contentBounds finds the content, offsetFor the shift that
 * would bring it back into bounds, and moveContent applies a shift. A drag places the content from
 * the points stored at its start, while onLateFrame measures the speed and, once the drag has
 * ended, plays it out.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/picking.h"

namespace eng {
namespace {
// How far an elastic edge gives when pulled `over` units past its end.
float rubber(float over, float viewSize) {
  // Rises ever more slowly and stays below viewSize: 100 units over in a 500 unit view give about
  // 49.5. The sign of `over` is kept.
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

Rect moved(const Rect& r, Vec2 by) { return {r.x + by.x, r.y + by.y, r.width, r.height}; }
}  // namespace

const RectTransform* ScrollView::view() const {
  if (const RectTransform* v = viewport.get()) return v;
  return object().getComponent<RectTransform>();
}

Rect ScrollView::viewBounds() const {
  const RectTransform* v = view();
  return v ? v->rect() : Rect{};
}

bool ScrollView::collapsed() const {
  const RectTransform* v = view();
  if (!v) return true;
  // A view scaled to almost nothing has no usable inverse, so callers stop early instead of
  // working with infinite or NaN positions.
  const float det = glm::determinant(glm::mat3(v->object().localToWorld()));
  return !std::isfinite(det) || std::abs(det) < 1e-12f;
}

Rect ScrollView::contentBounds() const {
  const RectTransform* c = content.get();
  const RectTransform* v = view();
  if (!c || !v || collapsed()) return {};
  const Mat4 toView = v->object().worldToLocal();
  Vec2 lo(1e30f), hi(-1e30f);
  for (const Vec3& w : c->worldCorners()) {
    const Vec2 p(toView * Vec4(w, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect::fromMinMax(lo, hi);
}

// Content no larger than the view is pinned to its left and top edges. Larger content is moved
// only when a gap shows: in a view from 0 to 100, content from -250 to 50 gets +50.
Vec2 ScrollView::offsetFor(const Rect& c) const {
  const Rect v = viewBounds();
  Vec2 off(0);
  if (horizontal) {
    if (c.width <= v.width)
      off.x = v.x - c.x;
    else if (c.x > v.x)
      off.x = v.x - c.x;
    else if (c.xMax() < v.xMax())
      off.x = v.xMax() - c.xMax();
  }
  if (vertical) {
    if (c.height <= v.height)
      off.y = v.yMax() - c.yMax();
    else if (c.yMax() < v.yMax())
      off.y = v.yMax() - c.yMax();
    else if (c.y > v.y)
      off.y = v.y - c.y;
  }
  return off;
}

Vec2 ScrollView::outOfBounds() const { return content ? offsetFor(contentBounds()) : Vec2(0); }

void ScrollView::moveContent(Vec2 delta) {
  RectTransform* c = content.get();
  const RectTransform* v = view();
  if (!c || !v || delta == Vec2(0)) return;
  // w = 0 makes this a direction, free of translation; the anchored position is measured in the
  // parent's space, hence the second conversion.
  const Vec3 world(v->object().localToWorld() * Vec4(delta, 0, 0));
  SceneObject* parent = c->object().parent();
  const Vec2 local = parent ? Vec2(parent->worldToLocal() * Vec4(world, 0)) : Vec2(world);
  c->setAnchoredPosition(c->anchoredPosition() + local);
}

float ScrollView::horizontalPosition() const {
  const Rect c = contentBounds(), v = viewBounds();
  const float scroll = c.width - v.width;
  return scroll > 0 ? (v.x - c.x) / scroll : 0.0f;
}

void ScrollView::setHorizontalPosition(float p) {
  const Rect c = contentBounds(), v = viewBounds();
  const float scroll = c.width - v.width;
  if (scroll <= 0) return;
  moveContent({v.x - p * scroll - c.x, 0});
  velocity_.x = 0;
  // Keeps a jump made during a drag from being measured as speed by the next onLateFrame.
  lastContent_ = contentBounds().min();
}

float ScrollView::verticalPosition() const {
  const Rect c = contentBounds(), v = viewBounds();
  const float scroll = c.height - v.height;
  // 1 is the top and 0 the bottom; content that fits counts as being at the top.
  return scroll > 0 ? (v.y - c.y) / scroll : 1.0f;
}

void ScrollView::setVerticalPosition(float p) {
  const Rect c = contentBounds(), v = viewBounds();
  const float scroll = c.height - v.height;
  if (scroll <= 0) return;
  moveContent({0, v.y - p * scroll - c.y});
  velocity_.y = 0;
  lastContent_ = contentBounds().min();
}

void ScrollView::onUiDragBegin(const UiPointerEvent& e) {
  const RectTransform* v = view();
  if (!content || !v || collapsed()) return;
  auto p = screenToLocal(v->object(), e.position);
  if (!p) return;
  dragging_ = true;
  velocity_ = Vec2(0);
  pointerStart_ = *p;
  contentStart_ = lastContent_ = contentBounds().min();
}

void ScrollView::onUiDrag(const UiPointerEvent& e) {
  const RectTransform* v = view();
  if (!dragging_ || !content || !v || collapsed()) return;
  auto p = screenToLocal(v->object(), e.position);
  if (!p) return;
  Vec2 delta = *p - pointerStart_;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  const Rect now = contentBounds();
  // Measured from the drag's start rather than the last event, so holding the content back at an
  // edge builds up no drift from the pointer.
  Vec2 shift = contentStart_ + delta - now.min();
  const Vec2 off = offsetFor(moved(now, shift));
  const Rect viewRect = viewBounds();
  if (elastic) {
    // `off` leads back to the bound and -off is the overshoot, so the content lands on the bound
    // plus the softened overshoot.
    shift += off + Vec2(rubber(-off.x, viewRect.width), rubber(-off.y, viewRect.height));
  } else {
    shift += off;
  }
  moveContent(shift);
}

void ScrollView::onUiDragEnd(const UiPointerEvent&) { dragging_ = false; }

void ScrollView::onLateFrame() {
  if (!content || !view() || collapsed()) return;
  const float dt = world().time().unscaledDelta();
  if (dt <= 0) return;
  const Vec2 pos = contentBounds().min();
  if (dragging_) {
    const Vec2 v = (pos - lastContent_) / dt;
    // Eased so that one jerky frame does not set the speed: a frame of 0.02 s takes a fifth of the
    // difference, one of 0.1 s or more takes all of it.
    velocity_ += (v - velocity_) * std::min(1.0f, dt * 10);
    lastContent_ = pos;
    return;
  }
  const Vec2 off = outOfBounds();
  Vec2 shift(0);
  const bool axes[2] = {horizontal, vertical};
  for (int i = 0; i < 2; ++i) {
    if (!axes[i]) {
      velocity_[i] = 0;
      continue;
    }
    if (off[i] != 0 && elastic) {
      float v = velocity_[i];
      const float next = smoothDamp(pos[i], pos[i] + off[i], v, springBackTime, dt);
      shift[i] = next - pos[i];
      velocity_[i] = v;
      // Close enough: rest exactly on the bound.
      if (std::abs(off[i] - shift[i]) < 0.01f) {
        shift[i] = off[i];
        velocity_[i] = 0;
      }
    } else if (glide && off[i] == 0) {
      // Raising to dt makes the slowdown independent of the frame rate; the cut-off below 1 ends
      // the long tail that multiplying alone would leave.
      velocity_[i] *= std::pow(glideKeptPerSecond, dt);
      if (std::abs(velocity_[i]) < 1) velocity_[i] = 0;
      shift[i] = velocity_[i] * dt;
    } else {
      // Reached out of bounds without a spring, or in bounds with gliding off; in the first case
      // the correction after the loop puts the content on its bound at once.
      velocity_[i] = 0;
    }
  }
  if (!elastic) {
    // A glide never leaves the bounds of a view that is not elastic.
    shift += offsetFor(moved(contentBounds(), shift));
  }
  moveContent(shift);
  lastContent_ = pos + shift;
}

}  // namespace eng
