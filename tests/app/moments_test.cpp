/*
 * Checks when named moments of a running game are reported and which names are valid. A Moments
 * object puts a hook into the world's resources; fireMoment pushes names through it, while scene
 * loads and watched conditions raise names of their own. afterFrame hands out what has come,
 * normally once the world has been stepped, and happened answers for names already handed out. The
 * later tests cover the screen to hold a pushed name back, then try the spelling rules on
 * isKnownMoment without any world.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/ads_loading.h"
#include "app/moments.h"
#include "platform/core/log.h"
#include "support/screens.h"
#include "support/ui_test_world.h"

namespace app {
namespace {

TEST(ScreenshotMoments, WatchedAndPushedMomentsComeOnceAtTheFrameTheyHappen) {
  eng::World world;
  world.registerScene("HomeScene", [](eng::World& w, eng::Scene&) { w.createObject("HomeCanvas"); });
  Moments moments(world);
  int score = 0;
  // The lambda captures score by reference, so setting it to 2 further down is enough to make the
  // condition true; at 0 or 1 the moment must stay away.
  moments.watch("result", [&](eng::World&) { return score >= 2; });

  world.step(1 / 60.f);
  std::vector<std::string> first = moments.afterFrame();
  // One frame can bring several moments and their order among themselves is not part of the check,
  // so the list is sorted before it is compared.
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<std::string>{"scene:Untitled", "start"})) << "a new world's scene counts too";
  EXPECT_FALSE(moments.happened("result"));

  world.loadScene("HomeScene");
  world.step(1 / 60.f);
  EXPECT_EQ(moments.afterFrame(), (std::vector<std::string>{"scene:HomeScene"}));

  score = 2;
  fireMoment(world, "step:0");  // as game code does, through the world's hook
  fireMoment(world, "home");
  world.step(1 / 60.f);
  std::vector<std::string> now = moments.afterFrame();
  std::sort(now.begin(), now.end());
  EXPECT_EQ(now, (std::vector<std::string>{"home", "result", "step:0"}));

  // One pushed as its scene goes never comes: the screen it was about has gone.
  fireMoment(world, "popit");
  // HomeScene has had its moment already, so loading it a second time adds no name and the list
  // below is expected to be empty.
  world.loadScene("HomeScene");
  world.step(1 / 60.f);
  EXPECT_EQ(moments.afterFrame(), std::vector<std::string>{});
  EXPECT_FALSE(moments.happened("popit"));

  world.step(1 / 60.f);
  fireMoment(world, "step:0");
  EXPECT_TRUE(moments.afterFrame().empty()) << "each moment comes once";
  EXPECT_TRUE(moments.happened("home"));
}

TEST(ScreenshotMoments, TheHookLeavesWithItsMomentsAndUnknownNamesAreNoted) {
  eng::World world;
  {
    // The inner scope destroys moments while the world lives on, which is what lets the checks
    // after it see that the hook has gone.
    Moments moments(world);
    eng::LogCapture log;
    fireMoment(world, "teatime");
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "teatime"));
    // An unknown name costs only a warning: it is still handed out and remembered, here without a
    // world step in between.
    moments.afterFrame();
    EXPECT_TRUE(moments.happened("teatime"));
  }
  EXPECT_FALSE(world.resources().has(kMomentHookPath));
  fireMoment(world, "result");  // nobody listens: nothing happens
}

struct HeldDialog : cc::test::RecordingDialog<HeldDialog> {};

// A pushed moment waits while something covers the screen and comes the first frame it is gone.
TEST(ScreenshotMoments, APushedMomentWaitsForTheScreenToBeUncovered) {
  struct Cover {
    const char* what;
    std::function<void(cc::test::UiTestWorld&)> put;  // covers the screen
    double lasts;                                     // seconds until it has gone by itself (0: taken away)
    std::function<void(cc::test::UiTestWorld&)> take;
  };
  const Cover covers[] = {
      {"the loading overlay",
       [](cc::test::UiTestWorld& ui) {
         eng::SceneObject& root = ui.w.createObject("Loading");
         auto& overlay = root.addComponent<cc::AdsLoading>();
         overlay.content = &ui.w.createObject("LoadingContent", &root);
       },
       0, [](cc::test::UiTestWorld& ui) { ui.w.findByName("LoadingContent")->setActive(false); }},
      {"a full-screen ad", [](cc::test::UiTestWorld& ui) { ui.w.createObject("TestAd"); }, 0,
       [](cc::test::UiTestWorld& ui) { ui.w.destroy(*ui.w.findByName("TestAd")); }},
      {"a dialog popping in",
       [](cc::test::UiTestWorld& ui) {
         ui.menus->AddDialogPrefab<HeldDialog>(cc::test::DialogTemplate<HeldDialog>());
         HeldDialog::Show();
       },
       0.4, nullptr},
  };
  for (const Cover& c : covers) {
    cc::test::UiTestWorld ui;
    Moments moments(ui.w);
    ui.frame();
    // Takes the start and scene moments out of the way; left in, they would break the checks for
    // an empty list below.
    moments.afterFrame();
    c.put(ui);
    fireMoment(ui.w, "day2:home");
    // Simulated seconds since the push. The loop headers add a frame after each pass, so the frame
    // that finally brings the moment is counted too.
    double waited = 0;
    for (int i = 0; i < 10; ++i, waited += cc::test::kFrame) {
      ui.frame();
      EXPECT_TRUE(moments.afterFrame().empty()) << c.what << ": frame " << i;
    }
    if (c.take) c.take(ui);
    std::vector<std::string> came;
    // Stops at the first frame that brings something; the cap of 60 frames turns a moment that
    // never comes into a failed comparison instead of an endless loop.
    for (int i = 0; i < 60 && came.empty(); ++i, waited += cc::test::kFrame) {
      ui.frame();
      came = moments.afterFrame();
    }
    EXPECT_EQ(came, std::vector<std::string>{"day2:home"}) << c.what;
    if (c.lasts > 0) {
      EXPECT_NEAR(waited, c.lasts, 0.05) << c.what << ": once it has settled";
    }
  }
}

TEST(ScreenshotMoments, KnownNames) {
  for (const char* name : {"start", "end", "home", "result", "boot-done", "opening", "scene:HomeScene", "step:3",
                           "ad:interstitial", "ad:rewarded:DemoCore", "ad:app-open", "shop-table", "shop-dryer"})
    EXPECT_TRUE(isKnownMoment(name)) << name;
  // Matching is exact and case-sensitive, and a prefix needs something valid after it: "scene:"
  // and "ad:rewarded:" are refused although "scene:HomeScene" and "ad:rewarded:DemoCore" are
  // known.
  for (const char* name : {"", "scene:", "step:", "Home", "results", "ad:", "ad:banner", "ad:Interstitial",
                           "ad:rewarded:", "ad::DemoCore"})
    EXPECT_FALSE(isKnownMoment(name)) << name;
}

TEST(ScreenshotMoments, TheScreensOfADayTakeItsNumber) {
  for (const char* name :
       {"day1:home", "day10:result", "day3:step:2", "day2:step:4", "day2:mode-dialog", "day4:shop-table",
        "day4:shop-dryer", "day2:spin-won", "day3:spin-dialog", "day3:daily-dialog", "day1:opening", "day5:popit"})
    EXPECT_TRUE(isKnownMoment(name)) << name;
  // The record's days run from 1 to 10; the boot, scenes and ads belong to no day.
  for (const char* name : {"day0:home", "day11:home", "day01:home", "day:home", "day2:", "day2", "day2home",
                           "dayx:home", "day-1:home", "day2:step:", "day2:start", "day2:end", "day2:scene:HomeScene",
                           "day2:ad:interstitial", "day2:boot-done", "day2:first-run", "day2:day2:home", "Day2:home"})
    EXPECT_FALSE(isKnownMoment(name)) << name;
}

}  // namespace
}  // namespace app
