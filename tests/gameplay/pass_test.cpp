// Passing steps through the HUD's real pass button, with the ads on the sandbox network: the
// coins each pass pays, the interstitial each pass asks for (shown, or refused by the pacing),
// one pass per press however often it is pressed before the ad answers, a pass button that
// takes no press once the day is ending, and the end of the day on the result screen.
#include <gtest/gtest.h>
#include <cctype>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "daychoice/ui_game_action.h"
#include "daychoice/ui_result.h"
#include "foundation/data_manager.h"
#include "gameplay/drag_3d_object.h"
#include "gameplay/phone_controller.h"
#include "gameplay/phone_dont_destroy.h"
#include "platform/paint/paintable.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "support/hud_helpers.h"
#include "support/screen_box.h"
#include "ui/menu_manager.h"

namespace cc {
namespace {

using test::GameSceneWorld;

DataPlayer Day1(bool keychain = false, bool strap = false) {
  DataPlayer d = GameSceneWorld::Day(1);
  d.isChooseKeyChaim = keychain;
  d.isChooseCrossTrap = strap;
  return d;
}

bool PassShown(GameSceneWorld& g) { return g.hud().btnPass && g.hud().btnPass->object().activeInHierarchy(); }
bool PassMarked(GameSceneWorld& g, size_t i) {
  return g.hud()._listAction->child(i)->getComponent<UIGameAction>()->passObj->activeSelf();
}
// Interstitials the player saw.
int InterstitialsShown(GameSceneWorld& g) { return test::Sandbox(g.w)->counts(eng::AdFormat::Interstitial).shows; }
// Every interstitial may show: no pacing between them.
test::AdsRigOptions Unpaced() {
  test::AdsRigOptions o;
  o.interstitialDelay = 0;
  return o;
}
size_t ResultScreensOpen() {
  MenuManager* menus = MenuManager::Instance();
  if (!menus) return 0;
  size_t n = 0;
  for (const auto& d : menus->dialogs())
    if (d && d->object().getComponent<UIResult>()) ++n;
  return n;
}

// Presses the pass button each time it shows until the result screen opened; the number of
// presses made.
int PassUntilResult(GameSceneWorld& g, double limit = 60) {
  int presses = 0;
  for (double t = 0; t < limit && !g.happened("result"); t += GameSceneWorld::kFrame) {
    if (PassShown(g) && !g.hud().PassInFlight()) {
      g.tap(g.hud().btnPass->object());
      ++presses;
    } else {
      g.frame();
    }
  }
  return presses;
}

struct DayCase {
  const char* name;
  bool keychain, strap;
  int passes;  // the listed steps, then the special and strap steps when offered
};
// "four steps, the keychain" -> "four_steps_the_keychain"
std::string CaseName(const ::testing::TestParamInfo<DayCase>& info) {
  std::string out;
  for (const char* c = info.param.name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c)))
      out += *c;
    else if (!out.empty() && out.back() != '_')
      out += '_';
  return out;
}

void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }

class DayEnd : public ::testing::TestWithParam<DayCase> {};

TEST_P(DayEnd, EachPassPaysTwentyAndTheResultScreenShowsTheDaysCoins) {
  const DayCase& c = GetParam();
  GameSceneWorld g(Day1(c.keychain, c.strap));
  // Unpaced, so every pass shows its interstitial (the first preloaded, the next through the
  // tea break) and is passed once the player watched it.
  test::AddAds(g, Unpaced());
  ASSERT_TRUE(g.waitFor("step:0"));
  const int steps = g.gm().ActionCount();
  ASSERT_EQ(steps, 4);
  std::weak_ptr<const eng::TexelMap> caseMap = g.gm().GetPhoneController()->_phonePaintMeshTexture->texelMap();
  ASSERT_FALSE(caseMap.expired());

  EXPECT_EQ(PassUntilResult(g), c.passes);
  ASSERT_TRUE(g.happened("result"));
  EXPECT_TRUE(caseMap.expired()) << "the finished case let go of its texel map before its photo";
  const int coins = 20 * c.passes;
  EXPECT_EQ(g.gm().EarnCoin(), coins);
  EXPECT_EQ(InterstitialsShown(g), c.passes);
  for (size_t i = 0; i < static_cast<size_t>(steps); ++i) EXPECT_TRUE(PassMarked(g, i)) << i;
  EXPECT_EQ(g.gm().CurrentAction(), steps);

  // The screen shows what the day earned; the phone is back in its container after its spin.
  g.advance(0.5);
  ASSERT_NE(UIResult::Instance(), nullptr);
  EXPECT_EQ(UIResult::Instance()->_coinEarn->text(), std::to_string(coins));
  EXPECT_EQ(ResultScreensOpen(), 1u);
  EXPECT_NE(g.gm().Phone(), nullptr);
  EXPECT_EQ(g.gm().wiring._phoneRotate->childCount(), 0u);
  EXPECT_FALSE(PassShown(g));
}

INSTANTIATE_TEST_SUITE_P(Days, DayEnd,
                         ::testing::Values(DayCase{"four steps", false, false, 4},
                                           DayCase{"four steps and the keychain", true, false, 5},
                                           DayCase{"four steps, the keychain and the strap", true, true, 6}),
                         CaseName);

TEST(Pass, TheSpecialStepShowsTheKeychainPanelAndTheStrapStepTheStrapPanel) {
  GameSceneWorld g(Day1(true, true));
  test::AddAds(g);
  ASSERT_TRUE(g.waitFor("step:0"));
  UIInGamePlay& hud = g.hud();
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(PassShown(g)) << i;
    g.tap(hud.btnPass->object());
    g.advance(2.5);
  }
  // The special pose and its spin take their time after the last listed pass.
  g.advance(1.5);
  EXPECT_EQ(g.gm().CurrentAction(), 4);
  EXPECT_EQ(hud.CurrentShop(), hud._keyChainShop);
  EXPECT_TRUE(hud._keyChainShop->object().activeInHierarchy());
  EXPECT_EQ(g.gm().wiring._phoneRotate->childCount(), 0u);  // the special spin is over
  ASSERT_TRUE(PassShown(g));
  g.tap(hud.btnPass->object());
  g.advance(2.5);
  EXPECT_EQ(hud.CurrentShop(), hud._strapShop);
  EXPECT_TRUE(hud._strapShop->object().activeInHierarchy());
  EXPECT_FALSE(g.happened("result"));
  EXPECT_EQ(g.gm().EarnCoin(), 100);
}

// A screen point where a press lands on `item` (the nearest thing there), near `near` when given.
std::optional<eng::Vec2> PointOn(GameSceneWorld& g, const eng::SceneObject& item,
                                 std::optional<eng::Vec2> near = std::nullopt) {
  const eng::Camera* cam = eng::Camera::findMain(g.w);
  const eng::Physics* physics = g.w.system<eng::Physics>();
  const auto landsOn = [&](eng::Vec2 at) {
    const auto hit = physics->raycast(cam->rayThrough(at), eng::Physics::kNoLimit, eng::LayerMask::all());
    return hit && hit->object() && (hit->object() == &item || hit->object()->isChildOf(item));
  };
  if (near) return landsOn(*near) ? near : std::nullopt;
  // Over the box its mesh covers on the screen, row by row from the top.
  const auto* mesh = item.getComponent<eng::MeshRenderer>();
  if (!mesh || !mesh->mesh()) return std::nullopt;
  test::ScreenBox box;
  box.addBounds(item, mesh->mesh()->bounds(), *cam);
  for (float y = box.hi.y; y >= box.lo.y; y -= 3)
    for (float x = box.lo.x; x <= box.hi.x; x += 3)
      if (landsOn({x, y})) return eng::Vec2(x, y);
  return std::nullopt;
}

// The strap step: a strap chosen in its panel is moved by the finger on the case, and leaves
// when let go off it; the pass that ends the day hides the HUD's controls and bottom bars.
TEST(Pass, TheStrapMovesWithTheFingerAndTheDaysLastPassHidesTheControls) {
  GameSceneWorld g(Day1(true, true));
  test::AddAds(g);
  ASSERT_TRUE(g.waitFor("step:0"));
  UIInGamePlay& hud = g.hud();
  GameManager& gm = g.gm();
  for (int i = 0; i < 5; ++i) {
    for (double t = 0; t < 5 && !(PassShown(g) && !hud.PassInFlight()); t += GameSceneWorld::kFrame) g.frame();
    g.tap(hud.btnPass->object());
  }
  for (double t = 0; t < 5 && !(PassShown(g) && !hud.PassInFlight()); t += GameSceneWorld::kFrame) g.frame();
  ASSERT_EQ(hud.CurrentShop(), hud._strapShop);
  g.advance(0.6);

  eng::LogCapture log;
  const auto onCase = [&] { return g.screenOf(gm.Phone()->position()); };
  const auto chooseStrap = [&](size_t i) {
    g.tap(test::ItemButtonAt(hud._strapShop, i));
    g.frame();
    EXPECT_TRUE(gm.TrapObj());
    return gm.TrapObj().get();
  };
  eng::SceneObject* strap = chooseStrap(0);
  ASSERT_NE(strap, nullptr);
  ASSERT_NE(strap->getComponent<Drag3DObject>(), nullptr);
  // Moved towards the middle of the case, it stays there.
  const std::optional<eng::Vec2> held = PointOn(g, *strap);
  ASSERT_TRUE(held) << "the strap shows on the screen";
  const eng::Vec2 from = *held;
  const eng::Vec2 to = from + (onCase() - from) * 0.5f;
  g.drag(from, to, 20);
  EXPECT_TRUE(log.contains("Mouse Released on target layer: "));
  ASSERT_TRUE(gm.TrapObj().sameAs(strap));
  EXPECT_EQ(PointOn(g, *strap, to), to) << "it is where the finger let go";
  EXPECT_TRUE(hud.IsSos());
  // Let go beside the case, it goes.
  log.clear();
  g.drag(to, {4, 4}, 20);
  EXPECT_TRUE(log.contains("Mouse Released, but not on target layer."));
  EXPECT_FALSE(gm.TrapObj());

  chooseStrap(1);
  eng::SceneObject& controls = *hud.object().child(1);
  ASSERT_TRUE(controls.isChildOf(hud.object()));
  EXPECT_TRUE(hud.btnPass->object().isChildOf(controls));
  ASSERT_TRUE(hud.bottomm);
  EXPECT_TRUE(hud.btnAcrylic->object().isChildOf(*hud.bottomm));
  EXPECT_TRUE(controls.activeSelf());
  EXPECT_TRUE(hud.bottomm->activeSelf());
  g.tap(hud.btnPass->object());
  for (double t = 0; t < 5 && !gm.IsDayEnding(); t += GameSceneWorld::kFrame) g.frame();
  ASSERT_TRUE(gm.IsDayEnding());
  EXPECT_FALSE(controls.activeSelf());
  EXPECT_FALSE(hud.bottomm->activeSelf());
  EXPECT_FALSE(hud.bottom->activeSelf());
  EXPECT_TRUE(gm.TrapObj()) << "the chosen strap stays on the case";
  EXPECT_TRUE(g.waitFor("result"));
}

TEST(Pass, TheColourMixStepPassesTwiceAndPaysForty) {
  GameSceneWorld g(GameSceneWorld::Day(2, 3));
  CloseModeDialog(g);
  // Unpaced: each of the two passes shows its interstitial.
  test::AddAds(g, Unpaced());
  GameManager& gm = g.gm();
  gm.LoadDefaultPhone();
  gm.SetStageGame(3);
  gm.ActivePhone();
  ASSERT_TRUE(g.waitFor("step:0"));
  ASSERT_EQ(gm.CurrentGameAction(), GameAction::ColorMix);
  g.tap(*g.hud()._mixColorShop->shopContent->child(0));
  g.tap(*g.hud()._mixColorShop->shopContent->child(1));
  ASSERT_TRUE(PassShown(g));
  g.tap(g.hud().btnPass->object());
  ASSERT_TRUE(g.waitFor("step:1", 15));
  g.advance(1);
  EXPECT_EQ(gm.CurrentAction(), 1);
  EXPECT_EQ(gm.EarnCoin(), 40);
  EXPECT_EQ(InterstitialsShown(g), 2);
  EXPECT_TRUE(PassMarked(g, 0));
  EXPECT_TRUE(PassShown(g));
}

TEST(Pass, PressesBeforeTheAnswerPassOneStep) {
  GameSceneWorld g(Day1());
  // Unpaced, so the first press shows the preloaded interstitial: its answer comes when the ad
  // closed, 2 s later.
  test::AdsRigOptions o = Unpaced();
  o.network.interstitial.countdownSeconds = 2;
  test::AddAds(g, o);
  ASSERT_TRUE(g.waitFor("step:0"));
  UIInGamePlay& hud = g.hud();
  const eng::Vec2 button = g.pixelOf(hud.btnPass->object());
  g.tap(button);
  ASSERT_TRUE(test::Sandbox(g.w)->presented()) << "the ad is up at once";
  // The ad takes the presses where the button is; the game's own paths may still ask.
  for (int i = 0; i < 3; ++i) {
    g.tap(button);
    hud.PassAction();
    g.advance(0.3);
  }
  EXPECT_TRUE(test::Sandbox(g.w)->presented()) << "still counting down";
  EXPECT_EQ(g.gm().EarnCoin(), 0) << "nothing is paid before the answer";
  ASSERT_TRUE(g.waitFor("step:1"));
  g.advance(3);
  EXPECT_EQ(g.gm().CurrentAction(), 1);
  EXPECT_EQ(g.gm().EarnCoin(), 20);
  EXPECT_EQ(InterstitialsShown(g), 1);
  EXPECT_TRUE(PassMarked(g, 0));
  EXPECT_FALSE(PassMarked(g, 1));
  // The next press passes the next step as usual (its interstitial through the tea break).
  g.tap(hud.btnPass->object());
  ASSERT_TRUE(g.waitFor("step:2", 15));
  EXPECT_EQ(g.gm().EarnCoin(), 40);
  EXPECT_EQ(InterstitialsShown(g), 2);
}

TEST(Pass, AnAnswerThatNeverComesFreesThePassButtonAfterTheWait) {
  GameSceneWorld g(Day1());
  AdsManager& ads = test::AddAds(g);
  ASSERT_TRUE(g.waitFor("step:0"));
  UIInGamePlay& hud = g.hud();
  // The facade stops answering: its queue is only drained while it runs.
  ads.object().setActive(false);
  g.tap(hud.btnPass->object());
  ASSERT_TRUE(hud.PassInFlight());
  g.advance(ads.settings.timeWaitInter + 1);
  EXPECT_TRUE(hud.PassInFlight()) << "still waiting";
  g.tap(hud.btnPass->object());
  EXPECT_EQ(g.gm().CurrentAction(), 0);
  g.advance(1.5);
  EXPECT_FALSE(hud.PassInFlight()) << "the pass button takes presses again";

  // The held answer arrives at last: it is stale and passes nothing.
  ads.object().setActive(true);
  g.advance(0.5);
  EXPECT_EQ(g.gm().CurrentAction(), 0);
  EXPECT_EQ(g.gm().EarnCoin(), 0);
  // The next press passes the step as usual (its interstitial refused by the pacing).
  g.tap(hud.btnPass->object());
  ASSERT_TRUE(g.waitFor("step:1"));
  EXPECT_EQ(g.gm().CurrentAction(), 1);
  EXPECT_EQ(g.gm().EarnCoin(), 20);
  EXPECT_EQ(InterstitialsShown(g), 0);
}

TEST(Pass, AnInterstitialAskedWithinFifteenSecondsOfTheLastFullScreenAdIsRefusedAndThePassGoesOn) {
  GameSceneWorld g(Day1());
  // The shipped pacing: 15 s after the ads started and after every full-screen ad.
  AdsManager& ads = test::AddAds(g);
  ASSERT_EQ(ads.InterstitialShowingDelay, 15);
  ASSERT_TRUE(g.waitFor("step:0"));
  UIInGamePlay& hud = g.hud();
  std::shared_ptr<eng::SandboxAdNetwork> net = test::Sandbox(g.w);
  auto passAndWatch = [&](const std::string& step, bool& adSeen) {
    g.tap(hud.btnPass->object());
    adSeen = false;
    for (double t = 0; t < 10 && !g.happened(step); t += GameSceneWorld::kFrame) {
      adSeen = adSeen || net->presented().has_value();
      g.frame();
    }
    return g.happened(step);
  };
  ASSERT_TRUE(ads.IsInterstitialLoaded()) << "preloaded: only the pacing holds it back";

  // Early in the day: refused, and the step is passed all the same.
  bool adSeen = true;
  ASSERT_TRUE(passAndWatch("step:1", adSeen));
  EXPECT_FALSE(adSeen);
  EXPECT_EQ(g.gm().EarnCoin(), 20);

  // Once 15 s have gone by, the next pass shows the interstitial.
  g.advance(15);
  ASSERT_TRUE(passAndWatch("step:2", adSeen));
  EXPECT_TRUE(adSeen);
  EXPECT_EQ(net->counts(eng::AdFormat::Interstitial).closes, 1);
  EXPECT_EQ(g.gm().EarnCoin(), 40);

  // Right after it closed: refused again, and again the pass goes on.
  g.advance(2);
  ASSERT_TRUE(passAndWatch("step:3", adSeen));
  EXPECT_FALSE(adSeen);
  EXPECT_EQ(g.gm().EarnCoin(), 60);
  EXPECT_EQ(InterstitialsShown(g), 1);
}

TEST(Pass, TheKeptPhoneGoesToTheKeeperLockedAndHidden) {
  GameSceneWorld g(Day1());
  test::AddAds(g);
  eng::SceneObject& keeperObject = g.w.createObject("PhoneDontDestroy");
  PhoneDontDestroy& keeper = keeperObject.addComponent<PhoneDontDestroy>();
  eng::SceneObject& savePos = g.w.createObject("_phoneSavePos", &keeperObject);
  ASSERT_NE(DataManager::instance(), nullptr);
  DataManager::instance()->_phoneSavePos = &savePos;
  ASSERT_TRUE(g.waitFor("step:0"));
  PassUntilResult(g);
  ASSERT_TRUE(g.happened("result"));
  eng::SceneObject* phone = g.gm().Phone();
  ASSERT_NE(phone, nullptr);
  g.gm().PhoneSave();
  EXPECT_EQ(phone->parent(), &savePos);
  EXPECT_FALSE(phone->activeSelf());
  EXPECT_EQ(keeper._savePhoneToEnd.get(), phone);
  EXPECT_EQ(g.gm().Phone(), nullptr);
}

class EndAnimation : public ::testing::TestWithParam<DayCase> {};

TEST_P(EndAnimation, APressWhileTheDayEndsDoesNothing) {
  const DayCase& c = GetParam();
  GameSceneWorld g(Day1(c.keychain, c.strap));
  // Unpaced: any pass asked for would show an interstitial, so the count shows what was asked.
  test::AddAds(g, Unpaced());
  ASSERT_TRUE(g.waitFor("step:0"));
  UIInGamePlay& hud = g.hud();
  const eng::Vec2 button = g.pixelOf(hud.btnPass->object());
  // Every pass but the last.
  for (int i = 0; i < c.passes - 1; ++i) {
    for (double t = 0; t < 5 && !(PassShown(g) && !hud.PassInFlight()); t += GameSceneWorld::kFrame) g.frame();
    g.tap(hud.btnPass->object());
  }
  for (double t = 0; t < 5 && !(PassShown(g) && !hud.PassInFlight()); t += GameSceneWorld::kFrame) g.frame();
  g.tap(hud.btnPass->object());
  // Wait for the last pass to begin the day's end, then keep pressing where the button was,
  // and call the pass as the game's own paths do.
  for (double t = 0; t < 5 && !g.gm().IsDayEnding(); t += GameSceneWorld::kFrame) g.frame();
  ASSERT_TRUE(g.gm().IsDayEnding());
  const int coins = g.gm().EarnCoin();
  EXPECT_EQ(coins, 20 * c.passes);
  for (double t = 0; t < 10 && !g.happened("result"); t += 2 * GameSceneWorld::kFrame) {
    EXPECT_FALSE(PassShown(g));
    g.tap(button);
    hud.PassAction();
  }
  ASSERT_TRUE(g.happened("result"));
  g.advance(2);
  EXPECT_EQ(g.gm().EarnCoin(), coins);
  EXPECT_EQ(InterstitialsShown(g), c.passes);
  EXPECT_EQ(ResultScreensOpen(), 1u);
  EXPECT_EQ(UIResult::Instance()->_coinEarn->text(), std::to_string(coins));
  EXPECT_FALSE(PassShown(g));
}

INSTANTIATE_TEST_SUITE_P(Days, EndAnimation,
                         ::testing::Values(DayCase{"four steps", false, false, 4},
                                           DayCase{"four steps and the keychain", true, false, 5}),
                         CaseName);

}  // namespace
}  // namespace cc
