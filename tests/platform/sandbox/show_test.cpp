/*
 * Shows sandbox ads in a stepped world and checks what the player sees against what the game
 * hears. A test loads an ad through ready(), calls show(), then steps frames of 1/64 s and
 * compares the TestAd objects in the scene, net->presented(), the network's counts and the
 * recorded lines. The scene changes inside show(), but the callbacks arrive on SDK threads during
 * later steps, so a test must step at least one frame before it reads `heard`. Countdown checks
 * count frames exactly: 1 s is 64 frames.
 */
#include <functional>

#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "sandbox_fixture.h"

namespace eng {
namespace {

using json = nlohmann::json;
using Lines = std::vector<std::string>;

struct SandboxShow : test::SandboxWorld {
  // Holds the second ad that a failure case puts on screen, so that it is not released when the
  // case's lambda returns.
  std::shared_ptr<FullScreenAd> keep;

  // A missing object or Text comes back as a placeholder string, so a comparison fails with a
  // readable message instead of a null dereference.
  std::string textOf(const std::string& name) {
    SceneObject* o = w.findByName(name);
    if (!o) return "<no " + name + ">";
    auto* t = o->getComponent<Text>();
    return t ? t->text() : "<no text>";
  }
  bool adOnScreen() { return w.findByName("TestAd") != nullptr; }

  // A rewarded ad loaded with `format` keys over quick defaults, its events recorded.
  std::shared_ptr<FullScreenAd> ready(AdFormat format, const std::string& unit, json keys) {
    json f = {{"fill", 1}, {"loadSeconds", 0.25}};
    // Keys from the test replace defaults of the same name, so a test can still set its own fill
    // or load time.
    f.update(keys);
    const char* key = format == AdFormat::Rewarded  ? "rewarded"
                      : format == AdFormat::AppOpen ? "appOpen"
                                                    : "interstitial";
    // Installs anew on every call, so the counts a test reads start from zero. The keys go under
    // the format's own name, as in {"rewarded": {...}}.
    install({{key, f}});
    // With the default loadSeconds of 0.25 the answer is due after 16 frames, which moves the
    // world's clock before the test's own steps begin.
    auto ad = load(format, unit);
    if (ad) ad->setEvents(recordEvents());
    return ad;
  }

  std::function<void()> reward() {
    return [this] { heard.add("reward"); };
  }
};

TEST_F(SandboxShow, ARewardedAdWatchedToTheEndOpensPaysRewardsAndCloses) {
  auto ad = ready(AdFormat::Rewarded, "rw-1", {{"countdownSeconds", 2}, {"autoClose", true}, {"paidMicros", 30000}});
  ASSERT_TRUE(ad);
  EXPECT_TRUE(ad->canShow());
  ad->show(reward());
  EXPECT_TRUE(adOnScreen()) << "presented at once";
  EXPECT_FALSE(ad->canShow()) << "an ad serves one show";
  EXPECT_EQ(heard.size(), 0u) << "nothing is said inside show()";
  EXPECT_EQ(textOf("TestAdTitle"), "Test rewarded ad");
  EXPECT_EQ(textOf("TestAdUnit"), "rw-1");
  EXPECT_EQ(textOf("TestAdCountdown"), "Reward in 2 s");

  // The first frame delivers what show() queued and also counts down, which is why secondsLeft
  // below is already one step short of 2. 1/64 is exact in binary, so the value can be compared
  // without a tolerance.
  frames(1);
  EXPECT_EQ(heard.lines(), (Lines{"opened", "paid 30000 USD"}));
  auto p = net->presented();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->format, AdFormat::Rewarded);
  EXPECT_EQ(p->unitId, "rw-1");
  EXPECT_DOUBLE_EQ(p->secondsLeft, 2 - 1.0 / 64);
  EXPECT_TRUE(p->closable) << "a rewarded ad may be closed at any time";

  // 1.25 s is 80 frames, 81 with the one before. 47 of the 128 frames remain, about 0.73 s, and
  // the label rounds that up to 1.
  seconds(1.25);
  EXPECT_EQ(textOf("TestAdCountdown"), "Reward in 1 s");
  // 46 frames bring the total to 127, one short of the 2 s countdown. The 128th frame must then
  // bring both the reward and the close.
  frames(128 - 1 - 80 - 1);
  EXPECT_EQ(heard.size(), 2u) << "one frame before the end of the countdown";
  EXPECT_TRUE(adOnScreen());
  frames(1);
  EXPECT_EQ(heard.lines(), (Lines{"opened", "paid 30000 USD", "reward", "closed"}));
  EXPECT_FALSE(adOnScreen());
  EXPECT_FALSE(net->presented());
  EXPECT_TRUE(offMainOnly());
  const SandboxAdCounts c = net->counts(AdFormat::Rewarded, "rw-1");
  EXPECT_EQ(c.shows, 1);
  EXPECT_EQ(c.rewards, 1);
  EXPECT_EQ(c.closes, 1);
  EXPECT_EQ(c.paidEvents, 1);
  EXPECT_EQ(c.paidMicros, 30000);
}

TEST_F(SandboxShow, ARewardedAdLeftUpAfterItsCountdownSaysRewardEarnedAndClosesOnThePress) {
  auto ad = ready(AdFormat::Rewarded, "rw", {{"countdownSeconds", 1}});
  ASSERT_TRUE(ad);
  ad->show(reward());
  // Two seconds past the end of the countdown, long enough to show that the reward comes once and
  // that nothing closes the ad by itself.
  seconds(3);
  EXPECT_EQ(heard.lines(), (Lines{"opened", "paid 30000 USD", "reward"})) << "no autoClose: it stays up";
  EXPECT_EQ(textOf("TestAdCountdown"), "Reward earned");
  ASSERT_TRUE(net->presented());
  EXPECT_TRUE(net->presented()->rewardEarned);
  tap(centreOf("TestAdClose"));
  EXPECT_FALSE(adOnScreen()) << "off the screen as the press lands";
  // The tap's second step takes the ad down; one more frame lets the closed callback arrive.
  frames(1);
  EXPECT_EQ(heard.lines(), (Lines{"opened", "paid 30000 USD", "reward", "closed"}));
}

TEST_F(SandboxShow, CloseEarlyClosesHalfwayThroughWithoutAReward) {
  auto ad = ready(AdFormat::Rewarded, "rw", {{"countdownSeconds", 2}, {"closeEarly", true}, {"autoClose", true}});
  ASSERT_TRUE(ad);
  ad->show(reward());
  // Half of the 2 s countdown is 64 frames: after 63 the ad must still be up, and the next one
  // closes it. closeEarly wins over autoClose, which would have waited for frame 128.
  frames(63);
  EXPECT_TRUE(adOnScreen());
  frames(1);
  EXPECT_FALSE(adOnScreen());
  EXPECT_EQ(heard.lines(), (Lines{"opened", "paid 30000 USD", "closed"}));
  seconds(3);
  EXPECT_EQ(heard.lines().size(), 3u) << "and no reward later";
  EXPECT_EQ(net->counts(AdFormat::Rewarded).rewards, 0);
}

TEST_F(SandboxShow, PressingTheRealCloseButtonOfARewardedAdBeforeItsCountdownPaysNothing) {
  auto ad = ready(AdFormat::Rewarded, "rw", {{"countdownSeconds", 2}, {"autoClose", true}});
  ASSERT_TRUE(ad);
  ad->show(reward());
  frames(10);
  tap(centreOf("TestAdClose"));
  EXPECT_FALSE(adOnScreen());
  frames(1);
  EXPECT_EQ(heard.lines(), (Lines{"opened", "paid 30000 USD", "closed"}));
  // Runs well past the 2 s mark, where the countdown would have paid the reward had the press not
  // stopped it.
  seconds(3);
  EXPECT_EQ(heard.lines().size(), 3u);
  const SandboxAdCounts c = net->counts(AdFormat::Rewarded, "rw");
  EXPECT_EQ(c.rewards, 0);
  EXPECT_EQ(c.closes, 1);
}

TEST_F(SandboxShow, AnInterstitialClosesOnlyAfterItsCountdownAndNothingUnderneathHearsAPress) {
  // A game button over the whole screen: any press the ad let through would click it.
  SceneObject& canvas = w.createObject("GameCanvas");
  // A very high sorting order, so the ad has to win against a game canvas that claims the top for
  // itself.
  canvas.addComponent<Canvas>().setSortingOrder(1000000);
  SceneObject& under = w.createObject("GameButton", &canvas);
  RectTransform& rt = RectTransform::ensure(under);
  rt.setAnchors({0, 0}, {1, 1});
  rt.setSizeDelta({0, 0});
  under.addComponent<Image>();
  int gameClicks = 0;
  under.addComponent<Button>().setListener([&] { ++gameClicks; });

  auto ad = ready(AdFormat::Interstitial, "int-1", {{"countdownSeconds", 1}});
  ASSERT_TRUE(ad);
  ad->show();
  frames(2);
  EXPECT_EQ(textOf("TestAdTitle"), "Test interstitial");
  EXPECT_EQ(textOf("TestAdCountdown"), "You can close the ad in 1 s");
  EXPECT_FALSE(net->presented()->closable);
  // Two frames passed and each tap takes two more, so both presses end by frame 6 of the 64-frame
  // countdown. The first aims at the close button, the second at a spot where the game button lies
  // underneath.
  tap(centreOf("TestAdClose"));
  tap({40, 40});
  EXPECT_TRUE(adOnScreen()) << "the close button is not pressable during the countdown";
  // Closing from code is refused under the same rule as the press.
  EXPECT_FALSE(net->closePresented());
  EXPECT_EQ(gameClicks, 0);

  seconds(1);
  ASSERT_TRUE(net->presented());
  EXPECT_TRUE(net->presented()->closable);
  EXPECT_EQ(textOf("TestAdCountdown"), "You can close the ad");
  tap(centreOf("TestAdClose"));
  EXPECT_FALSE(adOnScreen());
  EXPECT_EQ(gameClicks, 0);
  frames(1);
  EXPECT_EQ(heard.lines(), (Lines{"opened", "paid 15000 USD", "closed"}));

  tap({40, 40});
  EXPECT_EQ(gameClicks, 1) << "with the ad gone the game hears presses again";
}

TEST_F(SandboxShow, TheCountdownRunsOnUnscaledTimeWhileTheGameIsFrozen) {
  auto ad = ready(AdFormat::AppOpen, "ao", {{"countdownSeconds", 1}, {"autoClose", true}});
  ASSERT_TRUE(ad);
  // Frozen after the load, so the load's 16 frames still count on the scaled clock. They are the
  // 0.25 s checked at the end.
  w.setTimeScale(0);
  ad->show();
  EXPECT_EQ(textOf("TestAdTitle"), "Test app-open ad");
  EXPECT_EQ(textOf("TestAdCountdown"), "Closes in 1 s");
  frames(32);
  ASSERT_TRUE(net->presented());
  EXPECT_DOUBLE_EQ(net->presented()->secondsLeft, 0.5);
  frames(32);
  EXPECT_FALSE(adOnScreen());
  EXPECT_EQ(heard.lines(), (Lines{"opened", "paid 10000 USD", "closed"}));
  EXPECT_EQ(w.time().sinceStart(), 0.25) << "only the load's time passed on the scaled clock";
}

TEST_F(SandboxShow, TheAdIsOnTopOfEverythingAndOutlivesASceneLoad) {
  w.registerScene("First", [](World&, Scene&) {});
  // A scene is made active first, so the later load of "Next" replaces a running scene.
  w.loadScene("First");
  frames(1);
  w.registerScene("Next", [](World& world, Scene&) {
    SceneObject& c = world.createObject("NextCanvas");
    c.addComponent<Canvas>().setSortingOrder(1000000);
    SceneObject& b = world.createObject("NextBackground", &c);
    RectTransform& rt = RectTransform::ensure(b);
    rt.setAnchors({0, 0}, {1, 1});
    rt.setSizeDelta({0, 0});
    b.addComponent<Image>();
  });
  // Five seconds is far longer than the few frames stepped below, so the countdown cannot end
  // during the test.
  auto ad = ready(AdFormat::Interstitial, "int", {{"countdownSeconds", 5}});
  ASSERT_TRUE(ad);
  ad->show();
  ASSERT_TRUE(adOnScreen());
  w.loadScene("Next");
  frames(2);
  ASSERT_EQ(w.activeScene()->name(), "Next");
  ASSERT_TRUE(w.findByName("NextBackground"));
  ASSERT_TRUE(adOnScreen());
  // Points near two opposite corners and at the centre of the 720x1280 screen. NextBackground
  // covers them too, so a hit on TestAd shows that the ad lies above it.
  for (Vec2 at : {Vec2{5, 5}, Vec2{360, 640}, Vec2{715, 1275}}) {
    auto hit = pickUi(w, at);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->canvas->object().name(), "TestAd") << "at " << at.x << "," << at.y;
  }
}

TEST_F(SandboxShow, DestroyingAShownAdTakesItOffAndSilencesIt) {
  auto ad = ready(AdFormat::Rewarded, "rw", {{"countdownSeconds", 1}, {"autoClose", true}});
  ASSERT_TRUE(ad);
  ad->show(reward());
  // No frame has run since show(), so the opened and paid callbacks have not been heard yet.
  // destroy() must drop them as well as the reward and close that the countdown would bring.
  ad->destroy();
  EXPECT_FALSE(adOnScreen());
  EXPECT_FALSE(net->presented());
  seconds(2);
  EXPECT_EQ(heard.size(), 0u);
  EXPECT_EQ(net->pendingAnswers(), 0u);
}

// One way for show() to fail: the keys laid over the defaults, an optional step that sets the
// scene, and the error code that failedToShow must carry.
struct ShowFailureCase {
  const char* name;
  json keys;
  // Brings the ad to the point where show() must fail.
  std::function<void(SandboxShow&, FullScreenAd&)> before;
  int code;
};

TEST_F(SandboxShow, AShowThatCannotPresentAnswersFailedToShowAndSpendsTheAd) {
  const std::vector<ShowFailureCase> cases = {
      {"show failure chance", {{"showFailure", 1}}, nullptr, sandbox_error::kShowFailed},
      {"shown before",
       {{"countdownSeconds", 0.25}, {"autoClose", true}},
       [](SandboxShow& t, FullScreenAd& ad) {
         // The first show runs its 0.25 s countdown and closes itself within the second. Its lines
         // are cleared so that only the refused second show is judged.
         ad.show();
         t.seconds(1);
         t.heard.clear();
       },
       sandbox_error::kAlreadyUsed},
      {"expired",
       {{"expireSeconds", 1}},
       [](SandboxShow& t, FullScreenAd& ad) {
         // Still fresh right after the load; the 1 s stepped next reaches expireSeconds, and
         // canShow() turns false before any show is tried.
         EXPECT_TRUE(ad.canShow());
         t.seconds(1);
         EXPECT_FALSE(ad.canShow());
       },
       sandbox_error::kExpired},
      {"another ad up", json::object(),
       [](SandboxShow& t, FullScreenAd&) {
         // Loaded from the same network as the ad under test. It gets no recorded events, so its
         // own opening adds nothing to `heard`.
         auto other = t.load(AdFormat::Interstitial, "other");
         ASSERT_TRUE(other);
         other->show();
         t.frames(1);
         t.keep = other;
       },
       sandbox_error::kAnotherAdShowing},
  };
  for (const ShowFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    keep.reset();
    auto ad = ready(AdFormat::Interstitial, "int", c.keys);
    ASSERT_TRUE(ad);
    // Null where the keys alone make the show fail.
    if (c.before) c.before(*this, *ad);
    // True in the case with another ad up, so the check after show() compares with this rather
    // than with an empty screen.
    const bool otherUp = adOnScreen();
    ad->show();
    EXPECT_EQ(adOnScreen(), otherUp) << "nothing new is presented";
    EXPECT_FALSE(ad->canShow());
    EXPECT_EQ(heard.size(), 0u);
    frames(1);
    EXPECT_EQ(heard.lines(), Lines{"failedToShow " + std::to_string(c.code)});
    EXPECT_TRUE(offMainOnly());
    // One failure per case, not a running total, because ready() installs the network again for
    // each case.
    EXPECT_EQ(net->counts(AdFormat::Interstitial, "int").showFailures, 1);
  }
}

}  // namespace
}  // namespace eng
