/*
 * Computes how images and texts are faded, where an image's sprite is drawn and whether a press
 * lands, reading canvas-group alpha and the rect transform afresh on each call, so no result is
 * cached here.
 */
#include "platform/ui/elements.h"

namespace eng {
namespace {
Color faded(Color c, const SceneObject& o) {
  c.a *= CanvasGroup::alphaAt(o);
  return c;
}
}  // namespace

Color Image::shownColor() const { return faded(color_, object()); }
Color Text::shownColor() const { return faded(color_, object()); }

void Image::sizeToSprite() {
  if (!sprite_) return;
  const float unitsPerTexel = sprite_->texelsPerUnit > 0 ? 100.0f / sprite_->texelsPerUnit : 1.0f;
  RectTransform::ensure(object()).setSize(sprite_->rect.size() * unitsPerTexel);
}

Rect Image::drawRect() const {
  auto* rt = rectTransform();
  if (!rt) return {};
  const Rect r = rt->rect();
  // A zero height would divide by zero below, so such rectangles come back unchanged.
  if (!preserveAspect_ || !sprite_ || sprite_->rect.width <= 0 || sprite_->rect.height <= 0 || r.height <= 0) return r;
  const float spriteAspect = sprite_->rect.width / sprite_->rect.height;
  Vec2 s = r.size();
  // The side with room to spare shrinks: a 200 by 100 sprite in a 100 by 100 rectangle keeps width
  // 100 and gets height 50.
  if (s.x / s.y > spriteAspect)
    s.x = s.y * spriteAspect;
  else
    s.y = s.x / spriteAspect;
  // Centred on the pivot's share of the rectangle, as the rectangle itself is.
  const Vec2 p = rt->pivot();
  return {r.x + (r.width - s.x) * p.x, r.y + (r.height - s.y) * p.y, s.x, s.y};
}

bool Image::takesPress(Vec2 localPoint) const {
  auto* rt = rectTransform();
  return takesPresses_ && rt && rt->rect().contains(localPoint);
}

bool Text::takesPress(Vec2 localPoint) const {
  auto* rt = rectTransform();
  return takesPresses_ && rt && rt->rect().contains(localPoint);
}

}  // namespace eng
