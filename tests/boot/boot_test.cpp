// The boot in "InitScene", on the headless clock and the sandbox ad network: its stages as the
// loading overlay shows them, the wait for the boot ads, where it goes next, the consent retry,
// scene changes and the app-open wait on return to the foreground.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "ads/game_native_handle.h"
#include "ads/ump.h"
#include "boot/boot_world.h"
#include "boot/splash_helper.h"
#include "foundation/data_manager.h"
#include "platform/core/log.h"

namespace cc::test {
namespace {

// Boots the game in a BootWorld, with simulated consent, remote config and ads, and judges the
// boot by what it leaves visible: overlay messages, the active scene, ad counts and log lines.
// Sandbox answers are set before boot(), while the flags of GameFlowHandle and AdsManager are set
// right after it, before the frames that read them. StagesUntil then steps frames and turns the
// overlay's messages into a list of Stage, in which Find looks one up. BootHome and LeaveAndReturn
// carry a run on to the home scene and through a pause, for the tests of what happens after the
// boot.
struct Stage {
  std::string message;
  // Where the bar is heading when the message appears, not how far it has got.
  float target;
  double at;  // seconds since the world started
  // Lets a test ask whether two things happened in the very same frame, which seconds in floating
  // point could not settle.
  uint64_t frame;
};

// Every message the overlay showed (with its bar's target) until `scene` became active.
std::vector<Stage> StagesUntil(BootWorld& b, const std::string& scene, double limit = 60) {
  std::vector<Stage> out;
  // The limit is in simulated seconds. A boot that gets stuck ends the loop with a short list, and
  // the caller's checks then fail instead of the test hanging.
  for (double t = 0; t < limit && b.scene() != scene; t += BootWorld::kFrame) {
    const std::string m = b.overlayText();
    // Only a change of message is recorded, so a stage lasting hundreds of frames gives one entry.
    // An empty overlay is skipped.
    if (!m.empty() && (out.empty() || out.back().message != m))
      out.push_back({m, b.overlay().barTarget(), b.now(), b.w.time().frame()});
    b.frame();
  }
  return out;
}

// Gives the first match, or null if the message was never shown, so callers check before use. The
// pointer leads into the caller's list and holds only while that list is unchanged.
const Stage* Find(const std::vector<Stage>& stages, const std::string& message) {
  for (const Stage& s : stages)
    if (s.message == message) return &s;
  return nullptr;
}

TEST(BootProgress, StagesShowTheirFractionsInOrderWithAndWithoutConsent) {
  struct Case {
    const char* name;
    eng::SandboxConsentSettings consent;
    std::vector<std::pair<std::string, float>> stages;
  };
  const std::vector<std::pair<std::string, float>> before{{"Data manager initialize...", 0.05f},
                                                          {"Loading-Checking ATT...", 0.1f},
                                                          {"Firebase Manager initialize......", 0.15f},
                                                          {"Firebase manager getting remote config...", 0.2f},
                                                          {"Checking UMP...", 0.3f}};
  const std::vector<std::pair<std::string, float>> after{
      {"Everything OK!...", 0.9f}, {"Loading game favorite...", 0.95f}, {"Loading game assets...", 1.0f}};
  // Five shared stages come before the middle and three after it, so the run with consent has nine
  // stages and the one without has eight.
  auto join = [&](std::vector<std::pair<std::string, float>> middle) {
    std::vector<std::pair<std::string, float>> all = before;
    all.insert(all.end(), middle.begin(), middle.end());
    all.insert(all.end(), after.begin(), after.end());
    return all;
  };
  const Case cases[] = {
      {"consent", WithConsent(), join({{"Ads Manager initialize...", 0.7f}})},
      {"no consent", WithoutConsent(), join({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BootWorld b(c.consent);
    b.boot();
    const std::vector<Stage> stages = StagesUntil(b, kSplashScene);
    // An assert, because the loop below indexes both lists by the same number.
    ASSERT_EQ(stages.size(), c.stages.size());
    for (size_t i = 0; i < stages.size(); ++i) {
      EXPECT_EQ(stages[i].message, c.stages[i].first);
      EXPECT_FLOAT_EQ(stages[i].target, c.stages[i].second) << stages[i].message;
    }
    EXPECT_TRUE(b.overlay().IsShowing()) << "the overlay covers the scene change";
  }
}

// The loading picture stands on a pink card: whenever the card shows, so does the picture, from
// the first stage to the end of the boot's last hide.
TEST(BootProgress, TheLoadingCardNeverShowsWithoutItsPicture) {
  BootWorld b;
  b.boot();
  // Both are hidden before the first stage, so they are looked for under the overlay itself.
  const std::function<eng::SceneObject*(eng::SceneObject&, const std::string&)> under =
      [&under](eng::SceneObject& o, const std::string& name) -> eng::SceneObject* {
    // Searches depth first, starting with the object itself, and goes through hidden children too.
    if (o.name() == name) return &o;
    for (eng::SceneObject* c : o.children())
      if (eng::SceneObject* f = under(*c, name)) return f;
    return nullptr;
  };
  eng::SceneObject* cardObject = under(*b.overlay().content, "Band");
  eng::SceneObject* pictureObject = under(*b.overlay().content, "LoadingImage");
  ASSERT_TRUE(cardObject && pictureObject);
  eng::SceneObject& card = *cardObject;
  eng::SceneObject& picture = *pictureObject;
  bool bothSeen = false;
  // Both conditions are needed: the overlay may also be hidden before the first stage, so its
  // absence alone does not mean that the boot is over.
  for (double t = 0; t < 30 && !(GameFlowHandle::gameLoaded && !b.overlay().IsShowing()); t += BootWorld::kFrame) {
    b.frame();
    // Looks at the whole chain of parents, since an object that is itself switched on is still
    // unseen under a hidden one.
    const bool cardShown = card.activeInHierarchy(), pictureShown = picture.activeInHierarchy();
    ASSERT_EQ(cardShown, pictureShown) << "at " << b.now() << " s, with \"" << b.overlayText() << "\"";
    // Without this the test would pass if neither was ever shown. Checking the card is enough, as
    // the assert above has just found the two equal.
    bothSeen = bothSeen || cardShown;
  }
  EXPECT_TRUE(bothSeen) << "the boot shows its picture";
  EXPECT_FALSE(b.overlay().IsShowing()) << "the boot's overlay has gone";
}

TEST(BootProgress, TheBootLogsItsServicesInOrder) {
  // Created before the world, so that nothing logged while it is set up or boots is missed.
  eng::LogCapture log;
  BootWorld b;
  b.boot();
  ASSERT_TRUE(b.runUntilScene(kSplashScene));
  const std::vector<std::string> expected{"Firebase Manager initialize...",
                                          "[Firebase] Init firebase successful",
                                          "Firebase Manager getting remote config...",
                                          "UMP UNKNOWN --> UPDATE",
                                          "UMP UNKNOWN --> WAIT!",
                                          "UMP Update NOTREQUIRED -- Consent has already been gathered or not required",
                                          "UMP NOTREQUIRED",
                                          "[AdsManager]: Module AdMob trying to initialize!"};
  // Keeps the expected lines in the order they were logged, repeats included. Other lines in
  // between are ignored, but an expected line logged twice makes the lists differ.
  std::vector<std::string> seen;
  for (const eng::LogLine& l : log.lines())
    for (const std::string& e : expected)
      if (l.text == e) seen.push_back(l.text);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(FirebaseLogHandle::AnalyticStatus, FirebaseStatus::Initialized) << "analytics is ready after the boot";
}

TEST(BootWait, BootAdsCountedAfterFourSecondsEndTheWaitInThatFrame) {
  BootWorld b;
  // The boot interstitial takes 4 s to load; the banner half is counted at once (no splash
  // banner is waited for).
  b.adNetwork.interstitial.loadSeconds = 4;
  b.boot();
  AdsManager& ads = *AdsManager::Instance();
  // Zero stands for "not counted yet"; the assert after the loop makes sure it was replaced.
  uint64_t countedAt = 0;
  std::vector<Stage> stages;
  // Steps its own loop because the ad counter and the overlay must be read after the same frame.
  // The targets are not checked here, so they are stored as 0.
  for (double t = 0; t < 40 && b.scene() != kSplashScene; t += BootWorld::kFrame) {
    b.frame();
    // Two halves are counted, banner and interstitial. Only the first frame with both is kept.
    if (!countedAt && ads.stepLoadSplash >= 2) countedAt = b.w.time().frame();
    const std::string m = b.overlayText();
    if (stages.empty() || stages.back().message != m) stages.push_back({m, 0, b.now(), b.w.time().frame()});
  }
  const Stage* init = Find(stages, "Ads Manager initialize...");
  const Stage* ok = Find(stages, "Everything OK!...");
  ASSERT_TRUE(init && ok);
  ASSERT_NE(countedAt, 0u);
  EXPECT_EQ(ok->frame, countedAt) << "the wait ends in the frame both halves are counted";
  // The load begins and ends on frame boundaries, so the measured time may be off by a frame at
  // either end.
  EXPECT_NEAR(ok->at - init->at, 4.0, 2 * BootWorld::kFrame);
}

TEST(BootWait, WithoutConsentTheWaitLastsTheFullThirtySeconds) {
  BootWorld b(WithoutConsent());
  b.boot();
  const std::vector<Stage> stages = StagesUntil(b, kSplashScene);
  const Stage* ump = Find(stages, "Checking UMP...");
  const Stage* ok = Find(stages, "Everything OK!...");
  ASSERT_TRUE(ump && ok);
  // The consent step takes the form's pop-in (0.3 s) and the player's tap before the wait starts.
  EXPECT_GE(ok->at - ump->at, 30.0);
  EXPECT_LT(ok->at - ump->at, 30.5);
  EXPECT_FALSE(AdsManager::Instance()->IsModuleActive()) << "ads are not started without consent";
  EXPECT_EQ(AdsManager::Instance()->stepLoadSplash, 0);
}

TEST(BootDestination, SplashSceneOrHomeSceneByTheAnswersAndTheEditorFlag) {
  struct Case {
    const char* name;
    // A question missing from the map counts as unanswered. Both are needed to go straight home.
    std::map<std::string, int> answers;
    bool forceUseSplashPopup;
    std::string scene;
  };
  const Case cases[] = {
      {"nothing answered", {}, false, kSplashScene},
      {"age unanswered", {{"SelectMode", 2}}, false, kSplashScene},
      {"mode unanswered", {{"SelectAge", 12}}, false, kSplashScene},
      {"all answered", {{"SelectMode", 2}, {"SelectAge", 12}}, false, kHomeScene},
      {"all answered, forced", {{"SelectMode", 2}, {"SelectAge", 12}}, true, kSplashScene},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BootWorld b(WithConsent(), c.answers);
    b.boot();
    // Set after boot(), when the instance exists, and before the first frame, so the flag is in
    // place when the destination is chosen.
    GameFlowHandle::Instance()->forceUseSplashPopup = c.forceUseSplashPopup;
    // Waits for the loaded flag and not for a scene, since which scene comes is the thing being
    // tested.
    for (double t = 0; t < 40 && !GameFlowHandle::gameLoaded; t += BootWorld::kFrame) b.frame();
    EXPECT_TRUE(GameFlowHandle::gameLoaded);
    EXPECT_EQ(b.scene(), c.scene);
    // Depends on the answers alone. In the forced case both are given, so this is false even
    // though the run goes to the splash scene.
    EXPECT_EQ(SplashHelper::_CanUseSplashPopup(), c.answers.size() < 2);
  }
}

TEST(BootAds, TheBootInterstitialWinsOverTheAppOpenAdAndOnlyOneShows) {
  // Which boot ad the settings ask for, and whether the network fills it.
  struct Case {
    const char* name;
    bool useInter, useOpen;
    double interFill, openFill;
    // Shown and asked are counted apart: with no fill the app-open ad is asked for once and shown
    // zero times, while next to a wanted interstitial it is not even asked for.
    int interShown, openShown, openAsked;
  };
  const Case cases[] = {
      {"both wanted, both fill", true, true, 1, 1, 1, 0, 0},
      {"both wanted, no interstitial: the app-open ad is no stand-in", true, true, 0, 1, 0, 0, 0},
      {"app-open only", false, true, 1, 1, 0, 1, 1},
      {"app-open only, no fill", false, true, 1, 0, 0, 0, 1},
      {"interstitial only", true, false, 1, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BootWorld b;
    b.adNetwork.interstitial.fill = c.interFill;
    b.adNetwork.appOpen.fill = c.openFill;
    b.boot();
    AdsManager& ads = *AdsManager::Instance();
    // The settings live on the manager, so they can be changed only after boot() and must be in
    // place before the loading starts.
    ads.settings.useInterSplash = c.useInter;
    ads.settings.useOpenAdSplash = c.useOpen;
    ASSERT_TRUE(b.runUntilScene(kSplashScene));
    EXPECT_EQ(b.adCounts(eng::AdFormat::Interstitial).shows, c.interShown);
    EXPECT_EQ(b.adCounts(eng::AdFormat::AppOpen).shows, c.openShown);
    EXPECT_EQ(b.adCounts(eng::AdFormat::AppOpen).loadsAsked, c.openAsked);
    EXPECT_FALSE(Sandbox(b.w)->presented()) << "the boot ad closed before the scene came";
    // An ad on screen stops game time, so a scale of 1 shows that it was started again.
    EXPECT_EQ(b.w.time().scale(), 1.0f);
  }
}

TEST(BootAds, ARemoteSwitchFetchedInTheBootStepDecidesTheBootAds) {
  struct Case {
    const char* name;
    std::map<std::string, eng::RemoteValue> values;
    eng::SandboxFetchOutcome fetch;
    int interAsked;
  };
  // The second case has the same server value as the first, but the failed fetch keeps it from
  // arriving. The outcome is then the same as with nothing on the server: two loads asked for.
  for (const Case& c : {Case{"interstitials off", {{"UseInter", false}}, eng::SandboxFetchOutcome::Success, 0},
                        Case{"off, but the fetch failed", {{"UseInter", false}}, eng::SandboxFetchOutcome::Error, 2},
                        Case{"nothing on the server", {}, eng::SandboxFetchOutcome::Success, 2}}) {
    SCOPED_TRACE(c.name);
    BootWorld b;
    b.remote.values = c.values;
    b.remote.fetch = c.fetch;
    b.boot();
    ASSERT_TRUE(b.runUntilScene(kSplashScene));
    // Asked: the boot interstitial, then the regular one preloaded after it.
    EXPECT_EQ(b.adCounts(eng::AdFormat::Interstitial).loadsAsked, c.interAsked);
    EXPECT_TRUE(FirebaseLogHandle::isInitiated()) << "analytics runs once the consent step is over";
  }
}

TEST(ConsentRetry, IsIssuedOnceEvenIfTheNetworkComesAndGoes) {
  BootWorld b(WithoutConsent());
  // Offline before the boot starts, so the single update counted below is the boot's own.
  b.w.device().reachability = eng::Reachability::NotReachable;
  b.bootToSplash();
  b.advance(1);
  EXPECT_EQ(b.consent->updateCount(), 1) << "offline: no retry yet";

  // Asked again, the player now agrees: the late consent starts the ads.
  b.consentAnswer = true;
  // Four spells online give four chances to ask again. The total of two is the boot's request plus
  // one retry.
  for (int i = 0; i < 4; ++i) {
    b.w.device().reachability = eng::Reachability::ReachableViaCarrierDataNetwork;
    b.advance(0.5);
    b.w.device().reachability = eng::Reachability::NotReachable;
    b.advance(0.5);
  }
  EXPECT_EQ(b.consent->updateCount(), 2);
  EXPECT_EQ(b.consent->formsShown(), 2) << "the retry resets the stored answer, so the form shows again";
  EXPECT_TRUE(AdsManager::Instance()->IsInitialized());
}

TEST(ConsentRetry, DeclinedAtBootTheBootGoesOnWithoutAdsAndTheRetryAsksExactlyOnce) {
  BootWorld b(WithoutConsent());
  b.bootToSplash();
  const auto network = Sandbox(b.w);
  EXPECT_EQ(b.consentTaps, 1) << "the form showed at boot and was declined";
  EXPECT_FALSE(network->isInitialized()) << "no ad SDK start without consent";
  // Goes through the formats one by one, so a failure names the format that was asked for.
  for (eng::AdFormat f : {eng::AdFormat::Interstitial, eng::AdFormat::Rewarded, eng::AdFormat::AppOpen,
                          eng::AdFormat::Banner, eng::AdFormat::Mrec, eng::AdFormat::Native})
    EXPECT_EQ(b.adCounts(f).loadsAsked, 0) << eng::adFormatName(f);
  EXPECT_TRUE(FirebaseLogHandle::consentStepEnded) << "tracking follows the consent step, whatever the answer";

  // Loaded and online: asked once more, declined again, and never after.
  b.advance(20);
  // Two taps: one at boot and one for the retry. Twenty seconds online leave ample time for a
  // third, which must not come.
  EXPECT_EQ(b.consentTaps, 2);
  EXPECT_EQ(b.consent->formsShown(), 2);
  EXPECT_EQ(b.consent->updateCount(), 2);
  EXPECT_FALSE(network->isInitialized());
  EXPECT_EQ(b.adCounts(eng::AdFormat::Interstitial).loadsAsked, 0);
}

TEST(ConsentRetry, ConsentAcceptedLateStartsTheAdsAndTheyLoad) {
  BootWorld b(WithoutConsent());
  b.bootToSplash();
  ASSERT_FALSE(Sandbox(b.w)->isInitialized());
  // Changed only after the boot, so the first form was declined and the retry is the one that gets
  // this answer.
  b.consentAnswer = true;
  // Long enough for the retry's update, the form, the tap and the start of the ads, one after the
  // other.
  b.advance(5);
  EXPECT_EQ(b.consent->status(), eng::ConsentStatus::Obtained);
  EXPECT_TRUE(Sandbox(b.w)->isInitialized());
  EXPECT_TRUE(AdsManager::Instance()->IsInitialized());
  EXPECT_GT(b.adCounts(eng::AdFormat::Interstitial).loadsAsked, 0) << "the re-initialised ads load";
}

TEST(ConsentRetry, ConsentGivenAtBootIsNeverAskedAgain) {
  BootWorld b;
  b.bootToSplash();
  b.advance(3);
  EXPECT_EQ(b.consent->updateCount(), 1);
  // The default world reports consent as not required, as the log test shows, and that counts as
  // accepted.
  EXPECT_TRUE(GameFlowHandle::Instance()->isAcceptUMP);
}

// Boots a run whose questions were answered home, where nothing moves on by itself.
void BootHome(BootWorld& b) {
  b.boot();
  // The flag would send the run to the splash scene even with both questions answered.
  GameFlowHandle::Instance()->forceUseSplashPopup = false;
  for (double t = 0; t < 60 && !GameFlowHandle::gameLoaded; t += BootWorld::kFrame) b.frame();
  // A failed assert leaves only this helper, not the test that called it; it also requires the
  // helper to return void.
  ASSERT_EQ(b.scene(), kHomeScene);
  b.advance(1);
}

// The player leaves the app and comes back to it.
void LeaveAndReturn(BootWorld& b) {
  // The frame between pause and return lets the game see the two as separate events. After the two
  // frames that follow, the tests expect the overlay's message and the ad request to be there.
  b.w.appPause(true);
  b.frame();
  b.w.appPause(false);
  b.frame();
  b.frame();
}

// Both questions are answered, so each test starts from a finished boot in the home scene. If
// BootHome's assert fails inside SetUp, the test body is not run.
struct AtHome : ::testing::Test {
  BootWorld b{WithConsent(), {{"SelectMode", 1}, {"SelectAge", 9}}};
  void SetUp() override { BootHome(b); }
};

TEST_F(AtHome, ASecondSingleSceneLoadWhileOneRunsIsIgnored) {
  GameFlowHandle& flow = *GameFlowHandle::Instance();
  flow.LoadSingleScene(kSplashScene);
  // Asked for with no frame in between, while the first change is still under way.
  flow.LoadSingleScene(kGameScene);
  b.frame();
  EXPECT_EQ(b.overlayText(), "Gear Up, It’s Game Time!");
  ASSERT_TRUE(b.runUntilScene(kSplashScene, 5));
  b.advance(2);
  // Still zero two seconds after the first change ended, so the second request was dropped and not
  // queued.
  EXPECT_EQ(b.builds[kGameScene], 0);

  flow.LoadSingleScene(kHomeScene);
  ASSERT_TRUE(b.runUntilScene(kHomeScene, 5)) << "once the first is done, the next change goes through";
  // Built once by the boot and once by this return.
  EXPECT_EQ(b.builds[kHomeScene], 2);
}

TEST_F(AtHome, AnUnknownSceneIsLoggedAndTheNextChangeStillWorks) {
  eng::LogCapture log;
  GameFlowHandle::Instance()->LoadSingleScene("Nowhere");
  b.advance(1);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "\"Nowhere\" cannot be loaded"));
  EXPECT_EQ(b.scene(), kHomeScene);
  // The failed change must not leave the flow marked as busy, or this request would be ignored
  // like the second one in the test above.
  GameFlowHandle::Instance()->LoadSingleScene(kGameScene);
  EXPECT_TRUE(b.runUntilScene(kGameScene, 5));
}

TEST(AppOpenOnReturn, WaitAdsOpenShowsTheFirstReadyAppOpenAdOnceAndStopsGameTimeUntilItIsDone) {
  BootWorld b{WithConsent(), {{"SelectMode", 1}, {"SelectAge", 9}}};
  // The app-open ad takes 2 s to load, and the player closes it.
  b.adNetwork.appOpen.loadSeconds = 2;
  // Keeps the ad up until the test closes it, so the stopped game time can be observed.
  b.adNetwork.appOpen.autoClose = false;
  BootHome(b);
  ASSERT_EQ(b.adCounts(eng::AdFormat::AppOpen).loadsAsked, 0) << "not preloaded";
  LeaveAndReturn(b);
  EXPECT_EQ(b.overlayText(), "Loading... please wait!");
  EXPECT_TRUE(b.overlay().IsShowing());
  EXPECT_EQ(b.adCounts(eng::AdFormat::AppOpen).loadsAsked, 1);
  // Within the ad's 2 s load, so nothing can show yet. The next 0.5 s brings the time to about 2.3
  // s, past the load.
  b.advance(1.8);
  EXPECT_EQ(b.adCounts(eng::AdFormat::AppOpen).shows, 0);
  b.advance(0.5);
  EXPECT_EQ(b.adCounts(eng::AdFormat::AppOpen).shows, 1);
  EXPECT_EQ(b.w.time().scale(), 0.0f);
  b.advance(1);
  EXPECT_FALSE(b.overlay().IsShowing()) << "the overlay makes way for the ad";
  EXPECT_EQ(b.w.time().scale(), 0.0f) << "still up";
  b.tap("TestAdClose");
  b.frame();
  EXPECT_FALSE(Sandbox(b.w)->presented());
  EXPECT_EQ(b.w.time().scale(), 1.0f);
  // The ad was closed without being replaced; ten more seconds would reveal a wait that was still
  // running and showed another.
  b.advance(10);
  EXPECT_EQ(b.adCounts(eng::AdFormat::AppOpen).shows, 1) << "the wait ends with its one show";
  EXPECT_FALSE(b.overlay().IsShowing());
}

TEST(AppOpenOnReturn, WaitAdsOpenWithoutAnAdHidesTheOverlayOnceItsBarIsFull) {
  BootWorld b{WithConsent(), {{"SelectMode", 1}, {"SelectAge", 9}}};
  b.adNetwork.appOpen.fill = 0;
  BootHome(b);
  LeaveAndReturn(b);
  EXPECT_EQ(b.overlayText(), "Loading... please wait!");
  // With no ad to end it, the wait lasts as long as the bar takes to fill. The two checks place
  // its end between 10.5 and 10.9 s after the return.
  b.advance(10.5);
  EXPECT_TRUE(b.overlay().IsShowing());
  b.advance(0.4);
  EXPECT_FALSE(b.overlay().IsShowing());
  // One request for the whole wait: a load that finds no ad is not tried again.
  EXPECT_EQ(b.adCounts(eng::AdFormat::AppOpen).loadsAsked, 1);
  EXPECT_EQ(b.adCounts(eng::AdFormat::AppOpen).shows, 0);
  EXPECT_EQ(b.w.time().scale(), 1.0f);
}

TEST(BootKeepers, TheRunsObjectsOutliveTheBootScene) {
  BootWorld b;
  b.bootToSplash();
  EXPECT_NE(GameFlowHandle::Instance(), nullptr);
  EXPECT_NE(AdsManager::Instance(), nullptr);
  EXPECT_NE(AdsLoading::Instance(), nullptr);
  EXPECT_NE(GameNativeHandle::Instance(), nullptr);
  EXPECT_NE(UMP::Instance(), nullptr);
  DataManager* data = DataManager::instance();
  ASSERT_NE(data, nullptr);
  // An assert, because the next line calls through it.
  ASSERT_TRUE(data->_phoneSavePos);
  EXPECT_FALSE(data->_phoneSavePos->activeSelf()) << "kept cases wait hidden";
  // Shows that the checks above mean something: the scene in which these objects came up has been
  // unloaded, so they were kept on purpose.
  EXPECT_EQ(b.w.findScene(kInitScene), nullptr) << "the boot scene itself is gone";
}

}  // namespace
}  // namespace cc::test
