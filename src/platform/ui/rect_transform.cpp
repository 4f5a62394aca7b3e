/*
 * Derives a UI object's rectangle on demand from its parent's rectangle, its anchors, pivot and
 * size delta; the resulting size is not stored. The setters for those fields read the anchored
 * position, make the change inside changeRect, which also moves the children, and write the
 * anchored position back, because the unchanged local position could now mean a different offset
 * from the anchors.
 */
#include "platform/ui/rect_transform.h"

namespace eng {

RectTransform& RectTransform::ensure(SceneObject& object) {
  if (auto* r = object.getComponent<RectTransform>()) return *r;
  return object.addComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
  SceneObject* p = object().parent();
  return p ? p->getComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRectangle() const {
  RectTransform* p = parentRect();
  return p ? p->rect() : Rect{};
}

Vec2 RectTransform::referenceIn(const Rect& parent) const {
  // Anchors at 0 and 1 with a pivot of 0.25 give a point a quarter of the way across the parent.
  const Vec2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return parent.min() + a * parent.size();
}

Vec2 RectTransform::sizeIn(const Rect& parent) const { return (anchorMax_ - anchorMin_) * parent.size() + sizeDelta_; }

Rect RectTransform::rectIn(const Rect& parent) const {
  const Vec2 s = sizeIn(parent);
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vec2 RectTransform::size() const { return sizeIn(parentRectangle()); }
Rect RectTransform::rect() const { return rectIn(parentRectangle()); }

Vec2 RectTransform::anchoredPosition() const { return Vec2(object().localPosition()) - referenceIn(parentRectangle()); }

void RectTransform::setAnchoredPosition(Vec2 p) {
  const Vec2 local = referenceIn(parentRectangle()) + p;
  object().setLocalPosition({local.x, local.y, object().localPosition().z});
}

// Children are shifted by as much as their reference point moved: one anchored to the right edge
// of a rectangle growing from 100 to 200 wide round a centred pivot moves by 50. Deeper levels are
// visited only where a child's own rectangle changed, and a child without a rect transform ends
// the descent.
void RectTransform::follow(const Rect& oldRect, const Rect& newRect) {
  for (SceneObject* child : object().children()) {
    auto* rt = child->getComponent<RectTransform>();
    if (!rt) continue;
    const Vec2 shift = rt->referenceIn(newRect) - rt->referenceIn(oldRect);
    if (shift != Vec2(0)) child->setLocalPosition(child->localPosition() + Vec3(shift, 0));
    const Rect before = rt->rectIn(oldRect), after = rt->rectIn(newRect);
    if (!(before == after)) rt->follow(before, after);
  }
}

template <class F>
void RectTransform::changeRect(F&& change) {
  const Rect before = rect();
  change();
  const Rect after = rect();
  if (!(before == after)) follow(before, after);
}

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
  const Vec2 ap = anchoredPosition();
  changeRect([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
  setAnchoredPosition(ap);
}

void RectTransform::setPivot(Vec2 p) {
  const Vec2 ap = anchoredPosition();
  changeRect([&] { pivot_ = p; });
  setAnchoredPosition(ap);
}

void RectTransform::setSizeDelta(Vec2 d) {
  const Vec2 ap = anchoredPosition();
  changeRect([&] { sizeDelta_ = d; });
  setAnchoredPosition(ap);
}

// With anchors spanning a 300 wide parent, a size of 250 becomes a size delta of -50.
void RectTransform::setSize(Vec2 s) { setSizeDelta(s - (anchorMax_ - anchorMin_) * parentRectangle().size()); }

std::array<Vec3, 4> RectTransform::worldCorners() const {
  const Rect r = rect();
  const Mat4 m = object().localToWorld();
  auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
  return {at(r.x, r.y), at(r.x, r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.y)};
}

}  // namespace eng
