/*
 * Taps a scene that has an orthographic camera and one UI button, and checks that ClickPartical
 * builds its effect at the world point under a press on the scene, builds none for a press on the
 * button, and removes the effect after its lifetime.
 */
#include "ui/click_partical.h"

#include <gtest/gtest.h>

#include "platform/render/particles.h"
#include "support/ui_test_world.h"

namespace cc {
namespace {
using eng::Vec2;
using eng::Vec3;

TEST(ClickPartical, APressOnTheSceneSpawnsTheEffectThereAndAPressOnTheUiDoesNot) {
  test::UiTestWorld ui(false);
  eng::SceneObject& cameraObject = ui.w.createObject("Main");
  cameraObject.setTag(eng::Camera::kMainTag);
  cameraObject.setPosition({0, 0, -10});
  eng::Camera& camera = cameraObject.addComponent<eng::Camera>();
  camera.setOrthographic(true);
  // Half the view height, so the 1280 pixel screen spans 10 world units.
  camera.setOrthographicSize(5);

  eng::SceneObject& hud = ui.w.createObject("Hud");
  hud.addComponent<eng::Canvas>();
  eng::RectTransform& button = ui.box("Pass", hud, {200, 100}, {0, -500});
  button.object().addComponent<eng::Image>();

  ClickPartical& taps = ui.w.createObject("Taps").addComponent<ClickPartical>();
  taps.effect = {"Sparkle", [](eng::SceneObject& root) { root.addComponent<eng::ParticleEmitter>(); }};
  taps.effectLifetime = 1;
  ui.frame();

  ui.tap(button.object());
  EXPECT_EQ(ui.w.findByName("Sparkle"), nullptr) << "the press went to the UI";

  ui.tap(Vec2(540, 960));  // three quarters up and right of the screen
  eng::SceneObject* sparkle = ui.w.findByName("Sparkle");
  ASSERT_NE(sparkle, nullptr);
  const Vec3 at = sparkle->position();
  // Pixel 540 lies halfway from the centre (360) to the right edge (720). Half the view width is 5
  // * 720 / 1280 = 2.8125, so x is about 1.406; likewise y is half of 5.
  EXPECT_NEAR(at.x, 5 * 720.0f / 1280.0f * 0.5f, 1e-3);
  EXPECT_NEAR(at.y, 2.5f, 1e-3);
  EXPECT_NEAR(at.z, -10.0f, 1e-3) << "on the camera's own plane";
  ui.advance(1.1);
  EXPECT_EQ(ui.w.findByName("Sparkle"), nullptr) << "it cleans up after itself";
}

}  // namespace
}  // namespace cc
