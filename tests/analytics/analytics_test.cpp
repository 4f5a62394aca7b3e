// The analytics events as they reach the analytics service, the remote switches as the fetch
// leaves them, and the attribution verdict.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "analytics/analytics_events.h"
#include "analytics/app_flyer_helper.h"
#include "analytics/firebase_handle.h"
#include "analytics/firebase_log_handle.h"
#include "platform/core/log.h"
#include "platform/core/runner.h"
#include "platform/engine/engine.h"
#include "platform/sandbox/sandbox_analytics.h"
#include "platform/sandbox/sandbox_attribution.h"
#include "platform/sandbox/sandbox_remote_config.h"
#include "support/temp_folder.h"

namespace cc {
namespace {

// Checks which analytics events reach the sandbox service, how remote values replace the built-in
// switches, and when an install's attribution is reported. Events go through static methods of
// FirebaseLogHandle, which send only when its static status and consent flag allow it, so the
// fixtures set those two and put them back. Events renders what the service received as short text
// lines, Remote runs FirebaseHandle's start-up routine against a chosen fetch result, and
// Attribution starts AppFlyerHelper and counts the tracker events. In all of them the sandbox
// service has to be installed before the component's routine or SDK is started.
std::string Text(const EventParameter& p) {
  if (const auto* s = std::get_if<std::string>(&p.value)) return "\"" + *s + "\"";
  if (const auto* i = std::get_if<std::int64_t>(&p.value)) return std::to_string(*i);
  std::ostringstream d;
  d << std::get<double>(p.value);
  return d.str();
}

// Analytics ready and the consent step over, as after the boot; back to the start after.
struct Ready {
  Ready() {
    FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialized;
    FirebaseLogHandle::consentStepEnded = true;
  }
  // Both flags are static and outlive the test, so without this a later test in the same process
  // would begin with analytics already open.
  ~Ready() {
    FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialing;
    FirebaseLogHandle::consentStepEnded = false;
  }
};

struct Events : ::testing::Test {
  test::TempFolder dir;
  eng::World w;
  eng::LogCapture log;
  // Members are built in order: the world and the folder have to exist before the service is
  // installed over them.
  std::shared_ptr<eng::SandboxAnalytics> service = eng::SandboxAnalytics::Install(w, dir.path);
  std::unique_ptr<Ready> ready = std::make_unique<Ready>();

  void SetUp() override {
    // Fixed values let the tests compare the common parameters exactly and search the log for the
    // identifier.
    w.device().uniqueId = "0f3c9a7e5b1d4c2a8e6f0b9d7c5a3e1f";
    w.device().reachability = eng::Reachability::ReachableViaCarrierDataNetwork;
  }
  // The events sent, each as "name p=v ..." with its own parameters only.
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    for (const eng::SandboxAnalyticsEvent& e : service->events()) {
      std::string line = e.name;
      // The three common parameters come last and begin with the device identifier. The size test
      // comes first because subtracting 3 from a smaller unsigned size would wrap round.
      const bool common =
          e.parameters.size() >= 3 && e.parameters[e.parameters.size() - 3].name == "deviceUniqueIdentifier";
      // The common ones are cut because the time stamp differs on every run. An event with four
      // parameters keeps one; a currency event has no common ones and keeps both of its own.
      const size_t own = common ? e.parameters.size() - 3 : e.parameters.size();
      for (size_t i = 0; i < own; ++i) line += " " + e.parameters[i].name + "=" + Text(e.parameters[i]);
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(Events, NothingGoesOutBeforeTheServiceIsReadyOrBeforeTheConsentStep) {
  struct Case {
    FirebaseStatus status;
    bool consent;
    size_t sent;
  };
  // The open case comes last on purpose: had the first two queued their events, more than three
  // would arrive in this round.
  for (const Case c : {Case{FirebaseStatus::Initialing, true, 0}, Case{FirebaseStatus::Initialized, false, 0},
                       Case{FirebaseStatus::Initialized, true, 1}}) {
    // The service keeps its events from round to round, so each case counts only what it added.
    const size_t before = service->events().size();
    FirebaseLogHandle::AnalyticStatus = c.status;
    FirebaseLogHandle::consentStepEnded = c.consent;
    FirebaseLogHandle::LogDayStart(1);
    FirebaseLogHandle::LogEarnCurrency(50, "UIResult");
    FirebaseLogHandle::OnAdsCall("inter_home", "PassAction");
    // Three calls are made per case, so an open gate adds 3 events and a closed one 0.
    EXPECT_EQ(service->events().size() - before, c.sent * 3) << "dropped, not queued";
  }
}

TEST_F(Events, EachEventCarriesItsOwnParametersAndEveryEventFitsTheListedOnes) {
  FirebaseLogHandle::LogDayStart(3);
  FirebaseLogHandle::LogDayFinish(4);
  FirebaseLogHandle::LogPhonePopIt(2);
  FirebaseLogHandle::LogColorId(11);
  FirebaseLogHandle::LogBuyShop("DryerShop", "coin");
  FirebaseLogHandle::LogAppflyerTracker("Organic");
  FirebaseLogHandle::OnAdsCall("inter_home", "PassAction");
  FirebaseLogHandle::OnAdsLoaded("inter_home", "PassAction");
  FirebaseLogHandle::OnAdsOpened("reward_video", "OnX2Coin");
  FirebaseLogHandle::OnAdsShowSuccess("reward_video", "everyWhere");
  FirebaseLogHandle::AdsRevenue("inter_game", "USD", 0.5);
  // This one call gives two events: one with the mode in its name and the step in its value, and
  // one with the mode as a parameter. Step 0 of 4 after 3 seconds becomes "step_0/4/blurr/1",
  // where the last figure is the time bucket.
  FirebaseLogHandle::LogAllDay(2, "SinglePhone", "SprayPaint", "Color Spray", 0, 4, "blurr", 3);
  FirebaseLogHandle::LogEarnCurrency(40, "x3_coin");
  FirebaseLogHandle::LogUseCurrency(300, "DryerShop");
  // Compared in call order, so a change of order fails as well as a change of text. The 14 calls
  // give 15 lines because LogAllDay sends two.
  EXPECT_EQ(sent(), (std::vector<std::string>{
                        "day_all_start day_number=3",
                        "day_all_finish day_number=4",
                        "phone_pop_it_use type=2",
                        "select_color_id color_id=11",
                        "shop_unlockItem shopunlock=\"shopunlockDryerShop/coin\"",
                        "appflyer_tracker status=\"Organic\"",
                        "inter_home_call placement=\"PassAction\"",
                        "inter_home_loaded placement=\"PassAction\"",
                        "reward_video_opened placement=\"OnX2Coin\"",
                        "reward_video_show_success placement=\"everyWhere\"",
                        "inter_game_admob_revenue value=0.5 currency_code=\"USD\"",
                        "day_2_stage_SinglePhone_modeColor Spray step=\"step_0/4/blurr/1\"",
                        "day_2_stage_SinglePhone mode=\"Color Spray\"",
                        "currency_earn value=40 placement=\"x3_coin\"",
                        "currency_use value=300 placement=\"DryerShop\"",
                    }));
  // The lookup gets the full parameters, common ones included, not the shortened text of sent(). A
  // new event or parameter therefore has to be added to the code's list as well.
  for (const eng::SandboxAnalyticsEvent& e : service->events())
    EXPECT_NE(FindAnalyticsEvent(e.name, e.parameters), nullptr) << e.name << " is not in the list of events";
}

TEST_F(Events, CommonParametersFollowInOrderExceptOnCurrencyEventsAndNeverReachTheLog) {
  FirebaseLogHandle::LogDayStart(1);
  FirebaseLogHandle::LogUseCurrency(300, "DryerShop");
  const std::vector<eng::SandboxAnalyticsEvent> events = service->events();
  ASSERT_EQ(events.size(), 2u);
  const std::vector<EventParameter>& p = events[0].parameters;
  // One parameter of its own at index 0, then the three common ones at 1 to 3.
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[1].name, "deviceUniqueIdentifier");
  EXPECT_EQ(std::get<std::string>(p[1].value), w.device().uniqueId);
  EXPECT_EQ(p[2].name, "timeStamp");
  // 100-nanosecond ticks since 1970: this century.
  EXPECT_GT(std::get<std::int64_t>(p[2].value), 16'000'000'000'000'000LL);
  // A tick is a ten-millionth of a second, so the bounds are 1.6 and 4.1 billion seconds, about 51
  // and 130 years after 1970. A count in milliseconds would fall below them, and one that starts
  // at year 1 would lie above.
  EXPECT_LT(std::get<std::int64_t>(p[2].value), 41'000'000'000'000'000LL);
  EXPECT_EQ(p[3].name, "network");
  EXPECT_EQ(std::get<std::string>(p[3].value), "ReachableViaCarrierDataNetwork");
  // Only the value and the placement: currency events carry no common parameters.
  EXPECT_EQ(events[1].parameters.size(), 2u);
  EXPECT_TRUE(log.contains("[analytics] day_all_start day_number=1"));
  // Every captured line is searched, not just the analytics ones, so the identifier may not slip
  // out through another message either.
  for (const eng::LogLine& l : log.lines()) EXPECT_EQ(l.text.find(w.device().uniqueId), std::string::npos) << l.text;
}

TEST_F(Events, StepEventsGoOutOnTheFirstFiveDaysWithTheirTimeBucket) {
  struct Case {
    int day;
    float seconds;
    std::vector<std::string> events;
  };
  // Days 1 and 5 are the edges of the range that sends, and day 6 is the first that sends nothing.
  // The times give bucket 1 for 0 and 4.9 seconds and bucket 3 for 12.5.
  const Case cases[] = {
      {1,
       0.0f,
       {"day_1_stage_SinglePhone_modeColor Spray step=\"step_2/4/blurr/1\"",
        "day_1_stage_SinglePhone mode=\"Color Spray\""}},
      {5,
       12.5f,
       {"day_5_stage_SinglePhone_modeColor Spray step=\"step_2/4/blurr/3\"",
        "day_5_stage_SinglePhone mode=\"Color Spray\""}},
      {3,
       4.9f,
       {"day_3_stage_SinglePhone_modeColor Spray step=\"step_2/4/blurr/1\"",
        "day_3_stage_SinglePhone mode=\"Color Spray\""}},
      {6, 5.0f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    // The list grows with every case, so the comparison below takes only the lines after this
    // position. For day 6 that tail is empty.
    const size_t before = sent().size();
    FirebaseLogHandle::LogAllDay(c.day, "SinglePhone", "SprayPaint", "Color Spray", 2, 4, "blurr", c.seconds);
    const std::vector<std::string> all = sent();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.events);
  }
  // The edge belongs to the upper bucket: 9.9 seconds is still 2, exactly 10 is already 3.
  EXPECT_EQ(FirebaseLogHandle::TimeBucket(9.9f), 2);
  EXPECT_EQ(FirebaseLogHandle::TimeBucket(10.0f), 3);
}

TEST_F(Events, RevenueWritesItsDebugLineEvenBeforeTheServiceIsReady) {
  eng::installEngine(w);
  FirebaseHandle& firebase = w.createObject("FirebaseHandle").addComponent<FirebaseHandle>();
  // The flag sits on the component, while the line is written by the static AdsRevenue, so the
  // component has to exist before the call.
  firebase.logDebug = true;
  // Undoes half of what the fixture's Ready set up: the consent flag stays on, and the status
  // alone holds the event back.
  FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialing;
  FirebaseLogHandle::AdsRevenue("inter_splash", "USD", 0.25);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(log.contains("[FirebaseLogHandle] inter_splash_admob_revenue: 0.25"));
}

TEST(AnalyticsDoc, ThePageListsExactlyTheEventsOfTheCode) {
  // The path comes from the source folder set by the build, so the test does not depend on the
  // folder it is run from.
  const std::filesystem::path page = std::filesystem::path(CASECRAFT_SOURCE_DIR) / "docs" / "ANALYTICS.md";
  std::ifstream in(page);
  std::stringstream text;
  text << in.rdbuf();
  const std::string expected = AnalyticsEventsMarkdown();
  // A page that cannot be opened reads as empty text and is reported the same way as an outdated
  // one.
  if (text.str() != expected) {
    const std::filesystem::path fresh = std::filesystem::current_path() / "ANALYTICS.md";
    // The fresh page goes into the working folder and leaves the source tree alone. The temporary
    // stream closes at the end of the statement, so the file is complete before the message names
    // it.
    std::ofstream(fresh) << expected;
    ADD_FAILURE() << page << " is out of date with src/analytics/analytics_events.cpp: copy " << fresh << " over it";
  }
}

// ---- The remote switches ----

struct Remote : ::testing::Test {
  eng::World w;
  eng::Engine engine = eng::installEngine(w);
  eng::LogCapture log;
  FirebaseHandle* firebase = nullptr;

  // The start-up routine sets the static status to Initialized, which would otherwise carry over
  // into later tests.
  void TearDown() override { FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialing; }
  // Runs the boot's step on a service with `settings` (none when not given) and two seconds more.
  const FirebaseRemoteData& Boot(std::optional<eng::SandboxRemoteSettings> settings) {
    FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialing;
    // Installed before the routine starts. Without settings the world has no remote service at
    // all.
    if (settings) eng::SandboxRemoteConfig::Install(w, *settings);
    firebase = &w.createObject("FirebaseHandle").addComponent<FirebaseHandle>();
    const eng::RoutineHandle init = firebase->startRoutine(firebase->_DoInit());
    // 1.4 s and then 1.6 s in total bracket the expected end at 1.5 s, with a tenth of a second on
    // each side for whole frames.
    eng::advance(w, 1.4);
    EXPECT_TRUE(w.routines().isRunning(init));
    eng::advance(w, 0.2);
    EXPECT_FALSE(w.routines().isRunning(init)) << "the step ends after 1.5 s";
    // The values are read only after this wait, so a fetch that finishes later than the step
    // itself still counts.
    eng::advance(w, 2);
    // The reference points into the component, so it is good only as long as the fixture's world
    // keeps it.
    return firebase->RemoteData();
  }
  // Covers the six on/off switches only; the timers and counts are checked separately.
  static bool AllOn(const FirebaseRemoteData& r) {
    return r.UseInter && r.UseReward && r.UseOpenAds && r.UseSmallBanner && r.UseMrecBanner && r.UseNative;
  }
};

TEST_F(Remote, AFetchedValueAppliesAndTheRestKeepTheirDefaults) {
  eng::SandboxRemoteSettings s;
  // One value of each kind: a switch, a whole number and a fraction. UseInter is set to false
  // because its default is true, so a value that was not applied would show.
  s.values = {{"UseInter", false}, {"nativeFullShowTimer", int64_t{3}}, {"timeReloadNative", 30.0}};
  const FirebaseRemoteData& r = Boot(s);
  EXPECT_EQ(FirebaseLogHandle::AnalyticStatus, FirebaseStatus::Initialized);
  EXPECT_TRUE(firebase->firebaseRemoteLoaded);
  EXPECT_FALSE(r.UseInter);
  EXPECT_TRUE(r.UseReward && r.UseOpenAds && r.UseNative);
  EXPECT_EQ(r.nativeFullShowTimer, 3);
  EXPECT_FLOAT_EQ(r.timeReloadNative, 30);
}

TEST_F(Remote, AFailedThrottledOrUnansweredFetchKeepsTheDefaults) {
  struct Case {
    const char* name;
    eng::SandboxFetchOutcome outcome;
    const char* line;
  };
  // The time-out has no line of its own to look for, hence the null pointer and the test for it
  // below.
  for (const Case& c :
       {Case{"throttled", eng::SandboxFetchOutcome::Throttled, "[Firebase Remote] Fetch throttled until "},
        Case{"error", eng::SandboxFetchOutcome::Error, "[Firebase Remote] Fetch failed for unknown reason"},
        Case{"time-out", eng::SandboxFetchOutcome::Timeout, nullptr}}) {
    SCOPED_TRACE(c.name);
    eng::World world;
    eng::installEngine(world);
    eng::LogCapture lines;
    eng::SandboxRemoteSettings s;
    // The service holds a differing value in each case, so AllOn also proves that a failed fetch
    // lets none of it through.
    s.values = {{"UseInter", false}};
    s.fetch = c.outcome;
    eng::SandboxRemoteConfig::Install(world, s);
    FirebaseHandle& f = world.createObject("FirebaseHandle").addComponent<FirebaseHandle>();
    f.startRoutine(f._DoInit());
    // Long enough for the 1.5 s step to end and for a late result to arrive after it.
    eng::advance(world, 4);
    EXPECT_TRUE(AllOn(f.RemoteData()));
    EXPECT_FALSE(f.firebaseRemoteLoaded);
    if (c.line) {
      EXPECT_TRUE(lines.contains(c.line));
    }
    EXPECT_EQ(FirebaseLogHandle::AnalyticStatus, FirebaseStatus::Initialized) << "analytics is up all the same";
  }
}

TEST_F(Remote, WithoutTheServiceOrItsDependenciesAnalyticsStaysOffAndEverySwitchIsOn) {
  eng::SandboxRemoteSettings missing;
  // Here the service exists and holds a value but reports its dependencies as unavailable, so the
  // routine must stop before using it. The other case has no service.
  missing.dependencies = eng::DependencyStatus::UnavailableMissing;
  missing.values = {{"UseInter", false}};
  for (const std::optional<eng::SandboxRemoteSettings>& s :
       {std::optional<eng::SandboxRemoteSettings>{}, std::optional<eng::SandboxRemoteSettings>{missing}}) {
    eng::World world;
    eng::installEngine(world);
    FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialing;
    if (s) eng::SandboxRemoteConfig::Install(world, *s);
    FirebaseHandle& f = world.createObject("FirebaseHandle").addComponent<FirebaseHandle>();
    f.startRoutine(f._DoInit());
    eng::advance(world, 3);
    EXPECT_EQ(FirebaseLogHandle::AnalyticStatus, FirebaseStatus::Initialing);
    EXPECT_TRUE(AllOn(f.RemoteData()));
    EXPECT_EQ(f.RemoteData().nativeFullShowTimer, 1);
  }
}

TEST_F(Remote, ValuesOfTheWrongTypeOrOutOfRangeFallBack) {
  struct Case {
    const char* name;
    std::map<std::string, eng::RemoteValue> values;
    bool useInter;
    float reload;
    int fullShow;
  };
  // The defaults are true, 15 and 1. A value that cannot be read as its type gives the default:
  // 2.5 is no count, and 1e300 does not fit a float. A whole number outside the range of the count
  // is clamped instead: 2 to the power of 40 becomes 2147483647, and -4 becomes 0. Text is
  // accepted where it reads as the type, as "false" does.
  const Case cases[] = {
      {"a word for a switch", {{"UseInter", std::string("maybe")}}, true, 15, 1},
      {"a number for a switch", {{"UseInter", 0.0}}, true, 15, 1},
      {"text that reads as a switch", {{"UseInter", std::string("false")}}, false, 15, 1},
      {"no number", {{"timeReloadNative", std::string("soon")}}, true, 15, 1},
      {"infinite seconds", {{"timeReloadNative", std::string("inf")}}, true, 15, 1},
      {"past the float range", {{"timeReloadNative", 1e300}}, true, 15, 1},
      {"a count past an int", {{"nativeFullShowTimer", int64_t{1} << 40}}, true, 15, 2147483647},
      {"a negative count", {{"nativeFullShowTimer", int64_t{-4}}}, true, 15, 0},
      {"a fraction for a count", {{"nativeFullShowTimer", 2.5}}, true, 15, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::World world;
    eng::installEngine(world);
    eng::SandboxRemoteSettings s;
    s.values = c.values;
    eng::SandboxRemoteConfig::Install(world, s);
    FirebaseHandle& f = world.createObject("FirebaseHandle").addComponent<FirebaseHandle>();
    f.startRoutine(f._DoInit());
    eng::advance(world, 3);
    // The fetch counts as loaded even when its value is unusable; only that one value falls back.
    ASSERT_TRUE(f.firebaseRemoteLoaded);
    EXPECT_EQ(f.RemoteData().UseInter, c.useInter);
    EXPECT_FLOAT_EQ(f.RemoteData().timeReloadNative, c.reload);
    EXPECT_EQ(f.RemoteData().nativeFullShowTimer, c.fullShow);
  }
}

// ---- Attribution ----

struct Attribution : ::testing::Test {
  test::TempFolder dir;
  eng::World w;
  eng::Engine engine = eng::installEngine(w);
  eng::LogCapture log;
  std::shared_ptr<eng::SandboxAnalytics> analytics = eng::SandboxAnalytics::Install(w, dir.path);
  // Opens the analytics gate, without which the tracker events would be dropped and Trackers would
  // stay at 0. Its destructor closes it again.
  Ready ready;

  AppFlyerHelper& Helper(eng::SandboxAttributionSettings s) {
    // The service goes in before the component, and the keys are set before the first frame, so
    // the component never takes a step without them.
    eng::SandboxAttribution::Install(w, s, dir.path);
    AppFlyerHelper& a = w.createObject("AppFlyerHelper").addComponent<AppFlyerHelper>();
    a.devKey = "dev-key-secret-123";
    a.appID = "app-id-456";
    a.getConversionData = true;
    w.step(1 / 60.f);
    return a;
  }
  // Counts by name over the whole run, so a second report shows up as 2.
  int Trackers() {
    int n = 0;
    for (const eng::SandboxAnalyticsEvent& e : analytics->events()) n += e.name == "appflyer_tracker" ? 1 : 0;
    return n;
  }
};

TEST_F(Attribution, NothingStartsBeforeTheBootSaysSoAndAVerdictIsStoredAndReportedOnce) {
  eng::SandboxAttributionSettings s;
  s.status = "Non-organic";
  s.conversionSeconds = 1;
  AppFlyerHelper& a = Helper(s);
  // Three seconds are longer than the one-second answer time set above, so an SDK that started by
  // itself would have delivered its verdict by now.
  eng::advance(w, 3);
  EXPECT_FALSE(eng::SandboxAttribution::Of(w)->started()) << "the consent step has not ended";
  EXPECT_TRUE(a.useOrganic);
  a.StartSDK();
  EXPECT_TRUE(eng::SandboxAttribution::Of(w)->tcfDataCollection());
  // The answer is due one second after the start, and the extra half second leaves room for whole
  // frames.
  eng::advance(w, 1.5);
  EXPECT_FALSE(a.useOrganic);
  EXPECT_TRUE(a.callbackSuccess);
  EXPECT_EQ(Trackers(), 1);
  // A second answer in the same run only updates the verdict.
  a.onConversionDataSuccess(R"({"af_status":"Organic"})");
  EXPECT_TRUE(a.useOrganic);
  // The verdict has just changed back to organic, yet the tracker event is not sent a second time.
  EXPECT_EQ(Trackers(), 1);
  // The key and the identifier given by Helper must not turn up in any captured line, whichever
  // component wrote it.
  for (const eng::LogLine& l : log.lines()) {
    EXPECT_EQ(l.text.find("dev-key-secret-123"), std::string::npos) << l.text;
    EXPECT_EQ(l.text.find("app-id-456"), std::string::npos) << l.text;
  }
}

TEST_F(Attribution, AnAnswerWithoutAStatusOrAFailureLeavesTheInstallOrganic) {
  for (const bool fails : {false, true}) {
    eng::World world;
    eng::installEngine(world);
    test::TempFolder folder;
    eng::SandboxAttributionSettings s;
    // No status in the answer. The second round adds a failure on top, so no answer arrives at
    // all.
    s.status = std::nullopt;
    if (fails) s.fail = "network down";
    eng::SandboxAttribution::Install(world, s, folder.path);
    AppFlyerHelper& a = world.createObject("AppFlyerHelper").addComponent<AppFlyerHelper>();
    a.getConversionData = true;
    world.step(1 / 60.f);
    a.StartSDK();
    eng::advance(world, 3);
    EXPECT_TRUE(a.useOrganic);
    // An answer without a status still counts as a successful callback, which is what sets it
    // apart from a failure; the verdict is organic either way.
    EXPECT_EQ(a.callbackSuccess, !fails);
  }
}

TEST_F(Attribution, AdRevenueIsReportedOnlyOnceTheSdkStarted) {
  AppFlyerHelper& a = Helper({});
  // Sent before the start on purpose. The two calls differ in currency and amount, so the checks
  // below can tell which one got through.
  AppFlyerHelper::LogAdRevenue("admob", "Google AdMob", "USD", 0.5);
  EXPECT_TRUE(eng::SandboxAttribution::Of(w)->revenueReports().empty());
  a.StartSDK();
  AppFlyerHelper::LogAdRevenue("admob", "Google AdMob", "EUR", 1.5);
  const std::vector<eng::AdRevenueReport> r = eng::SandboxAttribution::Of(w)->revenueReports();
  // Exactly one report, in EUR: the earlier one was dropped, not held back until the start.
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].currencyCode, "EUR");
  EXPECT_DOUBLE_EQ(r[0].revenue, 1.5);
  EXPECT_EQ(r[0].monetizationNetwork, "admob");
}

}  // namespace
}  // namespace cc
