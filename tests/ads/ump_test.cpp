// Consent as the boot waits on it, over the desktop consent service with its settings.
#include <gtest/gtest.h>

#include "ads/ump.h"
#include "platform/core/log.h"
#include "platform/core/runner.h"
#include "platform/engine/engine.h"

namespace cc {
namespace {

struct Consent : ::testing::Test {
  eng::World w;
  eng::Engine engine = eng::installEngine(w);
  std::shared_ptr<ConsentService> service;
  UMP* ump = nullptr;
  eng::RoutineHandle running;

  void use(ConsentService::Settings s) {
    service = ConsentService::Install(w, s);
    ump = &w.createObject("UMP").addComponent<UMP>();
  }
  // Runs the gathering as the boot does; the frames it took.
  int gather(eng::Routine followUp = {}) {
    running = w.routines().start(UMP::DOGatherConsent(std::move(followUp)), nullptr);
    int frames = 0;
    while (w.routines().isRunning(running) && frames < 600) {
      w.step(1 / 60.f);
      ++frames;
    }
    return frames;
  }
};

eng::Routine Count(int* n) {
  ++*n;
  co_return;
}

TEST_F(Consent, WhereConsentIsNotRequiredTheStepEndsWithTheFirstAnswer) {
  use({});
  eng::LogCapture log;
  EXPECT_EQ(gather(), 1);
  EXPECT_TRUE(UMP::CanRequestAds());
  EXPECT_EQ(service->formsShown(), 0);
  EXPECT_TRUE(log.contains("UMP UNKNOWN --> UPDATE"));
  EXPECT_TRUE(log.contains("UMP Update NOTREQUIRED -- Consent has already been gathered or not required"));
  EXPECT_FALSE(ump->isChecking);
}

TEST_F(Consent, WhereConsentIsRequiredTheFormShowsAndItsAnswerDecides) {
  for (bool agrees : {true, false}) {
    SCOPED_TRACE(agrees);
    eng::World other;  // a fresh install each time
    eng::installEngine(other);
    auto s = ConsentService::Install(other, {true, agrees, std::nullopt});
    other.createObject("UMP").addComponent<UMP>();
    eng::LogCapture log;
    auto h = other.routines().start(UMP::DOGatherConsent(), nullptr);
    int frames = 0;
    for (; other.routines().isRunning(h) && frames < 60; ++frames) other.step(1 / 60.f);
    EXPECT_EQ(frames, 2) << "the update, then the form's dismissal";
    EXPECT_EQ(s->formsShown(), 1);
    EXPECT_TRUE(log.contains("UMP REQUIRED --> LOAD AND SHOW ConsentForm If Required"));
    EXPECT_EQ(UMP::CanRequestAds(), agrees);
  }
}

TEST_F(Consent, TheFollowUpRunsOnceAndAResetAsksAfresh) {
  use({true, true, std::nullopt});
  gather();
  ASSERT_TRUE(UMP::CanRequestAds());
  int ran = 0;
  gather(Count(&ran));
  w.step(1 / 60.f);
  w.step(1 / 60.f);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(service->formsShown(), 2) << "with a follow-up the stored answer is reset first";
}

TEST_F(Consent, ASecondGatheringWhileOneRunsEndsAtOnceWithoutItsFollowUp) {
  use({true, true, std::nullopt});
  eng::LogCapture log;
  auto first = w.routines().start(UMP::DOGatherConsent(), nullptr);
  int ran = 0;
  auto second = w.routines().start(UMP::DOGatherConsent(Count(&ran)), nullptr);
  EXPECT_FALSE(w.routines().isRunning(second));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "UMP UNKNOWN CHECKING"));
  eng::advance(w, 0.5);
  EXPECT_FALSE(w.routines().isRunning(first));
  EXPECT_EQ(ran, 0);
}

TEST_F(Consent, AnUpdateErrorEndsTheStepAndLeavesAdsOff) {
  use({false, true, std::string("no network")});
  eng::LogCapture log;
  gather();
  EXPECT_TRUE(ump->HasUnknownError);
  EXPECT_FALSE(UMP::CanRequestAds());
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "UMP UNKNOWN --> no network"));
}

TEST_F(Consent, ADebugGeographySendsTheTestDevices) {
  use({});
  ump->debugGeography = DebugGeography::EEA;
  ump->testDeviceIds = {"hash-1"};
  gather();
  EXPECT_TRUE(service->lastParameters().hasDebugSettings);
  EXPECT_EQ(service->lastParameters().debugGeography, DebugGeography::EEA);
  EXPECT_EQ(service->lastParameters().testDeviceHashedIds, std::vector<std::string>{"hash-1"});
}

TEST(ConsentMissing, WithoutTheComponentTheStepFailsAtOnce) {
  eng::World w;
  eng::installEngine(w);
  eng::LogCapture log;
  auto h = w.routines().start(UMP::DOGatherConsent(), nullptr);
  EXPECT_FALSE(w.routines().isRunning(h));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "AdmobConsentController NULL"));
}

}  // namespace
}  // namespace cc
