/*
 * Drives an installed engine with injected pointer input to see which object receives it. The
 * world is stepped after each injection, so a tap spans several frames. A button and a collider
 * share the middle of the screen, and switching the button off shows where the press goes without
 * it.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "platform/ui/rect_transform.h"

namespace eng {
namespace {

constexpr float kFrame = 1 / 60.f;

struct PressCounter : Component, PointerHandler {
  int presses = 0, drags = 0, releases = 0;
  void onPointerPress(const PointerEvent&) override { ++presses; }
  void onPointerDrag(const PointerEvent&) override { ++drags; }
  void onPointerRelease(const PointerEvent&) override { ++releases; }
};

// A camera looking at a box in the middle of the screen, and a button over the same spot.
struct EngineScene : ::testing::Test {
  // Members are built in declaration order, and the engine needs the world to exist before it is
  // installed.
  World w;
  Engine engine = installEngine(w);
  PressCounter* box = nullptr;
  SceneObject* buttonObject = nullptr;
  int clicks = 0;
  const Vec2 centre{360, 640};

  void SetUp() override {
    SceneObject& cam = w.createObject("camera");
    cam.setTag(Camera::kMainTag);
    cam.addComponent<Camera>();
    SceneObject& target = w.createObject("box");
    target.setLocalPosition({0, 0, 5});
    target.addComponent<BoxCollider>();
    box = &target.addComponent<PressCounter>();

    SceneObject& canvas = w.createObject("hud");
    canvas.addComponent<Canvas>();
    buttonObject = &w.createObject("pass", &canvas);
    RectTransform::ensure(*buttonObject).setSize({200, 200});
    buttonObject->addComponent<Image>();
    buttonObject->addComponent<Button>().setListener([this] { ++clicks; });
    w.step(kFrame);
  }

  // Press and release get a step of their own, with the held frames between them: heldFrames 3
  // makes five steps.
  void tap(Vec2 at, int heldFrames = 0) {
    engine.input.injectPointerDown(at);
    w.step(kFrame);
    for (int i = 0; i < heldFrames; ++i) w.step(kFrame);
    engine.input.injectPointerUp(at);
    w.step(kFrame);
  }
};

TEST_F(EngineScene, APressOnUiGoesToTheUiNotToTheColliderBehindIt) {
  tap(centre, 3);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(box->presses, 0);
  EXPECT_EQ(box->drags, 0);

  buttonObject->setActive(false);
  tap(centre, 3);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(box->presses, 1) << "with the button gone, the press reaches the box through the main camera";
  // One drag per held frame, though the pointer did not move; the press and release frames add
  // none.
  EXPECT_EQ(box->drags, 3);
  EXPECT_EQ(box->releases, 1);
}

TEST_F(EngineScene, APressBesideTheBoxAndTheButtonReachesNeither) {
  tap({20, 20});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(box->presses, 0);
}

}  // namespace
}  // namespace eng
