// Consent as the boot waits on it, over the desktop consent service: whether consent is required
// is a setting, and the player's answer comes through a form the test draws and answers.
#include <gtest/gtest.h>

#include "ads/ump.h"
#include "platform/core/log.h"
#include "platform/core/runner.h"
#include "platform/engine/engine.h"
#include "platform/sandbox/sandbox_consent.h"
#include "support/temp_folder.h"

namespace cc {
namespace {

// Runs the consent step, UMP::DOGatherConsent, inside simulated worlds and checks the ads
// permission, stored answer, forms and log lines it leaves. The fixture's use installs a consent
// service and a form drawer and creates the UMP component, so it has to come before gather. The
// drawer only saves the callback it is given, and gather hands the player's answer to that
// callback while stepping frames until the routine ends. Tests that compare several cases from a
// clean start build their own world and folder inside the loop.
struct Consent : ::testing::Test {
  test::TempFolder dir;
  eng::World w;
  eng::Engine engine = eng::installEngine(w);
  std::shared_ptr<eng::SandboxConsent> service;
  UMP* ump = nullptr;
  eng::RoutineHandle running;
  // The form as a player meets it: it stays up until answered.
  std::function<void(bool)> formAnswer;
  int formsDrawn = 0;

  // Each call adds another UMP object to the world, so a test that only needs other settings
  // reinstalls the service alone. The drawer's callback captures the fixture, whose members it
  // writes.
  void use(eng::SandboxConsentSettings s) {
    service = eng::SandboxConsent::Install(w, s, dir.path);
    auto drawer = std::make_shared<eng::ConsentFormDrawer>();
    drawer->show = [this](std::function<void(bool)> answered) {
      ++formsDrawn;
      formAnswer = std::move(answered);
    };
    w.resources().add<eng::ConsentFormDrawer>(eng::kConsentFormPath, drawer);
    ump = &w.createObject("UMP").addComponent<UMP>();
  }
  static eng::SandboxConsentSettings Required(bool required = true) {
    eng::SandboxConsentSettings s;
    s.required = required;
    return s;
  }
  // Runs the gathering as the boot does, answering the form with `agree` once it shows; the
  // seconds it took.
  double gather(std::optional<bool> agree, eng::Routine followUp = {}) {
    // start runs the routine up to its first wait before it returns, so a gathering that fails at
    // once is already over when the loop begins.
    running = w.routines().start(UMP::DOGatherConsent(std::move(followUp)), nullptr);
    const double start = w.time().unscaledSinceStart();
    // 1200 frames of 1/60 s are 20 simulated seconds. The cap turns a step that never ends, such
    // as a form left unanswered when agree is empty, into a failed check instead of a hung run.
    for (int frames = 0; w.routines().isRunning(running) && frames < 1200; ++frames) {
      // exchange clears formAnswer before the callback is invoked, so one form gets one answer,
      // and a new form opened from inside the callback would not be wiped afterwards.
      if (formAnswer && agree) std::exchange(formAnswer, nullptr)(*agree);
      w.step(1 / 60.f);
    }
    return w.time().unscaledSinceStart() - start;
  }
};

// The increment happens only when the routine is run, not when Count is called, so a follow-up
// that is dropped leaves *n at 0. The counter has to outlive the routine.
eng::Routine Count(int* n) {
  ++*n;
  co_return;
}

TEST_F(Consent, WhereConsentIsNotRequiredTheStepEndsWithTheUpdatesAnswer) {
  use(Required(false));
  eng::LogCapture log;
  const double took = gather(std::nullopt);
  // The tolerance of 0.05 s is three frames, which absorbs the rounding to whole frames.
  EXPECT_NEAR(took, 0.3, 0.05) << "the service's latency";
  EXPECT_TRUE(UMP::CanRequestAds());
  EXPECT_EQ(formsDrawn, 0);
  EXPECT_TRUE(log.contains("UMP UNKNOWN --> UPDATE"));
  EXPECT_TRUE(log.contains("UMP Update NOTREQUIRED -- Consent has already been gathered or not required"));
  EXPECT_FALSE(ump->isChecking);
  EXPECT_FALSE(std::filesystem::exists(service->answerPath())) << "nothing was asked, nothing is stored";
}

TEST_F(Consent, WhereConsentIsRequiredTheStepWaitsForTheFormsAnswer) {
  for (bool agrees : {true, false}) {
    SCOPED_TRACE(agrees);
    // A folder per round keeps the consent stored in the first round from answering the second.
    test::TempFolder data;
    eng::World other;  // a fresh install each time
    eng::installEngine(other);
    auto s = eng::SandboxConsent::Install(other, Required(), data.path);
    std::function<void(bool)> answer;
    auto drawer = std::make_shared<eng::ConsentFormDrawer>();
    drawer->show = [&answer](std::function<void(bool)> a) { answer = std::move(a); };
    other.resources().add<eng::ConsentFormDrawer>(eng::kConsentFormPath, drawer);
    other.createObject("UMP").addComponent<UMP>();
    eng::LogCapture log;
    auto h = other.routines().start(UMP::DOGatherConsent(), nullptr);
    // Five seconds are far beyond the service's latency of about 0.3 s, so a routine still running
    // here is held by the form and not by the update.
    eng::advance(other, 5);
    EXPECT_TRUE(other.routines().isRunning(h)) << "the player has not answered yet";
    ASSERT_TRUE(answer);
    EXPECT_TRUE(s->formShowing());
    answer(agrees);
    // The routine notices the answer on a later frame, so it gets up to ten more.
    for (int frames = 0; other.routines().isRunning(h) && frames < 10; ++frames) other.step(1 / 60.f);
    EXPECT_FALSE(other.routines().isRunning(h));
    EXPECT_EQ(s->formsShown(), 1);
    EXPECT_TRUE(log.contains("UMP REQUIRED --> LOAD AND SHOW ConsentForm If Required"));
    EXPECT_TRUE(log.contains("LOAD AND SHOW SUCCESS"));
    // A refusal ends the step as successfully as a consent does; the two differ only in whether
    // ads may be requested.
    EXPECT_EQ(UMP::CanRequestAds(), agrees);
  }
}

TEST_F(Consent, TheAnswerIsKeptInTheDataFolderUntilItIsReset) {
  use(Required());
  gather(true);
  ASSERT_TRUE(UMP::CanRequestAds());
  // The next launch: a new service over the same folder does not ask again.
  {
    // This world has no form drawer and nothing here answers a form, so the status can only come
    // from the stored file.
    eng::World next;
    eng::installEngine(next);
    auto s = eng::SandboxConsent::Install(next, Required(), dir.path);
    next.createObject("UMP").addComponent<UMP>();
    auto h = next.routines().start(UMP::DOGatherConsent(), nullptr);
    for (int frames = 0; next.routines().isRunning(h) && frames < 600; ++frames) next.step(1 / 60.f);
    EXPECT_EQ(s->status(), eng::ConsentStatus::Obtained);
    EXPECT_EQ(s->formsShown(), 0);
  }
  // The reset button forgets it: asked afresh.
  ump->ResetConsentInformation();
  // The reset has to clear both the status in memory and the file. With the file left behind, the
  // next gathering would find the old consent.
  EXPECT_EQ(service->status(), eng::ConsentStatus::Unknown);
  EXPECT_FALSE(std::filesystem::exists(service->answerPath()));
  gather(false);
  // One form from the first gathering and one after the reset; the world in between does not touch
  // this counter.
  EXPECT_EQ(formsDrawn, 2);
  EXPECT_FALSE(UMP::CanRequestAds());
}

TEST_F(Consent, AnUnreadableStoredAnswerCountsAsNone) {
  // An empty file, valid JSON with an unknown answer, nested arrays where an object belongs, and
  // text that is not JSON.
  for (const char* text : {"", "{\"answer\":\"maybe\"}", "[[[[[[[[[[]]]]]]]]]]", "not json"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(eng::writeFileAtomic(dir.path / eng::kSandboxConsentAnswerFileName, text));
    formsDrawn = 0;
    // The component and service are set up in the first round only and reused. The capture starts
    // after this line, so the expected warning has to come from the gathering and not from the
    // installation.
    if (!ump) use(Required());
    eng::LogCapture log;
    gather(true);
    EXPECT_EQ(formsDrawn, 1) << "asked again";
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "holds no answer"));
    // Each round ends in consent, which would keep the next one from asking.
    ump->ResetConsentInformation();
  }
}

TEST_F(Consent, TheRetryForgetsARefusalButNeverAConsent) {
  struct Case {
    bool agreedAtBoot;
    int formsAfterRetry;
  };
  // A refusal at boot costs a second form on the retry, 1 + 1 = 2. A consent at boot is kept, so
  // the count stays at 1. Both cases end as Obtained because the retry, where it asks, is answered
  // with yes.
  for (const Case c : {Case{false, 2}, Case{true, 1}}) {
    SCOPED_TRACE(c.agreedAtBoot);
    test::TempFolder data;
    eng::World other;
    eng::installEngine(other);
    auto s = eng::SandboxConsent::Install(other, Required(), data.path);
    std::function<void(bool)> answer;
    int drawn = 0;
    auto drawer = std::make_shared<eng::ConsentFormDrawer>();
    // drawn and answer are captured by reference, so they are declared outside the loop's run
    // helper and last for both runs.
    drawer->show = [&](std::function<void(bool)> a) {
      ++drawn;
      answer = std::move(a);
    };
    other.resources().add<eng::ConsentFormDrawer>(eng::kConsentFormPath, drawer);
    other.createObject("UMP").addComponent<UMP>();
    auto run = [&](eng::Routine followUp, bool agree) {
      auto h = other.routines().start(UMP::DOGatherConsent(std::move(followUp)), nullptr);
      for (int frames = 0; other.routines().isRunning(h) && frames < 600; ++frames) {
        if (answer) std::exchange(answer, nullptr)(agree);
        other.step(1 / 60.f);
      }
    };
    run({}, c.agreedAtBoot);
    int ran = 0;
    run(Count(&ran), true);
    // Two spare frames let a follow-up that starts only after the gathering has ended be counted,
    // and would also show one that ran twice.
    other.step(1 / 60.f);
    other.step(1 / 60.f);
    EXPECT_EQ(drawn, c.formsAfterRetry);
    EXPECT_EQ(ran, 1) << "the follow-up runs once";
    EXPECT_EQ(s->status(), eng::ConsentStatus::Obtained);
  }
}

TEST_F(Consent, ASecondGatheringWhileOneRunsEndsAtOnceWithoutItsFollowUp) {
  use(Required());
  eng::LogCapture log;
  auto first = w.routines().start(UMP::DOGatherConsent(), nullptr);
  int ran = 0;
  auto second = w.routines().start(UMP::DOGatherConsent(Count(&ran)), nullptr);
  // Checked without a step in between: the second routine has to end inside start itself, while
  // the first carries on and still takes its answer below.
  EXPECT_FALSE(w.routines().isRunning(second));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "UMP UNKNOWN CHECKING"));
  eng::advance(w, 1);
  ASSERT_TRUE(formAnswer);
  formAnswer(true);
  eng::advance(w, 0.5);
  EXPECT_FALSE(w.routines().isRunning(first));
  EXPECT_EQ(ran, 0);
}

TEST_F(Consent, ErrorsEndTheStepAndLeaveAdsOff) {
  {
    // The scope ends this log capture before the second half, so each half reads its own lines.
    eng::SandboxConsentSettings s;
    s.updateError = "no network";
    use(s);
    eng::LogCapture log;
    gather(true);
    EXPECT_TRUE(ump->HasUnknownError);
    EXPECT_FALSE(UMP::CanRequestAds());
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "UMP UNKNOWN --> no network"));
  }
  // A form that cannot be drawn is a form error.
  w.resources().remove(eng::kConsentFormPath);
  // Only the service is replaced; the component made by use stays. With the drawer gone from the
  // resources, the update succeeds and the failure moves to the form.
  service = eng::SandboxConsent::Install(w, Required(), dir.path);
  // Cleared by hand so that the check below cannot pass on the error left by the first half.
  ump->HasUnknownError = false;
  eng::LogCapture log;
  gather(true);
  EXPECT_TRUE(ump->HasUnknownError);
  EXPECT_FALSE(UMP::CanRequestAds());
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "UMP REQUIRED --> the consent form cannot be shown"));
}

TEST_F(Consent, DebugGeographyAndTestDevicesAreSentOnlyByDebugBuilds) {
  use(Required(false));
  ump->debugGeography = DebugGeography::EEA;
  ump->testDeviceIds = {"hash-1"};
  gather(std::nullopt);
  // The constant depends on the build, so the same test covers both kinds. Where debug settings
  // are not allowed, the values set on the component must be left out of the request, which then
  // shows the defaults.
  EXPECT_EQ(service->lastParameters().hasDebugSettings, kConsentDebugSettingsAllowed);
  if (!kConsentDebugSettingsAllowed) {
    EXPECT_EQ(service->lastParameters().debugGeography, DebugGeography::Disabled);
    EXPECT_TRUE(service->lastParameters().testDeviceHashedIds.empty());
  }
}

TEST_F(Consent, PrivacyOptionsAreOfferedWhereConsentIsRequired) {
  for (bool required : {true, false}) {
    SCOPED_TRACE(required);
    test::TempFolder data;
    eng::World other;
    eng::installEngine(other);
    eng::SandboxConsent::Install(other, Required(required), data.path);
    std::function<void(bool)> answer;
    auto drawer = std::make_shared<eng::ConsentFormDrawer>();
    drawer->show = [&](std::function<void(bool)> a) { answer = std::move(a); };
    other.resources().add<eng::ConsentFormDrawer>(eng::kConsentFormPath, drawer);
    UMP& u = other.createObject("UMP").addComponent<UMP>();
    eng::Button& privacy = other.createObject("Privacy").addComponent<eng::Button>();
    auto h = other.routines().start(UMP::DOGatherConsent(), nullptr);
    for (int frames = 0; other.routines().isRunning(h) && frames < 600; ++frames) {
      // The first answer is a refusal, so the permission seen at the end can only come from the
      // privacy form.
      if (answer) std::exchange(answer, nullptr)(false);
      other.step(1 / 60.f);
    }
    // The outer optional tells whether the callback has come, the inner one holds its error text.
    // Success is therefore an outer value with an empty inner one, and the loop below can tell it
    // from no reply yet.
    std::optional<std::optional<std::string>> result;
    u.ShowPrivacyOptionsForm(&privacy, [&](std::optional<std::string> error) { result = error; });
    for (int frames = 0; !result && frames < 600; ++frames) {
      if (answer) std::exchange(answer, nullptr)(true);  // changes their mind
      other.step(1 / 60.f);
    }
    ASSERT_TRUE(result);
    // With consent required the inner value is empty, so both sides are true. Without it an error
    // text is expected, so both are false.
    EXPECT_EQ(!result->has_value(), required);
    if (required) {
      EXPECT_TRUE(privacy.interactable());
      EXPECT_TRUE(UMP::CanRequestAds()) << "the new answer replaces the refusal";
    }
  }
}

TEST(ConsentMissing, WithoutTheComponentTheStepFailsAtOnce) {
  eng::World w;
  eng::installEngine(w);
  eng::LogCapture log;
  // No object carries the component here, so the routine has to log the error and finish before
  // its first wait.
  auto h = w.routines().start(UMP::DOGatherConsent(), nullptr);
  EXPECT_FALSE(w.routines().isRunning(h));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "AdmobConsentController NULL"));
}

}  // namespace
}  // namespace cc
