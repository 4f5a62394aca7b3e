// The day's play in the game scene: which case a mode brings, the opening, how each step is set
// up, the brush slider, the draw-according pictures and the colour-mix dip, played through the
// real scene on the fixed-step clock.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "content/templates.h"
#include "daychoice/shops.h"
#include "daychoice/ui_game_action.h"
#include "daychoice/ui_select.h"
#include "gameplay/drag_object.h"
#include "gameplay/fill_shader_fake.h"
#include "gameplay/game_manager_paint3d.h"
#include "gameplay/phone_controller.h"
#include "platform/core/log.h"
#include "platform/paint/decal.h"
#include "platform/paint/paintable.h"
#include "platform/paint/stencil_mask.h"
#include "platform/render/renderers.h"
#include "support/game_scene_world.h"
#include "support/hud_helpers.h"
#include "support/tool_hand.h"

namespace cc {
namespace {

using test::GameSceneWorld;

// The one shared catalogue, handed out as const. Tests that need other content copy it first, so
// one test's changes cannot reach another.
const Catalogue& ManagerShipped() { return *test::ShippedCatalogue(); }

// Returns a copy of the mode's steps. A mode outside the list throws, and so does a negative one,
// since the cast turns it into a huge index.
std::vector<GameAction> ModeSteps(int mode) {
  return ManagerShipped().modeData.listModes.at(static_cast<size_t>(mode)).actionList;
}

// The steps shown in the step row, read back from the icons' pictures.
std::vector<std::shared_ptr<eng::Sprite>> IconPictures(UIInGamePlay& hud) {
  std::vector<std::shared_ptr<eng::Sprite>> out;
  // An icon without the component is skipped, but one without an image or picture gives a null
  // entry. So a missing icon shows as a shorter list and a missing picture as a null in its place.
  for (eng::SceneObject* icon : hud.StepIcons())
    if (auto* ui = icon->getComponent<UIGameAction>()) out.push_back(ui->iconImage ? ui->iconImage->sprite() : nullptr);
  return out;
}

// Gives the tool only when there is exactly one. With none or with several it gives null, so a
// check for a tool also catches an old one left behind beside the new.
eng::SceneObject* Tool(GameManager& gm) {
  return gm.wiring._posTool3DObj && gm.wiring._posTool3DObj->childCount() == 1 ? gm.wiring._posTool3DObj->child(0)
                                                                               : nullptr;
}

// The share of the case's paint texture that differs from white.
float Painted(GameManager& gm) {
  auto* pc = gm.GetPhoneController().get();
  // Zero also stands for a missing controller or texture, not only for an unpainted case. A result
  // above zero needs both of them.
  return pc && pc->_phonePaintMeshTexture ? pc->_phonePaintMeshTexture->coverage(8) : 0.f;
}

// Sweeps the finger across the middle of the case as the camera shows it.
// Paint goes on where the tool in the hand points, so the sweep carries the spray can.
void SweepOverCase(GameSceneWorld& g) {
  // A fatal failure in a helper returns from the helper only; the calling test carries on with its
  // next line.
  ASSERT_NE(g.gm().Phone(), nullptr);
  test::Hand(g).stroke(24);
}

// Presses the pass button and waits until step `next` is set up.
void PassTo(GameSceneWorld& g, int next) {
  // The message names the step being left, one below the step asked for. A failure here ends this
  // helper but not its caller, so a caller that cannot go on wraps the call in
  // ASSERT_NO_FATAL_FAILURE.
  ASSERT_TRUE(g.hud().btnPass->object().activeInHierarchy()) << "step " << next - 1;
  g.tap(g.hud().btnPass->object());
  ASSERT_TRUE(g.waitFor("step:" + std::to_string(next)));
}

// The catalogue with mode 0's steps replaced.
std::shared_ptr<const Catalogue> WithModeZero(std::vector<GameAction> steps) {
  // Mode 0 is the one to replace because day 1 always plays it, whatever mode the record holds.
  // The shipped catalogue is copied, not changed, and everything else in the copy stays as
  // shipped.
  auto c = std::make_shared<Catalogue>(ManagerShipped());
  c->modeData.listModes.at(0).actionList = std::move(steps);
  return c;
}

// ---- Day 1 ----

TEST(GameScene, DayOneOpensOnThePlainCaseAndSetsUpTheFirstSprayStep) {
  // The chosen mode and the later days' mode dialog play no part on day 1.
  GameSceneWorld g(GameSceneWorld::Day(1, 3));
  GameManager& gm = g.gm();
  UIInGamePlay& hud = g.hud();
  ASSERT_NE(gm.Phone(), nullptr);
  EXPECT_EQ(gm.Phone()->name(), kPhoneDIY);
  // Checked before the first wait: the case is there from the start, while the step row is built
  // only as the opening ends.
  EXPECT_TRUE(hud.StepIcons().empty());
  EXPECT_FALSE(gm.wiring._posTool3DObj->activeSelf());  // the tools wait for the opening

  ASSERT_TRUE(g.waitFor("opening"));
  ASSERT_NE(gm.ActionList(), nullptr);
  EXPECT_EQ(*gm.ActionList(), ModeSteps(0));
  // One icon per step, each with its step's picture.
  std::vector<std::shared_ptr<eng::Sprite>> expected;
  // The pictures are listed by the action's number less one, so the action numbered 1 uses entry
  // 0. An action numbered 0 would wrap round and make at() throw.
  for (GameAction a : ModeSteps(0)) expected.push_back(hud.iconAction.at(static_cast<size_t>(a) - 1));
  EXPECT_EQ(IconPictures(hud), expected);
  // Two lists of nulls would compare equal above, so each picture is also required to exist.
  for (const auto& p : expected) EXPECT_NE(p, nullptr);

  ASSERT_TRUE(g.waitFor("step:0"));
  ASSERT_EQ(ModeSteps(0).front(), GameAction::SprayPaint);
  // The colour panel is on screen, its first colour chosen and on the spray decal.
  ASSERT_TRUE(hud.CurrentShop() == hud._colorShop);
  EXPECT_TRUE(hud._colorShop->object().activeInHierarchy());
  eng::SceneObject* first = hud._colorShop->shopContent->child(0);
  EXPECT_TRUE(first->getComponent<UISelectBase>()->bgChoose->activeSelf());
  const eng::Color chosen = ManagerShipped().colorData.listColors.front().color;
  // Nothing has been tapped yet, so the step's set-up must itself choose the first colour and pass
  // it on to the decal.
  EXPECT_EQ(gm.wiring.sprayPaint->color, chosen);
  // The spray set-up paints, the spray can is the tool, the pass button is there.
  EXPECT_TRUE(gm.wiring._paintSpray->activeInHierarchy());
  EXPECT_TRUE(gm.CurrentTool().sameAs(gm.wiring._paintSpray.get()));
  ASSERT_NE(Tool(gm), nullptr);
  EXPECT_EQ(Tool(gm)->name(), kSprayCan);
  EXPECT_TRUE(gm.wiring._posTool3DObj->activeInHierarchy());
  EXPECT_TRUE(hud.btnPass->object().activeInHierarchy());

  // A stroke over the case paints it in that colour.
  EXPECT_EQ(Painted(gm), 0.f);
  // The case measured exactly 0 just before, so the paint found afterwards comes from this stroke.
  // The mark to pass is half a percent of the texture.
  SweepOverCase(g);
  EXPECT_GT(Painted(gm), 0.005f);
}

TEST(GameScene, PressingANewColourRepaintsTheNextStroke) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  // Child 2 of the panel goes with entry 2 of the colour list; the panel keeps the catalogue's
  // order.
  eng::SceneObject& third = *g.hud()._colorShop->shopContent->child(2);
  g.advance(0.5);  // the strip has slid into place
  g.tap(third);
  EXPECT_EQ(gm.wiring.sprayPaint->color, ManagerShipped().colorData.listColors.at(2).color);
  EXPECT_TRUE(third.getComponent<UISelectBase>()->bgChoose->activeSelf());
  // Only one colour is marked at a time, so choosing the third must also clear the mark on the
  // first.
  EXPECT_FALSE(g.hud()._colorShop->shopContent->child(0)->getComponent<UISelectBase>()->bgChoose->activeSelf());
  EXPECT_EQ(Painted(gm), 0.f);  // the tap on the panel painted nothing
}

TEST(GameScene, UndoTakesBackTheCurrentStepsStrokesOnly) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  UIInGamePlay& hud = g.hud();
  // Nothing has been done in this step yet, so there is nothing to take back and the button is
  // hidden.
  EXPECT_FALSE(hud.btnReload->object().activeSelf());
  // Two strokes in this step, after one made in the step before.
  gm.Reload();
  PassTo(g, 1);
  EXPECT_FALSE(hud.btnReload->object().activeSelf());  // the passed step's stroke is out of reach
  gm.Reload();
  gm.Reload();
  ASSERT_TRUE(hud.btnReload->object().activeInHierarchy());
  g.tap(hud.btnReload->object());
  // One stroke before the pass and two after it make 3, and the first undo leaves 2. The second
  // leaves 1, the stroke of the passed step, and there the button goes away although the count is
  // not yet zero.
  EXPECT_EQ(gm.CurrentTargetIndex(), 2);
  ASSERT_TRUE(hud.btnReload->object().activeInHierarchy());
  g.tap(hud.btnReload->object());
  EXPECT_EQ(gm.CurrentTargetIndex(), 1);
  EXPECT_FALSE(hud.btnReload->object().activeSelf());
}

// ---- Modes and their cases ----

struct ModeCase {
  // The mode in the player's record and the name of the case template it should bring.
  int mode;
  std::string_view phone;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << c.mode << " -> " << c.phone; }

// Builds a new scene for each case, so no phone or mode carries over from the one before.
void CheckModeTemplate(const ModeCase& c) {
  GameSceneWorld g(GameSceneWorld::Day(2, c.mode));
  GameManager& gm = g.gm();
  EXPECT_EQ(gm.Phone(), nullptr);  // later days wait for the mode choice
  gm.LoadDefaultPhone();
  ASSERT_NE(gm.Phone(), nullptr);
  EXPECT_EQ(gm.Phone()->name(), c.phone);
  // The case is loaded but kept hidden, with its controller already within reach. Loading and
  // showing are two calls, and ActivePhone is the one that makes it visible.
  EXPECT_EQ(gm.wiring._phonePos->childCount(), 1u);
  EXPECT_FALSE(gm.Phone()->activeSelf());
  EXPECT_NE(gm.GetPhoneController().get(), nullptr);
  gm.ActivePhone();
  EXPECT_TRUE(gm.Phone()->activeSelf());
}

TEST(GameScene, EachModeLoadsItsCaseHiddenUntilShown) {
  // Modes 4 and 5 share a case, and -1, which is no mode at all, falls back to the plain one. A
  // fatal failure leaves only the check function, so the remaining modes are still tried.
  for (const ModeCase& c : std::vector<ModeCase>{
           ModeCase{0, kPhoneDIY}, ModeCase{1, kPhoneDIY}, ModeCase{2, kPhonePopItDIY}, ModeCase{3, kMarblePhoneDIY},
           ModeCase{4, kSlimePhoneDIY}, ModeCase{5, kSlimePhoneDIY}, ModeCase{6, kPhoneDIY}, ModeCase{-1, kPhoneDIY}}) {
    SCOPED_TRACE(::testing::PrintToString(c));
    CheckModeTemplate(c);
  }
}

TEST(GameScene, ASecondPhoneReplacesTheFirst) {
  GameSceneWorld g(GameSceneWorld::Day(2, 2));
  GameManager& gm = g.gm();
  gm.LoadDefaultPhone();
  const auto other = FindTemplate(g.w.resources(), ManagerShipped().phoneData.listPhones.at(3).phonePrefab);
  // The second argument becomes the current pop-it id checked below. It matches the index of the
  // record the template was taken from.
  gm.LoadPhone(other, 3);
  // The children are counted a frame later, so the first phone need not be gone within the call
  // itself.
  g.frame();
  ASSERT_EQ(gm.wiring._phonePos->childCount(), 1u);
  EXPECT_EQ(gm.Phone()->name(), ManagerShipped().phoneData.listPhones.at(3).phonePrefab);
  EXPECT_EQ(gm.CurrentPhonePopItID(), 3);
  // The controller has to follow the phone. One still pointing at the first case would send the
  // paint to an object that has been replaced.
  EXPECT_TRUE(gm.GetPhoneController().sameAs(gm.Phone()->getComponent<PhoneController>()));
}

// ---- The opening ----

TEST(GameScene, TheOpeningBuildsTheStepRowOnlyWhenItIsTheFirst) {
  GameSceneWorld g(GameSceneWorld::Day(2, 0));
  GameManager& gm = g.gm();
  // The opening is driven by hand here: load the case, choose the mode's steps, show the case,
  // then move the camera. The case must be loaded before Phone() is dereferenced.
  gm.LoadDefaultPhone();
  gm.SetStageGame(0);
  gm.Phone()->setActive(true);
  // With false the camera and the case move but the play does not begin: no step row, no panel, no
  // tool and no first step. The call with true further down brings those.
  gm.MoveCamera(false);
  ASSERT_TRUE(g.waitFor("opening"));
  // One more second, so that a step set up late would still be noticed by the checks below.
  g.advance(1);
  EXPECT_TRUE(g.hud().StepIcons().empty());
  EXPECT_FALSE(g.hud().CurrentShop());
  EXPECT_EQ(Tool(gm), nullptr);
  EXPECT_FALSE(g.happened("step:0"));
  // The camera and the case end in their painting poses all the same.
  EXPECT_NEAR(glm::length(gm.wiring.mainCamera->object().localPosition() - gm.wiring.camPosition_2->localPosition()), 0,
              1e-3);
  EXPECT_NEAR(glm::length(gm.Phone()->localPosition() - gm.wiring.phonePos_1->localPosition()), 0, 1e-3);

  // Drops the moments recorded so far, so the wait below can only be met by what the second
  // opening brings.
  g.moments.clear();
  gm.MoveCamera(true);
  ASSERT_TRUE(g.waitFor("step:0"));
  EXPECT_EQ(g.hud().StepIcons().size(), ModeSteps(0).size());
}

// ---- The brush slider ----

struct SliderCase {
  // The action played as step 0. The two steps after it are the same in every case.
  GameAction first;
  int current;
  bool follows;  // the step's brush takes the slider's value
};

void PrintTo(const SliderCase& c, std::ostream* os) {
  *os << "step 0 " << NameOf(c.first) << ", current " << c.current << (c.follows ? ", follows" : ", stays");
}

// The steps are the case's own action, then drying, then glitter. With current at 2 the glitter
// step is on, and the question is whether the slider still reaches the brush of step 0.
void CheckBrushSlider(const SliderCase& c) {
  GameSceneWorld g(GameSceneWorld::Day(1), WithModeZero({c.first, GameAction::Drying, GameAction::AddGlitter}));
  ASSERT_TRUE(g.waitFor("step:0"));
  // Wrapped because a failed pass would otherwise end only PassTo, and the slider would then be
  // tried on the wrong step.
  for (int i = 1; i <= c.current; ++i) ASSERT_NO_FATAL_FAILURE(PassTo(g, i));
  GameManager& gm = g.gm();
  ASSERT_EQ(gm.CurrentAction(), c.current);
  eng::Slider& slider = *g.hud()._scrollColorBar;
  // Switched on by hand, so the press can land in every case, including steps such as drying that
  // open no panel.
  slider.object().setActive(true);
  // All three sizes are noted before the press, because the brushes that should not follow are
  // compared with these afterwards.
  const float spray = gm.wiring.sprayPaint->radius, slime = gm.wiring.slimePaint->radius,
              acrylic = gm.wiring.acrylicPaint->radius;

  // A press at 80% of the slider's height.
  const auto& rt = *slider.object().getComponent<eng::RectTransform>();
  const eng::Rect r = rt.rect();
  // The point is taken within the slider's own rect and turned into screen coordinates, so the
  // test does not depend on the layout. Four fifths of the way up should read as about 0.8.
  g.tap(eng::localToScreen(slider.object(), {r.center().x, r.y + r.height * 0.8f}));
  g.advance(0.1);
  ASSERT_NEAR(slider.value(), 0.8f, 0.05f);

  // Picks the brush that belongs to step 0, or null for steps without one of these brushes. The
  // lambda is called on the spot, so brush holds the pointer and not a function.
  const auto brush = [&]() -> eng::PaintDecal* {
    switch (c.first) {
      case GameAction::SprayPaint:
        return gm.wiring.sprayPaint.get();
      case GameAction::Slime:
        return gm.wiring.slimePaint.get();
      case GameAction::Acrylic:
        return gm.wiring.acrylicPaint.get();
      default:
        return nullptr;
    }
  }();
  if (c.follows) {
    ASSERT_NE(brush, nullptr);
  }
  // The step's brush takes the value; every other brush keeps its size.
  const auto expect = [&](eng::PaintDecal* d, float before) {
    // The slider's value is expected only for the one brush that follows. For every other brush,
    // and in every case that stays, the size from before the press must still be there.
    return c.follows && d == brush ? slider.value() : before;
  };
  EXPECT_FLOAT_EQ(gm.wiring.sprayPaint->radius, expect(gm.wiring.sprayPaint.get(), spray));
  EXPECT_FLOAT_EQ(gm.wiring.slimePaint->radius, expect(gm.wiring.slimePaint.get(), slime));
  EXPECT_FLOAT_EQ(gm.wiring.acrylicPaint->radius, expect(gm.wiring.acrylicPaint.get(), acrylic));
}

TEST(GameScene, TheBrushSliderSizesTheBrushOnlyOnAFirstPaintStep) {
  // The slider works only while step 0 is the current one and is spray, slime or acrylic. Spray at
  // step 1 stays although its brush was the one used a step earlier.
  for (const SliderCase& c :
       std::vector<SliderCase>{SliderCase{GameAction::SprayPaint, 0, true}, SliderCase{GameAction::Slime, 0, true},
                               SliderCase{GameAction::Acrylic, 0, true}, SliderCase{GameAction::SprayPaint, 1, false},
                               SliderCase{GameAction::Slime, 2, false}, SliderCase{GameAction::AddGlitter, 0, false},
                               SliderCase{GameAction::Drying, 0, false}}) {
    SCOPED_TRACE(::testing::PrintToString(c));
    CheckBrushSlider(c);
  }
}

// ---- Steps set up from the record ----

struct DryerCase {
  // The index saved in the player's record, and the entry of the dryer list that should be used
  // for it.
  int dryerIndex;
  int expectedDryer;
};

void PrintTo(const DryerCase& c, std::ostream* os) { *os << "dryer " << c.dryerIndex << " -> " << c.expectedDryer; }

void CheckDryingStep(const DryerCase& c) {
  DataPlayer day = GameSceneWorld::Day(1);
  // Set before the scene is built from the record, so it is already in place when the drying step
  // picks its tool.
  day.currentDryerIndex = c.dryerIndex;
  GameSceneWorld g(day, WithModeZero({GameAction::Drying, GameAction::AddGlitter}));
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  EXPECT_FALSE(g.hud().CurrentShop());
  for (const auto* shop : {&g.hud()._colorShop, &g.hud()._glitterShop, &g.hud()._stickerShop})
    EXPECT_FALSE((*shop)->object().activeInHierarchy());
  EXPECT_TRUE(gm.CurrentTool().sameAs(gm.wiring._blur.get()));
  ASSERT_NE(Tool(gm), nullptr);
  EXPECT_EQ(Tool(gm)->name(), ManagerShipped().dryerData.listDryers.at(static_cast<size_t>(c.expectedDryer))._dryerObj);
  // The drying step shows its progress bar, empty.
  EXPECT_TRUE(g.hud().processAction->object().activeInHierarchy());
  EXPECT_EQ(g.hud().processAction->fillAmount(), 0.f);
}

TEST(GameScene, ADryingStepStartsWithNoPanelAndTheChosenDryer) {
  // Index 11 is kept while 12 falls back to the first dryer, which puts the end of the list right
  // between them. Negative and very large indexes fall back in the same way.
  for (const DryerCase& c : std::vector<DryerCase>{DryerCase{5, 5}, DryerCase{11, 11}, DryerCase{0, 0},
                                                   DryerCase{12, 0}, DryerCase{-3, 0}, DryerCase{1000, 0}}) {
    SCOPED_TRACE(::testing::PrintToString(c));
    CheckDryingStep(c);
  }
}

TEST(GameScene, OutOfRangeRecordIndexesFallBackToTheFirstEntry) {
  DataPlayer day = GameSceneWorld::Day(2, 0);
  // Far beyond the list of tables, so the scene must show entry 0. The skin is checked without
  // running a frame, which means it is put on while the scene is being built.
  day.currentTableMaterialIndex = 40;
  GameSceneWorld g(day);
  GameManager& gm = g.gm();
  ASSERT_NE(gm.wiring._tableMeshRender.get(), nullptr);
  EXPECT_EQ(gm.wiring._tableMeshRender->material(0),
            FindMaterial(g.w.resources(), ManagerShipped().tableData.listTables.at(0).material));
  // The mode index is treated the same way: 17 and -1 both give the steps of mode 0 instead of
  // throwing or leaving the list empty.
  gm.SetStageGame(17);
  ASSERT_NE(gm.ActionList(), nullptr);
  EXPECT_EQ(*gm.ActionList(), ModeSteps(0));
  gm.SetStageGame(-1);
  EXPECT_EQ(*gm.ActionList(), ModeSteps(0));
}

TEST(GameScene, TheTableShowsTheChosenSkin) {
  DataPlayer day = GameSceneWorld::Day(2, 0);
  // The counterpart to the fallback above: an index inside the list must be used as it is, not
  // replaced by the first entry.
  day.currentTableMaterialIndex = 7;
  GameSceneWorld g(day);
  EXPECT_EQ(g.gm().wiring._tableMeshRender->material(0),
            FindMaterial(g.w.resources(), ManagerShipped().tableData.listTables.at(7).material));
}

// What one step should bring. The pointers to members let the table name a panel or a set-up
// before any scene exists; the check applies them to the scene it has built.
struct StepCase {
  GameAction step;
  eng::Ref<ShopBase> UIInGamePlay::*panel;                 // null: no panel
  eng::Ref<eng::SceneObject> GameManager::Wiring::*setup;  // null: no paint set-up
  std::string_view tool;                                   // empty: no tool
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << NameOf(c.step); }

// Plays the action as step 0 of a day of its own, so everything found switched on was brought by
// that step and not left over from an earlier one.
void CheckStepSetUp(const StepCase& c) {
  GameSceneWorld g(GameSceneWorld::Day(1), WithModeZero({c.step, GameAction::Drying}));
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  UIInGamePlay& hud = g.hud();
  if (c.panel) {
    EXPECT_TRUE(hud.CurrentShop() == hud.*c.panel);
    EXPECT_TRUE((hud.*c.panel)->object().activeInHierarchy());
  } else {
    EXPECT_FALSE(hud.CurrentShop());
  }
  if (c.setup) {
    EXPECT_TRUE(gm.CurrentTool().sameAs((gm.wiring.*c.setup).get()));
    EXPECT_TRUE((gm.wiring.*c.setup)->activeInHierarchy());
  } else {
    EXPECT_FALSE(gm.CurrentTool());
  }
  // At most one set-up may be active, since a second would lay its paint down as well. The step's
  // own is left out by comparing addresses; the test for null comes first because a null member
  // pointer must not be applied.
  for (auto* s : {&gm.wiring._paintSpray, &gm.wiring._paintGlitter, &gm.wiring._paintDecal, &gm.wiring._blur,
                  &gm.wiring._paintSlime, &gm.wiring._paintAcrylic, &gm.wiring._penColor})
    if (!c.setup || s != &(gm.wiring.*c.setup)) {
      EXPECT_FALSE((*s)->activeSelf()) << (*s)->name();
    }
  if (c.tool.empty()) {
    // Counts the children directly, because Tool() would also give null if two tools were there.
    EXPECT_EQ(gm.wiring._posTool3DObj->childCount(), 0u);
  } else {
    ASSERT_NE(Tool(gm), nullptr);
    EXPECT_EQ(Tool(gm)->name(), c.tool);
  }
}

TEST(GameScene, EachStepBringsItsPanelPaintSetUpAndTool) {
  // Some steps share their parts: draw-according uses the colour panel, set-up and can of the
  // spray step, and slime uses the same can with its own set-up. Colour mix has a tool but no
  // set-up, while stickers and acrylic open only their panel.
  for (const StepCase& c : std::vector<StepCase>{
           StepCase{GameAction::SprayPaint, &UIInGamePlay::_colorShop, &GameManager::Wiring::_paintSpray, kSprayCan},
           StepCase{GameAction::AddGlitter, &UIInGamePlay::_glitterShop, &GameManager::Wiring::_paintGlitter,
                    kGlitterShaker},
           StepCase{GameAction::SecondaryAction, &UIInGamePlay::_stickerShop, nullptr, ""},
           StepCase{GameAction::WaterCotton, nullptr, &GameManager::Wiring::_blur, kWetCotton},
           StepCase{GameAction::DrawAccording, &UIInGamePlay::_colorShop, &GameManager::Wiring::_paintSpray, kSprayCan},
           StepCase{GameAction::ColorMix, &UIInGamePlay::_mixColorShop, nullptr, kWaterTank},
           StepCase{GameAction::ChoosePhone, &UIInGamePlay::_phoneShop, nullptr, ""},
           StepCase{GameAction::Slime, &UIInGamePlay::_slimeShop, &GameManager::Wiring::_paintSlime, kSprayCan},
           StepCase{GameAction::Acrylic, &UIInGamePlay::_acrylyShop, nullptr, ""}}) {
    SCOPED_TRACE(::testing::PrintToString(c));
    CheckStepSetUp(c);
  }
}

TEST(GameScene, TheSlimeStepStartsWithTheFirstSlimeOnItsDecals) {
  GameSceneWorld g(GameSceneWorld::Day(1), WithModeZero({GameAction::Slime, GameAction::Drying}));
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  const SlimeModel& first = ManagerShipped().slimeData.listColors.front();
  EXPECT_TRUE(gm.ChooseSlime());
  // One slime record is spread over several objects: its two colours go to decals 1 and 2, its
  // texture to the tiling of decal 0, and its scale to the set-up's object. All of this happens
  // without a tap.
  EXPECT_EQ(gm.wiring.gameManagerPaint3D->paintSlime_1->color, first.color_1);
  EXPECT_EQ(gm.wiring.gameManagerPaint3D->paintSlime_2->color, first.color_2);
  EXPECT_EQ(gm.wiring.gameManagerPaint3D->paintSlime_0->tiling, FindTexture(g.w.resources(), first.slime));
  EXPECT_EQ(gm.wiring._paintSlime->localScale(), first.scaleVector);
  EXPECT_TRUE(g.hud()._slimeShop->shopContent->child(0)->getComponent<UISelectBase>()->bgChoose->activeSelf());
}

TEST(GameScene, AStepListWithoutStepsStartsNothing) {
  GameSceneWorld g(GameSceneWorld::Day(1), WithModeZero({}));
  ASSERT_TRUE(g.waitFor("opening"));
  // The opening still ends with an empty list. The extra second gives a wrongly started step time
  // to show itself.
  g.advance(1);
  EXPECT_TRUE(g.hud().StepIcons().empty());
  EXPECT_FALSE(g.hud().CurrentShop());
  EXPECT_EQ(Tool(g.gm()), nullptr);
}

// ---- Draw-according pictures ----

TEST(GameScene, DrawAccordingStepsThroughThePicturesThenPasses) {
  // Day 1 plays mode 0, so the steps of mode 1 are put in its place to bring the draw-according
  // step to the front.
  GameSceneWorld g(GameSceneWorld::Day(1), WithModeZero(ModeSteps(1)));
  ASSERT_EQ(ModeSteps(1).front(), GameAction::DrawAccording);
  // Listens from before the step is set up, so a pass requested too early would be in the log as
  // well.
  eng::LogCapture log;
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  UIInGamePlay& hud = g.hud();
  const PictureModel& pictures = ManagerShipped().pictureData.listPictures.at(1);
  ASSERT_GE(pictures.coreSprite.size(), 2u);
  eng::StencilMask& mask = *gm.wiring._cwMask;
  auto* frame = mask.object().child(0)->getComponent<eng::SpriteRenderer>();
  // The greyed pass button brings the next picture.
  for (size_t i = 0; i < pictures.coreSprite.size(); ++i) {
    // The first picture is up when the step starts, so the loop taps only from the second one on.
    // With two pictures, one tap brings the second, and the tap after the loop asks for the pass.
    if (i > 0) g.tap(hud.btnPassFake->object());
    EXPECT_TRUE(mask.object().activeInHierarchy());
    EXPECT_EQ(mask.texture, FindPicture(g.w.resources(), pictures.coreSprite[i])->texture) << i;
    EXPECT_EQ(frame->sprite(), FindPicture(g.w.resources(), pictures.frameSprite[i])) << i;
    // Passing waits for the last picture.
    EXPECT_FALSE(hud.btnPass->object().activeSelf());
    EXPECT_TRUE(hud.btnPassFake->object().activeSelf());
    EXPECT_FALSE(log.contains("pass requested"));
  }
  g.tap(hud.btnPassFake->object());
  // After the last picture the two buttons change places: the real one comes on and the greyed one
  // goes off, and the same tap already requests the pass.
  EXPECT_TRUE(hud.btnPass->object().activeSelf());
  EXPECT_FALSE(hud.btnPassFake->object().activeSelf());
  EXPECT_TRUE(log.contains("pass requested on step 0"));
}

struct PictureListCase {
  // These are indexes into the shipped records, not into the shortened list. Keeping only {1}
  // gives a list whose entry 0 is shipped record 1.
  std::vector<size_t> keep;  // which shipped picture records the catalogue keeps
  bool passesAtOnce;
};

void PrintTo(const PictureListCase& c, std::ostream* os) { *os << c.keep.size() << " picture records"; }

void CheckDrawAccordingPictures(const PictureListCase& pictures) {
  auto c = std::make_shared<Catalogue>(ManagerShipped());
  c->modeData.listModes.at(0).actionList = {GameAction::DrawAccording, GameAction::WaterCotton};
  c->pictureData.listPictures.clear();
  for (size_t k : pictures.keep) c->pictureData.listPictures.push_back(ManagerShipped().pictureData.listPictures.at(k));
  // Created before the scene, because with no pictures the pass is requested while the step is
  // still being set up.
  eng::LogCapture log;
  GameSceneWorld g(GameSceneWorld::Day(1), c);
  ASSERT_TRUE(g.waitFor("step:0"));
  // Without any record there is nothing to draw, so the step asks to pass by itself. The return
  // also keeps an empty list away from back() below, which needs at least one entry.
  if (pictures.passesAtOnce) {
    EXPECT_TRUE(log.contains("pass requested on step 0"));
    EXPECT_TRUE(g.hud().btnPass->object().activeSelf());
    return;
  }
  // Record 1 is used when there are two or more, otherwise the only one there is. For {0, 1} that
  // is shipped record 1, for {0} shipped record 0.
  const PictureModel& used =
      c->pictureData.listPictures.size() > 1 ? c->pictureData.listPictures[1] : c->pictureData.listPictures.back();
  EXPECT_EQ(g.gm().wiring._cwMask->texture, FindPicture(g.w.resources(), used.coreSprite.at(0))->texture);
  EXPECT_FALSE(log.contains("pass requested"));
}

TEST(GameScene, DrawAccordingUsesPictureRecordOneOrTheLastOrPasses) {
  for (const PictureListCase& pictures :
       std::vector<PictureListCase>{PictureListCase{{0, 1}, false}, PictureListCase{{1}, false},
                                    PictureListCase{{0}, false}, PictureListCase{{}, true}}) {
    SCOPED_TRACE(::testing::PrintToString(pictures));
    CheckDrawAccordingPictures(pictures);
  }
}

// ---- The colour-mix dip ----

TEST(GameScene, TheEmbedAnimationDipsTheCaseReturnsItAndPasses) {
  GameSceneWorld g(GameSceneWorld::Day(2, 3));
  // A later day waits for its mode choice, so the dialog is closed and the test makes the choice
  // itself with the calls below.
  CloseModeDialog(g);
  GameManager& gm = g.gm();
  gm.LoadDefaultPhone();
  gm.SetStageGame(3);
  ASSERT_EQ(ModeSteps(3).front(), GameAction::ColorMix);
  gm.ActivePhone();
  ASSERT_TRUE(g.waitFor("step:0"));
  eng::SceneObject& phone = *gm.Phone();
  EXPECT_FLOAT_EQ(phone.localScale().x, 0.54f);  // put aside for the tank
  ASSERT_NE(Tool(gm), nullptr);
  // The mix cannot be passed before the dip. The same flag must be true at the end of the test.
  EXPECT_FALSE(g.hud().PassMix());

  // Two colours into the tank, then the dip.
  g.tap(*g.hud()._mixColorShop->shopContent->child(0));
  g.tap(*g.hud()._mixColorShop->shopContent->child(1));
  // Both taps must have reached the tank, since the colour checks below read entries 0 and 1 of
  // this list.
  ASSERT_EQ(gm.MixColors().size(), 2u);
  eng::LogCapture log;
  gm.FakeButton();
  // The buttons go away for the length of the dip, so nothing can be pressed while the case is
  // moving; they are back once it has returned.
  EXPECT_FALSE(g.hud()._btnObj->activeSelf());
  // The case goes into the water, where painting goes off and the mixed colours go on.
  std::optional<eng::Vec3> dippedAt;
  // The dip is a passing moment, so it is looked for in every frame. The first frame with the
  // paint texture switched off gives the position; the loop then runs on to its 4 s, and later
  // frames do not overwrite it.
  for (double t = 0; t < 4.0; t += GameSceneWorld::kFrame) {
    g.frame();
    if (!dippedAt && !gm.GetPhoneController()->_phonePaintMeshTexture->enabled()) dippedAt = phone.localPosition();
  }
  ASSERT_TRUE(dippedAt.has_value());
  EXPECT_NEAR(glm::length(*dippedAt - eng::Vec3(0, -0.3f, 0)), 0, 0.02f);
  // The last colour added fills the middle of the back, the first the corners.
  auto* fill = phone.getComponentInChildren<FillShaderFake>(true);
  ASSERT_NE(fill, nullptr);
  // The fill may draw on another object than its own: when _obj is set the mesh is found there,
  // otherwise on the component's object.
  eng::SceneObject& back = fill->_obj ? *fill->_obj : fill->object();
  auto texture = back.getComponent<eng::MeshRenderer>()->material(0)->mainTexture();
  ASSERT_NE(texture, nullptr);
  // The pixels read below depend on this size: at a width of 512, 256 is the middle and 2 lies
  // close to the corner.
  ASSERT_EQ(texture->width(), 512);
  // Compares red, green and blue by their distance and leaves alpha out. The margin of 0.02 allows
  // for the rounding of stored pixels.
  const auto near = [](eng::Color a, eng::Color b) {
    return glm::length(glm::vec4(a.r - b.r, a.g - b.g, a.b - b.b, 0)) < 0.02f;
  };
  EXPECT_TRUE(near(texture->pixel(256, 256), gm.MixColors()[1]));
  EXPECT_TRUE(near(texture->pixel(2, 2), gm.MixColors()[0]));
  EXPECT_EQ(gm.wiring._posTool3DObj->childCount(), 0u);  // the tank has gone
  // The colours are on but the case is not back yet, so the pass must still be waiting for the
  // return.
  EXPECT_FALSE(log.contains("pass requested"));

  g.advance(1.2);
  EXPECT_NEAR(glm::length(phone.localPosition() - gm.wiring.phonePos_1->localPosition()), 0, 1e-3);
  EXPECT_NEAR(phone.localScale().x, 1, 1e-4);
  const eng::Vec3 e = phone.localEuler();
  // An angle just short of a full turn is as good as zero: 359.98 counts as 0.02. The three
  // distances are added up, so the case as a whole must be upright.
  EXPECT_NEAR(std::min(e.x, 360 - e.x) + std::min(e.y, 360 - e.y) + std::min(e.z, 360 - e.z), 0, 0.05f);
  EXPECT_NEAR(glm::length(gm.wiring.mainCamera->object().localPosition() - gm.wiring.camPosition_2->localPosition()), 0,
              1e-3);
  EXPECT_TRUE(g.hud()._btnObj->activeSelf());
  EXPECT_TRUE(g.hud().PassMix());
  // Painting comes back on once the case has left the water; left off, the steps that follow could
  // not put paint on it.
  EXPECT_TRUE(gm.GetPhoneController()->_phonePaintMeshTexture->enabled());
  EXPECT_TRUE(log.contains("pass requested on step 0"));
}

}  // namespace
}  // namespace cc
