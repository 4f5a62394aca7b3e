/*
 * Loads scenes into a World from builders registered by name. A load request takes effect inside a
 * later step, so the tests request, step and then look at the active scene, object references or
 * the journal. Objects made by the shared builders report their life-cycle calls to that journal,
 * which makes the order of teardown and creation testable. Unknown names and held activation are
 * covered as well.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/runner.h"
#include "recorder.h"

namespace eng {
namespace {
using test::Journal;
using test::record;
using ::testing::ElementsAre;

constexpr float kSceneFrame = 1.0f / 60.0f;

// The builders run later, inside a step, and hold the journal by reference, so it has to be
// declared before the world that keeps them. Zero updatesToLog goes with an expected journal that
// lists no per-frame entries.
void registerScenes(World& w, Journal& j) {
  w.registerScene("Home",
                  [&j](World& world, Scene&) { record(world.createObject("home"), j, "home").updatesToLog = 0; });
  w.registerScene("Game",
                  [&j](World& world, Scene&) { record(world.createObject("game"), j, "game").updatesToLog = 0; });
}

TEST(Scenes, SingleLoadReplacesTheSceneAndKeepsSurvivors) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  registerScenes(w, j);
  ASSERT_TRUE(w.loadScene("Home"));
  w.step(kSceneFrame);  // built at this frame's scene-load point
  w.step(kSceneFrame);  // started
  ASSERT_EQ(w.activeScene()->name(), "Home");
  // Made while Home is active, so it would go with Home if it were not marked below.
  SceneObject& keeper = w.createObject("keeper");
  SceneObject& keptChild = w.createObject("kept child", &keeper);
  w.keepAcrossLoads(keeper);
  Ref<SceneObject> keeperRef(keeper), childRef(keptChild);
  // Drops Home's own start-up entries, so the exact list below covers just the switch.
  j.clear();

  ASSERT_TRUE(w.loadScene("Game"));
  w.step(kSceneFrame);
  w.step(kSceneFrame);
  EXPECT_EQ(w.activeScene()->name(), "Game");
  EXPECT_EQ(w.findScene("Home"), nullptr);
  EXPECT_TRUE(keeperRef);
  EXPECT_TRUE(childRef) << "children of a survivor survive with it";
  // The scene being left is torn down before the new one is built.
  EXPECT_THAT(j, ElementsAre("home.disable", "home.destroy", "game.create", "game.enable", "game.start"));
}

TEST(Scenes, MarkingAChildToSurviveOnlyWarns) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  registerScenes(w, j);
  SceneObject& parent = w.createObject("parent");
  SceneObject& child = w.createObject("child", &parent);
  Ref<SceneObject> childRef(child);
  LogCapture log;
  w.keepAcrossLoads(child);
  EXPECT_TRUE(log.contains(LogLevel::Warning, "not a root"));
  w.loadScene("Home");
  w.step(kSceneFrame);
  EXPECT_FALSE(childRef) << "it went with its scene";
}

TEST(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  registerScenes(w, j);
  auto op = w.loadSceneAsync("Game");
  ASSERT_TRUE(op);
  // Cleared before the first step, so the load cannot activate during the two seconds that follow.
  op->allowActivation = false;
  advance(w, 2.0);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_TRUE(j.empty()) << "nothing of the scene exists while held";
  EXPECT_EQ(w.activeScene()->name(), "Untitled");

  op->allowActivation = true;
  // One step with activation allowed takes progress from the held 0.9 to 1 and makes the scene
  // active.
  w.step(kSceneFrame);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(w.activeScene()->name(), "Game");
  EXPECT_EQ(op->scene(), w.activeScene());
}

TEST(Scenes, UnknownNameLogsAndChangesNothing) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  registerScenes(w, j);
  w.loadScene("Home");
  w.step(kSceneFrame);
  Scene* before = w.activeScene();
  LogCapture log;
  EXPECT_FALSE(w.loadScene("Nowhere"));
  EXPECT_EQ(w.loadSceneAsync("Nowhere"), nullptr);
  // A step follows the refused requests so that a load queued by mistake would show in the checks
  // below.
  w.step(kSceneFrame);
  EXPECT_TRUE(log.contains(LogLevel::Error, "\"Nowhere\" cannot be loaded"));
  EXPECT_EQ(w.activeScene(), before);
  EXPECT_EQ(before->rootCount(), 1u);
}

TEST(Scenes, AdditiveLoadKeepsTheActiveScene) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  registerScenes(w, j);
  w.loadScene("Home");
  w.step(kSceneFrame);
  w.loadScene("Game", LoadMode::Additive);
  w.step(kSceneFrame);
  EXPECT_EQ(w.activeScene()->name(), "Home");
  ASSERT_NE(w.findScene("Game"), nullptr);
  EXPECT_TRUE(w.setActiveScene(w.findScene("Game")));
  EXPECT_EQ(w.activeScene()->name(), "Game");
}

TEST(Scenes, ObjectsMadeByASceneBuilderAreCreatedAfterTheWholeSceneIsBuilt) {
  World w;
  struct Finder : Component {
    bool sawOther = false;
    // Finds the second object only if this call waits until the builder has returned; run straight
    // from addComponent it would find nothing, as that object does not exist yet.
    void onCreate() override { sawOther = world().findByName("made later") != nullptr; }
  };
  bool sawOther = false;
  w.registerScene("S", [&sawOther](World& world, Scene&) {
    world.createObject("first").addComponent<Finder>();
    world.createObject("made later");
    (void)sawOther;
  });
  w.loadScene("S");
  w.step(kSceneFrame);
  auto* f = w.findFirst<Finder>();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->sawOther);
}

}  // namespace
}  // namespace eng
