#include <gtest/gtest.h>

#include <algorithm>

#include "app/moments.h"
#include "platform/core/log.h"

namespace app {
namespace {

TEST(ScreenshotMoments, WatchedAndPushedMomentsComeOnceAtTheFrameTheyHappen) {
  eng::World world;
  world.registerScene("HomeScene", [](eng::World& w, eng::Scene&) { w.createObject("HomeCanvas"); });
  Moments moments(world);
  int score = 0;
  moments.watch("result", [&](eng::World&) { return score >= 2; });

  world.step(1 / 60.f);
  std::vector<std::string> first = moments.afterFrame();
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
    Moments moments(world);
    eng::LogCapture log;
    fireMoment(world, "teatime");
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "teatime"));
    moments.afterFrame();
    EXPECT_TRUE(moments.happened("teatime"));
  }
  EXPECT_FALSE(world.resources().has(kMomentHookPath));
  fireMoment(world, "result");  // nobody listens: nothing happens
}

TEST(ScreenshotMoments, KnownNames) {
  for (const char* name : {"start", "end", "home", "result", "boot-done", "opening", "scene:HomeScene", "step:3",
                           "ad:interstitial", "ad:rewarded:DemoCore", "ad:app-open", "shop-table", "shop-dryer"})
    EXPECT_TRUE(isKnownMoment(name)) << name;
  for (const char* name : {"", "scene:", "step:", "Home", "results", "ad:", "ad:banner", "ad:Interstitial",
                           "ad:rewarded:", "ad::DemoCore"})
    EXPECT_FALSE(isKnownMoment(name)) << name;
}

}  // namespace
}  // namespace app
