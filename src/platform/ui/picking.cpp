/*
 * Turns a screen pixel into the UI elements under it. Layouts are refreshed first, the enabled
 * canvases are sorted front to back, and each is walked depth first while the pixel's ray is met
 * with the objects' own planes, so scaled or rotated objects need no special case. The hits of one
 * walk come in drawing order and are reversed before the lists are joined; pickUi takes the first.
 */
#include "platform/ui/picking.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/elements.h"

namespace eng {
namespace {
// Meets the ray with the object's z = 0 plane. The direction is transformed with w = 0 so that
// translation leaves it alone; a ray parallel to the plane, or a plane behind the ray's origin,
// gives nothing.
std::optional<Vec2> planePoint(const SceneObject& o, const Ray& ray) {
  const Mat4 toLocal = o.worldToLocal();
  const Vec3 origin(toLocal * Vec4(ray.origin, 1));
  const Vec3 dir(toLocal * Vec4(ray.direction, 0));
  if (std::abs(dir.z) < 1e-9f) return std::nullopt;
  const float t = -origin.z / dir.z;
  if (t < 0) return std::nullopt;
  const Vec3 p = origin + dir * t;
  return Vec2(p.x, p.y);
}

struct Walk {
  Canvas& layer;
  Ray ray;
  std::vector<const RectTransform*> clips;
  std::vector<UiHit> hits;  // in drawing order

  bool insideClips() const {
    for (const RectTransform* c : clips) {
      auto p = planePoint(c->object(), ray);
      if (!p || !c->rect().contains(*p)) return false;
    }
    return true;
  }

  void visit(SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    if (&o != &layer.object()) {
      // An enabled nested canvas is picked as a layer of its own, so going on here would report
      // its elements twice; a disabled one is walked as part of this layer.
      if (auto* c = o.getComponent<Canvas>(); c && c->isActiveAndEnabled()) return;  // its own layer
    }
    bool clipped = false;
    if (auto* clip = o.getComponent<RectClip>(); clip && clip->isActiveAndEnabled()) {
      if (auto* rt = o.getComponent<RectTransform>()) {
        // Pushed before the object's own elements are tested, so they are clipped too; the pop
        // after the children keeps the clip from reaching siblings.
        clips.push_back(rt);
        clipped = true;
      }
    }
    for (UiElement* e : o.getComponents<UiElement>()) {
      if (!e->isActiveAndEnabled()) continue;
      auto p = planePoint(o, ray);
      if (p && e->takesPress(*p) && insideClips()) {
        hits.push_back({Ref<SceneObject>(&o), Ref<Canvas>(&layer), *p});
        // One hit per object is enough, even when several of its elements take the press.
        break;
      }
    }
    for (SceneObject* child : o.children()) visit(*child);
    if (clipped) clips.pop_back();
  }
};

std::vector<UiHit> pickLayer(Canvas& layer, Vec2 pixel) {
  Canvas* root = layer.rootCanvas();
  Walk w{layer, root->rayThrough(pixel), {}, {}};
  // A nested layer still lies inside the clips of the objects above it.
  for (const SceneObject* o = layer.object().parent(); o; o = o->parent())
    if (auto* clip = o->getComponent<RectClip>(); clip && clip->isActiveAndEnabled())
      if (auto* rt = o->getComponent<RectTransform>()) w.clips.push_back(rt);
  w.visit(layer.object());
  std::reverse(w.hits.begin(), w.hits.end());
  return w.hits;
}

std::vector<UiHit> pickLayers(std::vector<Canvas*> layers, Vec2 pixel) {
  // Front first: higher order, then the one made later (findAll lists in creation order).
  std::vector<std::pair<Canvas*, size_t>> order;
  for (size_t i = 0; i < layers.size(); ++i) order.emplace_back(layers[i], i);
  std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) {
    if (a.first->sortingOrder() != b.first->sortingOrder()) return a.first->sortingOrder() > b.first->sortingOrder();
    return a.second > b.second;
  });
  std::vector<UiHit> out;
  for (auto& [c, _] : order) {
    auto hits = pickLayer(*c, pixel);
    out.insert(out.end(), hits.begin(), hits.end());
  }
  return out;
}
}  // namespace

std::vector<UiHit> pickUiAll(World& world, Vec2 screenPixel) {
  refreshCanvases(world);
  std::vector<Canvas*> layers;
  for (Canvas* c : world.findAll<Canvas>())
    if (c->isActiveAndEnabled()) layers.push_back(c);
  return pickLayers(std::move(layers), screenPixel);
}

std::optional<UiHit> pickUi(World& world, Vec2 screenPixel) {
  auto all = pickUiAll(world, screenPixel);
  if (all.empty()) return std::nullopt;
  return all.front();
}

std::vector<UiHit> pickUiAll(Canvas& canvas, Vec2 screenPixel) {
  if (!canvas.isActiveAndEnabled()) return {};
  canvas.refresh();
  std::vector<Canvas*> layers;
  for (Canvas* c : canvas.object().getComponentsInChildren<Canvas>())
    if (c->isActiveAndEnabled()) layers.push_back(c);
  return pickLayers(std::move(layers), screenPixel);
}

bool pointerOverUi(World& world, Vec2 screenPixel) { return pickUi(world, screenPixel).has_value(); }

// The returned function holds the world by reference, so the world must outlive it.
std::function<bool(Vec2)> pointerOverUiTest(World& world) {
  return [&world](Vec2 p) { return pointerOverUi(world, p); };
}

std::optional<Vec2> screenToLocal(const SceneObject& object, Vec2 screenPixel) {
  Canvas* c = Canvas::of(object);
  if (!c) return std::nullopt;
  return planePoint(object, c->rootCanvas()->rayThrough(screenPixel));
}

Vec2 localToScreen(const SceneObject& object, Vec2 localPoint) {
  const Vec3 w = object.transformPoint(Vec3(localPoint, 0));
  Canvas* c = Canvas::of(object);
  if (!c) return Vec2(w);
  Canvas* root = c->rootCanvas();
  // An overlay's world coordinates are used as pixels directly; other roots go through their
  // camera.
  if (root->drawsAsOverlay()) return Vec2(w);
  return Vec2(root->camera()->worldToScreen(w));
}

}  // namespace eng
