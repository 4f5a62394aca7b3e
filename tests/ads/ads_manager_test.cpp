// The ads facade and its network handler on the sandbox network: answers come on the main
// thread in a later frame, never inside the call; pacing, sound and game time around full-screen
// ads; waterfalls; the tea break; revenue; the resume app-open ad.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "ads/admob_handler.h"
#include "ads/admob_native_panel.h"
#include "ads/ads_boot_link.h"
#include "ads/ads_loading.h"
#include "ads/ads_manager.h"
#include "analytics/app_flyer_helper.h"
#include "analytics/firebase_log_handle.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/sandbox/sandbox_analytics.h"
#include "platform/sandbox/sandbox_attribution.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "support/ads_rig.h"
#include "support/temp_folder.h"

namespace cc {
namespace {

using eng::AdFormat;

// Unit ids that the tests use to read the sandbox's counts, or set its fill, for one id instead of
// for a whole ad format.
constexpr const char* kInter = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kReward = "ca-app-pub-3940256099942544/5224354917";

// Gives each test a world with a log capture, and helpers to add the facade and reach the sandbox
// network behind it. Loads, ad countdowns and answers come as the world is stepped, so the sums of
// the advance calls are the clock that the pacing tests reason with.
struct Facade : ::testing::Test {
  eng::World w;
  eng::Engine engine = eng::installEngine(w);
  eng::LogCapture log;

  void frame() { w.step(1 / 60.f); }
  // Adding 0.5 rounds to the nearest frame. Plain truncation would lose a frame whenever seconds *
  // 60 came out just under a whole number. For example, 0.1 s is 6 frames.
  void advance(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) frame();
  }
  AdsManager& Start(test::AdsRigOptions o = {}) { return test::AddAds(w, o); }
  std::shared_ptr<eng::SandboxAdNetwork> net() { return test::Sandbox(w); }
  // The cast is unchecked: it relies on the handler registered under AdMob being an AdMobHandler,
  // and on there being one.
  AdMobHandler& handler(AdsManager& ads) { return *static_cast<AdMobHandler*>(ads.Handler(AdvertisingModules::AdMob)); }
};

TEST_F(Facade, BeforeInititalizeEveryRequestIsRefusedInALaterFrame) {
  test::AdsRigOptions o;
  o.initialise = false;
  AdsManager& ads = Start(o);
  // Answers are collected in lists and not in single flags, so that a second answer to the same
  // request would fail the comparison.
  std::vector<bool> inter, reward;
  ads.ShowInterstitial([&](bool b) { inter.push_back(b); }, AdPlacements::PassAction);
  ads.ShowRewardBasedVideo([&](bool b) { reward.push_back(b); }, AdPlacements::OnX2Coin);
  EXPECT_TRUE(inter.empty() && reward.empty()) << "never inside the call";
  EXPECT_FALSE(ads.IsInterstitialLoaded());
  EXPECT_FALSE(ads.IsRewardBasedVideoLoaded());
  EXPECT_FALSE(ads.IsInterSplashReady());
  EXPECT_FALSE(ads.IsOpenAdsReady());
  advance(1);
  EXPECT_EQ(inter, std::vector<bool>{false});
  EXPECT_EQ(reward, std::vector<bool>{false});
  EXPECT_EQ(net()->counts(AdFormat::Interstitial).loadsAsked, 0) << "nothing asked of the network";
}

TEST_F(Facade, AnInterstitialIsRefusedForFifteenSecondsAfterInitialisationThenShownAndAnsweredOnce) {
  // Initialisation happens here, at time zero, so the time since then is the sum of the advances
  // below.
  AdsManager& ads = Start();
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<bool> got;
  std::vector<std::thread::id> on;
  // Both lists grow in the same callback, so on.back() is the thread of the answer in got.back().
  auto ask = [&] {
    ads.ShowInterstitial(
        [&](bool shown) {
          got.push_back(shown);
          on.push_back(std::this_thread::get_id());
        },
        AdPlacements::PassAction);
  };
  // Long enough to have an ad loaded, yet inside the 15 s, so the refusal below comes from the
  // pacing and not from a missing ad.
  advance(10);
  ASSERT_TRUE(ads.IsInterstitialLoaded()) << "preloaded once after the boot ads";
  ask();
  advance(0.5);
  EXPECT_EQ(got, std::vector<bool>{false}) << "within 15 s of initialisation";
  EXPECT_EQ(net()->counts(AdFormat::Interstitial).shows, 0);

  advance(6);  // 16.5 s after initialisation
  const uint64_t askedIn = w.time().frame();
  ask();
  // The one entry is the earlier refusal. The ad itself goes up inside the call, as the next check
  // shows; only the answer has to wait.
  EXPECT_EQ(got.size(), 1u) << "never inside the call";
  ASSERT_TRUE(net()->presented());
  advance(3);  // the test ad runs 1 s and closes itself
  ASSERT_EQ(got, (std::vector<bool>{false, true}));
  EXPECT_GT(w.time().frame(), askedIn);
  EXPECT_EQ(on.back(), mainThread);
  advance(5);
  EXPECT_EQ(got.size(), 2u) << "exactly once";
  EXPECT_EQ(net()->counts(AdFormat::Interstitial).shows, 1);

  // A rewarded ad closing restarts the wait: 10 s later an interstitial is refused.
  std::optional<bool> reward;
  advance(20);
  ads.ShowRewardBasedVideo([&](bool r) { reward = r; }, AdPlacements::OnX2Coin);
  // Time for the rewarded ad to load, run and close.
  advance(4);
  ASSERT_EQ(reward, true);
  // The rewarded ad closed at some point in the 4 s before, so at most 14 s have gone by since.
  // The last interstitial is far more than 15 s back and would allow a new one, so the refusal
  // must come from the rewarded ad.
  advance(10);
  ask();
  advance(0.5);
  EXPECT_EQ(got.back(), false) << "10 s after a rewarded ad closed";
}

TEST_F(Facade, WhileAFullScreenAdIsUpGameTimeStopsAndTheSoundFadesThenBothComeBack) {
  AdsManager& ads = Start();
  eng::AudioSystem& audio = eng::AudioSystem::install(w);
  // Past the 15 s in which interstitials are refused.
  advance(16);
  ads.ShowInterstitial([](bool) {}, AdPlacements::PassAction);
  // Longer than the 0.25 s fade and shorter than the 1 s ad. The fade has to run on real time,
  // since the game's time scale is 0 by now.
  advance(0.5);
  ASSERT_TRUE(net()->presented());
  EXPECT_EQ(w.time().scale(), 0.0f);
  EXPECT_NEAR(audio.masterVolume(), 0.0f, 1e-4) << "faded out in 0.25 s of real time";
  advance(1.5);  // closed at the end of its countdown
  EXPECT_FALSE(net()->presented());
  EXPECT_EQ(w.time().scale(), 1.0f);
  // The fade back takes 1 s from the moment the ad closed, so this outlasts it.
  advance(1.2);
  EXPECT_NEAR(audio.masterVolume(), 1.0f, 1e-4) << "back over 1 s";
}

TEST_F(Facade, RewardedAdsPayOnceAndSayNothingWhenClosedEarly) {
  // An empty heard means the caller gets no answer at all, which differs from the {false} of a
  // network without an ad.
  struct Case {
    const char* name;
    bool closeEarly;
    double fill;
    std::vector<bool> heard;
    int closedHooks;
  };
  for (const Case& c : {Case{"watched", false, 1, {true}, 1}, Case{"closed early", true, 1, {}, 1},
                        Case{"no fill", false, 0, {false}, 0}}) {
    SCOPED_TRACE(c.name);
    // A fresh world for each case, so no loaded ad, callback or time scale carries over from the
    // one before.
    eng::World world;
    eng::installEngine(world);
    test::AdsRigOptions o;
    o.network.rewarded.closeEarly = c.closeEarly;
    o.network.rewarded.fill = c.fill;
    AdsManager& ads = test::AddAds(world, o);
    std::vector<bool> heard;
    int closed = 0;
    const auto hook = ads._OnRewardShowComplete.Add([&] { ++closed; });
    ads.ShowRewardBasedVideo([&](bool r) { heard.push_back(r); }, AdPlacements::OnChangeColor);
    for (int i = 0; i < 60 * 8; ++i) world.step(1 / 60.f);
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(closed, c.closedHooks) << "an ad that showed closed once";
    auto& h = *static_cast<AdMobHandler*>(ads.Handler(AdvertisingModules::AdMob));
    // Checked in all three cases: closing early and never showing must leave the flag down and
    // game time running too.
    EXPECT_FALSE(h.isShowingAds());
    EXPECT_EQ(world.time().scale(), 1.0f);
  }
}

TEST_F(Facade, AfterAnAbandonedRewardTheNextRequestWorksAndADoubledRewardReachesItsCallerOnce) {
  test::AdsRigOptions o;
  o.network.rewarded.closeEarly = true;
  AdsManager& ads = Start(o);
  std::vector<std::string> heard;
  ads.ShowRewardBasedVideo([&](bool) { heard.push_back("first"); }, AdPlacements::OnX2Coin);
  // The ad loads and is closed early in this time, which leaves the first callback unanswered.
  advance(3);
  EXPECT_TRUE(heard.empty());
  // The same network, now with a viewer who watches to the end.
  eng::SandboxAdConfig watched = o.network;
  watched.rewarded.closeEarly = false;
  eng::SandboxAdNetwork::Install(w, watched, 8);
  ads.ShowRewardBasedVideo([&](bool r) { heard.push_back(r ? "second paid" : "second refused"); },
                           AdPlacements::OnX2Coin);
  advance(3);
  // The first report has used up the stored callback, so this one finds nobody to pay. That
  // "first" is absent from the list shows the abandoned callback was dropped and not paid by the
  // second ad.
  ads.ExecuteRewardVideoCallback(true);  // reported twice
  advance(1);
  EXPECT_EQ(heard, std::vector<std::string>{"second paid"});
}

TEST_F(Facade, TheTeaBreakShowsTheAdAsSoonAsItLoadsOrAnswersFalseWhenNothingCame) {
  // paid is the answer the caller must get. overlayGoneAtOnce marks the case in which the ad cuts
  // the break short.
  struct Case {
    const char* name;
    double loadSeconds;
    double fill;
    bool paid;
    bool overlayGoneAtOnce;
  };
  for (const Case& c : {Case{"loads in 1 s", 1, 1, true, true}, Case{"loads after the break", 7, 1, false, false},
                        Case{"no fill", 0.5, 0, false, false}}) {
    SCOPED_TRACE(c.name);
    eng::World world;
    eng::installEngine(world);
    // The overlay the tea break shows.
    eng::SceneObject& overlayObject = world.createObject("AdsLoading");
    overlayObject.addComponent<eng::Canvas>();
    eng::SceneObject& content = world.createObject("content", &overlayObject);
    eng::Slider& bar = world.createObject("bar", &content).addComponent<eng::Slider>();
    AdsLoading& overlay = overlayObject.addComponent<AdsLoading>();
    overlay.content = &content;
    overlay.loadingSlider = &bar;
    test::AdsRigOptions o;
    o.network.rewarded.loadSeconds = c.loadSeconds;
    o.network.rewarded.fill = c.fill;
    AdsManager& ads = test::AddAds(world, o);
    std::vector<bool> heard;
    ads.ShowRewardBasedVideo([&](bool r) { heard.push_back(r); }, AdPlacements::OnX2Coin);
    auto step = [&](double s) {
      for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) world.step(1 / 60.f);
    };
    // Shorter than the quickest load in the table, 0.5 s, so each case is still waiting here.
    step(0.1);
    EXPECT_TRUE(content.activeSelf()) << "the break is on screen";
    // In the 1 s case this makes 1.3 s in all: the ad arrived about 0.3 s ago and is still inside
    // its 1 s run.
    step(c.loadSeconds + 0.2);
    if (c.overlayGoneAtOnce) {
      EXPECT_TRUE(test::Sandbox(world)->presented()) << "shown as soon as it loaded";
      EXPECT_FALSE(AdsBootLink::Of(world).waitForLoading == nullptr);
    }
    step(10);
    EXPECT_EQ(heard, std::vector<bool>{c.paid});
    // Picks out the 7 s case: the ad did come, but after the caller had been told false.
    if (c.fill > 0 && !c.paid) {
      EXPECT_TRUE(ads.IsRewardBasedVideoLoaded()) << "a late ad stays loaded for next time";
    }
  }
}

TEST_F(Facade, ATeaBreakReplacedByAnotherStillAnswersItsCallerAndTheAdIsNotShownLater) {
  test::AdsRigOptions o;
  // Without the pacing wait, whether a request is met at once depends on loading alone.
  o.interstitialDelay = 0;
  o.network.interstitial.loadSeconds = 3;  // still loading when the second break starts
  AdsManager& ads = Start(o);
  // Two loads one after the other, 3 + 3 = 6 s, fit in this.
  advance(7);  // the boot interstitial, then the preloaded one
  // Uses up the preloaded ad, so the next request has none in hand and must open a tea break.
  ads.ShowInterstitial([](bool) {}, AdPlacements::PassAction);
  advance(3);
  ASSERT_EQ(net()->counts(AdFormat::Interstitial).closes, 1);
  std::vector<bool> inter, reward;
  ads.ShowInterstitial([&](bool b) { inter.push_back(b); }, AdPlacements::PassAction);
  advance(1);
  // One overlay serves both breaks, so this one takes over from the interstitial's, whose caller
  // must still be told.
  ads.ShowRewardBasedVideo([&](bool b) { reward.push_back(b); }, AdPlacements::OnChangeColor);
  advance(1);
  EXPECT_EQ(inter, std::vector<bool>{false}) << "the replaced break answers at once";
  // Long enough for the 3 s interstitial load to finish. The show count staying at 1 proves that
  // the late ad is not put up for a request already answered.
  advance(8);
  EXPECT_EQ(inter, std::vector<bool>{false}) << "exactly once";
  EXPECT_EQ(reward, std::vector<bool>{true});
  EXPECT_EQ(net()->counts(AdFormat::Interstitial).shows, 1) << "the late interstitial waits for a later request";
  EXPECT_TRUE(ads.IsInterstitialLoaded());
}

TEST_F(Facade, AFacadeDestroyedDuringATeaBreakLeavesNothingBehindToRun) {
  test::AdsRigOptions o;
  o.interstitialDelay = 0;
  // With no interstitial to be had, the first request can only sit in its break until the second
  // replaces it.
  o.network.interstitial.fill = 0;
  o.network.rewarded.loadSeconds = 2;
  AdsManager& ads = Start(o);
  advance(1);
  int heard = 0;
  ads.ShowInterstitial([&](bool) { ++heard; }, AdPlacements::PassAction);
  ads.ShowRewardBasedVideo([&](bool) { ++heard; }, AdPlacements::OnX2Coin);
  // One frame, enough to deliver the answer of the replaced break. The rewarded ad needs 2 s and
  // is still loading.
  frame();
  // The facade goes while a break and a load are pending, and ads must not be used from here on.
  // The 8 s below run past the moment the load would have finished, so a callback that outlived
  // the facade would show up in heard or as a presented ad.
  w.destroy(ads.object());
  advance(8);
  EXPECT_EQ(heard, 1) << "only the replaced break was answered, before the facade went";
  EXPECT_FALSE(net()->presented());
}

TEST_F(Facade, AWaterfallWalksToTheNextIdOnAFailedLoadAndStopsAtItsEnd) {
  // fills[i] and attempts[i] belong to ids[i], so the three lists must have the same length.
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    std::vector<double> fills;
    std::vector<int> attempts;
    bool loaded;
  };
  for (const Case& c :
       {Case{"third fills", {"a", "b", "c"}, {0, 0, 1}, {1, 1, 1}, true},
        Case{"both fail", {"a", "b"}, {0, 0}, {1, 1}, false}, Case{"first fills", {"a", "b"}, {1, 1}, {1, 0}, true}}) {
    SCOPED_TRACE(c.name);
    eng::World world;
    eng::installEngine(world);
    test::AdsRigOptions o;
    o.settings.adMobContainer.inter_keyID.key_android = c.ids;
    // Fill is set per unit id, 0 for a load that fails and 1 for one that succeeds, which makes
    // the walk through the ids predictable.
    for (size_t i = 0; i < c.ids.size(); ++i) o.network.units[c.ids[i]].fill = c.fills[i];
    AdsManager& ads = test::AddAds(world, o);
    for (int i = 0; i < 120; ++i) world.step(1 / 60.f);
    // An attempt count of 0 shows that ids after the one that filled are not asked. In the case
    // where both fail, a count of 1 for each shows that the walk does not start over in these 2 s.
    for (size_t i = 0; i < c.ids.size(); ++i)
      EXPECT_EQ(test::Sandbox(world)->counts(AdFormat::Interstitial, c.ids[i]).loadsAsked, c.attempts[i]) << c.ids[i];
    EXPECT_EQ(ads.IsInterstitialLoaded(), c.loaded);
  }
}

TEST_F(Facade, InDebugModeAFailingTestIdIsTriedThreeTimes) {
  test::AdsRigOptions o;
  o.settings.isDebug = true;
  o.network.units[kReward].fill = 0;
  // The test makes no request of its own, so the preload is what sets the loads going.
  o.settings.adMobContainer.preloadReward = true;
  Start(o);
  advance(2);
  EXPECT_EQ(net()->counts(AdFormat::Rewarded, kReward).loadsAsked, 3);
}

TEST_F(Facade, TheMasterSwitchRefusesInterstitialsButNotRewardedAdsAndOffFromTheStartNothingStarts) {
  AdsManager& ads = Start();
  // Past the 15 s wait, so the switch is the one reason left for refusing the interstitial.
  advance(16);
  ads.isForcedAdEnabled = false;
  std::optional<bool> inter, reward;
  ads.ShowInterstitial([&](bool b) { inter = b; }, AdPlacements::PassAction);
  ads.ShowRewardBasedVideo([&](bool b) { reward = b; }, AdPlacements::OnX2Coin);
  advance(6);
  EXPECT_EQ(inter, false);
  EXPECT_EQ(reward, true);

  eng::World other;
  eng::installEngine(other);
  test::AdsRigOptions o;
  // The rig must not initialise here: the switch has to be off before Inititalize runs for the
  // first time.
  o.initialise = false;
  AdsManager& off = test::AddAds(other, o);
  off.isForcedAdEnabled = false;
  off.Inititalize();
  for (int i = 0; i < 60; ++i) other.step(1 / 60.f);
  EXPECT_FALSE(off.IsInitialized());
  EXPECT_FALSE(test::Sandbox(other)->isInitialized()) << "the network is never started";
}

TEST_F(Facade, LateConsentStartsTheNetworkAndItsAdsWithoutTheBootSteps) {
  test::AdsRigOptions o;
  o.initialise = false;
  AdsManager& ads = Start(o);
  // Stands alone, with no Inititalize before it. The step counter staying at 0 tells this path
  // from the normal boot, which takes it to 2.
  ads.ForceInitAgain();
  advance(1);
  EXPECT_TRUE(ads.IsInitialized());
  EXPECT_EQ(ads.stepLoadSplash, 0) << "no boot steps";
  EXPECT_TRUE(handler(ads).loadAllAds());
  EXPECT_TRUE(ads.IsInterstitialLoaded());
  EXPECT_EQ(net()->counts(AdFormat::Interstitial, kInter).loadsAsked, 1) << "only the regular preload";
}

TEST_F(Facade, BootAdsCountBothHalvesAndTheRegularPreloadFollowsTheBootInterstitial) {
  test::AdsRigOptions o;
  o.initialise = false;
  AdsManager& ads = Start(o);
  ads.Inititalize();
  // A single frame is too short for the interstitial to load, so one half is counted and the other
  // is still open.
  frame();
  EXPECT_EQ(ads.stepLoadSplash, 1) << "no splash popup: the banner half is counted at once";
  EXPECT_FALSE(handler(ads).loadAllAds()) << "the regular ads wait for the boot interstitial";
  // Once the boot interstitial has loaded, the second half is counted and the regular ads are let
  // through.
  advance(0.3);
  EXPECT_EQ(ads.stepLoadSplash, 2);
  EXPECT_TRUE(ads.IsInterSplashReady());
  EXPECT_TRUE(handler(ads).loadAllAds());
  // Barely 0.3 s after initialisation, so the boot interstitial is not held to the 15 s wait.
  ads.ShowInterSplash();
  advance(0.1);
  EXPECT_TRUE(net()->presented());
  EXPECT_EQ(w.time().scale(), 0.0f);
  advance(2);
  EXPECT_EQ(w.time().scale(), 1.0f);
}

TEST_F(Facade, APaidEventReportsItsRevenueToAttributionAndAnalytics) {
  test::TempFolder dir;
  test::AnalyticsOn analyticsOn;
  std::shared_ptr<eng::SandboxAnalytics> analytics = eng::SandboxAnalytics::Install(w, dir.path);
  std::shared_ptr<eng::SandboxAttribution> attribution = eng::SandboxAttribution::Install(w, {}, dir.path);
  AppFlyerHelper& helper = w.createObject("AppFlyerHelper").addComponent<AppFlyerHelper>();
  helper.StartSDK();
  test::AdsRigOptions o;
  // Micros are millionths of the currency unit: 1500000 / 1000000 = 1.5, the revenue expected in
  // both reports.
  o.network.interstitial.paidMicros = 1500000;
  o.network.interstitial.currency = "EUR";
  o.interstitialDelay = 0;
  AdsManager& ads = Start(o);
  advance(1);
  ads.ShowInterstitial([](bool) {}, AdPlacements::PassAction);
  advance(3);
  const std::vector<eng::AdRevenueReport> reports = attribution->revenueReports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().monetizationNetwork, "admob");
  EXPECT_EQ(reports.back().currencyCode, "EUR");
  EXPECT_DOUBLE_EQ(reports.back().revenue, 1.5);
  // Stays false if no such event was logged; with several, the last one decides. Parameter 0 must
  // hold the value as a double and parameter 1 the currency as a string, otherwise std::get throws
  // and the test fails.
  bool valued = false;
  for (const eng::SandboxAnalyticsEvent& e : analytics->events())
    if (e.name == "inter_game_admob_revenue")
      valued =
          std::get<double>(e.parameters.at(0).value) == 1.5 && std::get<std::string>(e.parameters.at(1).value) == "EUR";
  EXPECT_TRUE(valued);
}

TEST_F(Facade, ReturningToTheForegroundWaitsForAResumeAdButNotWhileARewardedAdIsOpen) {
  int waits = 0, done = 0;
  AdsManager& ads = Start();
  AdsBootLink& link = AdsBootLink::Of(w);
  link.waitAdsOpen = [&] { ++waits; };
  link.showAdsOpenDone = [&] { ++done; };
  advance(1);
  ads.ShowRewardBasedVideo([](bool) {}, AdPlacements::OnX2Coin);
  // Enough for the rewarded ad to load and go up, and well short of its end.
  advance(0.2);
  ASSERT_TRUE(handler(ads).isShowingAds());
  // Going to the background and back, with one frame in between. The same trip is made twice,
  // first with the rewarded ad open and then without, so the ad is the only difference.
  w.appPause(true);
  frame();
  w.appPause(false);
  advance(0.2);
  EXPECT_EQ(waits, 0) << "a rewarded ad is open";
  // The rewarded ad runs out and closes, which must lower the showing flag before the second trip.
  advance(5);
  ASSERT_FALSE(handler(ads).isShowingAds());

  w.appPause(true);
  frame();
  w.appPause(false);
  advance(0.2);
  EXPECT_EQ(waits, 1);
  // The handler's flag is up from the return to the foreground until the app-open ad has closed,
  // as the last check shows.
  EXPECT_TRUE(handler(ads).loadOpenAd());
  advance(0.5);
  ASSERT_TRUE(ads.IsOpenAdsReady());
  ads.ShowOpenAds();
  advance(0.2);
  ASSERT_TRUE(net()->presented());
  EXPECT_EQ(net()->presented()->format, AdFormat::AppOpen);
  advance(3);
  EXPECT_EQ(done, 1) << "the boot's wait is told the ad closed";
  EXPECT_FALSE(handler(ads).loadOpenAd());
}

TEST_F(Facade, NativeRequestsHandThePanelItsWaterfall) {
  AdsManager& ads = Start();
  AdmobNativePanel& panel = w.createObject("panel").addComponent<AdmobNativePanel>();
  // Set to true first, so the check below proves that the request clears it.
  panel.canShow = true;
  panel.admobNativeType = AdmobNativeType::Home;  // no group of its own: the first group
  ads.RequestNativeAds(panel);
  EXPECT_FALSE(panel.canShow);
  EXPECT_EQ(panel.AdIds(), std::vector<std::string>{"ca-app-pub-3940256099942544/2247696110"});
}

TEST_F(Facade, BannerPlacementFollowsTheScreenInPoints) {
  // The network reports no metrics: 2.8125 and 384 stand in. A 1080x2400 portrait screen.
  struct Case {
    RectanglePosition pos;
    IntVec2 offset;
    int x, y;
  };
  for (const Case& c :
       {Case{RectanglePosition::Bottom, {0, 0}, 42, 604}, Case{RectanglePosition::Left, {10, 20}, 10, 282},
        Case{RectanglePosition::Top, {5, 7}, 47, 7}, Case{RectanglePosition::Right, {0, 0}, 84, 302}}) {
    // The network's values give a screen of 1080 / 2.8125 = 384 by 2400 / 2.8125 = 853 points and
    // a banner of 300 by 249, fractions dropped. Bottom is then x = (384 - 300) / 2 = 42 and y =
    // 853 - 249 = 604. Right is x = 384 - 300 = 84 and y = 604 / 2 = 302. Offsets add to x; y
    // grows downwards at Top (0 + 7) but the offset is taken off at Left (302 - 20 = 282).
    SCOPED_TRACE(NameOf(c.pos));
    const AdHelper::Placement p = AdHelper::Place(844, 703, c.pos, c.offset, 0, 0, 1080, 2400);
    EXPECT_FALSE(p.anchoredSet);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
  EXPECT_TRUE(AdHelper::Place(844, 703, RectanglePosition::None, {}, 0, 0, 1080, 2400).unchanged);
  // A corner is handed on as a named position instead of as coordinates.
  const AdHelper::Placement corner = AdHelper::Place(844, 703, RectanglePosition::TopRight, {9, 9}, 0, 0, 1080, 2400);
  EXPECT_TRUE(corner.anchoredSet);
  EXPECT_EQ(corner.anchored, eng::AdPosition::TopRight);
}

TEST_F(Facade, TheSmallBannerShowsOnlyOnceTheGameIsLoaded) {
  AdsManager& ads = Start();
  advance(1);
  ads.ShowSmallBanner();
  advance(0.5);
  EXPECT_TRUE(net()->showingBanners().empty()) << "before the game is loaded the banner is hidden";
  bool loaded = true;
  AdsBootLink::Of(w).gameLoaded = [&] { return loaded; };
  // Asked for again now that the hook answers true. With no hook set, the game counted as not
  // loaded.
  ads.ShowSmallBanner();
  advance(0.5);
  ASSERT_EQ(net()->showingBanners().size(), 1u);
  EXPECT_EQ(net()->showingBanners()[0].format, AdFormat::Banner);
  EXPECT_EQ(net()->showingBanners()[0].size, "320x50");
  ads.HideSmallBanner();
  advance(0.1);
  EXPECT_TRUE(net()->showingBanners().empty());
}

TEST_F(Facade, EventsQueuedFromManyThreadsReachTheMainThreadExactlyOnceInTheirThreadsOrder) {
  // Made without the rig, so the events queued below are the test's own and the final count of 0
  // is exact.
  AdsManager& ads = w.createObject("AdsManager").addComponent<AdsManager>();
  constexpr int kThreads = 8, kEach = 10000;
  // One list per producing thread. They are filled inside the events, which run on the main
  // thread, so they need no lock as long as ranOffMain stays 0.
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> ranOffMain{0};
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::thread> threads;
  // Holds the threads back until all are created, so that they push at the same time and really
  // compete for the queue.
  std::atomic<bool> go{false};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kEach; ++i)
        ads.CallEventInMainThread([&, t, i] {
          if (std::this_thread::get_id() != mainThread) ++ranOffMain;
          seen[static_cast<size_t>(t)].push_back(i);
        });
    });
  go = true;
  // The main thread drains while the threads fill.
  for (int f = 0; f < 100; ++f) frame();
  // Joining first means all 80000 events are queued before the last frame, which then has to empty
  // the queue whatever is left in it.
  for (std::thread& t : threads) t.join();
  frame();
  EXPECT_EQ(ranOffMain, 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[static_cast<size_t>(t)].size(), static_cast<size_t>(kEach)) << "thread " << t;
    // With the size checked above, seen[t][i] == i rules out loss, repeats and reordering within a
    // thread. The order between threads is left open.
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[static_cast<size_t>(t)][static_cast<size_t>(i)], i);
  }
  EXPECT_EQ(ads.mainThreadEventsCount(), 0u);
}

TEST_F(Facade, EventsQueuedOnTheMainThreadRunInTheNextUpdateAndWhatTheyQueueRunsWithThem) {
  AdsManager& ads = w.createObject("AdsManager").addComponent<AdsManager>();
  // Gets the component's first frame out of the way, so the one under test is an ordinary update.
  frame();
  std::vector<int> ran;
  ads.CallEventInMainThread([&] {
    ran.push_back(1);
    ads.CallEventInMainThread([&] { ran.push_back(2); });
  });
  EXPECT_TRUE(ran.empty());
  // One frame runs both: an event queued while the queue is being emptied is picked up in the same
  // pass.
  frame();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace cc
