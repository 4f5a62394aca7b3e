// The analytics events as they leave the game (the log, for now), and the start of the service.
#include <gtest/gtest.h>

#include <string>

#include "analytics/firebase_handle.h"
#include "analytics/firebase_log_handle.h"
#include "platform/core/log.h"
#include "platform/core/runner.h"
#include "platform/engine/engine.h"

namespace cc {
namespace {

struct Events : ::testing::Test {
  eng::World w;
  eng::LogCapture log;
  void SetUp() override {
    w.device().uniqueId = "device-7";
    w.device().reachability = eng::Reachability::ReachableViaCarrierDataNetwork;
    FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialized;
  }
  void TearDown() override { FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialing; }
  // The events sent, one line each, without the common parameters' values.
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    for (const eng::LogLine& l : log.lines())
      if (l.text.rfind("[analytics] ", 0) == 0) out.push_back(l.text.substr(12));
    return out;
  }
  static std::string own(const std::string& event) {
    const size_t common = event.find(" deviceUniqueIdentifier=");
    return common == std::string::npos ? event : event.substr(0, common);
  }
};

TEST_F(Events, NothingGoesOutBeforeTheServiceIsReady) {
  FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialing;
  FirebaseLogHandle::LogDayStart(1);
  FirebaseLogHandle::LogEarnCurrency(50, "UIResult");
  FirebaseLogHandle::SendLog("anything", {});
  EXPECT_TRUE(sent().empty());
  FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialized;
  FirebaseLogHandle::LogDayStart(1);
  EXPECT_EQ(sent().size(), 1u) << "dropped, not queued";
}

TEST_F(Events, EachEventCarriesItsOwnParametersByName) {
  FirebaseLogHandle::LogDayStart(3);
  FirebaseLogHandle::LogDayFinish(4);
  FirebaseLogHandle::LogPhonePopIt(2);
  FirebaseLogHandle::LogColorId(11);
  FirebaseLogHandle::LogBuyShop("DryerShop", "coin");
  FirebaseLogHandle::LogAppflyerTracker("Organic");
  FirebaseLogHandle::OnAdsCall("inter_home", "PassAction");
  FirebaseLogHandle::OnAdsShowSuccess("reward_video", "everyWhere");
  std::vector<std::string> own;
  for (const std::string& e : sent()) own.push_back(Events::own(e));
  EXPECT_EQ(own, (std::vector<std::string>{
                     "day_all_start day_number=3",
                     "day_all_finish day_number=4",
                     "phone_pop_it_use type=2",
                     "select_color_id color_id=11",
                     "shop_unlockItem shopunlock=\"shopunlockDryerShop/coin\"",
                     "appflyer_tracker status=\"Organic\"",
                     "inter_home_call placement=\"PassAction\"",
                     "reward_video_show_success placement=\"everyWhere\"",
                 }));
}

TEST_F(Events, CommonParametersFollowInOrderExceptOnCurrencyEvents) {
  FirebaseLogHandle::LogDayStart(1);
  FirebaseLogHandle::LogUseCurrency(300, "DryerShop");
  FirebaseLogHandle::LogEarnCurrency(40, "x3_coin");
  const std::vector<std::string> s = sent();
  ASSERT_EQ(s.size(), 3u);
  const std::string head = "day_all_start day_number=1 deviceUniqueIdentifier=\"device-7\" timeStamp=";
  const std::string tail = " network=\"ReachableViaCarrierDataNetwork\"";
  ASSERT_GT(s[0].size(), head.size() + tail.size()) << s[0];
  EXPECT_EQ(s[0].substr(0, head.size()), head);
  EXPECT_EQ(s[0].substr(s[0].size() - tail.size()), tail);
  const std::string digits = s[0].substr(head.size(), s[0].size() - head.size() - tail.size());
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << digits;
  EXPECT_EQ(s[1], "currency_use value=300 placement=\"DryerShop\"");
  EXPECT_EQ(s[2], "currency_earn value=40 placement=\"x3_coin\"");
  // 100-nanosecond ticks since 1970: this century.
  const long long ticks = std::stoll(s[0].substr(s[0].find("timeStamp=") + 10));
  EXPECT_GT(ticks, 16'000'000'000'000'000LL);
  EXPECT_LT(ticks, 41'000'000'000'000'000LL);
}

TEST_F(Events, StepEventsGoOutOnTheFirstFiveDaysWithTheirTimeBucket) {
  struct Case {
    int day;
    float seconds;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {1, 0.0f, {"day_1_stage_SinglePhone_modeColor Spray step=\"step_2/4/blurr/1\"", "day_1_stage_SinglePhone mode=\"Color Spray\""}},
      {5, 12.5f, {"day_5_stage_SinglePhone_modeColor Spray step=\"step_2/4/blurr/3\"", "day_5_stage_SinglePhone mode=\"Color Spray\""}},
      {3, 4.9f, {"day_3_stage_SinglePhone_modeColor Spray step=\"step_2/4/blurr/1\"", "day_3_stage_SinglePhone mode=\"Color Spray\""}},
      {6, 5.0f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    log.clear();
    FirebaseLogHandle::LogAllDay(c.day, "SinglePhone", "SprayPaint", "Color Spray", 2, 4, "blurr", c.seconds);
    std::vector<std::string> own;
    for (const std::string& e : sent()) own.push_back(Events::own(e));
    EXPECT_EQ(own, c.events);
  }
  EXPECT_EQ(FirebaseLogHandle::TimeBucket(9.9f), 2);
  EXPECT_EQ(FirebaseLogHandle::TimeBucket(10.0f), 3);
}

TEST_F(Events, RevenueWritesItsDebugLineEvenBeforeTheServiceIsReady) {
  eng::installEngine(w);
  FirebaseHandle& firebase = w.createObject("FirebaseHandle").addComponent<FirebaseHandle>();
  firebase.logDebug = true;
  FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialing;
  FirebaseLogHandle::AdsRevenue("inter_splash", "USD", 0.25);
  EXPECT_TRUE(sent().empty());
  bool said = false;
  for (const eng::LogLine& l : log.lines()) said = said || l.text == "[FirebaseLogHandle] inter_splash_admob_revenue: 0.25";
  EXPECT_TRUE(said);
}

TEST(FirebaseStart, AnalyticsIsReadyTheFrameAfterItStartsAndTheStepEndsAfterOneAndAHalfSeconds) {
  FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialing;
  eng::World w;
  eng::installEngine(w);
  FirebaseHandle& firebase = w.createObject("FirebaseHandle").addComponent<FirebaseHandle>();
  eng::LogCapture log;
  const eng::RoutineHandle init = firebase.startRoutine(firebase._DoInit());
  EXPECT_EQ(FirebaseLogHandle::AnalyticStatus, FirebaseStatus::Initialing);
  w.step(1 / 60.f);
  EXPECT_EQ(FirebaseLogHandle::AnalyticStatus, FirebaseStatus::Initialized);
  EXPECT_FALSE(log.contains("[Firebase]")) << "its lines are for logDebug";
  eng::advance(w, 1.4);
  EXPECT_TRUE(w.routines().isRunning(init));
  eng::advance(w, 0.2);
  EXPECT_FALSE(w.routines().isRunning(init));
  // No server to fetch from: every switch keeps its in-app default.
  const FirebaseRemoteData& r = firebase.RemoteData();
  EXPECT_TRUE(r.UseInter && r.UseReward && r.UseOpenAds && r.UseSmallBanner && r.UseMrecBanner && r.UseNative);
  EXPECT_EQ(r.nativeFullShowTimer, 1);
  EXPECT_FALSE(firebase.firebaseRemoteLoaded);
  FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialing;
}

}  // namespace
}  // namespace cc
