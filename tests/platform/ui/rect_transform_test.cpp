/*
 * Checks how anchors, pivot, size delta and anchored position place a rectangle, and how children
 * follow when the parent changes. The parameterised test builds one child in a fixed parent and
 * compares its rectangle with hand-worked values. The second test changes a panel step by step,
 * each step starting from the state the one before left, so their order matters.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace eng {
namespace {
using test::UiWorld;

struct RectCase {
  const char* name;
  // Anchors and pivot are fractions, 0 at the left or bottom and 1 at the right or top. The size
  // is the anchor span times the parent's size plus sizeDelta: stretched over 400 × 200 with (-20,
  // -40) it is 380 × 160.
  Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
  Rect inParent;  // the child's rectangle in the parent's space (parent: 400 × 200, centred pivot)
};

void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

class RectLayout : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectLayout, PlacesTheRectangleFromAnchorsPivotSizeAndPosition) {
  const RectCase& c = GetParam();
  UiWorld u;
  Canvas& canvas = u.canvas("ui");
  RectTransform& parent = u.box("parent", canvas.object(), {400, 200});
  RectTransform& child = RectTransform::ensure(u.w.createObject("child", &parent.object()));
  child.setAnchors(c.anchorMin, c.anchorMax);
  child.setPivot(c.pivot);
  child.setSizeDelta(c.sizeDelta);
  child.setAnchoredPosition(c.anchored);
  const Rect own = child.rect();
  // rect() is measured from the child's own pivot and the local position places that pivot in the
  // parent, so their sum is the rectangle in parent space. For TopLeftCorner the anchor (-200,
  // 100) plus (5, -5) puts the pivot at (-195, 95), and 30 units of height below it start at 65.
  const Vec2 at(child.object().localPosition());
  const Rect inParent(own.x + at.x, own.y + at.y, own.width, own.height);
  EXPECT_NEAR(inParent.x, c.inParent.x, 1e-4f);
  EXPECT_NEAR(inParent.y, c.inParent.y, 1e-4f);
  EXPECT_NEAR(inParent.width, c.inParent.width, 1e-4f);
  EXPECT_NEAR(inParent.height, c.inParent.height, 1e-4f);
  EXPECT_NEAR(child.anchoredPosition().x, c.anchored.x, 1e-4f);
  EXPECT_NEAR(child.anchoredPosition().y, c.anchored.y, 1e-4f);
}

// The parent's rectangle runs from (-200, -100) to (200, 100).
INSTANTIATE_TEST_SUITE_P(
    RectTransform, RectLayout,
    ::testing::Values(
        RectCase{"CentredBox", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 20}, {10, 0}, {-15, -10, 50, 20}},
        RectCase{"TopLeftCorner", {0, 1}, {0, 1}, {0, 1}, {80, 30}, {5, -5}, {-195, 65, 80, 30}},
        RectCase{"StretchedWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {-190, -80, 380, 160}},
        RectCase{"TopStripe", {0, 1}, {1, 1}, {0.5f, 1}, {0, 60}, {0, 0}, {-200, 40, 400, 60}},
        RectCase{"BottomRightPivot", {1, 0}, {1, 0}, {1, 0}, {100, 50}, {-10, 10}, {90, -90, 100, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RectTransform, ChildrenFollowTheirAnchorsWhenTheParentChanges) {
  UiWorld u;
  Canvas& canvas = u.canvas("ui");
  RectTransform& panel = u.box("panel", canvas.object(), {400, 400});
  RectTransform& header = u.box("header", panel.object(), {100, 50});
  header.setAnchors({0.5f, 1}, {0.5f, 1});
  header.setPivot({0.5f, 1});
  header.setAnchoredPosition({0, -10});
  RectTransform& body = u.box("body", panel.object(), {0, 0});
  body.setAnchors({0, 0}, {1, 1});
  // With stretched anchors this is a margin, not a size: the body is 20 smaller than the panel on
  // both axes.
  body.setSizeDelta({-20, -20});
  RectTransform& badge = u.box("badge", body.object(), {20, 20});
  badge.setAnchors({1, 1}, {1, 1});
  badge.setAnchoredPosition({0, 0});

  panel.setSize({400, 600});
  // The top edge is now 300 above the panel's centre, less the 10 the header hangs down.
  EXPECT_NEAR(header.object().localPosition().y, 290, 1e-4f) << "still 10 below the top edge";
  EXPECT_NEAR(header.anchoredPosition().y, -10, 1e-4f);
  EXPECT_NEAR(body.height(), 580, 1e-4f);
  // The body is 580 high, so its upper edge, where the badge is anchored, is 290 above its centre.
  EXPECT_NEAR(badge.object().localPosition().y, 290, 1e-4f) << "grandchildren follow their stretched parent";

  panel.setPivot({0, 0});
  // The anchored position is kept, so the rectangle moved; the header still hangs from the top.
  EXPECT_NEAR(header.worldCorners()[2].y - panel.worldCorners()[2].y, -10, 1e-3f);

  // Moving by local position moves the anchored position the same way.
  header.object().setLocalPosition(header.object().localPosition() + Vec3(7, 3, 0));
  EXPECT_NEAR(header.anchoredPosition().x, 7, 1e-4f);
  // The anchored y was -10 and the local move added 3.
  EXPECT_NEAR(header.anchoredPosition().y, -7, 1e-4f);
}

}  // namespace
}  // namespace eng
