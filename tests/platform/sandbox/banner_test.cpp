/*
 * Drives sandbox ad views through load, show, move, press and destroy, and compares what is drawn
 * and reported with fixed expectations. The tests call install with a JSON layer first and only
 * then create views through net. Views given the recorder's callbacks report into heard, while the
 * drawn result is read back from the scene. Expected rectangles count from the bottom left of a
 * 720 by 1280 screen at 2 px per point. Time is advanced with frames or seconds before a load is
 * expected to have finished.
 */
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "sandbox_fixture.h"

namespace eng {
namespace {

using json = nlohmann::json;
using Lines = std::vector<std::string>;

void expectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}

struct SandboxBanner : test::SandboxWorld {
  // Each line starts with the tag, so several views can share heard and still be told apart. The
  // tag is copied into the callbacks but the fixture is captured by pointer, so no callback may
  // run after the fixture is gone.
  BannerEvents record(const std::string& tag) {
    BannerEvents e;
    e.loaded = [this, tag] { heard.add(tag + " loaded"); };
    e.failedToLoad = [this, tag](const AdError& err) { heard.add(tag + " failed " + std::to_string(err.code)); };
    e.paid = [this, tag](const AdValue& v) { heard.add(tag + " paid " + std::to_string(v.valueMicros)); };
    return e;
  }
  // A missing object or text comes back as a marker string instead of a null, so a failed
  // comparison prints which of the two was absent.
  std::string textIn(const std::string& name) {
    SceneObject* o = w.findByName(name);
    if (!o) return "<no " + name + ">";
    auto* t = o->getComponentInChildren<Text>();
    return t ? t->text() : "<no text>";
  }
};

TEST_F(SandboxBanner, ABannerIsHiddenUntilShownAndDrawnAtItsPixelSizeOnceLoaded) {
  install({{"banner", {{"loadSeconds", 0.25}, {"paidMicros", 8000}}}});
  auto banner = net->createBanner(AdFormat::Banner, "ban-1", AdSize::Banner(), AdPosition::Bottom);
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->unitId(), "ban-1");
  // 320x50 points at 2 px per point make 640 by 100, and the view must answer this before any
  // load.
  EXPECT_FLOAT_EQ(banner->widthInPixels(), 640);
  EXPECT_FLOAT_EQ(banner->heightInPixels(), 100);
  EXPECT_FALSE(banner->isShowing());
  banner->setEvents(record("b"));
  banner->load();
  // With loadSeconds at 0.25 nothing may be heard for 15 frames; the sixteenth brings both events,
  // loaded ahead of paid.
  frames(15);
  EXPECT_EQ(heard.size(), 0u);
  frames(1);
  EXPECT_EQ(heard.lines(), (Lines{"b loaded", "b paid 8000"}));
  EXPECT_TRUE(offMainOnly());
  EXPECT_FALSE(w.findByName("TestBanner")) << "loaded but hidden";
  EXPECT_TRUE(net->showingBanners().empty());

  banner->show();
  // No frame runs between show and these checks, so showing a loaded banner must draw it at once.
  // Centring leaves (720 - 640) / 2 = 40 px on the left.
  EXPECT_TRUE(banner->isShowing());
  ASSERT_TRUE(w.findByName("TestBanner"));
  expectRect(pixelRectOf("TestBanner"), {40, 0, 640, 100});
  EXPECT_EQ(textIn("TestBanner"), "Test banner 320x50");
  auto showing = net->showingBanners();
  ASSERT_EQ(showing.size(), 1u);
  EXPECT_EQ(showing[0].unitId, "ban-1");
  EXPECT_EQ(showing[0].size, "320x50");
  EXPECT_TRUE(showing[0].loaded);
  expectRect(showing[0].pixels, {40, 0, 640, 100});

  banner->hide();
  EXPECT_FALSE(banner->isShowing());
  EXPECT_FALSE(w.findByName("TestBanner"));
  EXPECT_TRUE(net->showingBanners().empty());
  banner->show();
  frames(1);
  EXPECT_TRUE(w.findByName("TestBanner"));
  // Both show calls count, although the banner was loaded once and only hidden in between.
  EXPECT_EQ(net->counts(AdFormat::Banner, "ban-1").shows, 2);

  banner->destroy();
  EXPECT_FALSE(w.findByName("TestBanner"));
  EXPECT_TRUE(net->showingBanners().empty());
}

// One row of the placement table. When anchored is empty, x and y are used instead, in points from
// the top left; pixels is the expected result, measured from the bottom left.
struct PlacementCase {
  const char* name;
  AdFormat format;
  AdSize size;
  std::optional<AdPosition> anchored;
  int x, y;
  Rect pixels;
  const char* label;
};

TEST_F(SandboxBanner, PlacementsSitInTheSafeAreaOrAtTheirPointsFromTheTopLeft) {
  // A notch of 40 px on top and a bar of 40 px at the bottom; 2 px per point.
  w.device().safeArea = {0, 40, 720, 1200};
  // The safe area spans y 40 to 1240, so a top banner starts at 1240 - 100 = 1140 and a centred
  // MREC at 40 + (1200 - 500) / 2 = 390. Points ignore the safe area: 20 points down is 1280 - 40
  // = 1240 for the upper edge, which gives 1140 again. The adaptive sizes fill the 720 px width,
  // and the MREC given as 0x0 becomes 360x250.
  const std::vector<PlacementCase> cases = {
      {"banner top",
       AdFormat::Banner,
       AdSize::Banner(),
       AdPosition::Top,
       0,
       0,
       {40, 1140, 640, 100},
       "Test banner 320x50"},
      {"banner bottom left",
       AdFormat::Banner,
       AdSize::Banner(),
       AdPosition::BottomLeft,
       0,
       0,
       {0, 40, 640, 100},
       "Test banner 320x50"},
      {"mrec centre",
       AdFormat::Mrec,
       AdSize::MediumRectangle(),
       AdPosition::Center,
       0,
       0,
       {60, 390, 600, 500},
       "Test MREC 300x250"},
      {"mrec top right",
       AdFormat::Mrec,
       AdSize::MediumRectangle(),
       AdPosition::TopRight,
       0,
       0,
       {120, 740, 600, 500},
       "Test MREC 300x250"},
      {"banner at points",
       AdFormat::Banner,
       AdSize::Banner(),
       std::nullopt,
       10,
       20,
       {20, 1140, 640, 100},
       "Test banner 320x50"},
      {"adaptive banner",
       AdFormat::Banner,
       AdSize{360, 50, true},
       AdPosition::Bottom,
       0,
       0,
       {0, 40, 720, 100},
       "Test banner 360x50"},
      {"adaptive mrec",
       AdFormat::Mrec,
       AdSize{0, 0, true},
       AdPosition::Bottom,
       0,
       0,
       {0, 40, 720, 500},
       "Test MREC 360x250"},
  };
  install({{"banner", {{"loadSeconds", 0}}}, {"mrec", {{"loadSeconds", 0}}}});
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = c.anchored ? net->createBanner(c.format, "u", c.size, *c.anchored)
                           : net->createBanner(c.format, "u", c.size, c.x, c.y);
    view->load();
    view->show();
    frames(1);
    const std::string name = c.format == AdFormat::Mrec ? "TestMrec" : "TestBanner";
    ASSERT_TRUE(w.findByName(name));
    expectRect(pixelRectOf(name), c.pixels);
    EXPECT_EQ(textIn(name), c.label);
    ASSERT_EQ(net->showingBanners().size(), 1u);
    expectRect(net->showingBanners()[0].pixels, c.pixels);
    // Without this the next row could find the previous view by the same object name, and the
    // check for exactly one showing banner would fail.
    view->destroy();
  }
}

TEST_F(SandboxBanner, MovingAShownBannerMovesItsPlacement) {
  install({{"banner", {{"loadSeconds", 0}}}});
  auto view = net->createBanner(AdFormat::Banner, "u", AdSize::Banner(), AdPosition::Bottom);
  view->load();
  view->show();
  frames(1);
  view->setPosition(AdPosition::Top);
  // The move must reach the drawn object without another frame. Here the upper edge lies at 1180 +
  // 100 = 1280, the full screen height.
  expectRect(pixelRectOf("TestBanner"), {40, 1180, 640, 100});
  view->setPosition(0, 0);
  expectRect(pixelRectOf("TestBanner"), {0, 1180, 640, 100});
}

TEST_F(SandboxBanner, ABannerTakesPressesOnlyInsideItsRectangle) {
  SceneObject& canvas = w.createObject("GameCanvas");
  canvas.addComponent<Canvas>();
  SceneObject& under = w.createObject("GameButton", &canvas);
  RectTransform& rt = RectTransform::ensure(under);
  // Anchors at opposite corners with no size delta stretch the button over its whole parent, so it
  // lies under the banner as well as around it.
  rt.setAnchors({0, 0}, {1, 1});
  rt.setSizeDelta({0, 0});
  under.addComponent<Image>();
  int gameClicks = 0;
  under.addComponent<Button>().setListener([&] { ++gameClicks; });

  install({{"banner", {{"loadSeconds", 0}}}});
  auto view = net->createBanner(AdFormat::Banner, "ban", AdSize::Banner(), AdPosition::Bottom);
  view->load();
  view->show();
  frames(1);
  tap({360, 50});
  EXPECT_EQ(gameClicks, 0);
  EXPECT_EQ(net->counts(AdFormat::Banner, "ban").clicks, 1);
  // The banner covers x 40 to 680 and y 0 to 100. The first tap lies above it and the second lies
  // left of its edge, so both must reach the game button.
  tap({360, 300});
  tap({20, 50});
  EXPECT_EQ(gameClicks, 2) << "beside and above the banner the game hears the press";
  EXPECT_EQ(net->counts(AdFormat::Banner, "ban").clicks, 1);
}

TEST_F(SandboxBanner, AFailedLoadDrawsNothingAndADestroyedOrDroppedViewIsGone) {
  // A fill of 0 for this one unit makes its load fail, while the other units keep the format's own
  // fill.
  install({{"banner", {{"loadSeconds", 0.25}}}, {"units", {{"empty", {{"fill", 0}}}}}});
  auto empty = net->createBanner(AdFormat::Banner, "empty", AdSize::Banner(), AdPosition::Bottom);
  empty->setEvents(record("empty"));
  empty->load();
  empty->show();
  auto gone = net->createBanner(AdFormat::Banner, "gone", AdSize::Banner(), AdPosition::Top);
  gone->setEvents(record("gone"));
  gone->load();
  gone->show();
  gone->destroy();
  auto dropped = net->createBanner(AdFormat::Banner, "dropped", AdSize::Banner(), AdPosition::Top);
  dropped->load();
  dropped->show();
  seconds(1);
  // The destroyed view had a load under way and callbacks set, yet it must stay silent. The
  // dropped view has no callbacks, so the failure is the only line.
  EXPECT_EQ(heard.lines(), Lines{"empty failed 3"});
  auto showing = net->showingBanners();
  ASSERT_EQ(showing.size(), 2u);
  EXPECT_EQ(showing[0].unitId, "empty");
  EXPECT_FALSE(showing[0].loaded) << "shown but with nothing to draw";
  EXPECT_EQ(showing[1].unitId, "dropped");
  ASSERT_TRUE(w.findByName("TestBanner")) << "the dropped-to-be view is drawn";
  // No destroy call is made here: releasing the last reference must remove the drawn object and
  // take the showing count from 2 to 1.
  dropped.reset();
  frames(1);
  EXPECT_FALSE(w.findByName("TestBanner")) << "its last reference gone, the view is gone";
  ASSERT_EQ(net->showingBanners().size(), 1u);
}

}  // namespace
}  // namespace eng
