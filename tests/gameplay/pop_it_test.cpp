// The pop-it case in the game scene: the gate GameManager opens, bubbles pressed through the real
// pointer path, the burst and the hand hint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio.h"
#include "content/content.h"
#include "content/templates.h"
#include "foundation/sc_static.h"
#include "gameplay/phone_controller.h"
#include "gameplay/pop_it_manager.h"
#include "gameplay/pop_it_script.h"
#include "platform/assets/assets.h"
#include "support/game_scene_world.h"

namespace cc {
namespace {

using test::GameSceneWorld;

// Runs a Day 1 game scene with its phone swapped for the pop-it case and checks what tapping the
// bubbles does. SetUp gathers the bubbles from the loaded phone, and the tests tap them at the
// screen point their world position projects to. Results are read from the bubble, the manager,
// the burst emitter and the hand hint. The manager and bubble pointers own nothing, so a test that
// loads another phone must gather them again.
struct PopIt : ::testing::Test {
  GameSceneWorld g{GameSceneWorld::Day(1)};
  PopItManager* manager = nullptr;
  std::vector<PopItScript*> bubbles;

  void SetUp() override {
    // The sound index and clips, so the pop is heard.
    eng::loadAssets(g.w.resources(), CASECRAFT_SOURCE_ASSETS);
    ASSERT_TRUE(g.waitFor("step:0"));
    // The pop-it case in place of the plain one, as the pop-it mode loads it.
    g.gm().LoadPhone(FindTemplate(g.w.resources(), kPhonePopItDIY), 0);
    g.frame();
    g.frame();
    manager = g.gm().GetPopItManager().get();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->object().isChildOf(*g.gm().Phone()));
    for (eng::SceneObject* b : g.gm().Phone()->findChild(kBubblesObject)->children())
      if (auto* s = b->getComponent<PopItScript>()) bubbles.push_back(s);
    // Tests use the first, second and last bubble; with exactly two, the last is the second and
    // still differs from the first.
    ASSERT_GE(bubbles.size(), 2u);
  }
  eng::Vec2 pixelOf(PopItScript& b) { return g.screenOf(b.object().position()); }
  void tap(PopItScript& b) { g.tap(pixelOf(b)); }
};

TEST_F(PopIt, TheGateStartsClosedAndAClosedGatePopsNothing) {
  EXPECT_FALSE(manager->isCanPopIt);
  PopItScript& b = *bubbles[0];
  const eng::Vec3 scale = b.object().localScale();
  tap(b);
  // Half a second outlasts the 0.2 to 0.3 s after which the other tests find a bubble gone, so a
  // late pop would show here.
  g.advance(0.5);
  EXPECT_FALSE(b.isPopped);
  EXPECT_TRUE(b.object().activeSelf());
  EXPECT_EQ(b.object().localScale(), scale);
  EXPECT_EQ(manager->popItCount, 0);
}

TEST_F(PopIt, APressedBubbleSquashesGoesAndBurstsWhereItWas) {
  manager->isCanPopIt = true;  // the special step opens the gate
  g.gm().AnimHand(true);
  ASSERT_TRUE(g.hud().handObj->activeSelf());
  PopItScript& b = *bubbles[1];
  const eng::Vec3 scale = b.object().localScale();
  const eng::Vec3 where = b.object().localPosition();

  // The pointer stays down for two frames, so the checks catch the bubble popped and shrinking but
  // still active. They also show that the press, not the release, starts the pop.
  g.engine.input.injectPointerDown(pixelOf(b));
  g.frame();
  g.frame();
  EXPECT_TRUE(b.isPopped);
  EXPECT_TRUE(Audio::IsSoundPlaying(ScStatic::SFX_POPIT));
  EXPECT_LT(b.object().localScale().x, scale.x);  // squashing
  EXPECT_TRUE(b.object().activeSelf());
  g.engine.input.injectPointerUp(pixelOf(b));
  g.advance(0.2);
  EXPECT_FALSE(b.object().activeSelf());
  // The squash is not undone when the bubble goes: an x scale of 1 is left at 0.9.
  EXPECT_NEAR(b.object().localScale().x, scale.x * 0.9f, 1e-4);
  EXPECT_TRUE(manager->popItParticle->isPlaying());
  EXPECT_EQ(manager->popItParticle->object().localPosition(), where);
  EXPECT_EQ(manager->popItCount, 1);
  EXPECT_EQ(g.gm().PopItCount(), 1);
  EXPECT_FALSE(g.hud().handObj->activeSelf());
  // The others are still there.
  for (PopItScript* other : bubbles) {
    if (other != &b) {
      EXPECT_TRUE(other->object().activeSelf());
    }
  }
}

TEST_F(PopIt, ADoubleTapPopsOnceAndTheHandStaysAwayOnLaterPops) {
  manager->isCanPopIt = true;
  g.gm().AnimHand(true);
  PopItScript& first = *bubbles[0];
  tap(first);
  tap(first);
  g.advance(0.3);
  EXPECT_FALSE(first.object().activeSelf());
  EXPECT_EQ(manager->popItCount, 1);
  EXPECT_FALSE(g.hud().handObj->activeSelf());

  PopItScript& second = *bubbles.back();
  tap(second);
  g.advance(0.3);
  EXPECT_FALSE(second.object().activeSelf());
  EXPECT_EQ(manager->popItCount, 1);  // one once any bubble went
  EXPECT_FALSE(g.hud().handObj->activeSelf());
  // The emitter has moved on from the first bubble, so each burst appears at the bubble just
  // popped.
  EXPECT_EQ(manager->popItParticle->object().localPosition(), second.object().localPosition());
}

TEST_F(PopIt, ClosingTheGateStopsFurtherPops) {
  manager->isCanPopIt = true;
  // This pop proves that taps land while the gate is open, so the second bubble's survival is down
  // to the gate.
  tap(*bubbles[0]);
  g.advance(0.3);
  manager->isCanPopIt = false;
  tap(*bubbles[1]);
  g.advance(0.3);
  EXPECT_FALSE(bubbles[0]->object().activeSelf());
  EXPECT_TRUE(bubbles[1]->object().activeSelf());
  EXPECT_FALSE(bubbles[1]->isPopped);
}

TEST_F(PopIt, ABubbleWithoutAnEnabledColliderIsNotPopped) {
  manager->isCanPopIt = true;
  PopItScript& b = *bubbles[0];
  ASSERT_TRUE(b.meshCollider);
  // Only the collider changes; the gate is open and the bubble still active, so the press must
  // depend on the collider.
  b.meshCollider->setEnabled(false);
  tap(b);
  g.advance(0.3);
  EXPECT_FALSE(b.isPopped);
  EXPECT_TRUE(b.object().activeSelf());
}

}  // namespace
}  // namespace cc
