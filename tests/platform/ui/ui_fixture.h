#pragma once
// A world with input and UI events, a portrait phone screen, and helpers to build UI and to
// press it through core Input.
#include <string>

#include "platform/core/input.h"
#include "platform/core/runner.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "platform/ui/layout.h"
#include "platform/ui/picking.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_events.h"

namespace eng::test {

constexpr float kFrame = 1 / 60.f;

struct UiWorld {
  World w;
  Input& input = w.addSystem<Input>(w);

  explicit UiWorld(int width = 720, int height = 1280) {
    UiEvents::install(w);
    w.device().screenWidth = width;
    w.device().screenHeight = height;
    w.device().safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
  }

  Canvas& canvas(const std::string& name, int order = 0) {
    Canvas& c = w.createObject(name).addComponent<Canvas>();
    c.setSortingOrder(order);
    return c;
  }

  // A child with centred anchors, `size` units, its centre `at` units from the parent's centre.
  RectTransform& box(const std::string& name, SceneObject& parent, Vec2 size, Vec2 at = {0, 0}) {
    SceneObject& o = w.createObject(name, &parent);
    RectTransform& rt = RectTransform::ensure(o);
    rt.setSize(size);
    rt.setAnchoredPosition(at);
    return rt;
  }
  Image& image(const std::string& name, SceneObject& parent, Vec2 size, Vec2 at = {0, 0}) {
    return box(name, parent, size, at).object().addComponent<Image>();
  }

  // Where a UI object's centre is on the screen.
  Vec2 pixelOf(const SceneObject& o) {
    refreshCanvases(w);
    return localToScreen(o, o.getComponent<RectTransform>()->rect().center());
  }

  void tap(Vec2 at) {
    input.injectPointerDown(at);
    w.step(kFrame);
    input.injectPointerUp(at);
    w.step(kFrame);
  }
  // Press at `from`, move to `to` over `frames` frames, and release there.
  void drag(Vec2 from, Vec2 to, int frames) {
    input.injectPointerDown(from);
    w.step(kFrame);
    for (int i = 1; i <= frames; ++i) {
      input.injectPointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
      w.step(kFrame);
    }
    input.injectPointerUp(to);
    w.step(kFrame);
  }
};

}  // namespace eng::test
