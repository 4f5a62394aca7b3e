/*
 * Fits root canvases to the screen or to a camera's view, then lays out what is below them.
 * refresh() works from the root: it sets the size, places and scales the object, and only then
 * walks the tree, because layouts measure against the finished canvas. A nested canvas passes
 * refresh() and scaleFactor() on to its root. Group alpha and the safe area panel are worked out
 * here too, the panel as one of the layouts run by that walk.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
void layoutTree(SceneObject& o) {
  if (!o.activeInHierarchy()) return;
  // A layout may destroy this object. The reference then becomes empty, and the walk stops before
  // touching it again.
  const Ref<SceneObject> self(&o);
  // Most objects hold no layout element; the object's own lookup answers that without a walk.
  if (o.getComponent<UiLayoutElement>())
    for (size_t i = 0; i < o.componentCount(); ++i) {
      Component* c = o.componentAt(i);
      if (!c->isActiveAndEnabled()) continue;
      if (auto* l = dynamic_cast<UiLayoutElement*>(c)) l->applyLayout();
      if (!self) return;
    }
  for (SceneObject* child : o.children()) layoutTree(*child);
}
}  // namespace

void Canvas::onCreate() { RectTransform::ensure(object()); }

bool Canvas::isRoot() const {
  // The search starts at the parent because a search from the object itself would find this
  // canvas.
  SceneObject* p = object().parent();
  return !p || !p->getComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() const {
  // Climbs from canvas to canvas. A canvas that is not a root has a parent, so the dereference in
  // the loop holds.
  Canvas* c = of(object());
  while (c && !c->isRoot()) c = of(*c->object().parent());
  return c;
}

Canvas* Canvas::of(const SceneObject& object) { return object.getComponentInParent<Canvas>(); }

bool Canvas::drawsAsOverlay() const { return mode_ == CanvasMode::ScreenOverlay || !camera_; }

Rect Canvas::screenRect() const {
  if (!drawsAsOverlay()) return camera_->pixelViewport();
  const Device& d = world().device();
  return {0, 0, static_cast<float>(d.screenWidth), static_cast<float>(d.screenHeight)};
}

float Canvas::scaleFactor() const {
  if (!isRoot()) return rootCanvas()->scaleFactor();
  const Rect screen = screenRect();
  float s = 1;
  switch (scaling_) {
    case CanvasScaling::Fit: {
      const ScreenRect& safe = world().device().safeArea;
      // A safe area of zero width or height counts as unset and the full screen is used. Example:
      // a safe area of 1080 × 2200 gives min(1.5, 1.72) = 1.5, so a screen 2400 pixels high is
      // 1600 units high.
      const float w = safe.width > 0 ? std::min(safe.width, screen.width) : screen.width;
      const float h = safe.height > 0 ? std::min(safe.height, screen.height) : screen.height;
      s = std::min(w / referenceSize_.x, h / referenceSize_.y);
      break;
    }
    case CanvasScaling::MatchWidth:
      s = screen.width / referenceSize_.x;
      break;
    case CanvasScaling::MatchHeight:
      s = screen.height / referenceSize_.y;
      break;
    case CanvasScaling::ConstantPixels:
      s = 1;
      break;
  }
  // A zero-sized screen would give 0, and refresh() divides by this factor.
  return std::isfinite(s) && s > 0 ? s : 1.0f;
}

Vec2 Canvas::size() const {
  auto* rt = object().getComponent<RectTransform>();
  return rt ? rt->size() : Vec2(0);
}

Ray Canvas::rayThrough(Vec2 pixel) const {
  // Overlay positions are pixels, so the pixel is used as x and y directly. The start lies far in
  // front of the canvas plane at z 0.
  if (drawsAsOverlay()) return {Vec3(pixel, -1e5f), Vec3(0, 0, 1)};
  return camera_->rayThrough(pixel);
}

void Canvas::refresh() {
  if (!isRoot()) {
    rootCanvas()->refresh();
    return;
  }
  const Rect screen = screenRect();
  const float s = scaleFactor();
  const Vec2 units = screen.size() / s;
  RectTransform& rt = RectTransform::ensure(object());
  // With pivot and anchors at the centre, sizeDelta is the full size and the object's position is
  // the middle of the rectangle, as the placement below assumes.
  if (rt.pivot() != Vec2(0.5f)) rt.setPivot(Vec2(0.5f));
  if (rt.anchorMin() != Vec2(0.5f) || rt.anchorMax() != Vec2(0.5f)) rt.setAnchors(Vec2(0.5f), Vec2(0.5f));
  if (rt.sizeDelta() != units) rt.setSizeDelta(units);

  SceneObject& o = object();
  const Vec3 parentScale = o.parent() ? o.parent()->lossyScale() : Vec3(1);
  // Divides out the parent's scale so that the resulting world scale is k: 1.5 under a parent
  // scaled by 2 becomes 0.75. A zero parent scale is left out of the division.
  auto scaleTo = [&](float k) {
    o.setLocalScale(Vec3(parentScale.x != 0 ? k / parentScale.x : k, parentScale.y != 0 ? k / parentScale.y : k,
                         parentScale.z != 0 ? k / parentScale.z : k));
  };
  if (drawsAsOverlay()) {
    o.setPosition(Vec3(screen.center(), 0));
    o.setRotation(identityQuat());
    scaleTo(s);
  } else {
    Camera& cam = *camera_;
    const SceneObject& co = cam.object();
    const float d = distanceFromCamera_;
    // The height visible at distance d: with a 60° field of view and d = 100 it is about 115.5. An
    // orthographic view has the same height at any distance.
    const float viewHeight =
        cam.orthographic() ? 2 * cam.orthographicSize() : 2 * d * std::tan(cam.fieldOfView() * kDegToRad * 0.5f);
    o.setPosition(co.position() + co.forward() * d);
    o.setRotation(co.rotation());
    scaleTo(units.y > 0 ? viewHeight / units.y : 1);
  }
  layoutTree(o);
}

void refreshCanvases(World& world) {
  for (Canvas* c : world.findAll<Canvas>())
    if (c->isActiveAndEnabled() && c->isRoot()) c->refresh();
}

float CanvasGroup::alphaAt(const SceneObject& object) {
  float a = 1;
  for (const SceneObject* o = &object; o; o = o->parent())
    for (CanvasGroup* g : o->getComponents<CanvasGroup>())
      if (g->enabled()) a *= g->alpha();
  return a;
}

void SafeAreaPanel::applyLayout() {
  Canvas* canvas = Canvas::of(object());
  if (!canvas) return;
  const Rect screen = canvas->rootCanvas()->screenRect();
  const ScreenRect& safe = world().device().safeArea;
  if (screen.width <= 0 || screen.height <= 0 || safe.width <= 0 || safe.height <= 0) return;
  // Anchors are fractions of the root's screen rectangle. With a screen height of 2000 and a safe
  // area from 100 to 1900, they are 0.05 and 0.95 vertically.
  const Vec2 min((safe.x - screen.x) / screen.width, (safe.y - screen.y) / screen.height);
  const Vec2 max((safe.x + safe.width - screen.x) / screen.width, (safe.y + safe.height - screen.y) / screen.height);
  RectTransform& rt = RectTransform::ensure(object());
  if (rt.anchorMin() != min || rt.anchorMax() != max) rt.setAnchors(min, max);
  // Zero size delta and offset make the rectangle match its anchors exactly.
  if (rt.sizeDelta() != Vec2(0)) rt.setSizeDelta(Vec2(0));
  if (rt.anchoredPosition() != Vec2(0)) rt.setAnchoredPosition(Vec2(0));
}

}  // namespace eng
