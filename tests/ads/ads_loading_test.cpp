// The loading overlay: pictures and messages in turn, the bar, and hiding by itself.
#include <gtest/gtest.h>

#include "ads/ads_loading.h"
#include "platform/core/log.h"
#include "platform/core/runner.h"
#include "platform/engine/engine.h"
#include "platform/render/texture.h"

namespace cc {
namespace {

// Builds one overlay tree in its own world, drives it through the static AdsLoading calls and
// reads the result back from the fields of the same instance. A showing moves on only when a test
// calls advance, so each expected bar value can be worked out from the seconds passed in.
struct Overlay : ::testing::Test {
  eng::World w;
  eng::Engine engine = eng::installEngine(w);
  AdsLoading* overlay = nullptr;

  void SetUp() override {
    // The keys are the strings a test later puts in loadingSpriteInReoucesFolder. The texture
    // carries the same name, which is how a test tells the picture on the image.
    for (const char* name : {"Pictures/a", "Pictures/b", "Pictures/c"}) {
      auto t = eng::Texture::create(4, 4);
      t->setName(name);
      w.resources().add(name, eng::Sprite::fromTexture(t));
    }
    eng::SceneObject& root = w.createObject("AdsLoading");
    root.addComponent<eng::Canvas>();
    eng::SceneObject& content = w.createObject("Content", &root);
    eng::SceneObject& picture = w.createObject("LoadingObject", &content);
    eng::Image& image = w.createObject("LoadingImage", &picture).addComponent<eng::Image>();
    eng::SceneObject& teaBreak = w.createObject("TeaBreak", &content);
    eng::Text& text = w.createObject("Message", &content).addComponent<eng::Text>();
    eng::Slider& slider = w.createObject("Bar", &content).addComponent<eng::Slider>();
    // Set up before creation, as a scene does.
    root.setActive(false);
    AdsLoading& a = root.addComponent<AdsLoading>();
    a.content = &content;
    a.loadingObject = &picture;
    a.loadingImage = &image;
    a.teaBrakeObject = &teaBreak;
    a.message = &text;
    a.loadingSlider = &slider;
    // Activated last, with every reference set, so the component finds its whole tree when it
    // wakes.
    root.setActive(true);
    overlay = &a;
  }
  void advance(double s) { eng::advance(w, s, 1 / 60.f); }
  std::string message() { return overlay->message->text(); }
  bool shown() { return overlay->IsShowing(); }
};

TEST_F(Overlay, StartsHiddenWithAnEmptyBar) {
  EXPECT_FALSE(shown());
  EXPECT_EQ(overlay->precent(), 0.0f);
  EXPECT_EQ(AdsLoading::instance(), overlay);
}

TEST_F(Overlay, PicturesAreUsedInTurn) {
  overlay->loadingSpriteInReoucesFolder = {"Pictures/a", "Pictures/b", "Pictures/c"};
  std::vector<std::string> used;
  // Four showings for three pictures: the one at i = 3 wraps round to Pictures/a. No time passes
  // between them, so each replaces a showing that is still up.
  for (int i = 0; i < 4; ++i) {
    AdsLoading::ShowLoading("Wait a minute!", 1, true, false);
    used.push_back(overlay->loadingImage->sprite()->texture->name());
  }
  EXPECT_EQ(used, (std::vector<std::string>{"Pictures/a", "Pictures/b", "Pictures/c", "Pictures/a"}));
  EXPECT_TRUE(overlay->loadingObject->activeSelf());
  EXPECT_FALSE(overlay->teaBrakeObject->activeSelf());
  // The picture is still on from the loop, so this proves a notice switches it off.
  AdsLoading::ShowNotice("Note", 1);
  EXPECT_FALSE(overlay->loadingObject->activeSelf()) << "a notice has no picture";
}

TEST_F(Overlay, AnEmptyMessageTakesTheListInTurnThenTheDefault) {
  // The entries of shown are the messages expected from successive calls with an empty text: {one,
  // two} gives one, two, one.
  struct Case {
    std::vector<std::string> list;
    bool upper;
    std::vector<std::string> shown;
  };
  const std::string d = AdsLoading::messageDefault;
  std::string upperDefault = d;
  // std::toupper is undefined for negative values other than EOF, which a plain char can hold,
  // hence the cast through unsigned char.
  for (char& ch : upperDefault) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const Case cases[] = {
      {{}, false, {d, d}},
      {{}, true, {upperDefault}},
      {{"one", "two"}, false, {"one", "two", "one"}},
  };
  for (const Case& c : cases) {
    overlay->messages = c.list;
    // The position in the list lives on the overlay, so without this reset a case could start in
    // the middle of its list.
    overlay->messageIndex = 0;
    overlay->isToUpperCase = c.upper;
    for (const std::string& expected : c.shown) {
      AdsLoading::ShowLoading("", 1, false, true);
      EXPECT_EQ(message(), expected);
    }
  }
  EXPECT_TRUE(overlay->teaBrakeObject->activeSelf());
}

TEST_F(Overlay, AShowingHidesItselfOnceItsBarIsFull) {
  AdsLoading::ShowLoading("Time to break!", 5, true, true);
  // The bar is linear: 4.9 of 5 seconds is 0.98.
  advance(4.9);
  EXPECT_TRUE(shown());
  EXPECT_NEAR(overlay->precent(), 0.98f, 0.01f);
  // 5.1 s in all, just past the end. Hiding also puts the bar back to 0.
  advance(0.2);
  EXPECT_FALSE(shown());
  EXPECT_EQ(overlay->precent(), 0.0f);
}

TEST_F(Overlay, BootStagesMoveTheBarAndStayUntilHidden) {
  AdsLoading::SetUpdate("Checking UMP...", 0.3f, 1.5f, false);
  EXPECT_TRUE(shown());
  EXPECT_FALSE(overlay->loadingObject->activeSelf());
  // Half of the 1.5 s, so half of the way from 0 to 0.3.
  advance(0.75);
  EXPECT_NEAR(overlay->precent(), 0.15f, 0.02f) << "linear";
  advance(5);
  EXPECT_FLOAT_EQ(overlay->precent(), 0.3f);
  EXPECT_TRUE(shown()) << "a stage never hides by itself";
  AdsLoading::SetUpdate("Everything OK!...", 0.9f, 1, true);
  EXPECT_FLOAT_EQ(overlay->barTarget(), 0.9f);
  // Half of the way from 0.3 to 0.9 is 0.6. A bar that restarted from 0 would read 0.45 here.
  advance(0.5);
  EXPECT_NEAR(overlay->precent(), 0.6f, 0.02f) << "from where the bar was";
}

TEST_F(Overlay, HidingRunsTheBarToFullOnRealTimeOrAtOnceWhenItIsFull) {
  AdsLoading::SetUpdate("Loading game assets...", 0.5f, 0.1f, true);
  // Longer than the stage's 0.1 s, so the bar rests at 0.5 and the hide still has half of it to
  // run.
  advance(0.5);
  w.setTimeScale(0);  // an ad froze the game
  AdsLoading::HideLoading("");
  EXPECT_EQ(message(), AdsLoading::messageDefault);
  advance(0.2);
  EXPECT_TRUE(shown());
  // The stage asked for the picture; the hide takes it off while the bar is still running.
  EXPECT_FALSE(overlay->loadingObject->activeSelf());
  advance(0.1);
  EXPECT_FALSE(shown()) << "0.25 s of real time, with game time stopped";
  w.setTimeScale(1);

  AdsLoading::SetUpdate("Loading game assets...", 1, 0.1f, true);
  advance(0.5);
  // No frame is stepped between this call and the check, so the overlay has to go inside the call.
  AdsLoading::HideLoading("Done");
  EXPECT_FALSE(shown()) << "a full bar hides at once";
  EXPECT_EQ(message(), "Done");
}

// A plain TEST, because the fixture would create the overlay whose absence is checked here.
TEST(OverlayMissing, ShowsAndHidesOnlyWarn) {
  eng::World w;
  eng::installEngine(w);
  eng::LogCapture log;
  AdsLoading::ShowLoading("x", 1, true, true);
  AdsLoading::ShowNotice("x", 1);
  AdsLoading::HideLoading("");
  AdsLoading::SetUpdate("x", 0.5f, 1, true);
  // Four calls but three warnings, so one of them stays quiet. The count is exact: a warning added
  // to or dropped from these paths has to be matched here.
  EXPECT_EQ(log.count(eng::LogLevel::Warning), 3u);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "AdsLoading NULL"));
}

}  // namespace
}  // namespace cc

// ---- The tea-break decoration: on exactly for the showings that ask for it ----
namespace cc {
namespace {

TEST_F(Overlay, TheTeaBreakShowsExactlyWhenAShowingAsksForIt) {
  // One way of showing the overlay, with the decoration and picture states it must lead to.
  struct Showing {
    const char* name;
    std::function<void()> show;
    bool teaBreak;
    bool picture;
  };
  const Showing showings[] = {
      {"tea break", [] { AdsLoading::ShowLoading("Tea time", 2, true, true); }, true, true},
      {"tea break, no picture", [] { AdsLoading::ShowLoading("Tea time", 2, false, true); }, true, false},
      {"loading", [] { AdsLoading::ShowLoading("Tea time", 2, true, false); }, false, true},
      {"loading, no picture", [] { AdsLoading::ShowLoading("Tea time", 2, false, false); }, false, false},
      {"notice", [] { AdsLoading::ShowNotice("Tea time", 2); }, false, false},
  };
  // Each after a showing with and one without the decoration, so none keeps what came before.
  for (bool before : {true, false}) {
    for (const Showing& s : showings) {
      SCOPED_TRACE(std::string(s.name) + (before ? " after a tea break" : " after a plain showing"));
      // This showing lasts 1 s and is replaced after 0.5 s, while it is still up.
      AdsLoading::ShowLoading("before", 1, true, before);
      ASSERT_EQ(overlay->teaBrakeObject->activeInHierarchy(), before);
      advance(0.5);
      s.show();
      EXPECT_TRUE(overlay->content->activeInHierarchy());
      EXPECT_EQ(message(), "Tea time");
      // activeInHierarchy also takes the parents into account, so it tells what is on screen,
      // where activeSelf would stay true under a hidden parent.
      EXPECT_EQ(overlay->teaBrakeObject->activeInHierarchy(), s.teaBreak);
      EXPECT_EQ(overlay->loadingObject->activeInHierarchy(), s.picture);
      // 1.5 s of the new 2 s. The first showing would have ended 0.5 s into this stretch, so a
      // timer left over from it would be caught hiding the tea break early.
      advance(1.5);
      EXPECT_EQ(overlay->teaBrakeObject->activeInHierarchy(), s.teaBreak) << "all through the showing";
      // 2.1 s since the second showing began, just past its 2 s.
      advance(0.6);
      EXPECT_FALSE(overlay->content->activeInHierarchy());
      EXPECT_FALSE(overlay->teaBrakeObject->activeInHierarchy()) << "gone with the overlay";
    }
  }
}

}  // namespace
}  // namespace cc
