#pragma once
// Where things are drawn on the screen, in pixels, for tests that check what covers what.
#include <limits>
#include <ostream>

#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/ui/picking.h"
#include "platform/ui/rect_transform.h"

namespace cc::test {

struct ScreenBox {
  eng::Vec2 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
  void add(eng::Vec2 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // The corners of `bounds`, local to `o`, as `cam` draws them.
  void addBounds(const eng::SceneObject& o, const eng::Bounds& bounds, const eng::Camera& cam) {
    for (int i = 0; i < 8; ++i) {
      const eng::Vec3 c((i & 1) ? bounds.max.x : bounds.min.x, (i & 2) ? bounds.max.y : bounds.min.y,
                        (i & 4) ? bounds.max.z : bounds.min.z);
      add(eng::Vec2(cam.worldToScreen(o.transformPoint(c))));
    }
  }
  eng::Rect rect() const { return eng::Rect::fromMinMax(lo, hi); }
  bool overlaps(const ScreenBox& o) const { return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y; }
};
inline std::ostream& operator<<(std::ostream& os, const ScreenBox& b) {
  return os << "(" << b.lo.x << "," << b.lo.y << ")-(" << b.hi.x << "," << b.hi.y << ")";
}

// Where a UI box is drawn now, with its scale and turn (after eng::refreshCanvases).
inline ScreenBox UiBox(const eng::SceneObject& o) {
  const eng::Rect r = o.getComponent<eng::RectTransform>()->rect();
  ScreenBox b;
  for (eng::Vec2 c : {r.min(), r.max(), eng::Vec2(r.min().x, r.max().y), eng::Vec2(r.max().x, r.min().y)})
    b.add(eng::localToScreen(o, c));
  return b;
}

}  // namespace cc::test
