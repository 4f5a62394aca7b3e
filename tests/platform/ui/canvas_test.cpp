/*
 * Checks how a canvas turns screen pixels into layout units, how a safe-area panel tracks the
 * device, how group alphas combine and how an image sizes itself to its sprite. Each test builds
 * its own UiWorld, so screen size and safe area never carry over. Tests that change the device do
 * so before calling refresh(), and read sizes and corners after it. Corners come back in pixels
 * with y growing upwards, index 0 at the lower left and index 2 at the upper right.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace eng {
namespace {
using test::UiWorld;

struct ScaleCase {
  const char* name;
  int width, height;
  ScreenRect safe;
  CanvasScaling scaling;
  float factor;
  Vec2 size;  // canvas units
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScaleCase; a failure then prints the case's name.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class CanvasScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, FitsTheReferenceSizeAndCoversTheScreen) {
  const ScaleCase& c = GetParam();
  UiWorld u(c.width, c.height);
  u.w.device().safeArea = c.safe;
  Canvas& canvas = u.canvas("ui");
  canvas.setScaling(c.scaling);
  canvas.refresh();
  // Fit takes the smaller of safe width / 720 and safe height / 1280. For a 1080 × 1600 safe area
  // that is min(1.5, 1.25) = 1.25, yet the canvas size still divides the whole 1080 × 1920 screen
  // by it, giving 864 × 1536.
  EXPECT_NEAR(canvas.scaleFactor(), c.factor, 1e-5f);
  EXPECT_NEAR(canvas.size().x, c.size.x, 1e-3f);
  EXPECT_NEAR(canvas.size().y, c.size.y, 1e-3f);
  // An element pinned to the upper-right corner sits at the screen's upper-right pixels.
  RectTransform& corner = u.box("coins", canvas.object(), {100, 100});
  corner.setAnchors({1, 1}, {1, 1});
  corner.setPivot({1, 1});
  corner.setAnchoredPosition({0, 0});
  const Vec3 topRight = corner.worldCorners()[2];
  EXPECT_NEAR(topRight.x, c.width, 1e-2f);
  EXPECT_NEAR(topRight.y, c.height, 1e-2f);
  // The box keeps its 100 units, so its pixel width grows with the factor: at 1.5 on a 1080 screen
  // the left edge is at 930.
  EXPECT_NEAR(corner.worldCorners()[0].x, c.width - 100 * c.factor, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Canvas, CanvasScale,
    ::testing::Values(
        ScaleCase{"ReferencePhone", 720, 1280, {0, 0, 720, 1280}, CanvasScaling::Fit, 1, {720, 1280}},
        ScaleCase{"FullHd", 1080, 1920, {0, 0, 1080, 1920}, CanvasScaling::Fit, 1.5f, {720, 1280}},
        ScaleCase{"TallPhoneWithNotch", 1080, 2400, {0, 100, 1080, 2200}, CanvasScaling::Fit, 1.5f, {720, 1600}},
        ScaleCase{"WideWindow", 1440, 1280, {0, 0, 1440, 1280}, CanvasScaling::Fit, 1, {1440, 1280}},
        ScaleCase{"SafeAreaDecidesTheScale", 1080, 1920, {0, 0, 1080, 1600}, CanvasScaling::Fit, 1.25f, {864, 1536}},
        ScaleCase{"MatchHeight", 1080, 2400, {0, 0, 1080, 2400}, CanvasScaling::MatchHeight, 1.875f, {576, 1280}},
        ScaleCase{"ConstantPixels", 1080, 2400, {0, 0, 1080, 2400}, CanvasScaling::ConstantPixels, 1, {1080, 2400}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Canvas, SafeAreaPanelCoversTheSafeAreaAndFollowsTheScreen) {
  UiWorld u(1080, 2400);
  u.w.device().safeArea = {0, 100, 1080, 2200};
  Canvas& c = u.canvas("ui");
  SceneObject& safe = u.w.createObject("safe", &c.object());
  safe.addComponent<SafeAreaPanel>();
  RectTransform& top = u.box("topBar", safe, {720, 100});
  top.setAnchors({0.5f, 1}, {0.5f, 1});
  top.setPivot({0.5f, 1});
  top.setAnchoredPosition({0, 0});
  c.refresh();
  const auto corners = safe.getComponent<RectTransform>()->worldCorners();
  EXPECT_NEAR(corners[0].y, 100, 1e-2f);
  EXPECT_NEAR(corners[2].y, 2300, 1e-2f);
  EXPECT_NEAR(top.worldCorners()[2].y, 2300, 1e-2f) << "the top bar hangs below the notch";

  // The device turns into a taller screen: the panel and what hangs from it follow.
  u.w.device().screenHeight = 2600;
  u.w.device().safeArea = {0, 100, 1080, 2400};
  c.refresh();
  EXPECT_NEAR(top.worldCorners()[2].y, 2500, 1e-2f);
}

TEST(CanvasGroup, AlphasMultiplyDownTheTree) {
  UiWorld u;
  Canvas& c = u.canvas("ui");
  c.object().addComponent<CanvasGroup>().setAlpha(0.5f);
  RectTransform& panel = u.box("panel", c.object(), {100, 100});
  panel.object().addComponent<CanvasGroup>().setAlpha(0.5f);
  Image& icon = u.image("icon", panel.object(), {10, 10});
  icon.setColor({1, 1, 1, 0.8f});
  // Both groups and the image's own alpha multiply: 0.5 × 0.5 × 0.8 = 0.2.
  EXPECT_FLOAT_EQ(icon.shownColor().a, 0.2f);
  EXPECT_FLOAT_EQ(icon.color().a, 0.8f);
  // A disabled group drops out of the product, which leaves 0.5 × 0.8.
  panel.object().getComponent<CanvasGroup>()->setEnabled(false);
  EXPECT_FLOAT_EQ(icon.shownColor().a, 0.4f);
}

TEST(Image, NativeSizeFilledAmountAndPreservedAspect) {
  UiWorld u;
  Canvas& c = u.canvas("ui");
  Image& img = u.image("photo", c.object(), {300, 300});
  auto tex = Texture::create(200, 100);
  img.setSprite(Sprite::fromTexture(tex));
  img.sizeToSprite();
  EXPECT_EQ(img.rectTransform()->size(), Vec2(200, 100));
  // At 50 texels per unit each texel spans two canvas units, where the default gave one.
  img.setSprite(Sprite::fromTexture(tex, {0.5f, 0.5f}, 50));
  img.sizeToSprite();
  EXPECT_EQ(img.rectTransform()->size(), Vec2(400, 200)) << "fewer texels per unit: larger";

  img.rectTransform()->setSize({300, 300});
  img.setPreserveAspect(true);
  // Width limits the 2:1 sprite: 300 wide makes it 150 high, centred in the box, so y starts at
  // -75.
  EXPECT_EQ(img.drawRect(), Rect(-150, -75, 300, 150));
  img.setFillAmount(1.7f);
  EXPECT_FLOAT_EQ(img.fillAmount(), 1);
  img.setFillAmount(-1);
  EXPECT_FLOAT_EQ(img.fillAmount(), 0);
}

}  // namespace
}  // namespace eng
