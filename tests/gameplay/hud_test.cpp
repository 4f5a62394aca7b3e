// The in-game HUD through its own buttons in the real game scene: the step row and the pass
// button moving a day on, the inactive pass button paging through a picture step, the pass
// pulse, the sticker step's selectors, and the acrylic panel and its button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "daychoice/ui_game_action.h"
#include "gameplay/drag_object.h"
#include "gameplay/support_anim_shop.h"
#include "platform/core/log.h"
#include "platform/paint/stencil_mask.h"
#include "support/hud_helpers.h"

namespace cc {
namespace {

using test::GameSceneWorld;

const Catalogue& HudShipped() { return *test::ShippedCatalogue(); }

std::shared_ptr<Catalogue> HudWithSteps(std::vector<GameAction> steps) {
  auto c = std::make_shared<Catalogue>(HudShipped());
  c->modeData.listModes.at(0).actionList = std::move(steps);
  return c;
}

UIGameAction& StepIcon(GameSceneWorld& g, size_t i) {
  return *g.hud()._listAction->child(i)->getComponent<UIGameAction>();
}
bool Passed(GameSceneWorld& g, size_t i) { return StepIcon(g, i).passObj->activeSelf(); }
bool Current(GameSceneWorld& g, size_t i) { return StepIcon(g, i).bgImage->sprite() == StepIcon(g, i).passBg; }
bool Showing(const eng::Ref<ShopBase>& panel) { return panel && panel->object().activeInHierarchy(); }
// The picture on the special-item card, or none.
std::shared_ptr<eng::Sprite> ShownIcon(GameSceneWorld& g) {
  for (eng::SceneObject* slot : g.hud().UISpecalItem->specalItem->children())
    if (slot->activeSelf())
      if (auto* img = slot->getComponent<eng::Image>(); img && img->sprite()) return img->sprite();
  return nullptr;
}

TEST(Hud, TheStepRowShowsEveryStepWithItsPicture) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  const auto& steps = HudShipped().modeData.listModes.at(0).actionList;
  ASSERT_EQ(g.hud()._listAction->childCount(), steps.size());
  const auto pictures = StepIcons(g.w.resources());
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(StepIcon(g, i).iconImage->sprite(), pictures.at(static_cast<size_t>(steps[i]) - 1)) << i;
    EXPECT_FALSE(Passed(g, i));
  }
  EXPECT_TRUE(Current(g, 0));
  EXPECT_TRUE(g.hud()._top->activeInHierarchy());
  EXPECT_TRUE(g.hud().btnPass->object().activeInHierarchy());
  EXPECT_TRUE(Showing(g.hud()._colorShop));
}

TEST(Hud, ThePassButtonMovesOnStepByStepAndStopsAfterTheLast) {
  GameSceneWorld g(GameSceneWorld::Day(1),
                   HudWithSteps({GameAction::SprayPaint, GameAction::Drying, GameAction::AddGlitter}));
  ASSERT_TRUE(g.waitFor("step:0"));
  UIInGamePlay& hud = g.hud();
  eng::SceneObject* bar = hud.processAction->object().parent();

  g.tap(hud.btnPass->object());
  ASSERT_TRUE(g.waitFor("step:1"));
  EXPECT_EQ(g.gm().CurrentAction(), 1);
  EXPECT_TRUE(Passed(g, 0));
  EXPECT_TRUE(Current(g, 1));
  g.advance(0.6);
  EXPECT_FALSE(Showing(hud._colorShop));  // drying has no panel
  EXPECT_TRUE(bar->activeSelf());         // but a progress bar
  EXPECT_FALSE(hud.UISpecalItem->specalItem->activeSelf());

  g.tap(hud.btnPass->object());
  ASSERT_TRUE(g.waitFor("step:2"));
  g.advance(0.6);
  EXPECT_TRUE(Passed(g, 1));
  EXPECT_TRUE(Showing(hud._glitterShop));
  EXPECT_FALSE(bar->activeSelf());
  EXPECT_TRUE(hud.UISpecalItem->specalItem->activeSelf());
  EXPECT_EQ(ShownIcon(g),
            FindIcon(g.w.resources(), HudShipped().gliterColorData.listGlitterColors.at(g.gm().SpecalItemId()).icon));

  // The last pass ticks its icon after the reaction and hands over to the end of the day.
  eng::LogCapture log;
  g.tap(hud.btnPass->object());
  g.advance(2.0);
  EXPECT_TRUE(log.contains("last step passed"));
  EXPECT_EQ(g.gm().CurrentAction(), 3);
  EXPECT_TRUE(Passed(g, 2));
  EXPECT_TRUE(g.gm().IsDayEnding());
}

TEST(Hud, ThePictureStepPagesThroughItsPicturesByTheInactivePassButtonThenPasses) {
  GameSceneWorld g(GameSceneWorld::Day(1), HudWithSteps({GameAction::DrawAccording, GameAction::WaterCotton}));
  ASSERT_TRUE(g.waitFor("step:0"));
  UIInGamePlay& hud = g.hud();
  const PictureModel& pictures = HudShipped().pictureData.listPictures.at(1);
  ASSERT_GE(pictures.coreSprite.size(), 2u);
  for (size_t i = 1; i < pictures.coreSprite.size(); ++i) {
    // Only the inactive pass button is there to press while pictures remain.
    EXPECT_FALSE(hud.btnPass->object().activeInHierarchy());
    ASSERT_TRUE(hud.btnPassFake->object().activeInHierarchy());
    g.tap(hud.btnPassFake->object());
    EXPECT_EQ(g.gm().wiring._cwMask->texture, FindPicture(g.w.resources(), pictures.coreSprite[i])->texture) << i;
    EXPECT_EQ(g.gm().CurrentAction(), 0);
  }
  g.tap(hud.btnPassFake->object());
  ASSERT_TRUE(g.waitFor("step:1"));
  EXPECT_EQ(g.gm().CurrentAction(), 1);
  EXPECT_TRUE(Passed(g, 0));
  EXPECT_TRUE(hud.btnPass->object().activeInHierarchy());
  EXPECT_FALSE(hud.btnPassFake->object().activeInHierarchy());
  EXPECT_NE(g.gm().ToolDrag(), nullptr);  // the wet cotton is in the hand
}

TEST(Hud, ThePassButtonPulsesFromTheFirstStrokeUntilThePass) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  UIInGamePlay& hud = g.hud();
  eng::SceneObject& button = *hud.sos;
  ASSERT_EQ(&button, &hud.btnPass->object());
  g.gm().Sos(true);
  float low = 2, high = 0;
  for (double t = 0; t < 4.5; t += GameSceneWorld::kFrame) {
    g.frame();
    low = std::min(low, button.localScale().x);
    high = std::max(high, button.localScale().x);
  }
  EXPECT_LT(low, 0.93f);
  EXPECT_GT(high, 1.1f);
  g.tap(button);  // the pass clears the pulse
  EXPECT_FALSE(hud.IsSos());
  g.advance(4.5);
  EXPECT_FLOAT_EQ(button.localScale().x, 1);
}

TEST(Hud, TheStickerStepSelectorsSwitchPanelAndTool) {
  GameSceneWorld g(GameSceneWorld::Day(1), HudWithSteps({GameAction::SecondaryAction}));
  ASSERT_TRUE(g.waitFor("step:0"));
  UIInGamePlay& hud = g.hud();
  GameManager& gm = g.gm();
  ASSERT_TRUE(hud._listBtn->activeInHierarchy());
  EXPECT_TRUE(Showing(hud._stickerShop));
  // The pen: its panel, the pen in the hand, the first pen colour on the brush. Twice: one pen.
  g.tap(hud._btnPenVRShop->object());
  g.advance(0.6);
  EXPECT_EQ(hud.CurrentShop(), hud._penVRShop);
  EXPECT_TRUE(Showing(hud._penVRShop));
  EXPECT_FALSE(Showing(hud._stickerShop));
  ASSERT_EQ(gm.wiring._posTool3DObj->childCount(), 1u);
  eng::SceneObject* pen = gm.wiring._posTool3DObj->child(0);
  EXPECT_EQ(gm.wiring.gameManagerPaint3D->paintPenVR->color, HudShipped().penVRColorData.listColors.at(0).color);
  EXPECT_TRUE(test::ButtonAt(hud._penVRShop, 0).bgChoose->activeSelf());
  g.tap(hud._btnPenVRShop->object());
  g.advance(0.3);
  ASSERT_EQ(gm.wiring._posTool3DObj->childCount(), 1u);
  EXPECT_EQ(gm.wiring._posTool3DObj->child(0), pen);
  // 3D icons: no tool, their panel and card.
  g.tap(hud._btnDeco3DShop->object());
  g.advance(0.6);
  EXPECT_EQ(hud.CurrentShop(), hud._deco3DShop);
  EXPECT_TRUE(Showing(hud._deco3DShop));
  EXPECT_EQ(gm.wiring._posTool3DObj->childCount(), 0u);
  EXPECT_TRUE(hud.UISpecalItem->icon3D->object().activeSelf());
  // Back to stickers: the sticker driver is the paint set-up.
  g.tap(hud._btnStikerShop->object());
  g.advance(0.6);
  EXPECT_EQ(hud.CurrentShop(), hud._stickerShop);
  EXPECT_EQ(gm.CurrentTool(), gm.wiring._paintDecal);
}

TEST(Hud, AnAcrylicChosenInItsPanelSlidesThePanelAwayAndItsButtonBringsItBack) {
  GameSceneWorld g(GameSceneWorld::Day(1), HudWithSteps({GameAction::Acrylic, GameAction::Drying}));
  ASSERT_TRUE(g.waitFor("step:0"));
  UIInGamePlay& hud = g.hud();
  GameManager& gm = g.gm();
  g.advance(0.6);
  ASSERT_TRUE(Showing(hud._acrylyShop));
  ASSERT_TRUE(hud.supportAnimShop->object().activeSelf());
  EXPECT_FALSE(hud.btnAcrylic->object().activeSelf());
  EXPECT_EQ(gm.ToolDrag(), nullptr) << "the pen waits in its box";
  ASSERT_TRUE(gm.wiring.acrylicObj && gm.wiring.acrylicObj->activeInHierarchy());
  eng::SceneObject& box = *gm.wiring.acrylicObj->findChild("_box");

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // An acrylic pressed in its panel: the panel slides away, the button follows 0.3 s later,
    // and the pen rises out of the box into the hand.
    g.tap(test::ItemButtonAt(hud._acrylyShop, static_cast<size_t>(round + 1)));
    EXPECT_FALSE(hud.supportAnimShop->object().activeSelf());
    EXPECT_FALSE(hud.btnAcrylic->object().activeSelf());
    g.advance(0.35);
    EXPECT_TRUE(hud.btnAcrylic->object().activeSelf());
    g.advance(0.6);
    EXPECT_FLOAT_EQ(hud.acrylicTrans->localPosition().x, UIInGamePlay::kAcrylicPanelAway);
    EXPECT_GT(test::PixelOf(g.w, test::ItemButtonAt(hud._acrylyShop, 0)).x,
              static_cast<float>(g.w.device().screenWidth))
        << "off the screen";
    ASSERT_NE(gm.ToolDrag(), nullptr);
    EXPECT_EQ(gm.CurrentTool(), gm.wiring._paintAcrylic);
    EXPECT_EQ(box.localPosition(), eng::Vec3(0)) << "the box stands at its place";

    // Its button: the pen goes back into the box, the panel and its hint come back, and the
    // button goes.
    g.tap(hud.btnAcrylic->object());
    EXPECT_TRUE(hud.supportAnimShop->object().activeSelf());
    EXPECT_EQ(gm.wiring._posTool3DObj->childCount(), 0u);
    EXPECT_FALSE(gm.CurrentTool());
    g.advance(0.7);
    EXPECT_FLOAT_EQ(hud.acrylicTrans->localPosition().x, 0);
    EXPECT_FALSE(hud.btnAcrylic->object().activeSelf());
    EXPECT_GT(box.localPosition().x, 1.f) << "the box slid away with the pen";
  }

  // Passing with the panel away takes the button and the pen with it.
  g.tap(test::ItemButtonAt(hud._acrylyShop, 0));
  g.advance(1.0);
  ASSERT_TRUE(hud.btnAcrylic->object().activeSelf());
  g.tap(hud.btnPass->object());
  ASSERT_TRUE(g.waitFor("step:1"));
  EXPECT_FALSE(hud.btnAcrylic->object().activeSelf());
  EXPECT_NE(gm.CurrentTool(), gm.wiring._paintAcrylic);
}

TEST(Hud, UndoWorksForTheStrokesOfTheCurrentStepOnly) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  UIInGamePlay& hud = g.hud();
  GameManager& gm = g.gm();
  gm.Reload();
  gm.Reload();
  for (int left = 2; left > 0; --left) {
    ASSERT_TRUE(hud.btnReload->object().activeInHierarchy());
    g.tap(hud.btnReload->object());
    EXPECT_EQ(gm.CurrentTargetIndex(), left - 1);
  }
  EXPECT_FALSE(hud.btnReload->object().activeSelf());
  // After a pass the earlier strokes are out of reach.
  gm.Reload();
  g.tap(hud.btnPass->object());
  EXPECT_FALSE(hud.btnReload->object().activeSelf());
  hud.OnReload();
  EXPECT_EQ(gm.CurrentTargetIndex(), 1);
}

}  // namespace
}  // namespace cc
