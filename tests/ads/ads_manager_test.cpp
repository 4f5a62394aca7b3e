// The ads facade over its scriptable network: answers come on the main thread in a later frame,
// never inside the call, and each request is answered as its kind promises.
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "ads/ads_manager.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"

namespace cc {
namespace {

struct Facade : ::testing::Test {
  eng::World w;
  eng::Engine engine = eng::installEngine(w);
  AdsManager& ads = w.createObject("AdsManager").addComponent<AdsManager>();
  void frame() { w.step(1 / 60.f); }
};

TEST_F(Facade, InterstitialsAnswerOnceInALaterFrame) {
  struct Case {
    InterAnswer answer;
    bool result;
  };
  for (const Case& c : {Case{InterAnswer::Show, true}, Case{InterAnswer::Refuse, false}}) {
    SCOPED_TRACE(c.result);
    ads.network.interScript = {c.answer};
    std::vector<bool> got;
    ads.ShowInterstitial([&](bool shown) { got.push_back(shown); }, AdPlacements::PassAction);
    EXPECT_TRUE(got.empty()) << "never inside the call";
    frame();
    EXPECT_EQ(got, std::vector<bool>{c.result});
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(got.size(), 1u) << "exactly once";
  }
  EXPECT_EQ(ads.network.interPlacements, (std::vector<std::string>{"PassAction", "PassAction"}));
}

TEST_F(Facade, RewardedAdsPayRefuseOrSayNothingWhenClosedEarly) {
  struct Case {
    RewardAnswer answer;
    std::vector<bool> heard;
  };
  const Case cases[] = {
      {RewardAnswer::Pay, {true}}, {RewardAnswer::Refuse, {false}}, {RewardAnswer::CloseEarly, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    ads.network.rewardScript = {c.answer};
    std::vector<bool> heard;
    int closed = 0;
    const auto heardClose = ads._OnRewardShowComplete.Add([&] { ++closed; });
    ads.ShowRewardBasedVideo([&](bool reward) { heard.push_back(reward); }, AdPlacements::OnChangeColor);
    EXPECT_TRUE(heard.empty());
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(closed, c.answer == RewardAnswer::Refuse ? 0 : 1) << "an ad that showed closed once";
  }
}

TEST_F(Facade, AfterAnAbandonedRewardTheNextRequestWorksAndARewardReachesItsCallerOnce) {
  ads.network.rewardScript = {RewardAnswer::CloseEarly, RewardAnswer::Pay};
  std::vector<std::string> heard;
  ads.ShowRewardBasedVideo([&](bool) { heard.push_back("first"); }, AdPlacements::OnX2Coin);
  frame();
  ads.ShowRewardBasedVideo([&](bool r) { heard.push_back(r ? "second paid" : "second refused"); }, AdPlacements::OnX2Coin);
  frame();
  ads.ExecuteRewardVideoCallback(true);  // reported twice by the network
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(heard, std::vector<std::string>{"second paid"});
}

TEST_F(Facade, AnswersWaitTheFramesTheNetworkTakes) {
  ads.network.answerFrames = 3;
  const uint64_t asked = w.time().frame();
  std::optional<uint64_t> answeredAfter;
  ads.ShowInterstitial([&](bool) { answeredAfter = w.time().frame() - asked; }, AdPlacements::PassAction);
  for (int i = 0; i < 10 && !answeredAfter; ++i) frame();
  EXPECT_EQ(answeredAfter, 3u);
}

TEST_F(Facade, InititalizeCountsBothBootHalvesAFrameLaterAndOnlyThenIsAnythingReady) {
  ads.network.interSplashReady = ads.network.openAdSplashReady = ads.network.openAdsReady = true;
  EXPECT_FALSE(ads.IsInterSplashReady()) << "nothing is ready before the network is up";
  eng::LogCapture log;
  ads.Inititalize();
  EXPECT_TRUE(log.contains("[AdsManager]: Module AdMob trying to initialize!"));
  EXPECT_EQ(ads.stepLoadSplash, 0);
  EXPECT_FALSE(ads.IsInitialized());
  frame();
  EXPECT_EQ(ads.stepLoadSplash, 2);
  EXPECT_TRUE(ads.IsInitialized());
  EXPECT_TRUE(ads.IsInterSplashReady());
  EXPECT_TRUE(ads.IsOpenAdSplashReady());
  EXPECT_TRUE(ads.IsOpenAdsReady());
  ads.network.openAdsReady = false;
  EXPECT_FALSE(ads.IsOpenAdsReady());
}

TEST_F(Facade, LateConsentStartsTheNetworkWithoutTheBootAds) {
  ads.ForceInitAgain();
  frame();
  EXPECT_TRUE(ads.IsInitialized());
  EXPECT_EQ(ads.stepLoadSplash, 0);

  // With the master switch off nothing starts.
  eng::World other;
  eng::installEngine(other);
  AdsManager& off = other.createObject("AdsManager").addComponent<AdsManager>();
  off.isForcedAdEnabled = false;
  off.ForceInitAgain();
  other.step(1 / 60.f);
  EXPECT_FALSE(off.IsInitialized());
}

TEST_F(Facade, EventsQueuedFromAnotherThreadRunInTheNextUpdateInOrder) {
  std::vector<int> ran;
  std::thread t([&] {
    ads.CallEventInMainThread([&] { ran.push_back(1); });
    ads.CallEventInMainThread([&] {
      ran.push_back(2);
      ads.CallEventInMainThread([&] { ran.push_back(3); });  // queued while running: same update
    });
  });
  t.join();
  EXPECT_TRUE(ran.empty());
  frame();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ads.mainThreadEventsCount(), 0u);
}

}  // namespace
}  // namespace cc
