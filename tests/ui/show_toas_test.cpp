/*
 * Shows a toast through ShowToas and follows its position, scale and visibility over simulated
 * time. RunActionToas places the toast 150 below its resting place at 0.75 of its size, moves it
 * up and grows it for 0.25 s, then waits another 0.25 s before hiding it. ToastRig wires the text
 * and rectangle and leaves the toast hidden until a test starts it.
 */
#include "ui/show_toas.h"

#include <gtest/gtest.h>

#include "support/ui_test_world.h"

namespace cc {
namespace {
using eng::Vec2;

struct ToastRig {
  ToastRig() {
    eng::SceneObject& hud = ui.w.createObject("Hud");
    hud.addComponent<eng::Canvas>();
    eng::RectTransform& rect = ui.box("Toast", hud, {500, 100}, {0, 200});
    toast = &rect.object();
    eng::Text& text = toast->addComponent<eng::Text>();
    shower = &hud.addComponent<ShowToas>();
    shower->rectToas = &rect;
    shower->txt = &text;
    // Hidden before the first frame, so a toast that is visible later was switched on by
    // RunActionToas.
    toast->setActive(false);
    ui.frame();
  }
  Vec2 At() const { return toast->getComponent<eng::RectTransform>()->anchoredPosition(); }
  bool Shown() const { return toast->activeSelf(); }

  test::UiTestWorld ui{false};
  eng::SceneObject* toast = nullptr;
  ShowToas* shower = nullptr;
};

TEST(ShowToas, RisesFromBelowGrowsAndGoesAwayAQuarterSecondLater) {
  ToastRig r;
  auto* shower = r.shower;
  auto* toast = r.toast;
  auto& ui = r.ui;
  shower->SetText("Ads not ready");
  shower->RunActionToas();
  EXPECT_EQ(toast->getComponent<eng::Text>()->text(), "Ads not ready");
  EXPECT_TRUE(r.Shown());
  EXPECT_EQ(r.At(), Vec2(0, 50));
  EXPECT_FLOAT_EQ(toast->localScale().x, 0.75f);
  ui.advance(0.27);
  EXPECT_EQ(r.At(), Vec2(0, 200));
  EXPECT_FLOAT_EQ(toast->localScale().x, 1.0f);
  EXPECT_TRUE(r.Shown());
  // 0.47 s in total, still inside the wait; the next step reaches 0.57 s, past the end at 0.5 s.
  ui.advance(0.2);
  EXPECT_TRUE(r.Shown());
  ui.advance(0.1);
  EXPECT_FALSE(r.Shown());
}

// Times from the first toast: it stops moving at 0.25 s and goes away at 0.5 s.
TEST(ShowToas, AToastStartedDuringAnotherRestartsAsWritten) {
  struct Case {
    const char* what;
    double secondAt;  // when the second toast starts
    double hiddenAt;  // when the toast goes away
  };
  for (const Case& c : {Case{"while the first still moves: its hide is cancelled", 0.1, 0.1 + 0.5},
                        Case{"during the first's last wait: hidden when that wait ends", 0.35, 0.5}}) {
    SCOPED_TRACE(c.what);
    ToastRig t;
    t.shower->RunActionToas();
    t.ui.advance(c.secondAt);
    t.shower->RunActionToas();
    EXPECT_EQ(t.At(), Vec2(0, 50)) << "restarts from below";
    EXPECT_FLOAT_EQ(t.toast->localScale().x, 0.75f);
    // Checks 0.03 s on either side of the expected moment. In the second case that is 0.47 s and
    // 0.53 s after the first toast began, so the second toast is visible for just 0.15 s.
    t.ui.advance(c.hiddenAt - c.secondAt - 0.03);
    EXPECT_TRUE(t.Shown());
    t.ui.advance(0.06);
    EXPECT_FALSE(t.Shown());
    // The second toast's own sequence may still be running, and it must not bring the toast back.
    t.ui.advance(1.0);
    EXPECT_FALSE(t.Shown());
  }
}

}  // namespace
}  // namespace cc
