#pragma once
// A headless world with the whole engine, a portrait phone screen, the UI camera and a menu
// manager, with helpers that drive it as a player would: tapping through core Input, the back
// key, and time on the fixed-step clock.
#include <string>

#include "platform/core/input.h"
#include "platform/core/runner.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "platform/ui/picking.h"
#include "support/taps.h"
#include "ui/menu_manager.h"

namespace cc::test {

constexpr float kFrame = 1 / 60.f;

struct UiTestWorld {
  eng::World w;
  eng::Engine engine = eng::installEngine(w);
  eng::Camera* uiCamera = nullptr;
  MenuManager* menus = nullptr;

  explicit UiTestWorld(bool withManager = true) {
    w.device().screenWidth = 720;
    w.device().screenHeight = 1280;
    w.device().safeArea = {0, 0, 720, 1280};
    eng::SceneObject& cam = w.createObject("UICamera");
    cam.setTag("UICamera");
    cam.setPosition({0, 0, -10});
    uiCamera = &cam.addComponent<eng::Camera>();
    if (withManager) menus = &w.createObject("Menus").addComponent<MenuManager>();
  }

  void frame() { w.step(kFrame); }
  void advance(double seconds) { eng::advance(w, seconds, kFrame); }

  // Where a UI object's centre is on the screen.
  eng::Vec2 pixelOf(const eng::SceneObject& o) { return PixelOf(w, o); }
  void tap(eng::Vec2 at) {
    Tap(engine.input, at, [this] { frame(); });
  }
  void tap(const eng::SceneObject& o) { tap(pixelOf(o)); }
  void back() {
    engine.input.injectBackKey();
    frame();
  }

  // A UI box under `parent`: centred anchors, `size` units, its centre `at` from the parent's.
  eng::RectTransform& box(const std::string& name, eng::SceneObject& parent, eng::Vec2 size, eng::Vec2 at = {0, 0}) {
    eng::SceneObject& o = w.createObject(name, &parent);
    eng::RectTransform& rt = eng::RectTransform::ensure(o);
    rt.setSize(size);
    rt.setAnchoredPosition(at);
    return rt;
  }
};

}  // namespace cc::test
