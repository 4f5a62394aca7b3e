/*
 * Scales an object to its canvas once, on start. Both components pick a canvas with CanvasFor,
 * take the two sizes from Measure and set one uniform scale, replacing the object's earlier one.
 */
#include "ui/canvas_scalers.h"

#include <algorithm>
#include <optional>

#include "foundation/helper_manager.h"

namespace cc {
namespace {

eng::Canvas* CanvasFor(const eng::Ref<eng::Canvas>& chosen, const eng::SceneObject& object) {
  if (eng::Canvas* c = chosen.get()) return c;
  eng::Canvas* nearest = eng::Canvas::of(object);
  return nearest ? nearest->rootCanvas() : nullptr;
}

// Canvas size and own size, or nothing when either is missing or zero.
struct Sizes {
  eng::Vec2 canvas;
  eng::Vec2 own;
};
// Only a missing canvas or rectangle gives nothing; zero sizes come through, so callers test them
// before dividing.
std::optional<Sizes> Measure(eng::Canvas* canvas, const eng::SceneObject& object) {
  const auto* rect = object.getComponent<eng::RectTransform>();
  if (!canvas || !rect) return std::nullopt;
  const eng::Vec2 size = HelperManager::GetSizeOfCanvas(*canvas);
  return Sizes{size, rect->size()};
}

}  // namespace

void ScaleObjectWithCanvas::onStart() {
  const auto sizes = Measure(CanvasFor(canvas, object()), object());
  if (!sizes) return;
  const float H = sizes->canvas.y, W = sizes->canvas.x;
  const float h = sizes->own.y, w = sizes->own.x + xAdd;
  if (H <= 0 || h <= 0) return;
  const float byHeight = H / h;
  float s = byHeight;
  if (isWidh) {
    if (W <= 0 || w <= 0) return;
    const float byWidth = W / w;
    // For a 1080x1920 canvas and a 540x1280 object with no xAdd, the ratios are 2 by width and 1.5
    // by height: isFlowWidh takes 2, otherwise 1.5.
    s = isFlowWidh ? byWidth : std::min(byHeight, byWidth);
  }
  object().setLocalScale(s);
}

void BgGameCanvas::onStart() {
  const auto sizes = Measure(CanvasFor(_canvas, object()), object());
  if (!sizes) return;
  const eng::Vec2 c = sizes->canvas, o = sizes->own;
  if (c.x <= 0 || c.y <= 0 || o.x <= 0 || o.y <= 0) return;
  // The larger ratio covers the canvas and the smaller fits inside it.
  const float sx = c.x / o.x, sy = c.y / o.y;
  if (IsUseMaxSize)
    object().setLocalScale(std::max(sx, sy));
  else if (sx < 1 || sy < 1)
    object().setLocalScale(std::min(sx, sy));
}

}  // namespace cc
