/*
 * Scrolls a strip left by game time and wraps it.
 */
#include "ui/looping_background.h"

namespace cc {

void LoopingBackground::onStart() {
  rectTransform = &eng::RectTransform::ensure(object());
  width = rectTransform->width();
}

void LoopingBackground::onFrame() {
  eng::RectTransform* rect = rectTransform.get();
  if (!rect) return;
  eng::Vec2 p = rect->anchoredPosition();
  p.x -= speed * world().time().delta();
  // Adding keeps the overshoot: with width 800, -803 becomes 797.
  if (p.x <= -width) p.x += 2 * width;
  rect->setAnchoredPosition(p);
}

}  // namespace cc
