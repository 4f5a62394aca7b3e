// The ad sandbox as the command sets it up, in-process: the settings' layers, the moments of test
// ads, and the scripted player closing them through Input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/ad_sandbox.h"
#include "app/run.h"
#include "app/scripted_player.h"
#include "app/test_scene.h"
#include "platform/engine/engine.h"
#include "platform/ui/elements.h"
#include "support/temp_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

using cc::test::TempFolder;

// Checks how the sandbox's settings are layered and refused, then how a test ad on screen becomes
// a moment and gets closed by the scripted player. The settings tests write JSON into a temporary
// folder and hand it to loadAdSandboxSettings as the data folder's file, the command's file or
// both. The AdsOverPlay tests share one world, engine and ad network, and the network is installed
// before the scene loads. There, show() steps the world until an ad has loaded, and each test then
// runs its own frames, with the player or the moments called around world.step in a fixed order.
TEST(AdSandboxSettings, LayersGoDefaultsThenTheDataFolderThenTheCommandLineThenNoAds) {
  struct Case {
    const char* what;
    const char* dataFile;  // the data folder's sandbox-ads.json (null: none)
    const char* cmdFile;   // --ads-config's file (null: no option)
    bool noAds;
    double rewardedFill, interstitialCountdown;
    int threads;
    bool expectNoAds;
    const char* layers;  // after "built-in defaults", with D for the data file and C for the command's
  };
  // The layers merge key by key. In the third row the command's file raises fill from 0.5 to 1 and
  // sets the countdown to 2, while threads stays at the data folder's 3 because the command's file
  // does not mention it.
  const Case cases[] = {
      {"defaults", nullptr, nullptr, false, 0.9, 5, 2, false, ""},
      {"the data folder's file", R"({"rewarded": {"fill": 0.5}, "threads": 3})", nullptr, false, 0.5, 5, 3, false,
       " + D"},
      {"the command line's over it", R"({"rewarded": {"fill": 0.5}, "threads": 3})",
       R"({"rewarded": {"fill": 1}, "interstitial": {"countdownSeconds": 2}})", false, 1, 2, 3, false, " + D + C"},
      {"--no-ads over a file that fills", nullptr, R"({"noAds": false, "rewarded": {"fill": 1}})", true, 1, 5, 2, true,
       " + C + --no-ads"},
      {"the data folder's noAds", R"({"noAds": true})", nullptr, false, 0.9, 5, 2, true, " + D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder t;
    Options o;
    std::string data, cmd;
    if (c.dataFile) data = t.write("sandbox-ads.json", c.dataFile).string();
    if (c.cmdFile) o.adsConfig = cmd = t.write("mine.json", c.cmdFile);
    o.noAds = c.noAds;
    const AdSandboxSettings s = loadAdSandboxSettings(o, t.path);
    ASSERT_TRUE(s.config) << s.error;
    EXPECT_EQ(s.config->rewarded.fill, c.rewardedFill);
    EXPECT_EQ(s.config->interstitial.countdownSeconds, c.interstitialCountdown);
    EXPECT_EQ(s.config->threads, c.threads);
    EXPECT_EQ(s.config->noAds, c.expectNoAds);
    std::string layers = std::string("built-in defaults") + c.layers;
    // Puts the real path in place of the one-letter mark. The search includes the space before the
    // letter, and at + 1 keeps that space. A row without the mark is left as it is.
    for (auto [mark, path] : {std::pair{std::string(" D"), data}, std::pair{std::string(" C"), cmd}})
      if (auto at = layers.find(mark); at != std::string::npos) layers.replace(at + 1, 1, path);
    EXPECT_EQ(s.layers, layers);
  }
}

TEST(AdSandboxSettings, AFaultNamesTheFileAndTheKeyOnOneLineWithTheExitCodeOfWhoseFileItIs) {
  struct Case {
    const char* what;
    const char* dataFile;
    const char* cmdFile;  // "" : --ads-config names a file that is not there
    int code;
    std::vector<std::string> said;
  };
  // In the last row the command's file is a valid object without keys, so the fault can only be
  // the data folder's fill of 2, and the exit code changes to kExitRuntimeError.
  const Case cases[] = {
      {"no such file", nullptr, "", kExitUsage, {"--ads-config ", "missing.json: no such file"}},
      {"not JSON", nullptr, "{ \"rewarded\": ", kExitUsage, {"mine.json: not valid JSON"}},
      {"a value out of range",
       nullptr,
       R"({"rewarded": {"fill": "high"}})",
       kExitUsage,
       {"mine.json: ", "rewarded.fill"}},
      {"two faults", nullptr, R"({"bogus": 1, "threads": 0})", kExitUsage, {"mine.json: ", "bogus", "threads"}},
      {"the data folder's file",
       R"({"interstitial": {"fill": 2}})",
       R"({})",
       kExitRuntimeError,
       {"sandbox-ads.json: ", "interstitial.fill"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder t;
    Options o;
    if (c.dataFile) t.write("sandbox-ads.json", c.dataFile);
    // cmdFile is dereferenced here, so unlike in the table above it must not be null in any row.
    o.adsConfig = *c.cmdFile ? t.write("mine.json", c.cmdFile).string() : (t.path / "missing.json").string();
    const AdSandboxSettings s = loadAdSandboxSettings(o, t.path);
    EXPECT_FALSE(s.config);
    EXPECT_EQ(s.exitCode, c.code);
    EXPECT_EQ(s.error.find('\n'), std::string::npos) << s.error;
    for (const std::string& part : c.said) EXPECT_NE(s.error.find(part), std::string::npos) << s.error;
  }
}

constexpr float kFrame = 1 / 60.f;

// The test scene with the engine and a sandbox whose full-screen ads always fill, quickly.
struct AdsOverPlay : ::testing::Test {
  eng::World world;
  // Has to stay below world: members are initialized in the order they are declared, and the
  // engine is installed into that world.
  eng::Engine engine = eng::installEngine(world);
  std::shared_ptr<eng::SandboxAdNetwork> net;

  void SetUp() override {
    eng::SandboxAdConfig config;
    config.initSeconds = 0;
    // The tests' play times are measured against these countdowns: 1.9 seconds falls short of the
    // interstitial's 2, and 2.9 short of the rewarded ad's 3.
    config.Merge(nlohmann::json::parse(R"({"interstitial": {"fill": 1, "loadSeconds": 0.1, "countdownSeconds": 2},
                                           "rewarded": {"fill": 1, "loadSeconds": 0.1, "countdownSeconds": 3}})"));
    net = eng::SandboxAdNetwork::Install(world, config, 3);
    registerTestScene(world);
    world.loadScene(kTestScene);
    world.step(kFrame);
  }

  // Loads an ad of `format` and shows it; `rewarded` hears its reward.
  void show(eng::AdFormat format, bool* rewarded = nullptr) {
    std::shared_ptr<eng::FullScreenAd> ad;
    net->loadFullScreen(format, "unit", [&](std::shared_ptr<eng::FullScreenAd> a, std::optional<eng::AdError>) {
      ad = std::move(a);  // the sandbox waits for its callbacks before the frame goes on
    });
    // Gives up after 60 frames, one simulated second, which is ten times the 0.1 second load.
    for (int i = 0; i < 60 && !ad; ++i) world.step(kFrame);
    ASSERT_TRUE(ad);
    // The reward comes after show() has returned, so the pointer is captured by value and the
    // caller's bool must outlive the ad.
    ad->show([rewarded] {
      if (rewarded) *rewarded = true;
    });
  }
  std::string label() { return world.findByName(kTestLabel)->getComponent<eng::Text>()->text(); }
};

TEST_F(AdsOverPlay, ATestAdIsAMomentTheFrameAfterItCameUpOncePerFormatAndScene) {
  Moments moments(world);
  AdMoments ads(world);
  // The ad moments look at the world after its step and before moments.afterFrame() collects the
  // frame's names, so what they report counts for that same frame.
  auto frame = [&] {
    world.step(kFrame);
    ads.afterFrame(moments);
    return moments.afterFrame();
  };
  frame();
  show(eng::AdFormat::Interstitial);
  // No world.step since the ad was shown, so this look finds it before any frame has passed.
  ads.afterFrame(moments);
  EXPECT_TRUE(moments.afterFrame().empty()) << "not laid out and drawn yet";
  auto now = frame();
  std::sort(now.begin(), now.end());
  EXPECT_EQ(now, (std::vector<std::string>{"ad:interstitial", "ad:interstitial:" + std::string(kTestScene)}));
  EXPECT_TRUE(frame().empty());
  EXPECT_TRUE(isKnownMoment("ad:interstitial:" + std::string(kTestScene)));

  // Asks for the close every frame until it takes effect. 200 frames are about 3.3 seconds, longer
  // than the 2 second countdown.
  for (int i = 0; i < 200 && net->presented(); ++i) {
    net->closePresented();
    frame();
  }
  show(eng::AdFormat::Rewarded);
  // This frame's result is dropped: it is the first look at the new ad, as the bare ads.afterFrame
  // call was for the interstitial, and the moment comes with the next one.
  frame();
  EXPECT_EQ(frame().size(), 2u) << "another format is a moment of its own";
  const AdsShown shown = adsShown(world);
  EXPECT_EQ(shown.interstitial, 1);
  EXPECT_EQ(shown.rewarded, 1);
  EXPECT_EQ(shown.appOpen, 0);
}

TEST_F(AdsOverPlay, ThePlayerWaitsOutTheCountdownThenPressesCloseAndDoesNothingElseMeanwhile) {
  ScriptedPlayer p(world, engine.input, 1, 120);
  addKnownScreens(p);
  auto play = [&](double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      p.beforeFrame();
      world.step(kFrame);
      p.afterFrame();
    }
  };
  play(0.5);
  show(eng::AdFormat::Interstitial);
  // Read once the ad is up, because show() steps the world while loading.
  const std::string before = label();
  const int actions = p.state().actions;
  play(1.9);
  EXPECT_TRUE(net->presented()) << "its close button does not work before the countdown ends";
  EXPECT_EQ(p.state().actions, actions) << "nothing is pressed behind the ad";
  EXPECT_EQ(label(), before);
  // Makes 2.5 seconds in all, which leaves the player half a second past the countdown to press
  // close.
  play(0.6);
  EXPECT_FALSE(net->presented()) << "closed soon after the countdown";
  EXPECT_EQ(p.state().tally.adsClosed, 1);
  EXPECT_EQ(net->counts(eng::AdFormat::Interstitial).closes, 1);
  play(1);
  // The press on the close button is itself one action, so only a count above actions + 1 proves
  // that the play went on.
  EXPECT_GT(p.state().actions, actions + 1) << "the play behind it goes on";

  // A rewarded ad could be closed at once; the player waits for the reward.
  bool rewarded = false;
  show(eng::AdFormat::Rewarded, &rewarded);
  play(2.9);
  EXPECT_TRUE(net->presented());
  EXPECT_FALSE(rewarded);
  play(0.7);
  EXPECT_FALSE(net->presented());
  EXPECT_EQ(p.state().tally.adsClosed, 2);
  EXPECT_EQ(net->counts(eng::AdFormat::Rewarded).rewards, 1);
  // The network's count and the game's callback are checked apart, with a few more frames for the
  // callback to arrive.
  play(0.1);
  EXPECT_TRUE(rewarded) << "the reward reached the game";
}

TEST_F(AdsOverPlay, AnAdThatComesUpUnderTheFingerMakesThePlayerLetGo) {
  // Loaded here and not through show(), which would present the ad at once; this test holds it
  // back until a drag is under way.
  std::shared_ptr<eng::FullScreenAd> ad;
  net->loadFullScreen(eng::AdFormat::Interstitial, "unit",
                      [&](std::shared_ptr<eng::FullScreenAd> a, std::optional<eng::AdError>) { ad = std::move(a); });
  ScriptedPlayer p(world, engine.input, 1, 120);
  addKnownScreens(p);
  auto frame = [&] {
    p.beforeFrame();
    world.step(kFrame);
    p.afterFrame();
  };
  // The test scene's script presses its button, then drags over its cube.
  for (int i = 0; i < 600 && !(ad && engine.input.pointerHeld() && p.state().actions >= 2); ++i) frame();
  // The loop also ends after 600 frames, so each condition is asserted by itself to tell which one
  // was not met.
  ASSERT_TRUE(ad);
  ASSERT_TRUE(engine.input.pointerHeld()) << "in the middle of a drag";
  ad->show();
  frame();
  EXPECT_FALSE(engine.input.pointerHeld()) << "the finger was lifted through Input";
  EXPECT_EQ(p.screen(), "TestAd");
  const eng::Vec2 at = engine.input.pointerPosition();
  // 60 frames are one second, still inside the 2 second countdown, so no press on the close button
  // moves the pointer in this time.
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(engine.input.pointerPosition(), at) << "the drag does not go on behind the ad";
}

}  // namespace
}  // namespace app
