// The tea break before a full-screen ad, on the real boot overlay: what the player sees while it
// runs, when the caller's start and completion run, and how a break ends early (forced, replaced,
// the wait screen disabled). Every case starts after the boot and the first scene change, with
// the overlay gone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "boot/boot_world.h"
#include "boot/ui_wait_screen.h"
#include "content/content.h"
#include "platform/ui/elements.h"

namespace cc::test {
namespace {

// The player's view of the overlay.
struct Seen {
  bool overlay = false;   // the overlay's content is up
  bool teaBreak = false;  // the cup and the "Tea break!" line are on it
  std::string message;
};

struct WaitScreen : ::testing::Test {
  // The first-run questions answered and past day 1: the boot ends in the quiet home stand-in,
  // where nothing else shows the overlay.
  BootWorld b{WithConsent(), {{"SelectMode", 0}, {"SelectAge", 1}}, 2};
  // What ran, each with the frame it ran in.
  std::vector<std::pair<std::string, uint64_t>> ran;

  void SetUp() override {
    b.boot();
    ASSERT_TRUE(b.runUntilScene(kHomeScene));
    for (double t = 0; t < 2 && b.overlay().IsShowing(); t += BootWorld::kFrame) b.frame();
    ASSERT_FALSE(b.overlay().IsShowing()) << "the boot's overlay is gone";
    ASSERT_NE(UIWaitScreen::Instance(), nullptr);
  }

  UIWaitScreen& screen() { return *UIWaitScreen::Instance(); }
  uint64_t frameNow() const { return b.w.time().frame(); }
  std::function<void()> record(const std::string& what) {
    return [this, what] { ran.emplace_back(what, frameNow()); };
  }
  int count(const std::string& what) const {
    int n = 0;
    for (const auto& r : ran) n += r.first == what;
    return n;
  }
  void wait(const std::string& message, float seconds, const std::string& tag) {
    screen()._waitForLoading(message, seconds, record(tag + " start"), record(tag + " done"));
  }

  Seen seen() {
    Seen s;
    AdsLoading& a = b.overlay();
    s.overlay = a.content && a.content->activeInHierarchy();
    // Looked up under the decoration: a hidden object is not found by name.
    eng::SceneObject* cup = a.teaBrakeObject ? a.teaBrakeObject->findChild("TeaBreakCup") : nullptr;
    eng::SceneObject* tag = a.teaBrakeObject ? a.teaBrakeObject->findChild("TeaBreakTag") : nullptr;
    eng::SceneObject* line = tag ? tag->findChild("TeaBreakText") : nullptr;
    EXPECT_TRUE(cup && line) << "the decoration's cup and line";
    if (!cup || !line) return s;
    const eng::Image* cupImage = cup->getComponent<eng::Image>();
    s.teaBreak = cup->activeInHierarchy() && line->activeInHierarchy() && cupImage &&
                 cupImage->sprite() == FindUi(b.w.resources(), kTeaBreakPicture) &&
                 line->getComponent<eng::Text>()->text() == "Tea break!";
    s.message = b.overlayText();
    return s;
  }
  // Steps until `what` has run; the seconds that took, or -1 when it did not within `limit`.
  double secondsUntil(const std::string& what, double limit) {
    const double from = b.now();
    for (double t = 0; t < limit; t += BootWorld::kFrame) {
      if (count(what)) return b.now() - from;
      b.frame();
    }
    return count(what) ? b.now() - from : -1;
  }
};

TEST_F(WaitScreen, ABreakShowsTheTeaBreakThenHidesAndCompletesOnce) {
  const eng::Ref<UIWaitScreen> made(&screen());
  wait("Time for a tea break!", 3, "break");
  EXPECT_TRUE(screen().isActive);
  b.advance(1);
  const Seen during = seen();
  EXPECT_TRUE(during.overlay);
  EXPECT_TRUE(during.teaBreak);
  EXPECT_EQ(during.message, "Time for a tea break!");
  EXPECT_TRUE(b.overlay().loadingObject->activeInHierarchy()) << "with the loading picture";

  const double left = secondsUntil("break done", 5);
  EXPECT_NEAR(left, 2, 2.5 * BootWorld::kFrame) << "3 s after the call";
  EXPECT_FALSE(screen().isActive);
  EXPECT_EQ(b.overlayText(), AdsLoading::messageDefault) << "hidden by the break's end";
  b.advance(0.3);
  EXPECT_FALSE(seen().overlay);
  b.advance(5);
  EXPECT_EQ(count("break start"), 1);
  EXPECT_EQ(count("break done"), 1);
  EXPECT_TRUE(made);
}

TEST_F(WaitScreen, TheStartActionRunsInTheNextFrameWhateverTheWait) {
  for (float seconds : {0.f, 2.f}) {
    SCOPED_TRACE(seconds);
    ran.clear();
    const uint64_t called = frameNow();
    wait("", seconds, "break");
    EXPECT_EQ(count("break start"), 0) << "never inside the call";
    b.frame();
    ASSERT_EQ(count("break start"), 1);
    EXPECT_EQ(ran.front().second, called + 1);
    b.advance(seconds + 0.5);
    EXPECT_EQ(count("break start"), 1);
    ASSERT_EQ(count("break done"), 1);
    EXPECT_EQ(ran.front().first, "break start") << "the start comes before the completion";
    if (seconds == 0) {
      EXPECT_EQ(ran.back().second, called + 2) << "a wait of 0 lasts a frame";
    }
    b.advance(0.5);
  }
}

TEST_F(WaitScreen, ForcingTheBreakToEndHidesItWithoutTheCompletion) {
  wait("Time for a tea break!", 3, "break");
  b.advance(1);
  ASSERT_TRUE(seen().overlay);
  screen()._forceHide();
  EXPECT_FALSE(screen().isActive);
  EXPECT_EQ(b.overlayText(), AdsLoading::messageDefault);
  b.advance(0.25 + 2 * BootWorld::kFrame);  // the bar's closing run
  EXPECT_FALSE(seen().overlay);

  // The overlay shown next for something else is not taken down when the break would have ended.
  AdsLoading::ShowLoading("Gear Up!", 5, true, false);
  b.advance(2);
  const Seen next = seen();
  EXPECT_TRUE(next.overlay);
  EXPECT_FALSE(next.teaBreak);
  EXPECT_EQ(next.message, "Gear Up!");
  b.advance(5);
  EXPECT_EQ(count("break done"), 0);
  EXPECT_FALSE(seen().overlay);
}

TEST_F(WaitScreen, ANewBreakReplacesTheRunningOne) {
  wait("first", 3, "first");
  b.advance(1);
  wait("second", 3, "second");
  EXPECT_TRUE(screen().isActive);
  b.advance(2.2);  // past the first one's end
  const Seen mid = seen();
  EXPECT_TRUE(mid.overlay) << "the first break's end does not hide the second";
  EXPECT_TRUE(mid.teaBreak);
  EXPECT_EQ(mid.message, "second");
  EXPECT_EQ(count("first done"), 0);

  const double left = secondsUntil("second done", 3);
  EXPECT_NEAR(2.2 + left, 3, 2.5 * BootWorld::kFrame) << "3 s after the second call";
  b.advance(5);
  EXPECT_EQ(count("first done"), 0);
  EXPECT_EQ(count("second done"), 1);
  EXPECT_EQ(count("first start"), 1);
  EXPECT_EQ(count("second start"), 1);
  EXPECT_FALSE(seen().overlay);
}

TEST_F(WaitScreen, ADisabledWaitScreenDropsItsBreakAndLeavesTheOverlay) {
  struct Case {
    const char* name;
    std::function<void(UIWaitScreen&, bool)> enable;
  };
  const Case cases[] = {
      {"component", [](UIWaitScreen& s, bool on) { s.setEnabled(on); }},
      {"object", [](UIWaitScreen& s, bool on) { s.object().setActive(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ran.clear();
    wait("Time for a tea break!", 3, "break");
    b.advance(1);
    c.enable(screen(), false);
    EXPECT_FALSE(screen().isActive);
    EXPECT_FALSE(screen().enumerator);
    const Seen left = seen();
    EXPECT_TRUE(left.overlay) << "the overlay stays as it was";
    EXPECT_TRUE(left.teaBreak);
    EXPECT_EQ(left.message, "Time for a tea break!");
    b.advance(1);
    EXPECT_TRUE(seen().overlay) << "nothing hides it before its own time";
    b.advance(5);
    EXPECT_EQ(count("break done"), 0);

    // Enabled again, a new break runs as usual.
    c.enable(screen(), true);
    wait("again", 1, "again");
    EXPECT_GT(secondsUntil("again done", 2), 0);
    b.advance(0.5);
  }
}

TEST_F(WaitScreen, TheBreakRunsOnGameTime) {
  b.w.setTimeScale(0);
  wait("Time for a tea break!", 1, "break");
  b.advance(5);
  EXPECT_EQ(count("break start"), 1) << "the start does not wait for game time";
  EXPECT_EQ(count("break done"), 0);
  EXPECT_TRUE(screen().isActive);
  EXPECT_TRUE(seen().overlay);
  EXPECT_TRUE(seen().teaBreak);
  b.w.setTimeScale(1);
  EXPECT_NEAR(secondsUntil("break done", 2), 1, 2.5 * BootWorld::kFrame);
}

TEST(WaitScreenBoot, TheBootShowsNoTeaBreakAndTheWaitScreenOutlivesItsScene) {
  BootWorld b;
  b.boot();
  ASSERT_NE(UIWaitScreen::Instance(), nullptr);
  const eng::Ref<UIWaitScreen> made(UIWaitScreen::Instance());
  bool teaBreakSeen = false;
  for (double t = 0; t < 60 && !GameFlowHandle::gameLoaded; t += BootWorld::kFrame) {
    teaBreakSeen = teaBreakSeen || b.overlay().teaBrakeObject->activeInHierarchy();
    b.frame();
  }
  ASSERT_TRUE(GameFlowHandle::gameLoaded);
  EXPECT_FALSE(teaBreakSeen) << "the boot's stages are no tea break";
  EXPECT_EQ(b.scene(), kSplashScene);
  EXPECT_TRUE(made);
  EXPECT_EQ(UIWaitScreen::Instance(), made.get());
}

}  // namespace
}  // namespace cc::test
