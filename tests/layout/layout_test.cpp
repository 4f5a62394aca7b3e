// Every screen of the game, reached as a player reaches it, on three window shapes: the portrait
// phone the UI is laid out for, a wide desktop window and a tall phone with a notch and a gesture
// bar. On each, no button or text leaves the safe area or the picture it is drawn on, no two
// buttons overlap and no text needs more room than its rect (support in layout_check.h).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "boot/boot_world.h"
#include "foundation/game_clock.h"
#include "gameplay/game_manager.h"
#include "gameplay/ui_in_game_play.h"
#include "home/ui_selec_mode_home.h"
#include "layout/layout_check.h"
#include "platform/assets/assets.h"
#include "support/home_world.h"
#include "support/hud_helpers.h"

namespace cc::test {
namespace {

struct Shape {
  const char* name;
  ScreenShape screen;
};

const Shape kShapes[] = {
    {"Portrait720x1280", {}},
    {"Wide1280x720", {1280, 720, {0, 0, 1280, 720}}},
    // A notch of 130 pixels at the top and a gesture bar of 60 at the bottom (y runs up).
    {"TallPhone1080x2340", {1080, 2340, {0, 60, 1080, 2340 - 60 - 130}}},
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

using Check = std::function<void(eng::World&)>;

struct ScreenCase {
  const char* name;
  // Reaches the screen on `shape` and runs `check` on it.
  std::function<void(const ScreenShape& shape, const Check& check)> reach;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

void SetScreen(eng::World& w, const ScreenShape& s) {
  w.device().screenWidth = s.width;
  w.device().screenHeight = s.height;
  w.device().safeArea = s.safeArea;
}

// --- boot ---------------------------------------------------------------------------------------

void BootSplash(const ScreenShape& shape, const Check& check) {
  BootWorld b;
  SetScreen(b.w, shape);
  b.boot();
  b.advance(0.5);  // the loading screen with its bar on the way
  ASSERT_TRUE(b.w.findByName("LoadingBar") && b.w.findByName("LoadingBar")->activeInHierarchy());
  check(b.w);
}

// The question of a first launch (`answers`: what earlier launches stored).
void FirstRun(const ScreenShape& shape, const Check& check, const std::map<std::string, int>& answers,
              const char* popup) {
  BootWorld b{WithConsent(), answers};
  SetScreen(b.w, shape);
  b.bootToSplash();
  b.advance(1.5);  // popped in
  ASSERT_TRUE(b.w.findByName(popup) && b.w.findByName(popup)->activeInHierarchy()) << popup;
  check(b.w);
}

// --- a day's play -------------------------------------------------------------------------------

std::shared_ptr<Catalogue> WithSteps(std::vector<GameAction> steps) {
  auto c = std::make_shared<Catalogue>(*ShippedCatalogue());
  c->modeData.listModes.at(0).actionList = std::move(steps);
  return c;
}

struct Play {
  GameSceneWorld g;
  Play(DataPlayer record, std::shared_ptr<const Catalogue> catalogue, const ScreenShape& shape)
      : g(std::move(record), std::move(catalogue), shape) {
    AddAds(g);
  }
  UIInGamePlay& hud() { return g.hud(); }
  bool passShown() { return hud().btnPass && hud().btnPass->object().activeInHierarchy() && !hud().PassInFlight(); }
  void pass() {
    for (double t = 0; t < 10 && !passShown(); t += GameSceneWorld::kFrame) g.frame();
    ASSERT_TRUE(passShown()) << "no pass button";
    g.tap(hud().btnPass->object());
    SettleAds(g);
    for (double t = 0; t < 10 && hud().PassInFlight(); t += GameSceneWorld::kFrame) g.frame();
    g.advance(1);
  }
};

// Day 1 with one step of `kind`: its HUD once the panel has slid in.
ScreenCase Step(const char* name, GameAction kind) {
  return {name, [kind](const ScreenShape& shape, const Check& check) {
            Play p(GameSceneWorld::Day(1), WithSteps({kind}), shape);
            ASSERT_TRUE(p.g.waitFor("step:0"));
            p.g.advance(1);
            check(p.g.w);
          }};
}

// The sticker step with the selector `selector` pressed (its panel shown).
ScreenCase StickerSelector(const char* name, eng::Ref<eng::Button> UIInGamePlay::*selector) {
  return {name, [selector](const ScreenShape& shape, const Check& check) {
            Play p(GameSceneWorld::Day(1), WithSteps({GameAction::SecondaryAction}), shape);
            ASSERT_TRUE(p.g.waitFor("step:0"));
            p.g.advance(1);
            p.g.tap((p.hud().*selector)->object());
            p.g.advance(1);
            check(p.g.w);
          }};
}

// A one-step day and what comes after its pass: the keychain step, the strap step or the result.
ScreenCase AfterThePass(const char* name, bool keychain, bool strap, int passes) {
  return {name, [=](const ScreenShape& shape, const Check& check) {
            DataPlayer record = GameSceneWorld::Day(1);
            record.isChooseKeyChaim = keychain;
            record.isChooseCrossTrap = strap;
            Play p(record, WithSteps({GameAction::SprayPaint}), shape);
            ASSERT_TRUE(p.g.waitFor("step:0"));
            for (int i = 0; i < passes; ++i) p.pass();
            if (!keychain && !strap) {
              ASSERT_TRUE(p.g.waitFor("result", 20));
            }
            p.g.advance(1);
            check(p.g.w);
          }};
}

// Day 3 as the earlier days leave the record: the mode dialog with the pop-it mode open.
DataPlayer DayThree() {
  DataPlayer d = GameSceneWorld::Day(3);
  d.targetModeID = 3;
  d.listMode = {3, 4};
  d.isChooseKeyChaim = true;
  return d;
}

void ModeDialog(const ScreenShape& shape, const Check& check) {
  Play p(DayThree(), nullptr, shape);
  ASSERT_TRUE(p.g.waitFor("mode-dialog"));
  p.g.advance(1);
  check(p.g.w);
}

void PopItStep(const ScreenShape& shape, const Check& check) {
  Play p(DayThree(), nullptr, shape);
  ASSERT_TRUE(p.g.waitFor("mode-dialog"));
  p.g.advance(0.5);
  eng::SceneObject* popIt = p.g.w.findByName("ModeSelect2");
  ASSERT_TRUE(popIt);
  p.g.tap(*popIt);
  ASSERT_TRUE(p.g.waitFor("step:0"));
  p.g.advance(1);
  const eng::Ref<ShopBase> phones = p.hud().CurrentShop();
  ASSERT_TRUE(phones);
  p.g.tap(ItemButtonAt(phones, 0));
  SettleAds(p.g);
  p.g.advance(0.5);
  for (int i = 0; i < p.g.gm().ActionCount(); ++i) p.pass();
  ASSERT_TRUE(p.g.waitFor("popit"));
  p.g.advance(1);
  check(p.g.w);
}

// --- home ---------------------------------------------------------------------------------------

DataPlayer HomeRecord(int day) {
  DataPlayer d;
  d.dayNumber = day;
  d.dayComplete = 1;
  d.playerCoin = 120;
  d.canShowDailyReward = true;
  d.isCanClaimDailyReward = false;
  d.lastLogin = DateTime{2026, 3, 5};
  d.dayLogin = 2;
  d.isSpinning = true;
  return d;
}

// The home screen of `day` (then `then`, a press on the way to another screen, if any).
ScreenCase Home(const char* name, int day, std::function<void(HomeSceneWorld&)> then = {}) {
  return {name, [=](const ScreenShape& shape, const Check& check) {
            HomeSceneWorld h(HomeRecord(day), Date("2026-03-05T10:00:00"), {}, shape);
            h.advance(1.5);
            if (then) then(h);
            check(h.w);
          }};
}

void Open(HomeSceneWorld& h, const char* button) {
  h.Tap(button);
  h.advance(1.2);
}

const ScreenCase kScreens[] = {
    {"BootSplash", BootSplash},
    {"FirstRunMode", [](const ScreenShape& s, const Check& c) { FirstRun(s, c, {}, "SplashMode"); }},
    {"FirstRunAge",
     [](const ScreenShape& s, const Check& c) {
       FirstRun(s, c, {{"SelectMode", 0}}, "SplashAge");
     }},
    Step("SprayStep", GameAction::SprayPaint),
    Step("DryerStep", GameAction::Drying),
    Step("GlitterStep", GameAction::AddGlitter),
    Step("StickerStep", GameAction::SecondaryAction),
    StickerSelector("StickerStep3D", &UIInGamePlay::_btnDeco3DShop),
    StickerSelector("StickerStepPen", &UIInGamePlay::_btnPenVRShop),
    Step("CottonStep", GameAction::WaterCotton),
    Step("PictureStep", GameAction::DrawAccording),
    Step("ColourMixStep", GameAction::ColorMix),
    Step("PhoneStep", GameAction::ChoosePhone),
    Step("SlimeStep", GameAction::Slime),
    Step("AcrylicStep", GameAction::Acrylic),
    AfterThePass("KeychainStep", true, false, 1),
    AfterThePass("StrapStep", true, true, 2),
    AfterThePass("Result", false, false, 1),
    {"ModeDialog", ModeDialog},
    {"PopItStep", PopItStep},
    Home("HomeDay2", 2),
    Home("HomeTwoPhoneDay", 3),
    Home("WalkIn", 3,
         [](HomeSceneWorld& h) {
           h.Tap("playBtn");
           for (double t = 0; t < 8 && !h.Shows("btnChoose_2"); t += HomeSceneWorld::kFrame) h.frame();
           ASSERT_TRUE(h.Shows("btnChoose_2"));
           h.advance(1);
         }),
    Home("PhotoAlbum", 3, [](HomeSceneWorld& h) { Open(h, "btnPhoto"); }),
    Home("Shop", 3, [](HomeSceneWorld& h) { Open(h, "btnShop"); }),
    Home("ShopDryerTab", 3,
         [](HomeSceneWorld& h) {
           Open(h, "btnShop");
           Open(h, "btnDryerShop");
         }),
    Home("LuckySpin", 3, [](HomeSceneWorld& h) { Open(h, "btnLuckySpin"); }),
    Home("DailyReward", 3, [](HomeSceneWorld& h) { Open(h, "btnDaily"); }),
};

class Layout : public ::testing::TestWithParam<std::tuple<ScreenCase, Shape>> {};

TEST_P(Layout, EveryButtonAndTextFitsAndNoButtonsOverlap) {
  const auto& [screen, shape] = GetParam();
  bool checked = false;
  screen.reach(shape.screen, [&](eng::World& w) {
    checked = true;
    const std::vector<std::string> faults = LayoutCheck(w).Faults();
    std::string all;
    for (const std::string& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << screen.name << " at " << shape.name << ":" << all;
  });
  EXPECT_TRUE(checked || HasFatalFailure()) << "the screen was never reached";
}

INSTANTIATE_TEST_SUITE_P(Screens, Layout,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::ValuesIn(kShapes)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// The check itself sees the faults it is for, on a screen built for it.
TEST(LayoutCheck, NamesOverlappingButtonsOverflowingTextsAndWhatLeavesTheSafeArea) {
  eng::World w;
  eng::installEngine(w);
  SetScreen(w, {});
  eng::SceneObject& canvas = w.createObject("Canvas");
  canvas.addComponent<eng::Canvas>();
  auto box = [&](const char* name, eng::SceneObject& parent, eng::Vec2 size, eng::Vec2 at) -> eng::SceneObject& {
    eng::SceneObject& o = w.createObject(name, &parent);
    eng::RectTransform& rt = eng::RectTransform::ensure(o);
    rt.setSize(size);
    rt.setAnchoredPosition(at);
    return o;
  };
  auto button = [&](const char* name, eng::SceneObject& parent, eng::Vec2 size, eng::Vec2 at) -> eng::SceneObject& {
    eng::SceneObject& o = box(name, parent, size, at);
    o.addComponent<eng::Image>();
    o.addComponent<eng::Button>();
    return o;
  };
  auto faults = [&] {
    std::string all;
    for (const std::string& f : LayoutCheck(w).Faults()) all += f + "\n";
    return all;
  };
  eng::SceneObject& play = button("Play", canvas, {300, 100}, {0, 0});
  button("Inner", play, {100, 60}, {0, 0});  // inside another button: fine
  EXPECT_EQ(faults(), "");

  button("Shop", canvas, {300, 100}, {100, 50});
  EXPECT_NE(faults().find("buttons Canvas/Play [210, 590 .. 510, 690] and Canvas/Shop"), std::string::npos) << faults();
  w.findByName("Shop")->setActive(false);

  eng::SceneObject& label = box("Label", play, {200, 60}, {0, 0});
  eng::Text& text = label.addComponent<eng::Text>();
  text.setFontSize(40);
  text.setText("Play");
  EXPECT_EQ(faults(), "");
  text.setText("Supercalifragilistic");  // one word: it cannot wrap
  EXPECT_NE(faults().find("text Canvas/Play/Label \"Supercalifragilistic\" is "), std::string::npos) << faults();
  text.setText("Play now or later today");  // wraps onto more lines than the rect holds
  EXPECT_NE(faults().find("of height in a rect 60 high"), std::string::npos) << faults();
  text.setText("Play");

  eng::RectTransform::ensure(play).setAnchoredPosition({0, 600});
  EXPECT_NE(faults().find("button Canvas/Play [210, 1190 .. 510, 1290] leaves the safe area"), std::string::npos)
      << faults();
  eng::RectTransform::ensure(play).setAnchoredPosition({0, 0});
  box("Caption", play, {200, 40}, {0, 60}).addComponent<eng::Text>().setText("Go");
  EXPECT_NE(faults().find("text Canvas/Play/Caption [260, 680 .. 460, 720] crosses the edge of Canvas/Play"),
            std::string::npos)
      << faults();
}

}  // namespace
}  // namespace cc::test
