// The first-run questions of "SplashScene", answered (or not) through real taps on the headless
// clock, and what the preferences store keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "boot/boot_world.h"
#include "boot/splash_handle.h"
#include "boot/splash_helper.h"
#include "content/content.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"

namespace cc::test {
namespace {

// Reads a stored answer with -99 as the fallback. The popups write -1 when they close unanswered,
// so -99 can only mean that the key was never written, and the tests can tell the two apart.
int Stored(const char* key) { return GameStorage::GetPref(key, -99); }

bool Interactable(BootWorld& b, const std::string& name) {
  return b.object(name).getComponent<eng::Button>()->interactable();
}

TEST(ModePopup, CountsDownFromTenThenClosesUnansweredAndIsDueAgain) {
  BootWorld b;
  b.bootToSplash();
  SplashMode& popup = *b.find<SplashMode>();
  ASSERT_TRUE(popup.IsShow);
  EXPECT_EQ(b.find<SplashAge>(), nullptr) << "one question per launch";
  EXPECT_FALSE(Interactable(b, "ModeClose")) << "nothing chosen, nothing to continue with";

  std::vector<std::string> shown;
  // The cap of 20 * 60 frames is 20 s of headless time, twice the countdown, so a popup that never
  // closes fails the comparison below instead of hanging the run.
  for (int i = 0; i < 20 * 60 && popup.IsShow; ++i) {
    const std::string t = b.text("ModeSkipTitle");
    // Keeps a caption only when it differs from the last one kept, so the 60 or so frames that
    // show one second add one entry. The empty caption is skipped.
    if (!t.empty() && (shown.empty() || shown.back() != t)) shown.push_back(t);
    b.frame();
  }
  std::vector<std::string> expected;
  // Ten captions, 10s down to 1s. A "0s" caption showing before the close would fail the
  // comparison.
  for (int s = 10; s >= 1; --s) expected.push_back("Auto close and show late in " + std::to_string(s) + "s");
  EXPECT_EQ(shown, expected);

  ASSERT_TRUE(b.runUntilScene(kGameScene, 5)) << "day 1 goes to the game";
  EXPECT_EQ(Stored("SelectMode"), -1) << "written as unanswered";
  EXPECT_TRUE(GameStorage::Prefs()->hasKey("SelectMode"));
  EXPECT_TRUE(SplashHelper::_CanUseSplashPopup()) << "so it is asked again at the next launch";
  EXPECT_EQ(Stored("SelectAge"), -99) << "the question not asked is left alone";
}

TEST(ModePopup, TheChoicesAreTheCataloguesModesWithoutTheSpecialOne) {
  BootWorld b;
  b.bootToSplash();
  const auto& modes = ShippedCatalogue()->modeData.listModes;
  ASSERT_GE(modes.size(), 2u);
  // The loop below compares names by index over the same size() - 1 entries, so the mode left out
  // has to be the last of the catalogue. At least two modes are required so that one choice
  // remains to compare.
  EXPECT_EQ(b.find<SplashMode>()->itemList.size(), modes.size() - 1);
  for (size_t i = 0; i + 1 < modes.size(); ++i)
    EXPECT_EQ(b.text("ModeChoice" + std::to_string(i) + "Name"), modes[i].modeName);
}

TEST(ModePopup, AChoiceIsStoredAndTheSceneMovesOnFiveSecondsLater) {
  struct Case {
    int day;
    std::string next;
  };
  for (const Case& c : {Case{1, kGameScene}, Case{3, kHomeScene}}) {
    SCOPED_TRACE(c.day);
    BootWorld b(WithConsent(), {}, c.day);
    b.bootToSplash();
    b.advance(1.5);  // the popup has faded in
    b.tap("ModeChoice2");
    SplashMode& popup = *b.find<SplashMode>();
    // Only the tapped choice, index 2, may be marked. The mark is reached through its parent with
    // findChild because a hidden object is not found by name.
    for (size_t i = 0; i < popup.itemList.size(); ++i)
      EXPECT_EQ(b.object("ModeChoice" + std::to_string(i))
                    .findChild("ModeChoice" + std::to_string(i) + "Selected")
                    ->activeSelf(),
                i == 2);
    EXPECT_TRUE(Interactable(b, "ModeClose"));
    EXPECT_FALSE(popup.skipTitle->object().activeSelf());

    // 4.8 s falls just short of the five seconds that the choice started, so the popup must still
    // be up. The 2 s limit below covers the remaining 0.2 s and the scene change.
    b.advance(4.8);
    EXPECT_EQ(b.scene(), kSplashScene);
    EXPECT_TRUE(popup.IsShow);
    ASSERT_TRUE(b.runUntilScene(c.next, 2));
    EXPECT_EQ(Stored("SelectMode"), 2);
    EXPECT_EQ(b.builds[c.next], 1);
  }
}

TEST(ModePopup, ClosingByHandAsItClosesItselfLoadsTheGameOnce) {
  BootWorld b;
  b.bootToSplash();
  b.advance(1.5);
  b.tap("ModeChoice0");
  SplashMode& popup = *b.find<SplashMode>();
  // Lift the finger from the close button in the very frame the popup's own timer runs out.
  const float dt = BootWorld::kFrame;
  while (popup.timer > 2 * dt) b.frame();
  // The loop above stops with at most two frames left on the timer. The press uses one of them and
  // the release lands in the frame where the timer reaches zero, so both ways of closing meet in a
  // single frame.
  const eng::Vec2 at = b.pixelOf(b.object("ModeClose"));
  eng::LogCapture log;
  b.engine.input.injectPointerDown(at);
  b.frame();
  // Proves the press frame did not already close the popup; otherwise the release would come too
  // late to collide with the timer.
  ASSERT_GT(popup.timer, 0.0f);
  ASSERT_TRUE(popup.IsShow);
  b.engine.input.injectPointerUp(at);
  b.frame();
  EXPECT_FALSE(popup.IsShow);
  EXPECT_TRUE(b.find<SplashHandle>()->closed());

  ASSERT_TRUE(b.runUntilScene(kGameScene, 5));
  b.advance(3);
  EXPECT_EQ(b.builds[kGameScene], 1);
  EXPECT_FALSE(log.contains(eng::LogLevel::Warning, "another scene change")) << "the close path ran once";
  EXPECT_EQ(Stored("SelectMode"), 0);
}

TEST(ModePopup, PressingContinueTwiceLoadsTheGameOnce) {
  BootWorld b;
  b.bootToSplash();
  b.advance(1.5);
  b.tap("ModeChoice1");
  b.tap("ModeClose");
  // The second tap comes right after the first one's release, while the splash scene is still
  // loaded and the button can still be found by name.
  b.tap("ModeClose");
  ASSERT_TRUE(b.runUntilScene(kGameScene, 5));
  b.advance(3);
  EXPECT_EQ(b.builds[kGameScene], 1);
  EXPECT_EQ(Stored("SelectMode"), 1);
}

// How colourful a button reads at its middle: its picture's centre texel under its tint, as the
// spread of the channels (0 for a grey).
float Colourfulness(eng::SceneObject& button) {
  const eng::Image& image = *button.getComponent<eng::Image>();
  const eng::Sprite& sprite = *image.sprite();
  const eng::Vec2 mid = sprite.rect.center();
  const eng::Color t = sprite.texture->pixel(static_cast<int>(mid.x), static_cast<int>(mid.y));
  const eng::Color c = image.color();
  // The tint multiplies the texel channel by channel. A texel of (1, 0.8, 0.2) under white gives a
  // spread of 0.8, and under a half grey still 0.4, so dimming a colourful picture is not enough
  // to pass as grey.
  const float r = t.r * c.r, g = t.g * c.g, bl = t.b * c.b;
  return std::max({r, g, bl}) - std::min({r, g, bl});
}
float CaptionAlpha(BootWorld& b, const std::string& button) {
  return b.object(button + "Caption").getComponent<eng::Text>()->color().a;
}

// Each question's closing button reads grey and takes no press until there is an answer, then
// reads in its colour and closes.
struct ClosingCase {
  const char* question;
  // These decide which question the launch asks: with nothing stored it is the mode, with the mode
  // stored it is the age.
  std::map<std::string, int> answers;  // stored before the launch
  std::string answer, close;
};

TEST(FirstRunQuestions, CloseLooksDisabledAndTakesNoPressUntilThereIsAnAnswer) {
  for (const ClosingCase& c : {ClosingCase{"mode", {}, "ModeChoice1", "ModeClose"},
                               ClosingCase{"age", {{"SelectMode", 0}}, "AgeNext", "AgeSubmit"}}) {
    SCOPED_TRACE(c.question);
    BootWorld b(WithConsent(), c.answers);
    RegisterContent(b.w);
    b.bootToSplash();
    b.advance(1.5);  // the popup has faded in
    eng::SceneObject& close = b.object(c.close);
    EXPECT_FALSE(Interactable(b, c.close));
    EXPECT_LT(Colourfulness(close), 0.12f) << "grey before any answer";
    EXPECT_LT(CaptionAlpha(b, c.close), 1.0f);
    b.tap(c.close);
    // Half a second gives a delayed close time to show, yet stays well inside the ten-second
    // countdown, so the popup cannot have closed by itself.
    b.advance(0.5);
    EXPECT_EQ(b.scene(), kSplashScene);
    EXPECT_FALSE(b.find<SplashHandle>()->closed()) << "a press on it closes nothing";

    b.tap(c.answer);
    EXPECT_TRUE(Interactable(b, c.close));
    EXPECT_GT(Colourfulness(close), 0.3f) << "in its colour once answered";
    EXPECT_EQ(CaptionAlpha(b, c.close), 1.0f);
    b.tap(c.close);
    // Checked straight after the tap, a few frames after the answer, so it is the press that
    // closed the popup and not the five-second timer.
    EXPECT_TRUE(b.find<SplashHandle>()->closed());
  }
}

struct AgePopup : ::testing::Test {
  // The mode was answered at an earlier launch, so this one asks the age.
  BootWorld b{WithConsent(), {{"SelectMode", 0}}};
  // A failed assertion here skips the test body, so the tests can use SplashAge without checking
  // it again. The last 1.5 s let the popup fade in and already count towards its ten seconds.
  void SetUp() override {
    b.bootToSplash();
    ASSERT_NE(b.find<SplashAge>(), nullptr);
    ASSERT_EQ(b.find<SplashMode>(), nullptr);
    b.advance(1.5);
  }
  std::string age() { return b.text("AgeText"); }
};

TEST_F(AgePopup, SubmittingBeforeAnyPressDoesNothing) {
  EXPECT_EQ(age(), "--");
  b.tap("AgeSubmit");
  b.advance(1);
  EXPECT_TRUE(b.find<SplashAge>()->IsShow);
  EXPECT_EQ(b.scene(), kSplashScene);
  EXPECT_EQ(age(), "--");
}

TEST_F(AgePopup, TheFirstPressShowsEightOrSix) {
  b.tap("AgeNext");
  EXPECT_EQ(age(), "8");
  b.tap("AgePrevious");
  // From 8, two presses step down through 7 to 6.
  b.tap("AgePrevious");
  EXPECT_EQ(age(), "6");
}

TEST_F(AgePopup, ThePickerStaysWithinFiveAndTwoHundred) {
  // With a first step down to 6, the four presses give 6, 5, 5, 5: the last two are held at the
  // lower bound.
  for (int i = 0; i < 4; ++i) b.tap("AgePrevious");
  EXPECT_EQ(age(), "5");
  EXPECT_TRUE(Interactable(b, "AgePrevious"));
  // Going from 5 to 200 takes 195 presses, so the cap of 200 leaves a small margin. At two frames
  // a tap that is about 6.5 s, longer than the five-second close, which works because each press
  // restarts the count.
  for (int i = 0; i < 200 && age() != "200"; ++i) b.tap("AgeNext");
  EXPECT_EQ(age(), "200");
  b.tap("AgeNext");
  b.tap("AgeNext");
  EXPECT_EQ(age(), "200");
  b.tap("AgeSubmit");
  ASSERT_TRUE(b.runUntilScene(kGameScene, 5));
  EXPECT_EQ(Stored("SelectAge"), 200);
  // The mode was stored by the fixture and the age just now, so no question is left to ask.
  EXPECT_FALSE(SplashHelper::_CanUseSplashPopup());
}

TEST_F(AgePopup, AnAnswerClosesByItselfFiveSecondsAfterTheLastPress) {
  b.tap("AgeNext");
  b.advance(4);
  b.tap("AgeNext");  // the count starts again
  b.advance(4);
  // Eight seconds have passed since the first press but only four since the second, so a count
  // that did not restart would have closed the popup by now.
  EXPECT_TRUE(b.find<SplashAge>()->IsShow);
  ASSERT_TRUE(b.runUntilScene(kGameScene, 3));
  EXPECT_EQ(Stored("SelectAge"), 9);
}

TEST_F(AgePopup, LeftAloneItClosesUnansweredAfterTenSeconds) {
  // With the 1.5 s from SetUp this makes about 9.5 s, just under the ten.
  b.advance(8);
  EXPECT_TRUE(b.find<SplashAge>()->IsShow);
  ASSERT_TRUE(b.runUntilScene(kGameScene, 3));
  EXPECT_EQ(Stored("SelectAge"), -1);
  EXPECT_EQ(Stored("SelectMode"), 0);
}

TEST(EmptyPause, WithEveryAnswerStoredThePauseLastsThreeSeconds) {
  BootWorld b(WithConsent(), {{"SelectMode", 1}, {"SelectAge", 9}});
  b.boot();  // forceUseSplashPopup: the scene shows even so
  ASSERT_TRUE(b.runUntilScene(kSplashScene));
  // Timed from the frame in which the scene became active; the frame stepped next is part of the
  // measured pause.
  const double start = b.now();
  b.frame();
  EXPECT_EQ(b.find<SplashMode>(), nullptr);
  EXPECT_EQ(b.find<SplashAge>(), nullptr);
  // The overlay's message marks the end of the pause. If it never appears the loop gives up at 5
  // s, and the check for 3 s, give or take three frames (0.05 s), fails.
  for (double t = 0; t < 5 && b.overlayText() != "Gear Up, It’s Game Time!"; t += BootWorld::kFrame) b.frame();
  EXPECT_NEAR(b.now() - start, 3.0, 3 * BootWorld::kFrame);
  ASSERT_TRUE(b.runUntilScene(kGameScene, 3));
  EXPECT_EQ(Stored("SelectMode"), 1);
  EXPECT_EQ(Stored("SelectAge"), 9);
}

}  // namespace
}  // namespace cc::test
