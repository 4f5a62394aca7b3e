/*
 * Runs a panel built on UIAnimBase through show, hide, interruption, disabling and removal, and
 * checks where it stands, how large it is and which callbacks ran. The fixture rests the panel at
 * (0, -400) with both offsets at (0, -300), so shows start and hides end at (0, -700). Callbacks
 * and the panel's completion hooks append to one event list, which makes their order visible.
 */
#include "ui/ui_anim_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_test_world.h"

namespace cc {
namespace {
using eng::Vec2;

// Records its completion hooks, as the item panels built on it use them.
struct Panel : UIAnimBase {
  // Must be set before an animation can finish, since the hooks use it without a null check.
  std::vector<std::string>* events = nullptr;

 protected:
  void _OnShowCompleted() override { events->push_back("shown"); }
  void _OnHideCompleted() override { events->push_back("hidden"); }
};

class UIAnimBaseTest : public ::testing::Test {
 protected:
  UIAnimBaseTest() {
    eng::SceneObject& hud = ui.w.createObject("Hud");
    hud.addComponent<eng::Canvas>();
    eng::SceneObject& o = ui.w.createObject("Panel", &hud);
    eng::RectTransform::ensure(o).setSize({600, 300});
    // Set before the component is added, because the panel reads its resting place on creation.
    o.setLocalPosition({0, -400, 0});
    panel = &o.addComponent<Panel>();
    panel->events = &events;
    panel->offsetIn = {0, -300};
    panel->offsetOut = {0, -300};
    panel->useFade = true;
  }
  Vec2 At() const { return Vec2(panel->object().localPosition()); }
  float Scale() const { return panel->object().localScale().x; }
  bool Shown() const { return panel->object().activeSelf(); }

  test::UiTestWorld ui{false};
  Panel* panel = nullptr;
  std::vector<std::string> events;
};

TEST_F(UIAnimBaseTest, ShowSlidesAndGrowsInFromTheOffsetToWhereThePanelRests) {
  EXPECT_EQ(panel->orginPos, Vec2(0, -400)) << "read on creation";
  panel->SetHide();
  ui.w.setTimeScale(0);  // real time drives it
  // The first action runs at the start and the second at the end, ahead of the panel's own
  // completion hook.
  panel->Show([&] { events.push_back("start"); }, [&] { events.push_back("done"); });
  EXPECT_TRUE(Shown());
  EXPECT_EQ(At(), Vec2(0, -700));
  EXPECT_EQ(Scale(), 0.0f);
  ui.advance(0.1);
  EXPECT_GT(At().y, -700);
  EXPECT_LT(At().y, -400);
  EXPECT_GT(Scale(), 0.0f);
  EXPECT_LT(Scale(), 1.0f);
  ui.advance(0.2);
  EXPECT_EQ(At(), Vec2(0, -400));
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "done", "shown"}));
}

TEST_F(UIAnimBaseTest, HideSlidesOutRunsItsActionsInOrderThenDeactivates) {
  // The third action is held back until the panel is hidden; it then runs after the action given
  // to Hide and before the hook.
  panel->Show({}, {}, [&] { events.push_back("after hide"); });
  ui.advance(0.4);
  events.clear();
  panel->Hide([&] { events.push_back("on complete"); });
  ui.advance(0.1);
  EXPECT_TRUE(Shown());
  EXPECT_LT(At().y, -400);
  ui.advance(0.2);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(At(), Vec2(0, -700));
  EXPECT_EQ(Scale(), 0.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"on complete", "after hide", "hidden"}));
}

TEST_F(UIAnimBaseTest, ShowDuringAHideEndsShownAtItsRestingPlaceAndTheHideNeverFinishes) {
  panel->Show();
  ui.advance(0.4);
  events.clear();
  panel->Hide([&] { events.push_back("on complete"); });
  ui.advance(0.08);
  panel->Show();
  EXPECT_EQ(At(), Vec2(0, -700)) << "starts from the offset";
  // Long enough for both animations to have ended, so a hide that was still alive would have
  // switched the panel off by now.
  ui.advance(1.0);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(At(), panel->orginPos);
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"shown"})) << "none of the hide's callbacks ran";
}

TEST_F(UIAnimBaseTest, EnablingShowsWhenAskedAndDisablingJumpsToTheEnd) {
  panel->playonEnable = true;
  // Puts the panel in its hidden state first, so that switching it on below is a real change that
  // triggers the show.
  panel->SetHide();
  panel->object().setActive(true);
  EXPECT_EQ(At(), Vec2(0, -700)) << "the show began";
  ui.advance(0.1);
  // Disabled partway through the show, the panel must not be left half grown and off its place.
  panel->object().setActive(false);
  EXPECT_EQ(At(), Vec2(0, -400));
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_TRUE(events.empty()) << "a stop at the end runs no callback";
}

TEST_F(UIAnimBaseTest, AnimationsOfAPanelThatIsGoneDoNothing) {
  int calls = 0;
  panel->Show({}, [&] { ++calls; });
  ui.advance(0.1);
  // The show is still under way and holds a callback; with its owner gone the callback must not
  // run. `panel` points to nothing usable from here on.
  panel->destroy();  // the component alone; its object and rectangle stay
  ui.advance(0.5);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace cc
