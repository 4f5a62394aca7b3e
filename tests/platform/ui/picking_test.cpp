/*
 * Checks which UI element a screen point lands on, and what makes an element step aside for the
 * one behind it. Most checks go through topName(), which asks pickUi() for the front hit;
 * pickUiAll() gives the whole stack, for the world or for one canvas. The default 720 × 1280
 * screen gives a scale of 1, so an offset in canvas units is the same offset in pixels and (360,
 * 640) is the centre of an overlay canvas.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace eng {
namespace {
using test::UiWorld;

// A miss becomes the string "none", so no object in these tests may carry that name.
std::string topName(World& w, Vec2 at) {
  auto hit = pickUi(w, at);
  return hit ? hit->object->name() : std::string("none");
}

TEST(UiPick, HigherSortingOrderWinsThenLaterCanvasThenLaterInTheHierarchy) {
  UiWorld u;
  Canvas& back = u.canvas("back", 0);
  Canvas& front = u.canvas("front", 5);
  u.image("backImage", back.object(), {300, 300});
  u.image("frontImage", front.object(), {100, 100});
  const Vec2 centre(360, 640);
  EXPECT_EQ(topName(u.w, centre), "frontImage");
  // 120 pixels is past the front image's half width of 50 but within the back image's 150.
  EXPECT_EQ(topName(u.w, centre + Vec2(120, 0)), "backImage") << "outside the front image";
  back.setSortingOrder(10);
  EXPECT_EQ(topName(u.w, centre), "backImage");
  front.setSortingOrder(10);
  EXPECT_EQ(topName(u.w, centre), "frontImage") << "equal orders: the canvas made later is in front";

  // Inside one canvas: a child over its parent, a later sibling over an earlier one.
  Image& panel = u.image("panel", front.object(), {200, 200}, {0, 300});
  // Both boxes cover the same spot, so only their sibling order can decide between them.
  u.image("early", panel.object(), {50, 50});
  u.image("late", panel.object(), {50, 50});
  const Vec2 panelCentre = u.pixelOf(panel.object());
  EXPECT_EQ(topName(u.w, panelCentre), "late");
  // Index 0 is drawn first, which puts "late" behind "early".
  panel.object().findChild("late")->setSiblingIndex(0);
  EXPECT_EQ(topName(u.w, panelCentre), "early");
  EXPECT_EQ(topName(u.w, panelCentre + Vec2(70, 70)), "panel");

  // Hits are listed front to back. The panel sits 300 above the centre, clear of both centred
  // images, so just the two boxes and the panel are hit.
  auto all = pickUiAll(u.w, panelCentre);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2].object->name(), "panel");
}

TEST(UiPick, PassesOverImagesThatTakeNoPressesInactiveObjectsAndClippedParts) {
  UiWorld u;
  Canvas& back = u.canvas("back", 0);
  Canvas& front = u.canvas("front", 1);
  u.image("below", back.object(), {400, 400});
  Image& glass = u.image("glass", front.object(), {400, 400});
  const Vec2 centre(360, 640);
  glass.setTakesPresses(false);
  EXPECT_EQ(topName(u.w, centre), "below");
  glass.setTakesPresses(true);
  glass.setColor(Color::clear());
  EXPECT_EQ(topName(u.w, centre), "glass") << "an invisible image still takes presses";
  glass.object().setActive(false);
  EXPECT_EQ(topName(u.w, centre), "below");
  glass.object().setActive(true);
  glass.setEnabled(false);
  EXPECT_EQ(topName(u.w, centre), "below");
  glass.setEnabled(true);
  // This group stays at alpha 0 for the rest of the test, so the clip and label checks below also
  // run on fully faded elements.
  front.object().addComponent<CanvasGroup>().setAlpha(0);
  EXPECT_EQ(topName(u.w, centre), "glass") << "a faded-out group still takes presses";

  // A clip keeps what sticks out of it from taking presses.
  RectTransform& window = u.box("window", front.object(), {100, 100}, {0, 400});
  window.object().addComponent<RectClip>();
  u.image("inside", window.object(), {300, 100});
  const Vec2 w = u.pixelOf(window.object());
  EXPECT_EQ(topName(u.w, w), "inside");
  // The child reaches 150 to each side, so the point is on it, but the clip ends at 50.
  EXPECT_EQ(topName(u.w, w + Vec2(120, 0)), "none") << "outside the clip, over nothing else";

  Text& label = u.box("label", front.object(), {100, 40}, {0, -400}).object().addComponent<Text>();
  label.setText("PLAY");
  EXPECT_EQ(topName(u.w, u.pixelOf(label.object())), "none") << "texts let presses through unless asked";
  label.setTakesPresses(true);
  EXPECT_EQ(topName(u.w, u.pixelOf(label.object())), "label");
}

TEST(UiPick, TapAreasTakePressesInTheirBoxAndPointerOverUiHooksIntoPhysics) {
  UiWorld u;
  Canvas& c = u.canvas("ad");
  RectTransform& holder = u.box("adImage", c.object(), {10, 10}, {100, 0});
  TapArea& area = holder.object().addComponent<TapArea>();
  area.size = {200, 80};
  // The offset moves the box from the holder's centre: it covers x from -50 to 150 and y from -40
  // to 40, far beyond the holder's own 10 × 10.
  area.offset = {50, 0};
  const Vec2 at = u.pixelOf(holder.object());
  const std::function<bool(Vec2)> overUi = pointerOverUiTest(u.w);
  EXPECT_TRUE(overUi(at + Vec2(140, 30)));
  EXPECT_FALSE(overUi(at + Vec2(-60, 0)));
  EXPECT_FALSE(overUi(at + Vec2(50, 45)));
  EXPECT_FALSE(pointerOverUi(u.w, {5, 5}));
}

TEST(UiPick, AScreensOwnCanvasPicksOnlyItsElements) {
  UiWorld u;
  Canvas& hud = u.canvas("hud", 0);
  Canvas& dialog = u.canvas("dialog", 9);
  u.image("hudButton", hud.object(), {100, 100});
  u.image("dialogPanel", dialog.object(), {600, 600});
  EXPECT_EQ(topName(u.w, {360, 640}), "dialogPanel");
  // The canvas overload ignores what other canvases put in front, so the button under the dialog
  // is still found.
  auto hudHits = pickUiAll(hud, {360, 640});
  ASSERT_EQ(hudHits.size(), 1u);
  EXPECT_EQ(hudHits[0].object->name(), "hudButton");
}

TEST(UiPick, CameraCanvasesPickWhereTheyAreDrawn) {
  UiWorld u;
  SceneObject& camObject = u.w.createObject("UICamera");
  // The camera is moved and turned so that world positions no longer match pixels; picking has to
  // go through its projection.
  camObject.setPosition({3, 1, -20});
  camObject.setEuler({0, 20, 0});
  Camera& cam = camObject.addComponent<Camera>();
  Canvas& c = u.canvas("dialog");
  c.setMode(CanvasMode::Camera);
  c.setCamera(&cam);
  c.setDistanceFromCamera(10);
  Image& close = u.image("close", c.object(), {80, 80}, {250, 500});
  refreshCanvases(u.w);
  // The same layout on an overlay canvas would put the button here:
  const Vec2 expected(360 + 250, 640 + 500);
  const Vec2 shown = Vec2(cam.worldToScreen(close.object().position()));
  EXPECT_NEAR(shown.x, expected.x, 0.05f);
  EXPECT_NEAR(shown.y, expected.y, 0.05f);
  // The button reaches 40 from its centre, so 35 is inside and 45 is outside.
  EXPECT_EQ(topName(u.w, expected + Vec2(35, -35)), "close");
  EXPECT_EQ(topName(u.w, expected + Vec2(45, 0)), "none");
}

}  // namespace
}  // namespace eng
