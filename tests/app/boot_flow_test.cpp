// The scripted player through the boot and the first-run questions, in-process, up to a day's
// play: a stand-in "DemoCore" that says its first step is set up, as the game scene does.
#include <gtest/gtest.h>

#include "app/moments.h"
#include "app/scripted_player.h"
#include "boot/boot_world.h"
#include "boot/splash_popups.h"

namespace app {
namespace {

// A day's play whose first step is set up a second after the scene starts.
class FirstStep : public eng::Component {
 protected:
  void onStart() override { startRoutine(Announce()); }

 private:
  eng::Routine Announce() {
    co_await eng::waitSeconds(1);
    fireMoment(world(), "opening");
    fireMoment(world(), "step:0");
  }
};

struct BootFlow : ::testing::Test {
  cc::test::BootWorld b;
  void SetUp() override {
    // Full-screen ads stay up until someone presses their close button, as in a run.
    for (eng::AdFormat f : {eng::AdFormat::Interstitial, eng::AdFormat::Rewarded, eng::AdFormat::AppOpen})
      b.adNetwork.format(f).autoClose = false;
    b.w.registerScene(cc::kGameScene,
                      [](eng::World& w, eng::Scene&) { w.createObject("Play").addComponent<FirstStep>(); });
  }
  // Plays until the player stops; the screens it acted on, in order, once each.
  std::vector<std::string> play(ScriptedPlayer& p, Moments& moments, double seconds) {
    std::vector<std::string> screens;
    for (double t = 0; t < seconds && p.status() == PlayerStatus::Playing; t += cc::test::BootWorld::kFrame) {
      p.beforeFrame();
      b.frame();
      moments.afterFrame();
      p.afterFrame();
      if (!p.screen().empty() && (screens.empty() || screens.back() != p.screen())) screens.push_back(p.screen());
    }
    return screens;
  }
};

TEST_F(BootFlow, WithNoDaysThePlayerAnswersTheDueQuestionAndStopsAtTheFirstStep) {
  Moments moments(b.w);
  ScriptedPlayer p(b.w, b.engine.input, 0, 120);
  p.watchMoments(moments);
  addKnownScreens(p);
  b.boot();
  // The boot's interstitial comes up first; the player waits it out and closes it.
  EXPECT_EQ(play(p, moments, 120), (std::vector<std::string>{"TestAd", "SplashMode"}));
  EXPECT_EQ(p.status(), PlayerStatus::Done);
  EXPECT_EQ(p.state().tally.adsClosed, 1);
  EXPECT_EQ(b.adCounts(eng::AdFormat::Interstitial).closes, 1);
  EXPECT_EQ(b.scene(), cc::kGameScene);
  EXPECT_TRUE(moments.happened("step:0"));
  EXPECT_TRUE(moments.happened("opening"));
  EXPECT_TRUE(moments.happened("boot-done"));
  EXPECT_EQ(cc::GameStorage::GetPref("SelectMode"), 0);
  EXPECT_GE(p.state().actions, 1);
}

TEST_F(BootFlow, AtTheNextLaunchItAnswersTheAgeWithOneStepUpAndSubmit) {
  cc::GameStorage::SetPref("SelectMode", 3);
  Moments moments(b.w);
  ScriptedPlayer p(b.w, b.engine.input, 0, 120);
  p.watchMoments(moments);
  addKnownScreens(p);
  b.boot();
  EXPECT_EQ(play(p, moments, 120), (std::vector<std::string>{"TestAd", "SplashAge"}));
  EXPECT_EQ(p.status(), PlayerStatus::Done);
  EXPECT_EQ(cc::GameStorage::GetPref("SelectAge"), 8);
  EXPECT_EQ(p.state().actions, 3) << "the ad's close, one step up, submit";
}

TEST_F(BootFlow, WithoutTheFirstStepThePlayerIsStuckInTheGame) {
  b.w.registerScene(cc::kGameScene, [](eng::World&, eng::Scene&) {});
  Moments moments(b.w);
  ScriptedPlayer p(b.w, b.engine.input, 0, 40);
  p.watchMoments(moments);
  addKnownScreens(p);
  b.boot();
  play(p, moments, 60);
  EXPECT_EQ(p.status(), PlayerStatus::Stuck);
  EXPECT_EQ(b.scene(), cc::kGameScene);
}

}  // namespace
}  // namespace app
