/*
 * Steps a world in fixed frames around a sandbox ad network and checks what it answers, in which
 * frame and on which thread. A request returns at once; when its latency has passed, a frame runs
 * the callback on an SDK thread and waits for it, so results can be read after the step. Latencies
 * in seconds turn into frames of 1/64 s, for example 0.25 s into 16. Settings are JSON, where a
 * unit's entry beats its format's, and counters per unit confirm what was asked and answered.
 */
#include <algorithm>
#include <atomic>
#include <set>

#include "platform/core/log.h"
#include "platform/core/runner.h"
#include "sandbox_fixture.h"

namespace eng {
namespace {

using test::Heard;
using test::kStep;
using json = nlohmann::json;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
struct SandboxNetwork : test::SandboxWorld {};

TEST_F(SandboxNetwork, InstallPutsItInTheResourcesUnderBothNamesAndASecondInstallReplacesIt) {
  SandboxAdNetwork& first = install();
  EXPECT_EQ(AdNetwork::Of(w).get(), static_cast<AdNetwork*>(&first));
  EXPECT_EQ(SandboxAdNetwork::Of(w).get(), &first);

  first.loadFullScreen(AdFormat::Rewarded, "old", [&](auto, auto) { heard.add("old answered"); });
  auto second = SandboxAdNetwork::Install(w, SandboxAdConfig{}, 3);
  EXPECT_EQ(AdNetwork::Of(w).get(), static_cast<AdNetwork*>(second.get()));
  EXPECT_EQ(SandboxAdNetwork::Of(w), second);
  seconds(3);
  EXPECT_EQ(heard.size(), 0u) << "the replaced sandbox answers nothing more";
}

TEST_F(SandboxNetwork, InitializeAnswersAfterTheStartLatencyOnAnSdkThread) {
  install({{"initSeconds", 0.25}});
  // Requests made before the start are both kept and answered together in frame 16 (0.25 s), in
  // call order.
  net->initialize([&] { heard.add("up"); });
  net->initialize([&] { heard.add("up again"); });
  EXPECT_EQ(heard.size(), 0u) << "never inside the call";
  frames(15);
  EXPECT_FALSE(net->isInitialized());
  EXPECT_EQ(heard.size(), 0u);
  frames(1);
  EXPECT_TRUE(net->isInitialized());
  EXPECT_EQ(heard.lines(), (std::vector<std::string>{"up", "up again"}));
  EXPECT_TRUE(offMainOnly());

  // The network is up already, but the answer still takes a frame, so a caller meets the same
  // order of events as before the start.
  net->initialize([&] { heard.add("late"); });
  EXPECT_EQ(heard.size(), 2u);
  frames(1);
  EXPECT_EQ(heard.lines().back(), "late") << "once up, the next frame answers";
}

TEST_F(SandboxNetwork, ALoadIsAnsweredAfterItsLatencyOnAnSdkThreadNeverInsideTheCall) {
  install({{"interstitial", {{"fill", 1}, {"loadSeconds", 0.5}}}});
  frames(3);
  std::shared_ptr<FullScreenAd> got;
  std::optional<AdError> error;
  std::thread::id thread;
  uint64_t frame = 0;
  net->loadFullScreen(AdFormat::Interstitial, "inter-1",
                      [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> e) {
                        // These plain variables are written on an SDK thread and read on the main
                        // one without a lock. That works because the step does not return until
                        // the callback is done.
                        got = std::move(ad);
                        error = std::move(e);
                        thread = std::this_thread::get_id();
                        frame = w.time().frame();
                        heard.add("answer");
                      });
  EXPECT_EQ(heard.size(), 0u);
  const uint64_t asked = w.time().frame();
  frames(31);
  EXPECT_EQ(heard.size(), 0u) << "0.5 s is 32 frames of 1/64 s";
  frames(1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(frame, asked + 32);
  EXPECT_NE(thread, mainThread);
  ASSERT_TRUE(got);
  EXPECT_FALSE(error);
  EXPECT_EQ(got->format(), AdFormat::Interstitial);
  EXPECT_EQ(got->unitId(), "inter-1");
  EXPECT_TRUE(got->canShow());
  const SandboxAdCounts c = net->counts(AdFormat::Interstitial, "inter-1");
  EXPECT_EQ(c.loadsAsked, 1);
  EXPECT_EQ(c.loadsFilled, 1);
  EXPECT_EQ(c.loadsFailed, 0);
}

TEST_F(SandboxNetwork, AZeroLatencyAnswerStillWaitsForTheNextFrame) {
  install({{"rewarded", {{"loadSeconds", 0}}}});
  net->loadFullScreen(AdFormat::Rewarded, "r", [&](auto, auto) { heard.add("answer"); });
  EXPECT_EQ(heard.size(), 0u);
  frames(1);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_TRUE(offMainOnly());
}

// Fill outcomes of 96 loads over three formats, in a world of its own.
std::vector<int> fillOutcomes(uint64_t seed) {
  World w;
  installEngine(w);
  SandboxAdConfig config;
  config.Merge(json{{"interstitial", {{"fill", 0.5}}}, {"rewarded", {{"fill", 0.5}}}, {"native", {{"fill", 0.5}}}});
  auto net = SandboxAdNetwork::Install(w, config, seed);
  // -1 marks a load without an answer, which the caller checks for. The callbacks write to
  // different elements, and the ints of a vector are separate memory, so they need no lock.
  std::vector<int> out(96, -1);
  for (int i = 0; i < 96; ++i) {
    auto set = [&out, i](bool filled) { out[static_cast<size_t>(i)] = filled ? 1 : 0; };
    if (i % 3 == 2)
      net->loadNative("n", [set](std::shared_ptr<NativeAd> ad, std::optional<AdError>) { set(ad != nullptr); });
    else
      net->loadFullScreen(i % 3 ? AdFormat::Rewarded : AdFormat::Interstitial, "u",
                          [set](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) { set(ad != nullptr); });
  }
  // Has to outlast the slowest latency: the callbacks hold a reference to the local result, and
  // the seed comparison needs the whole list.
  advance(w, 3.0);
  return out;
}

TEST(SandboxSeed, TheSameSeedGivesTheSameFillOutcomesAndAnotherSeedOthers) {
  const std::vector<int> a = fillOutcomes(11), b = fillOutcomes(11), c = fillOutcomes(12);
  for (int v : a) ASSERT_NE(v, -1) << "every load answered";
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  const long fills = std::count(a.begin(), a.end(), 1);
  // 96 draws at 0.5 give 48 on average with a standard deviation of about 4.9, so both bounds lie
  // more than five deviations out.
  EXPECT_GT(fills, 20);
  EXPECT_LT(fills, 76) << "a fill of 0.5 fills about half";
}

TEST_F(SandboxNetwork, UnitOverridesBeatTheFormatSoAWaterfallsFirstIdFailsAndTheSecondFills) {
  // The high unit sets just its fill and takes the 1 s latency from its format; the low unit
  // overrides both. So the low answers are due at frame 16 and the high ones at frame 64, which is
  // 16 + 48.
  install({{"rewarded", {{"fill", 0.5}, {"loadSeconds", 1}}},
           {"units", {{"rw-high", {{"fill", 0}}}, {"rw-low", {{"fill", 1}, {"loadSeconds", 0.25}}}}}});
  // Twenty rounds rule out luck: if the format's fill of 0.5 were used by mistake, 20 equal
  // outcomes in a row would come about once in a million runs.
  for (int i = 0; i < 20; ++i) {
    net->loadFullScreen(AdFormat::Rewarded, "rw-high", [&](auto ad, auto e) {
      heard.add(std::string("high ") + (ad ? "filled" : "failed " + std::to_string(e->code)));
    });
    net->loadFullScreen(AdFormat::Rewarded, "rw-low",
                        [&](auto ad, auto) { heard.add(ad ? "low filled" : "low failed"); });
  }
  frames(16);
  EXPECT_EQ(heard.lines(), std::vector<std::string>(20, "low filled")) << "the low unit's own latency: 0.25 s";
  frames(48);
  const auto lines = heard.lines();
  ASSERT_EQ(lines.size(), 40u);
  for (size_t i = 20; i < 40; ++i) EXPECT_EQ(lines[i], "high failed 3");
  EXPECT_EQ(net->counts(AdFormat::Rewarded, "rw-high").loadsFailed, 20);
  EXPECT_EQ(net->counts(AdFormat::Rewarded, "rw-low").loadsFilled, 20);
  EXPECT_EQ(net->counts(AdFormat::Rewarded).loadsAsked, 40);
}

TEST_F(SandboxNetwork, NoAdsFailsEveryLoadOfEveryFormatAsNoFillAfterItsLatency) {
  install({{"noAds", true}, {"interstitial", {{"loadSeconds", 0.5}}}});
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen})
    net->loadFullScreen(f, "u", [&, f](auto ad, auto e) {
      heard.add(std::string(adFormatName(f)) + (ad ? " ad" : " error " + std::to_string(e->code)));
    });
  net->loadNative("n",
                  [&](auto ad, auto e) { heard.add(ad ? "native ad" : "native error " + std::to_string(e->code)); });
  auto banner = net->createBanner(AdFormat::Banner, "b", AdSize::Banner(), AdPosition::Bottom);
  BannerEvents be;
  be.loaded = [&] { heard.add("banner loaded"); };
  be.failedToLoad = [&](const AdError& e) { heard.add("banner error " + std::to_string(e.code)); };
  banner->setEvents(be);
  banner->load();
  frames(31);
  EXPECT_EQ(heard.size(), 0u) << "the quickest latency here is 0.5 s";
  seconds(2);
  const auto lines = heard.lines();
  // The answers are compared as a bag, because their order depends on the latency of each format.
  // A missing or doubled answer still shows.
  const std::multiset<std::string> got(lines.begin(), lines.end());
  const std::multiset<std::string> want{"interstitial error 3", "rewarded error 3", "app-open error 3",
                                        "native error 3", "banner error 3"};
  EXPECT_EQ(got, want);
}

TEST_F(SandboxNetwork, OrderedDeliveryRunsOneCallbackAtATimeInDueOrderTiesInRequestOrder) {
  // Sorted by due time, fast (0.05 s) takes requests 2, 5 and 6, mid (0.1 s) takes 1 and 3, and
  // slow (0.2 s) takes 0 and 4. Four threads for seven callbacks leave room for an overlap if
  // deliveries were not serialized.
  install({{"threads", 4},
           {"units",
            {{"slow", {{"loadSeconds", 0.2}}}, {"mid", {{"loadSeconds", 0.1}}}, {"fast", {{"loadSeconds", 0.05}}}}},
           {"rewarded", {{"fill", 1}}}});
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  const char* order[] = {"slow", "mid", "fast", "mid", "slow", "fast", "fast"};
  for (int i = 0; i < 7; ++i)
    net->loadFullScreen(AdFormat::Rewarded, order[i], [&, i](auto, auto) {
      // A count other than 0 on entry means that another callback is still running. The yield
      // below gives such a thread a chance to enter before the count drops.
      if (inside.fetch_add(1) != 0) overlapped = true;
      heard.add(std::string(order[i]) + " " + std::to_string(i));
      std::this_thread::yield();
      inside.fetch_sub(1);
    });
  w.step(0.25f);  // every answer is due in this one frame
  EXPECT_EQ(heard.lines(),
            (std::vector<std::string>{"fast 2", "fast 5", "fast 6", "mid 1", "mid 3", "slow 0", "slow 4"}));
  EXPECT_FALSE(overlapped);
  const auto threads = heard.threads();
  EXPECT_EQ(std::set<std::thread::id>(threads.begin(), threads.end()).size(), 4u) << "handed round the SDK threads";
  EXPECT_TRUE(offMainOnly());
}

TEST_F(SandboxNetwork, WhatACallbackDidIsVisibleInTheSameFrame) {
  install({{"interstitial", {{"loadSeconds", 0.25}, {"fill", 1}}}});
  int seenInFrame = 0;
  uint64_t frameOfSight = 0;
  // Polls from the world's own frame and keeps the first frame in which it sees an answer. The
  // pointers are followed without a check, so they must be set before the next step.
  struct Watcher : Component {
    std::atomic<int>* answers = nullptr;
    int* seen = nullptr;
    uint64_t* frameOfSight = nullptr;
    void onFrame() override {
      if (*seen == 0 && answers->load() > 0) {
        *seen = answers->load();
        *frameOfSight = world().time().frame();
      }
    }
  };
  std::atomic<int> answers{0};
  auto& watcher = w.createObject("watcher").addComponent<Watcher>();
  watcher.answers = &answers;
  watcher.seen = &seenInFrame;
  watcher.frameOfSight = &frameOfSight;
  uint64_t answeredFrame = 0;
  net->loadFullScreen(AdFormat::Interstitial, "i", [&](auto, auto) {
    answeredFrame = w.time().frame();
    ++answers;
  });
  seconds(0.5);
  EXPECT_EQ(seenInFrame, 1);
  EXPECT_EQ(frameOfSight, answeredFrame) << "the frame waits for its deliveries";
}

TEST_F(SandboxNetwork, ACallOnTheNetworkFromInsideACallbackIsRefusedAndLogged) {
  install({{"interstitial", {{"loadSeconds", 0.25}}}});
  LogCapture log;
  net->loadFullScreen(AdFormat::Interstitial, "first", [&](auto, auto) {
    // Refused at the call: the request is not counted and its callback does not run, while the
    // outer callback carries on to its own line. The two seconds below leave room for an inner
    // answer at 0.25 s, had there been one.
    net->loadFullScreen(AdFormat::Interstitial, "inside", [&](auto, auto) { heard.add("inner answered"); });
    heard.add("outer answered");
  });
  seconds(2);
  EXPECT_EQ(heard.lines(), std::vector<std::string>{"outer answered"});
  EXPECT_TRUE(log.contains(LogLevel::Error, "loadFullScreen was called on an SDK thread"));
  EXPECT_EQ(net->counts(AdFormat::Interstitial, "inside").loadsAsked, 0);
}

TEST_F(SandboxNetwork, NativeAdsCarryMadeUpTextsAndPayToTheHandlerSetInTheLoadCallback) {
  install({{"native", {{"loadSeconds", 0.25}, {"paidMicros", 12345}, {"currency", "EUR"}}}});
  std::shared_ptr<NativeAd> native;
  net->loadNative("nat-1", [&](std::shared_ptr<NativeAd> ad, std::optional<AdError> e) {
    ASSERT_FALSE(e);
    // The handler is set before the ad is moved out, because `ad` is empty afterwards. This is
    // early enough, since the paid event comes one frame after the load answer: frame 17, with the
    // load at frame 16.
    ad->setPaidHandler(
        [&](const AdValue& v) { heard.add("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode); });
    native = std::move(ad);
    heard.add("loaded");
  });
  frames(16);
  ASSERT_TRUE(native);
  EXPECT_EQ(heard.lines(), std::vector<std::string>{"loaded"}) << "the paid event waits for the next frame";
  frames(1);
  EXPECT_EQ(heard.lines(), (std::vector<std::string>{"loaded", "paid 12345 EUR"}));
  EXPECT_TRUE(offMainOnly());
  EXPECT_EQ(native->unitId(), "nat-1");
  EXPECT_EQ(native->content().headline.rfind("Test ad: ", 0), 0u) << native->content().headline;
  EXPECT_FALSE(native->content().body.empty());
  EXPECT_FALSE(native->content().callToAction.empty());
  ASSERT_TRUE(native->content().icon);
  EXPECT_EQ(native->content().icon->rgba.size(), size_t(128 * 128 * 4));
  native->recordClick();
  const SandboxAdCounts c = net->counts(AdFormat::Native, "nat-1");
  EXPECT_EQ(c.clicks, 1);
  EXPECT_EQ(c.paidEvents, 1);
  EXPECT_EQ(c.paidMicros, 12345);
}

TEST_F(SandboxNetwork, ADestroyedNativeAdIsNotPaid) {
  install({{"native", {{"loadSeconds", 0.25}}}});
  std::shared_ptr<NativeAd> ad;
  net->loadNative("n", [&](std::shared_ptr<NativeAd> got, std::optional<AdError>) {
    got->setPaidHandler([&](const AdValue&) { heard.add("paid"); });
    heard.add("loaded");
    ad = std::move(got);
  });
  frames(16);
  ASSERT_TRUE(ad);
  // Falls between the load answer at frame 16 and the paid event due at frame 17, so it shows that
  // destroying the ad drops a payment that was about to come.
  ad->destroy();
  frames(3);
  EXPECT_EQ(heard.lines(), std::vector<std::string>{"loaded"});
}

TEST_F(SandboxNetwork, AppPauseAndResumeReachTheListenersAsBackgroundAndForeground) {
  install();
  // The token has to be kept even though nothing reads it: the listener is heard while its token
  // lives, as dropping the other one shows.
  auto token =
      net->onAppStateChanged([&](AppState s) { heard.add(s == AppState::Background ? "background" : "foreground"); });
  auto other = net->onAppStateChanged([&](AppState) { heard.add("other"); });
  w.appPause(true);
  EXPECT_EQ(heard.size(), 0u);
  frames(1);
  EXPECT_EQ(heard.lines(), (std::vector<std::string>{"background", "other"}));
  other.reset();
  w.appPause(false);
  frames(1);
  EXPECT_EQ(heard.lines(), (std::vector<std::string>{"background", "other", "foreground"}))
      << "a dropped token stops its listener";
  EXPECT_TRUE(offMainOnly());
}

TEST_F(SandboxNetwork, DeviceMetricsDeriveFromTheScreenUnlessSet) {
  w.device().screenWidth = 1080;
  w.device().screenHeight = 1920;
  w.device().safeArea = {0, 60, 1080, 1800};
  install();
  // The 1080 pixels of width over a scale of 3 give a safe width of 360. Below, the safe area
  // shrinks to 1020 pixels and 1020 / 3 = 340 follows without a new install, so the metrics are
  // worked out at the call.
  EXPECT_FLOAT_EQ(net->deviceScale(), 3);
  EXPECT_FLOAT_EQ(net->deviceSafeWidth(), 360);
  w.device().safeArea = {30, 60, 1020, 1800};
  EXPECT_FLOAT_EQ(net->deviceSafeWidth(), 340);
  EXPECT_EQ(net->adaptiveSize().width, 340);
  EXPECT_EQ(net->adaptiveSize().height, 50);
  EXPECT_TRUE(net->adaptiveSize().adaptive);

  // At a scale of 2.5 the safe area would give 1020 / 2.5 = 408, so reading 400 shows that the set
  // width is taken as it is.
  install({{"scale", 2.5}, {"safeWidth", 400}});
  EXPECT_FLOAT_EQ(net->deviceScale(), 2.5);
  EXPECT_FLOAT_EQ(net->deviceSafeWidth(), 400);
}

}  // namespace
}  // namespace eng
