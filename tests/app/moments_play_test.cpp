// The screenshot moments over three whole days, in-process: the real scenes, the scripted player
// pressing the real buttons through Input, the ad sandbox's full-screen ads closed by the player.
// At the frame each moment comes, what the screen shows then is noted, and checked against what
// the moment's name promises.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ads/ads_loading.h"
#include "app/moments.h"
#include "app/scripted_player.h"
#include "boot/boot_world.h"
#include "content/content.h"
#include "daychoice/shops.h"
#include "daychoice/ui_reciver_item.h"
#include "daychoice/ui_result.h"
#include "foundation/game_clock.h"
#include "gameplay/anim_pass_action_manager.h"
#include "gameplay/game_manager.h"
#include "gameplay/ui_in_game_play.h"
#include "home/ui_selec_mode_home.h"
#include "platform/ui/elements.h"
#include "ui/menu_manager.h"

namespace app {
namespace {

// What the screen showed at the frame a moment came.
struct Shown {
  uint64_t frame = 0;
  std::string scene;
  int recordDay = 0;
  std::string homeDay;  // the home screen's "Day N", when it shows
  bool overlay = false;
  bool fullScreenAd = false;
  std::vector<float> dialogScales;  // of each open dialog's popping part
  int step = -1;                    // the play's current step
  int listedSteps = -1;             // the step row's length
  std::string panel;                // the step's panel: "keychain", "strap" or "other"
  bool passReaction = false;        // the emoji and word art after a pass
  bool coinsFlying = false;         // the result's reward on its way to the purse
  int resultDay = 0;                // the day of the result screen on show
  bool modeDialog = false;
};

Shown Observe(eng::World& w) {
  Shown s;
  s.frame = w.time().frame();
  s.scene = w.activeScene() ? w.activeScene()->name() : "";
  s.recordDay = cc::HelperManager::DataPlayer().dayNumber;
  if (const eng::SceneObject* day = w.findByName("dayTxt"); day && day->activeInHierarchy())
    s.homeDay = day->getComponent<eng::Text>()->text();
  const cc::AdsLoading* overlay = cc::AdsLoading::instance();
  s.overlay = overlay && overlay->content && overlay->content->activeInHierarchy();
  const eng::SceneObject* ad = w.findByName("TestAd");
  s.fullScreenAd = ad && ad->activeInHierarchy();
  if (const cc::MenuManager* menus = cc::MenuManager::Instance())
    for (const auto& d : menus->dialogs())
      if (d && d->object().activeInHierarchy() && d->ObjAnim) s.dialogScales.push_back(d->ObjAnim->localScale().x);
  if (const cc::GameManager* gm = cc::GameManager::Instance(); gm && s.scene == cc::kGameScene) {
    s.step = gm->CurrentAction();
    if (const cc::AnimPassActionManager* reaction = gm->wiring.animPassActionManager.get())
      s.passReaction = reaction->anim && reaction->anim->activeInHierarchy();
    if (const cc::UIInGamePlay* hud = gm->wiring.uiGamePlay.get()) {
      s.listedSteps = static_cast<int>(hud->StepIcons().size());
      const auto& shop = hud->CurrentShop();
      s.panel = !shop                                    ? ""
                : shop.get() == hud->_keyChainShop.get() ? "keychain"
                : shop.get() == hud->_strapShop.get()    ? "strap"
                                                         : "other";
    }
  }
  if (const cc::UIResult* result = cc::UIResult::Instance(); result && result->object().activeInHierarchy()) {
    s.resultDay = result->dayNumber;
    s.coinsFlying = result->uIReciverItem && result->uIReciverItem->object().activeInHierarchy();
  }
  if (const cc::UISelecModeHome* modes = cc::UISelecModeHome::Instance())
    s.modeDialog = modes->object().activeInHierarchy();
  return s;
}

// Three days played from a fresh install; the moments as they came.
struct ThreeDays {
  std::map<std::string, Shown> at;
  std::vector<std::string> order;
  PlayerStatus status = PlayerStatus::Playing;
};

const ThreeDays& PlayThreeDays() {
  static const ThreeDays played = [] {
    ThreeDays out;
    cc::test::BootWorld b;
    for (eng::AdFormat f : {eng::AdFormat::Interstitial, eng::AdFormat::Rewarded, eng::AdFormat::AppOpen})
      b.adNetwork.format(f).autoClose = false;
    eng::loadAssets(b.w.resources(), CASECRAFT_SOURCE_ASSETS);
    cc::RegisterContent(b.w);
    cc::RegisterScenes(b.w);
    cc::GameClock::Set(b.w, *cc::DateTime::Parse("2026-03-01T09:00:00"));
    Moments moments(b.w);
    ScriptedPlayer player(b.w, b.engine.input, 3, 3 * 900);
    player.watchMoments(moments);
    addKnownScreens(player);
    b.boot();
    while (player.status() == PlayerStatus::Playing) {
      player.beforeFrame();
      b.frame();
      for (const std::string& m : moments.afterFrame()) {
        out.at[m] = Observe(b.w);
        out.order.push_back(m);
      }
      player.afterFrame();
    }
    out.status = player.status();
    return out;
  }();
  return played;
}

struct PlayedMoments : ::testing::Test {
  const ThreeDays& run = PlayThreeDays();
  void SetUp() override { ASSERT_EQ(run.status, PlayerStatus::Done); }
  const Shown* at(const std::string& m) const {
    auto it = run.at.find(m);
    return it == run.at.end() ? nullptr : &it->second;
  }
};

// A pushed moment (all but the watched ones and the ads') is about a screen that nothing covers.
bool Pushed(const std::string& m) {
  return m != "start" && m != "boot-done" && m.rfind("scene:", 0) != 0 && m.rfind("ad:", 0) != 0 &&
         m.rfind("native:", 0) != 0 && m != "first-run" && m != "consent-form";
}

TEST_F(PlayedMoments, EveryScreenMomentComesWhenNothingCoversTheScreen) {
  int pushed = 0;
  for (const auto& [m, s] : run.at) {
    if (!Pushed(m)) continue;
    ++pushed;
    EXPECT_FALSE(s.overlay) << m << ": the loading overlay is still up";
    EXPECT_FALSE(s.fullScreenAd) << m << ": a full-screen ad is up";
    for (float scale : s.dialogScales) EXPECT_FLOAT_EQ(scale, 1) << m << ": a dialog is still popping";
    EXPECT_FALSE(s.passReaction) << m << ": the reaction to the last pass still covers the case";
    EXPECT_FALSE(s.coinsFlying) << m << ": the reward's coins still fly over the photo";
  }
  EXPECT_GT(pushed, 10);
}

TEST_F(PlayedMoments, EachMomentOfADayComesOnThatDaysScreen) {
  struct Case {
    const char* moment;
    const char* scene;
    int recordDay;
  };
  // The record's day moves on as the result screen counts the day complete (-1: not checked).
  const Case cases[] = {
      {"day1:opening", cc::kGameScene, 1}, {"day1:step:0", cc::kGameScene, 1},  {"day1:step:1", cc::kGameScene, 1},
      {"day1:result", cc::kGameScene, -1}, {"day2:home", cc::kHomeScene, 2},    {"day2:mode-dialog", nullptr, 2},
      {"day2:step:0", cc::kGameScene, 2},  {"day2:result", cc::kGameScene, -1}, {"day3:home", cc::kHomeScene, 3},
      {"day3:step:0", cc::kGameScene, 3},  {"day3:result", cc::kGameScene, -1}, {"day4:home", cc::kHomeScene, 4},
  };
  for (const Case& c : cases) {
    const Shown* s = at(c.moment);
    ASSERT_NE(s, nullptr) << c.moment << " did not come";
    if (c.scene) {
      EXPECT_EQ(s->scene, c.scene) << c.moment;
    }
    if (c.recordDay > 0) {
      EXPECT_EQ(s->recordDay, c.recordDay) << c.moment;
    }
  }
  for (const char* m : {"day1:home", "day5:home", "day1:mode-dialog"})
    EXPECT_EQ(at(m), nullptr) << m << " is no screen of these three days";
}

TEST_F(PlayedMoments, TheScreenShowsWhatTheMomentNames) {
  for (int day = 2; day <= 4; ++day) {
    const Shown* home = at("day" + std::to_string(day) + ":home");
    ASSERT_NE(home, nullptr) << day;
    EXPECT_EQ(home->homeDay, "Day " + std::to_string(day));
  }
  for (int day = 1; day <= 3; ++day) {
    const Shown* result = at("day" + std::to_string(day) + ":result");
    ASSERT_NE(result, nullptr) << day;
    EXPECT_EQ(result->resultDay, day) << "the result of that day's play is on show";
  }
  const Shown* modes = at("day2:mode-dialog");
  ASSERT_NE(modes, nullptr);
  EXPECT_TRUE(modes->modeDialog);
}

TEST_F(PlayedMoments, EveryStepHasItsMomentTheSpecialAndStrapStepsAfterTheListedOnes) {
  for (int day = 1; day <= 3; ++day) {
    const std::string prefix = "day" + std::to_string(day) + ":step:";
    const Shown* first = at(prefix + "0");
    ASSERT_NE(first, nullptr) << prefix << "0";
    const int listed = first->listedSteps;
    ASSERT_GT(listed, 0);
    for (int n = 0; n < listed; ++n) {
      const Shown* s = at(prefix + std::to_string(n));
      ASSERT_NE(s, nullptr) << prefix << n;
      EXPECT_EQ(s->step, n) << prefix << n;
      EXPECT_NE(s->panel, "keychain") << prefix << n;
    }
    // Day 1 has no special step; day 2 brings it (the keychain, or the pop-it's), day 3 the strap
    // after it.
    const Shown* special = at(prefix + std::to_string(listed));
    const Shown* strap = at(prefix + std::to_string(listed + 1));
    if (day == 1) {
      EXPECT_EQ(special, nullptr);
      continue;
    }
    ASSERT_NE(special, nullptr) << prefix << listed << ": the special step";
    EXPECT_EQ(special->step, listed) << prefix;
    // The pop-it's special step has no panel: the camera comes close to the pop-it instead.
    if (const Shown* popIt = at("day" + std::to_string(day) + ":popit")) {
      EXPECT_EQ(special->frame, popIt->frame) << prefix;
      EXPECT_EQ(special->panel, "") << prefix;
    } else {
      EXPECT_EQ(special->panel, "keychain") << prefix;
    }
    if (day == 2) {
      EXPECT_EQ(strap, nullptr);
    } else {
      ASSERT_NE(strap, nullptr) << prefix << listed + 1 << ": the strap step";
      EXPECT_EQ(strap->panel, "strap");
    }
  }
}

TEST_F(PlayedMoments, APlainNameComesWithItsFirstDay) {
  struct Case {
    const char* plain;
    const char* firstDay;
  };
  const Case cases[] = {{"home", "day2:home"},
                        {"step:0", "day1:step:0"},
                        {"result", "day1:result"},
                        {"mode-dialog", "day2:mode-dialog"},
                        {"opening", "day1:opening"}};
  for (const Case& c : cases) {
    const Shown* plain = at(c.plain);
    const Shown* first = at(c.firstDay);
    ASSERT_NE(plain, nullptr) << c.plain;
    ASSERT_NE(first, nullptr) << c.firstDay;
    EXPECT_EQ(plain->frame, first->frame) << c.plain;
  }
}

}  // namespace
}  // namespace app
