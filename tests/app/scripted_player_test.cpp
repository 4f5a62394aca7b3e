// The scripted player on the test scene, in-process: everything it does goes through Input.
#include <gtest/gtest.h>

#include "app/scripted_player.h"
#include "app/test_scene.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/elements.h"

namespace app {
namespace {

constexpr float kPlayerFrame = 1 / 60.f;

struct ScriptedPlay : ::testing::Test {
  eng::World world;
  // Declared after world because it is installed into it; members are built in this order and
  // destroyed in reverse, so the world outlives the engine.
  eng::Engine engine = eng::installEngine(world);

  void SetUp() override {
    registerTestScene(world);
    world.loadScene(kTestScene);
    // One step before any test body runs, so the scene's objects can be looked up by name. This
    // frame also counts in the world's clock and frame number.
    world.step(kPlayerFrame);
  }
  // Frames until the player stops (or `frames` pass).
  PlayerStatus play(ScriptedPlayer& p, int frames) {
    for (int i = 0; i < frames && p.status() == PlayerStatus::Playing; ++i) {
      // The player acts before the step, so its input is there for the frame being run, and looks
      // at the result afterwards.
      p.beforeFrame();
      world.step(kPlayerFrame);
      p.afterFrame();
    }
    return p.status();
  }
  std::string label() { return world.findByName(kTestLabel)->getComponent<eng::Text>()->text(); }
};

TEST_F(ScriptedPlay, WithNoDaysToPlayItStopsAsSoonAsPlayIsOnScreen) {
  ScriptedPlayer p(world, engine.input, 0, 900);
  addKnownScreens(p);
  EXPECT_EQ(play(p, 10), PlayerStatus::Done);
  EXPECT_TRUE(p.state().playStarted);
  EXPECT_EQ(p.screen(), kTestScene);
  EXPECT_LT(world.time().frame(), 5u);
}

TEST_F(ScriptedPlay, ItPressesTheRealButtonAndDragsTheCubeUntilTheTimeLimitSaysStuck) {
  ScriptedPlayer p(world, engine.input, 1, 3.0);
  addKnownScreens(p);
  const std::string before = label();
  const eng::Quat turn = world.findByName(kTestCube)->rotation();
  // 600 frames are 10 seconds, well beyond the player's limit of 3, so it is the limit and not the
  // loop that ends the play.
  EXPECT_EQ(play(p, 600), PlayerStatus::Stuck) << "the test scene never advances a day";
  EXPECT_NEAR(world.time().unscaledSinceStart(), 3 + 2 * kPlayerFrame, 0.02);
  EXPECT_NE(label(), before) << "a click reached the button through Input and the UI";
  EXPECT_GE(p.state().actions, 4);
  EXPECT_GT(eng::angleBetween(turn, world.findByName(kTestCube)->rotation()), 1.0f);
  EXPECT_EQ(p.state().tally.days, 0);
}

TEST_F(ScriptedPlay, HandsOnlyPressWhatIsOnScreenAndOnTop) {
  Hands hands(world, engine.input);
  EXPECT_FALSE(hands.pressButton("NoSuchButton"));
  EXPECT_FALSE(hands.dragOver("NoSuchObject"));
  const auto rect = hands.screenRectOf(kTestButton);
  ASSERT_TRUE(rect);
  // The screen is 720 by 1280, so 360 is its horizontal centre and (360, 640) its middle.
  EXPECT_NEAR(rect->center().x, 360, 1);
  EXPECT_NEAR(rect->width, 440, 1);
  const auto cube = hands.screenRectOf(kTestCube);
  ASSERT_TRUE(cube);
  EXPECT_TRUE(cube->contains({360, 640})) << "the cube stands in the middle of the screen";

  // A full-screen panel over everything: the button can no longer be pressed.
  eng::SceneObject& cover = world.createObject("Cover");
  // The higher sorting order draws this canvas above the test scene's, and the Image gives the
  // press something to hit.
  cover.addComponent<eng::Canvas>().setSortingOrder(10);
  eng::SceneObject& panel = world.createObject("Panel", &cover);
  eng::RectTransform::ensure(panel).setSize({720, 1280});
  panel.addComponent<eng::Image>();
  EXPECT_FALSE(hands.pressButton(kTestButton));
  // A refused press must leave nothing under way; an accepted one makes the hands busy at once,
  // before another frame is stepped.
  EXPECT_FALSE(hands.busy());
  EXPECT_TRUE(hands.pressButton("Panel"));
  EXPECT_TRUE(hands.busy());
}

}  // namespace
}  // namespace app
