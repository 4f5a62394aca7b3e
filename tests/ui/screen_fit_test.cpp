// The small canvas components: the scalers, the looping background and the loading caption.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_test_world.h"
#include "ui/canvas_scalers.h"
#include "ui/looping_background.h"
#include "ui/text_anim.h"

namespace cc {
namespace {
using eng::Vec2;

// A canvas on a screen of known pixel size, 720 x 1280 unless told otherwise. The device is set up
// before the canvas is created, so the canvas does not start from another size.
struct CanvasRig {
  explicit CanvasRig(int width = 720, int height = 1280) {
    ui.w.device().screenWidth = width;
    ui.w.device().screenHeight = height;
    ui.w.device().safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    canvas = &ui.w.createObject("Hud").addComponent<eng::Canvas>();
  }
  test::UiTestWorld ui{false};
  eng::Canvas* canvas = nullptr;
};

// Expected scales are the canvas size divided by the object's own size. {200, 640} gives 1280 /
// 640 = 2 by height and 720 / 200 = 3.6 by width; {600, 320} gives 4 and 1.2, of which the smaller
// is used. With xAdd 40 the width counts as 240, so 720 / 240 = 3.
TEST(ScaleObjectWithCanvas, FitsTheHeightOrTheWidthAsConfigured) {
  struct Case {
    const char* what;
    Vec2 own;
    bool isWidh, isFlowWidh;
    float xAdd;
    float scale;
  };
  // The canvas is 720 x 1280.
  for (const Case& c : {Case{"height only", {200, 640}, false, false, 0, 2.0f},
                        Case{"the smaller of height and width", {600, 320}, true, false, 0, 1.2f},
                        Case{"height when it is the smaller", {200, 640}, true, false, 0, 2.0f},
                        Case{"the width when it flows", {200, 640}, true, true, 0, 3.6f},
                        Case{"extra width counts", {200, 640}, true, true, 40, 3.0f},
                        Case{"a zero height leaves it", {200, 0}, false, false, 0, 0.5f},
                        Case{"a zero width leaves it", {0, 640}, true, true, 0, 0.5f}}) {
    SCOPED_TRACE(c.what);
    CanvasRig r;
    eng::RectTransform& rect = r.ui.box("Board", r.canvas->object(), c.own);
    // No fit below comes out at 0.5, so reading it back means the scaler left the object alone, as
    // it must when the size it would divide by is zero.
    rect.object().setLocalScale(0.5f);
    auto& scaler = rect.object().addComponent<ScaleObjectWithCanvas>();
    scaler.isWidh = c.isWidh;
    scaler.isFlowWidh = c.isFlowWidh;
    scaler.xAdd = c.xAdd;
    // The settings are filled in after the component is added; this frame is what applies them.
    r.ui.frame();
    EXPECT_FLOAT_EQ(rect.object().localScale().x, c.scale);
    EXPECT_FLOAT_EQ(rect.object().localScale().y, c.scale);
  }
}

// {1440, 1280} has the ratios 0.5 and 1, and the smaller one shrinks it. {360, 640} has 2 and 2,
// which would enlarge it, so its scale stays. When asked to cover, {360, 1280} takes the larger of
// 2 and 1.
TEST(BgGameCanvas, CoversTheScreenWhenAskedAndOtherwiseOnlyShrinksToFit) {
  struct Case {
    const char* what;
    Vec2 own;
    bool max;
    float scale;
  };
  for (const Case& c :
       {Case{"too wide: shrinks to fit", {1440, 1280}, false, 0.5f},
        Case{"smaller: left as it is", {360, 640}, false, 0.8f}, Case{"grows to cover", {360, 1280}, true, 2.0f},
        Case{"a zero size: left as it is", {0, 1280}, true, 0.8f}}) {
    SCOPED_TRACE(c.what);
    CanvasRig r;
    eng::RectTransform& rect = r.ui.box("Background", r.canvas->object(), c.own);
    // A start of 0.8 tells an untouched scale apart from one that was reset to 1.
    rect.object().setLocalScale(0.8f);
    rect.object().addComponent<BgGameCanvas>().IsUseMaxSize = c.max;
    r.ui.frame();
    EXPECT_FLOAT_EQ(rect.object().localScale().x, c.scale);
  }
}

TEST(LoopingBackground, TwoStripsScrollLeftAndEachWrapsAfterCrossingItsWidth) {
  CanvasRig r;
  eng::RectTransform& a = r.ui.box("StripA", r.canvas->object(), {500, 1280}, {0, 0});
  eng::RectTransform& b = r.ui.box("StripB", r.canvas->object(), {500, 1280}, {500, 0});
  for (eng::RectTransform* strip : {&a, &b}) strip->object().addComponent<LoopingBackground>();  // 100 a second
  // 4.9 s at 100 a second is 490, just short of the strip's width of 500.
  r.ui.advance(4.9);
  EXPECT_NEAR(a.anchoredPosition().x, -490, 0.5);
  EXPECT_NEAR(b.anchoredPosition().x, 10, 0.5);
  r.ui.advance(0.2);
  // At 5.1 s the strip would stand at -510; moving it on by two widths, 1000, puts it at 490.
  EXPECT_NEAR(a.anchoredPosition().x, 490, 0.5) << "wrapped after 5 s, behind its twin";
  EXPECT_NEAR(b.anchoredPosition().x, -10, 0.5);
  // The tolerance is much tighter here because both strips move by the same frame times. A wrap to
  // a fixed spot, losing the overshoot, would open a gap between them.
  EXPECT_NEAR(a.anchoredPosition().x - b.anchoredPosition().x, 500, 0.01) << "the strips stay side by side";
  r.ui.w.setTimeScale(0);
  r.ui.advance(1);
  EXPECT_NEAR(a.anchoredPosition().x, 490, 0.5) << "game time drives it";
}

TEST(TextAnim, CyclesTheLoadingCaptionAboutFourTimesASecond) {
  CanvasRig r;
  eng::RectTransform& rect = r.ui.box("Caption", r.canvas->object(), {300, 60});
  eng::Text& text = rect.object().addComponent<eng::Text>();
  rect.object().addComponent<TextAnim>();
  std::vector<std::string> shown;
  std::vector<double> at;
  for (int i = 0; i < 150; ++i) {
    r.ui.frame();
    // Keeps a caption just when it differs from the last one, along with the time it first
    // appeared.
    if (shown.empty() || shown.back() != text.text()) {
      shown.push_back(text.text());
      at.push_back(r.ui.w.time().sinceStart());
    }
  }
  ASSERT_GE(shown.size(), 8u);
  const std::vector<std::string> cycle{"Loading", "Loading.", "Loading..", "Loading..."};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(shown[i], cycle[i % 4]) << i;
  for (size_t i = 1; i < at.size(); ++i) {
    // A change lands on the first frame after the quarter second is up, so a gap can run over 0.25
    // s but not under it.
    EXPECT_GE(at[i] - at[i - 1], 0.25);
    EXPECT_LE(at[i] - at[i - 1], 0.32);
  }
}

}  // namespace
}  // namespace cc
