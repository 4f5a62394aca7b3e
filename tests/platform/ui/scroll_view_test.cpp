/*
 * Drives scroll views with injected presses and stepped frames, then checks layout components that
 * arrange children. ShopList builds a clipped 600-unit view over 1500 units of rows, so 900 units
 * can scroll. Positions are normalised: vertically 1 is the top and 0 the bottom, horizontally 0
 * is the left end and 1 the right. A drag moves the content, and after the release further frames
 * let it glide or spring back, so tests settle before they check where it rests.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace eng {
namespace {
using test::kFrame;
using test::UiWorld;

// A 400 × 600 view over a list of ten 150-unit rows (1500 units of content).
struct ShopList : UiWorld {
  // These initialisers run in declaration order after the UiWorld base is built; the frame needs
  // the canvas and the view needs the frame.
  Canvas& c = canvas("shop");
  Image& frame = image("scroll", c.object(), {400, 600});
  ScrollView& view = frame.object().addComponent<ScrollView>();
  RectTransform* content = nullptr;
  Button* firstRowButton = nullptr;
  int clicks = 0;

  ShopList() {
    frame.object().addComponent<RectClip>();
    SceneObject& list = w.createObject("shopContent", &frame.object());
    content = &RectTransform::ensure(list);
    content->setAnchors({0, 1}, {1, 1});
    // With the pivot and anchors on the top edge, the anchored y is how far the list has scrolled:
    // 0 at the top, 900 at the bottom.
    content->setPivot({0.5f, 1});
    content->setSizeDelta({0, 0});
    content->setAnchoredPosition({0, 0});
    auto& layout = list.addComponent<VerticalLayout>();
    // The content's height comes from its rows, 10 × 150 = 1500, which is why the size delta above
    // can be 0.
    layout.fitContent = true;
    for (int i = 0; i < 10; ++i) {
      Image& row = image("row" + std::to_string(i), list, {400, 150});
      if (i == 0) {
        firstRowButton = &row.object().addComponent<Button>();
        // The listener holds this object's address, so a ShopList must stay where it was built.
        firstRowButton->setListener([this] { ++clicks; });
      }
    }
    view.content = content;
    // A frame runs here so that tests start from a world that has been stepped with its content
    // attached.
    w.step(kFrame);
  }
  Vec2 centre() { return pixelOf(frame.object()); }
  void settle(double seconds = 3) { advance(w, seconds, kFrame); }
};

TEST(ScrollView, StartsAtTheTopWithTheContentLaidOut) {
  ShopList s;
  EXPECT_NEAR(s.content->height(), 1500, 1e-3f);
  EXPECT_NEAR(s.view.verticalPosition(), 1, 1e-4f);
  EXPECT_EQ(s.view.outOfBounds(), Vec2(0));
  s.view.setVerticalPosition(0.5f);
  EXPECT_NEAR(s.view.verticalPosition(), 0.5f, 1e-4f);
  s.view.setVerticalPosition(0);
  EXPECT_NEAR(s.content->anchoredPosition().y, 900, 1e-3f) << "the bottom row now ends at the bottom edge";
}

// A panel that pops in from scale 0 takes its scroll view along: while it is flat nothing maps
// back into the view, and the content must come out where it was once the panel has a size.
TEST(ScrollView, AViewScaledFlatLeavesItsContentWhereItWas) {
  ShopList s;
  s.view.setVerticalPosition(0.5f);
  const Vec2 before = s.content->anchoredPosition();
  s.frame.object().setLocalScale(Vec3(0));
  // This request must have no effect while the view is flat; if it took hold, the content would
  // end at 720 instead of 450.
  s.view.setVerticalPosition(0.2f);
  s.settle(0.2);
  s.frame.object().setLocalScale(Vec3(1));
  s.settle(0.5);
  EXPECT_EQ(s.content->anchoredPosition(), before);
  EXPECT_NEAR(s.view.verticalPosition(), 0.5f, 1e-4f);
}

struct DragCase {
  const char* name;
  float pixels;  // upwards is positive: the content follows the finger
  // Fewer frames for the same distance mean a faster release: 480 pixels in 3 frames is 160 per
  // frame.
  int frames;
  float settlesAt;
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class ScrollDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(ScrollDrag, ADragAndReleaseSettlesWithinBounds) {
  ShopList s;
  const DragCase& c = GetParam();
  // The start lies 250 below the centre, still inside the view's lower half of 300, which leaves
  // room for a long upward drag.
  const Vec2 from = s.centre() - Vec2(0, 250);
  s.drag(from, from + Vec2(0, c.pixels), c.frames);
  s.settle();
  const float pos = s.view.verticalPosition();
  EXPECT_GE(pos, -1e-4f);
  EXPECT_LE(pos, 1 + 1e-4f);
  // Exact zeros here and for the velocity mean that the motion must really end, not just fade
  // towards its limit.
  EXPECT_EQ(s.view.outOfBounds(), Vec2(0));
  // In FlungUpwardsQuickly the finger covers at most 480 of the 900 units, so glide has to bring
  // the list the rest of the way to 0.
  EXPECT_NEAR(pos, c.settlesAt, 1e-3f);
  EXPECT_EQ(s.view.velocity(), Vec2(0)) << "and comes to rest";
  EXPECT_EQ(s.clicks, 0) << "a drag that starts on a button does not click it";
}

INSTANTIATE_TEST_SUITE_P(ScrollView, ScrollDrag,
                         ::testing::Values(DragCase{"PulledPastTheTop", -500, 20, 1},
                                           DragCase{"PushedFarPastTheBottom", 2500, 30, 0},
                                           DragCase{"FlungUpwardsQuickly", 480, 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScrollView, GlidesOnAfterAFlingAndStretchesWhileHeldPastItsEnd) {
  ShopList s;
  const Vec2 from = s.centre() - Vec2(0, 100);
  s.drag(from, from + Vec2(0, 200), 4);
  const float released = s.view.verticalPosition();
  s.settle(0.3);
  const float later = s.view.verticalPosition();
  // 0.01 of the range is 9 units, enough to tell gliding from rounding.
  EXPECT_LT(later, released - 0.01f) << "glide carries it further down the list";
  s.settle(5);
  const float rest = s.view.verticalPosition();
  s.settle(1);
  // Exact equality over another second shows that the list has stopped.
  EXPECT_EQ(s.view.verticalPosition(), rest);

  // Held 300 pixels past the top, the content gives less than the finger moved.
  ShopList t;
  const Vec2 start = t.centre();
  // The press is injected by hand because drag() would also release it, and the stretch has to be
  // measured while it is held.
  t.input.injectPointerDown(start);
  t.w.step(kFrame);
  for (int i = 1; i <= 10; ++i) {
    t.input.injectPointerMove(start - Vec2(0, 30.0f * static_cast<float>(i)));
    t.w.step(kFrame);
  }
  // outOfBounds().y is positive when the content is pulled below its top limit; the sign is turned
  // to match the downward finger.
  const float over = -t.view.outOfBounds().y;
  EXPECT_LT(over, -10) << "pulled down past the top";
  EXPECT_GT(over, -300) << "but by less than the finger";
  EXPECT_TRUE(t.view.isDragging());
}

TEST(ScrollView, ATapOnARowButtonClicksIt) {
  ShopList s;
  s.tap(s.pixelOf(*s.content->object().child(0)));
  EXPECT_EQ(s.clicks, 1);
  // Rows scrolled out of the view take no presses.
  s.view.setVerticalPosition(0);
  s.w.step(kFrame);
  const Vec2 hidden = s.pixelOf(*s.content->object().child(0));
  // Something else may be hit at that pixel, so the name is compared too. The first test also
  // guards the dereference, since pickUi() yields nothing on a miss.
  EXPECT_FALSE(pointerOverUi(s.w, hidden) && pickUi(s.w, hidden)->object->name() == "row0");
}

TEST(ScrollView, HorizontalPositionRunsFromTheLeftEndToTheRightEnd) {
  UiWorld u;
  Canvas& c = u.canvas("panel");
  Image& frame = u.image("strip", c.object(), {300, 120});
  ScrollView& view = frame.object().addComponent<ScrollView>();
  view.horizontal = true;
  view.vertical = false;
  SceneObject& row = u.w.createObject("items", &frame.object());
  RectTransform& content = RectTransform::ensure(row);
  content.setAnchors({0, 0}, {0, 1});
  content.setPivot({0, 0.5f});
  content.setSizeDelta({900, 0});
  content.setAnchoredPosition({0, 0});
  view.content = &content;
  EXPECT_NEAR(view.horizontalPosition(), 0, 1e-4f);
  view.setHorizontalPosition(1);
  // 900 units of content in a 300-unit view leave 600 to scroll, and the right end shows when the
  // content has moved left by all of it.
  EXPECT_NEAR(content.anchoredPosition().x, -600, 1e-3f);
  // Dragged right past the left end, it comes back to 0.
  const Vec2 centre = u.pixelOf(frame.object());
  // From the right end a 900-pixel drag goes beyond the 600 available, so the release happens past
  // the left end.
  u.drag(centre, centre + Vec2(900, 0), 10);
  advance(u.w, 3.0, kFrame);
  EXPECT_NEAR(view.horizontalPosition(), 0, 1e-3f);
  EXPECT_EQ(view.outOfBounds(), Vec2(0));
}

TEST(Layout, RowsColumnsAndGridsArrangeTheirActiveChildren) {
  UiWorld u;
  Canvas& c = u.canvas("ui");
  RectTransform& strip = u.box("strip", c.object(), {500, 100});
  auto& h = strip.object().addComponent<HorizontalLayout>();
  h.padding = {10, 10, 5, 5};
  h.spacing = 20;
  h.align = LayoutAlign::Center;
  h.fitContent = true;
  for (Vec2 s : {Vec2(50, 50), Vec2(80, 30), Vec2(40, 90)}) u.box("item", strip.object(), s);
  // An inactive child must take no room in the strip. It is added last, so the child indices 0 to
  // 2 used below stay those of the visible items.
  u.box("hidden", strip.object(), {500, 500}).object().setActive(false);
  c.refresh();
  EXPECT_NEAR(strip.width(), 10 + 50 + 20 + 80 + 20 + 40 + 10, 1e-3f);
  const Rect r = strip.rect();
  // Gives a child's upper-left corner as distances from the strip's left and top edges, y counted
  // downwards, so the checks do not depend on either pivot.
  auto leftTop = [&](size_t i) {
    RectTransform* k = strip.object().child(i)->getComponent<RectTransform>();
    const Vec2 at(k->object().localPosition());
    return Vec2(at.x + k->rect().x - r.x, r.yMax() - (at.y + k->rect().yMax()));
  };
  EXPECT_NEAR(leftTop(0).x, 10, 1e-3f);
  EXPECT_NEAR(leftTop(1).x, 80, 1e-3f);
  // Padding, then two items each followed by a gap: 10 + 50 + 20 + 80 + 20 = 180.
  EXPECT_NEAR(leftTop(2).x, 180, 1e-3f);
  EXPECT_NEAR(leftTop(1).y, 5 + (90 - 30) / 2.0f, 1e-3f) << "centred across the strip";

  RectTransform& grid = u.box("grid", c.object(), {340, 10});
  grid.setPivot({0.5f, 1});
  auto& g = grid.object().addComponent<GridLayout>();
  g.cellSize = {100, 100};
  g.cellSpacing = {10, 20};
  g.fitContent = true;
  for (int i = 0; i < 7; ++i) u.box("cell" + std::to_string(i), grid.object(), {1, 1});
  c.refresh();
  // Three columns need 3 × 100 + 2 × 10 = 320 of the 340 units and a fourth would need 430. Seven
  // cells therefore take three rows.
  EXPECT_EQ(g.columnCount(), 3);
  EXPECT_NEAR(grid.height(), 3 * 100 + 2 * 20, 1e-3f);
  RectTransform* cell4 = grid.object().child(4)->getComponent<RectTransform>();
  EXPECT_EQ(cell4->size(), Vec2(100, 100));
  const Vec3 cornerOf4 = cell4->worldCorners()[1];  // upper left
  const Vec3 gridCorner = grid.worldCorners()[1];
  // Index 4 is the second column of the second row: one cell and one gap from the left, 100 + 10,
  // and from the top, 100 + 20.
  EXPECT_NEAR(cornerOf4.x - gridCorner.x, 110, 1e-3f);
  EXPECT_NEAR(gridCorner.y - cornerOf4.y, 120, 1e-3f);

  RectTransform& frame = u.box("frame", c.object(), {300, 200});
  RectTransform& picture = u.box("picture", frame.object(), {10, 10});
  auto& fit = picture.object().addComponent<AspectFitter>();
  fit.ratio = 0.5f;
  c.refresh();
  // The ratio is width over height. Filling the frame's 300 width would need 600 of height, so the
  // 200 height decides and the width is 100.
  EXPECT_NEAR(picture.width(), 100, 1e-3f);
  EXPECT_NEAR(picture.height(), 200, 1e-3f);
}

}  // namespace
}  // namespace eng
