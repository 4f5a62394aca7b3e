/*
 * Drives buttons and a slider through injected pointer input in a small UI world, then checks
 * click counts, listener counts and slider values. Pointer events go to pixel positions worked out
 * from the widgets, and a world step lets the UI react to them. The button tests share a rig with
 * one canvas and one button, and a screen component that binds its listener whenever it is
 * enabled.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace eng {
namespace {
using test::UiWorld;

// A screen that binds its button each time it is shown, as the game's screens do.
struct Screen : Component {
  Button* button = nullptr;
  bool replace = true;
  int clicks = 0;
  // Reads button and replace at once, so both must be set before the object becomes active. The
  // tests therefore deactivate the object before adding this component.
  void onEnable() override {
    if (replace)
      button->setListener(*this, [this] { ++clicks; });
    else
      button->addListener(*this, [this] { ++clicks; });
  }
};

// Has no behaviour; it only serves as a listener's owner that can be destroyed.
struct Plain : Component {};

// Members initialise in declaration order and each needs an earlier one: the image needs the
// canvas, and the button and tap position need the image. The call to UiWorld::image is qualified
// because the member of that name hides the function.
struct ButtonRig : UiWorld {
  Canvas& c = canvas("hud");
  Image& image = UiWorld::image("pass", c.object(), {200, 100}, {0, -300});
  Button& button = image.object().addComponent<Button>();
  Vec2 at = pixelOf(image.object());
};

TEST(Button, AScreenThatReplacesItsListenersEndsWithExactlyOne) {
  ButtonRig r;
  int sceneClicks = 0;
  r.button.addListener([&] { ++sceneClicks; });  // bound in the scene
  SceneObject& screenObject = r.w.createObject("screen");
  screenObject.setActive(false);
  Screen& screen = screenObject.addComponent<Screen>();
  screen.button = &r.button;
  // With the activation after the loop, the screen binds four times, yet one listener must remain.
  for (int shown = 0; shown < 3; ++shown) {
    screenObject.setActive(true);
    r.w.step(test::kFrame);
    screenObject.setActive(false);
  }
  screenObject.setActive(true);
  EXPECT_EQ(r.button.listenerCount(), 1u);
  r.tap(r.at);
  EXPECT_EQ(screen.clicks, 1);
  EXPECT_EQ(sceneClicks, 0) << "the scene's listener was replaced too";
  r.tap(r.at);
  EXPECT_EQ(screen.clicks, 2);
}

TEST(Button, KeepExistingAddAddsToTheScenesListeners) {
  ButtonRig r;
  int sceneClicks = 0;
  r.button.addListener([&] { ++sceneClicks; });
  SceneObject& screenObject = r.w.createObject("screen");
  screenObject.setActive(false);
  Screen& screen = screenObject.addComponent<Screen>();
  screen.replace = false;
  screen.button = &r.button;
  screenObject.setActive(true);
  // One listener from the scene plus one from the screen, which is shown just once.
  EXPECT_EQ(r.button.listenerCount(), 2u);
  r.tap(r.at);
  EXPECT_EQ(sceneClicks, 1);
  EXPECT_EQ(screen.clicks, 1);
}

TEST(Button, ClicksOnlyWhenPressedAndReleasedOverItselfWhileInteractable) {
  ButtonRig r;
  int clicks = 0;
  r.button.setListener([&] { ++clicks; });

  // Injected input takes effect in the next step, so the pressed state is checked after it.
  r.input.injectPointerDown(r.at);
  r.w.step(test::kFrame);
  EXPECT_TRUE(r.button.isPressed());
  r.input.injectPointerUp(r.at + Vec2(0, 400));  // released away from it
  r.w.step(test::kFrame);
  EXPECT_FALSE(r.button.isPressed());
  EXPECT_EQ(clicks, 0);

  r.tap(r.at + Vec2(0, 400));  // pressed elsewhere
  EXPECT_EQ(clicks, 0);

  r.button.setInteractable(false);
  r.tap(r.at);
  EXPECT_EQ(clicks, 0);
  r.button.setInteractable(true);

  // Press and release inside one frame still counts.
  r.input.injectPointerDown(r.at);
  r.input.injectPointerUp(r.at);
  r.w.step(test::kFrame);
  EXPECT_EQ(clicks, 1);
}

TEST(Button, ListenersOfAGoneOwnerAreSkippedAndListenersMayRebindDuringAClick) {
  ButtonRig r;
  int first = 0, second = 0;
  SceneObject& owner = r.w.createObject("owner");
  Component& ownerComponent = owner.addComponent<Plain>();
  r.button.addListener(ownerComponent, [&] { ++first; });
  r.w.destroy(owner);
  r.tap(r.at);
  EXPECT_EQ(first, 0);

  // The listener replaces itself while it is being called. The new one must wait for the next
  // click: two taps give one call each, whereas running it within the first click would make
  // second 2.
  r.button.setListener([&] {
    ++first;
    r.button.setListener([&] { ++second; });
  });
  r.tap(r.at);
  r.tap(r.at);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  const ListenerId id = r.button.addListener([] {});
  r.button.removeListener(id);
  EXPECT_EQ(r.button.listenerCount(), 1u);
}

TEST(Slider, PressingAndDraggingSetTheValueAndStretchTheFill) {
  UiWorld u;
  Canvas& c = u.canvas("hud");
  RectTransform& bar = u.box("brush", c.object(), {400, 40});
  bar.object().addComponent<Image>();
  Slider& slider = bar.object().addComponent<Slider>();
  RectTransform& fill = u.box("fill", bar.object(), {10, 10});
  slider.fill = &fill;
  std::vector<float> heard;
  slider.addListener([&](float v) { heard.push_back(v); });

  // The bar is 400 wide, so its left edge lies 200 from the centre. A tap 100 further in gives 100
  // / 400 = 0.25, and the fill becomes 100 wide and as tall as the bar.
  const Vec2 left = u.pixelOf(bar.object()) - Vec2(200, 0);
  u.tap(left + Vec2(100, 0));
  EXPECT_NEAR(slider.value(), 0.25f, 1e-4f);
  u.w.step(test::kFrame);
  EXPECT_NEAR(fill.width(), 100, 1e-3f);
  EXPECT_NEAR(fill.rect().height, 40, 1e-3f);
  u.drag(left + Vec2(100, 0), left + Vec2(520, 0), 6);
  EXPECT_FLOAT_EQ(slider.value(), 1) << "clamped at the end";
  // Stops the test here if nothing was heard, since back() on an empty vector is undefined.
  ASSERT_FALSE(heard.empty());
  EXPECT_FLOAT_EQ(heard.back(), 1);
  slider.setValue(0.4f, false);
  EXPECT_FLOAT_EQ(heard.back(), 1) << "a silent set tells nobody";
}

}  // namespace
}  // namespace eng
