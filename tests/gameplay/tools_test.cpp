// The tools in the player's hand, through the real game scene: the finger presses the tool
// where it shows, drags it so its nozzle goes over the case, and lets go. Progress, undo, colour
// steps, slime particles, where the paint lands, and the decorations dragged on the case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio.h"
#include "content/meshes.h"
#include "content/templates.h"
#include "daychoice/shops.h"
#include "foundation/sc_static.h"
#include "gameplay/drag_3d_object.h"
#include "gameplay/drag_object.h"
#include "gameplay/game_manager_paint3d.h"
#include "gameplay/marker_decal_stamper.h"
#include "gameplay/paint_tool_marker.h"
#include "gameplay/painting_rules.h"
#include "gameplay/phone_controller.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/paint/decal.h"
#include "platform/paint/paintable.h"
#include "platform/paint/screen_hit_driver.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/picking.h"
#include "support/game_scene_world.h"
#include "support/hud_helpers.h"
#include "support/tool_hand.h"

namespace cc {
namespace {

using test::GameSceneWorld;
using test::Hand;
using test::OnCase;
using test::Tool;

const Catalogue& ShippedData() { return *test::ShippedCatalogue(); }

std::shared_ptr<const Catalogue> ModeZeroCatalogue(std::vector<GameAction> steps) {
  auto c = std::make_shared<Catalogue>(ShippedData());
  c->modeData.listModes.at(0).actionList = std::move(steps);
  return c;
}

// Day 1 with these steps, at the moment the first one is on screen.
struct StepWorld : GameSceneWorld {
  explicit StepWorld(std::vector<GameAction> steps) : GameSceneWorld(Day(1), ModeZeroCatalogue(std::move(steps))) {
    EXPECT_TRUE(waitFor("step:0"));
  }
};

eng::PaintableTexture& CaseSurface(GameManager& gm) { return *gm.GetPhoneController()->_phonePaintMeshTexture; }

float Coverage(GameManager& gm) { return CaseSurface(gm).coverage(8); }

std::vector<eng::Rgba8> CaseTexels(GameManager& gm) {
  const auto t = CaseSurface(gm).texture()->texels();
  return {t.begin(), t.end()};
}

float Bar(GameSceneWorld& g) { return g.hud().processAction->fillAmount(); }

// Paints red specks over the case, as an earlier step would have left it.
void SprayedBefore(GameSceneWorld& g) {
  GameManager& gm = g.gm();
  eng::SceneObject& brush = g.w.createObject("earlier spray");
  auto& decal = brush.addComponent<eng::PaintDecal>();
  decal.color = {0.9f, 0.1f, 0.2f, 1};
  decal.radius = 0.09f;
  const eng::Vec3 eye = eng::Camera::findMain(g.w)->object().position();
  for (float u = -0.8f; u <= 0.8f; u += 0.4f)
    for (float v = -0.8f; v <= 0.8f; v += 0.3f) {
      const eng::Vec3 at = OnCase(gm, u, v);
      decal.stamp(eng::StampPose::facing(at, glm::normalize(eye - at)), eng::StampKind::Final);
    }
  brush.destroy();
  g.frame();
}

// ---- Progress ----

TEST(Tools, TheDryersBarIsFullAfterFiveHundredDragFramesAndTheStepWaitsForThePass) {
  StepWorld g({GameAction::Drying, GameAction::AddGlitter});
  GameManager& gm = g.gm();
  ASSERT_EQ(Bar(g), 0.f);
  Hand hand(g);
  hand.grab();
  hand.hold(250);
  EXPECT_NEAR(Bar(g), 0.5f, 1e-4);  // a fixed step's tenth per drag frame
  hand.hold(250);
  EXPECT_NEAR(Bar(g), 1.f, 1e-4);
  hand.hold(200);
  hand.release();
  EXPECT_EQ(Bar(g), 1.f);
  EXPECT_GT(gm.ToolDrag()->processValue, 1.f);
  // Full is not passed: the same step, the same tool, the pass button waiting.
  g.advance(1);
  EXPECT_EQ(gm.CurrentAction(), 0);
  EXPECT_FALSE(g.happened("step:1"));
  EXPECT_TRUE(gm.ToolDrag().sameAs(Tool(gm)->getComponent<DragObject>()));
  EXPECT_TRUE(g.hud().btnPass->object().activeInHierarchy());
  EXPECT_TRUE(g.hud().IsSos());  // the pass button pulses after the stroke
}

TEST(Tools, AToolAtRestNeitherFillsTheBarNorPaints) {
  StepWorld g({GameAction::Drying});
  SprayedBefore(g);
  const auto before = CaseTexels(g.gm());
  // The finger sweeps the case itself, not the dryer.
  eng::SceneObject* phone = g.gm().Phone();
  g.drag(g.screenOf(phone->position() + eng::Vec3(-0.3f, 0.3f, 0)),
         g.screenOf(phone->position() + eng::Vec3(0.3f, -0.3f, 0)), 40);
  EXPECT_EQ(Bar(g), 0.f);
  EXPECT_TRUE(CaseTexels(g.gm()) == before);
}

// ---- Undo ----

TEST(Tools, UndoTakesTheBarAndTheCaseBackToTheStartOfTheLastStrokeOnce) {
  StepWorld g({GameAction::Drying, GameAction::AddGlitter});
  GameManager& gm = g.gm();
  UIInGamePlay& hud = g.hud();
  SprayedBefore(g);
  Hand hand(g);

  hand.stroke(150);
  ASSERT_NEAR(Bar(g), 0.3f, 1e-4);
  const auto afterFirst = CaseTexels(gm);
  hand.stroke(100);
  ASSERT_NEAR(Bar(g), 0.5f, 1e-4);
  ASSERT_FALSE(CaseTexels(gm) == afterFirst);  // the dryer changed the case

  ASSERT_TRUE(hud.btnReload->object().activeInHierarchy());
  g.tap(hud.btnReload->object());
  EXPECT_NEAR(Bar(g), 0.3f, 1e-4);
  EXPECT_TRUE(CaseTexels(gm) == afterFirst);

  // A second undo without a new stroke changes nothing more.
  ASSERT_TRUE(hud.btnReload->object().activeInHierarchy());
  g.tap(hud.btnReload->object());
  EXPECT_NEAR(Bar(g), 0.3f, 1e-4);
  EXPECT_TRUE(CaseTexels(gm) == afterFirst);

  // The next stroke goes on from the value before the undone one.
  hand.stroke(50);
  EXPECT_NEAR(Bar(g), 0.4f, 1e-4);
  EXPECT_NEAR(gm.ToolDrag()->preValue, 0.3f, 1e-4);
  // And its paint can be taken back in its turn.
  EXPECT_FALSE(CaseTexels(gm) == afterFirst);
  g.tap(hud.btnReload->object());
  EXPECT_TRUE(CaseTexels(gm) == afterFirst);
}

TEST(Tools, UndoOfASprayStrokeRemovesItsPaint) {
  StepWorld g({GameAction::SprayPaint, GameAction::Drying});
  GameManager& gm = g.gm();
  Hand hand(g);
  hand.stroke(40);
  const float first = Coverage(gm);
  ASSERT_GT(first, 0.01f);
  hand.stroke(40);
  ASSERT_GT(Coverage(gm), first);
  g.tap(g.hud().btnReload->object());
  EXPECT_FLOAT_EQ(Coverage(gm), first);
  g.tap(g.hud().btnReload->object());
  EXPECT_FLOAT_EQ(Coverage(gm), first);
}

// A pass puts the step's strokes out of undo's reach, and the case lets go of their restore
// points; a stroke of the next step is taken back to the case as the pass left it.
TEST(Tools, AfterAPassOnlyTheNextStepsStrokeCanBeTakenBack) {
  StepWorld g({GameAction::SprayPaint, GameAction::Drying, GameAction::AddGlitter});
  GameManager& gm = g.gm();
  UIInGamePlay& hud = g.hud();
  Hand(g).stroke(40);
  ASSERT_GT(CaseSurface(gm).undoStateCount(), 0u);
  ASSERT_TRUE(hud.btnPass->object().activeInHierarchy());
  g.tap(hud.btnPass->object());
  ASSERT_TRUE(g.waitFor("step:1"));
  EXPECT_EQ(CaseSurface(gm).undoStateCount(), 0u);
  EXPECT_FALSE(hud.btnReload->object().activeSelf());
  const auto afterPass = CaseTexels(gm);
  Hand(g).stroke(150);  // the dryer blurs the fresh spray
  ASSERT_FALSE(CaseTexels(gm) == afterPass);
  ASSERT_TRUE(hud.btnReload->object().activeInHierarchy());
  g.tap(hud.btnReload->object());
  EXPECT_TRUE(CaseTexels(gm) == afterPass);
}

// ---- Where the paint lands ----

// Where a screen point falls on the case's paint texture, and the texel there.
std::optional<std::pair<int, int>> CaseTexelAt(GameSceneWorld& g, eng::Vec2 at) {
  const eng::Camera* cam = eng::Camera::findMain(g.w);
  auto hit = eng::paintHit(g.w, cam->rayThrough(at));
  if (!hit) return std::nullopt;
  const eng::Texture& t = *CaseSurface(g.gm()).texture();
  return std::pair<int, int>{
      std::clamp(static_cast<int>(hit->uv.x * static_cast<float>(t.width())), 0, t.width() - 1),
      std::clamp(static_cast<int>(hit->uv.y * static_cast<float>(t.height())), 0, t.height() - 1)};
}

eng::Rgba8 CaseTexel(GameSceneWorld& g, std::pair<int, int> xy) {
  return CaseSurface(g.gm()).texture()->texel(xy.first, xy.second);
}

bool NearColour(eng::Rgba8 a, eng::Rgba8 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST(Tools, TheSprayPaintsWhereItsNozzlePointsNotUnderTheFinger) {
  StepWorld g({GameAction::SprayPaint, GameAction::Drying});
  GameManager& gm = g.gm();
  Hand hand(g);
  hand.grab();
  // The nozzle over the case's upper left, held there.
  hand.nozzleTo(OnCase(gm, -0.6f, 0.6f), 20);
  const eng::Vec2 nozzle = hand.nozzle();
  const eng::Vec2 finger = hand.finger;
  ASSERT_GT(glm::distance(nozzle, finger), 30.f);  // the finger holds the can below its nozzle
  hand.hold(10);
  // What the spray set-up painted last is under the nozzle.
  auto* driver = gm.wiring._paintSpray->getComponent<eng::ScreenHitDriver>();
  ASSERT_TRUE(driver->lastHit().has_value());
  EXPECT_LT(glm::distance(g.screenOf(driver->lastHit()->point), nozzle), 2.f);
  hand.release();
  EXPECT_GT(Coverage(gm), 0.f);
}

// The dryer is held by its body with the nozzle off to the left of the finger: it dries where its
// air lands, a little past the nozzle's mouth, not under the finger, and the stroke fills the bar.
// The first skin and the last: each is its own template.
TEST(Tools, TheDryerDriesWhereItsNozzleBlowsNotUnderTheFinger) {
  for (const size_t skin : {size_t{0}, ShippedData().dryerData.listDryers.size() - 1}) {
    SCOPED_TRACE("dryer " + std::to_string(skin));
    DataPlayer day = GameSceneWorld::Day(1);
    day.currentDryerIndex = static_cast<int>(skin);
    GameSceneWorld g(day, ModeZeroCatalogue({GameAction::Drying, GameAction::AddGlitter}));
    ASSERT_TRUE(g.waitFor("step:0"));
    GameManager& gm = g.gm();
    SprayedBefore(g);
    const auto before = CaseTexels(gm);
    Hand hand(g);
    hand.grab();
    // The nozzle down the case's left side and back up.
    hand.nozzleTo(OnCase(gm, -0.5f, 0.6f), 20);
    hand.nozzleTo(OnCase(gm, -0.5f, -0.6f), 30);
    const eng::Vec2 nozzle = hand.nozzle();
    EXPECT_LT(nozzle.x, hand.finger.x - 40.f) << "the nozzle points left, away from the hand";
    auto* driver = gm.wiring._blur->getComponent<eng::ScreenHitDriver>();
    ASSERT_TRUE(driver->lastHit().has_value());
    EXPECT_LT(glm::distance(g.screenOf(driver->lastHit()->point), nozzle), 2.f);
    hand.nozzleTo(OnCase(gm, -0.5f, 0.6f), 30);
    hand.release();
    EXPECT_NEAR(Bar(g), 0.8f * 0.2f, 1e-3);  // 80 drag frames
    EXPECT_FALSE(CaseTexels(gm) == before);
  }
}

// The dryer waiting on the table shows whole, at every window shape: the part of it furthest
// from the case stays on the screen.
TEST(Tools, TheDryerShowsWholeOnTheTableAtEveryWindowShape) {
  struct Shape {
    int width, height;
  };
  for (const Shape shape : {Shape{720, 1280}, Shape{1080, 2340}, Shape{1280, 720}}) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    StepWorld g({GameAction::Drying, GameAction::AddGlitter});
    g.w.device().screenWidth = shape.width;
    g.w.device().screenHeight = shape.height;
    g.advance(0.5);
    ASSERT_NE(Tool(g.gm()), nullptr);
    const eng::SceneObject& model = *Tool(g.gm())->findChild(kToolModel);
    int off = 0;
    for (eng::Vec3 p : model.getComponent<eng::MeshRenderer>()->mesh()->positions()) {
      const eng::Vec2 at = g.screenOf(model.transformPoint(p));
      off += at.x < 0 || at.y < 0 || at.x > static_cast<float>(shape.width) || at.y > static_cast<float>(shape.height);
    }
    EXPECT_EQ(off, 0) << "points of the dryer off the screen";
  }
}

// A finger that presses the case instead of the can: the can comes to the finger, nozzle
// first, and the paint follows the finger; a plain tap paints a dot; letting go puts the can
// down, so it paints no more.
TEST(Tools, PressingAndDraggingOnTheCasePaintsUnderTheFinger) {
  StepWorld g({GameAction::SprayPaint, GameAction::Drying});
  GameManager& gm = g.gm();
  const eng::Vec2 from = g.screenOf(OnCase(gm, -0.5f, 0.3f));
  const eng::Vec2 to = g.screenOf(OnCase(gm, 0.5f, 0.3f));
  const eng::Vec2 elsewhere = g.screenOf(OnCase(gm, 0, -0.6f));
  const auto start = CaseTexelAt(g, from), end = CaseTexelAt(g, to), aside = CaseTexelAt(g, elsewhere);
  ASSERT_TRUE(start && end && aside);
  const eng::Rgba8 base = CaseTexel(g, *start);

  g.engine.input.injectPointerDown(from);
  g.frame();
  DragObject& can = *gm.ToolDrag();
  EXPECT_TRUE(can.isDragging);
  for (int i = 1; i <= 20; ++i) {
    g.engine.input.injectPointerMove(from + (to - from) * (static_cast<float>(i) / 20.f));
    g.frame();
    ASSERT_TRUE(NozzleOnScreen(g.w));
    EXPECT_LT(glm::distance(*NozzleOnScreen(g.w), from + (to - from) * (static_cast<float>(i) / 20.f)), 2.f) << i;
  }
  g.engine.input.injectPointerUp(to);
  g.frame();
  EXPECT_FALSE(can.isDragging);
  EXPECT_FALSE(CaseTexel(g, *start) == base);
  EXPECT_FALSE(CaseTexel(g, *end) == base);
  EXPECT_TRUE(CaseTexel(g, *aside) == base);
  EXPECT_EQ(gm.CurrentTargetIndex(), 1) << "a stroke like any other: it can be undone";

  g.tap(elsewhere);
  EXPECT_FALSE(CaseTexel(g, *aside) == base);
}

TEST(Tools, OnlyAToolBeingDraggedPaints) {
  StepWorld g({GameAction::SprayPaint, GameAction::Drying});
  GameManager& gm = g.gm();
  Hand hand(g);
  hand.grab();
  hand.nozzleTo(OnCase(gm, 0, 0), 20);
  hand.release();
  g.advance(0.05);
  const auto painted = CaseTexels(gm);
  auto* marker = Tool(gm)->getComponent<PaintToolMarker>();
  EXPECT_FALSE(marker->isCanDraw);
  // Left over the case, the can paints nothing by itself (a finger on the case takes it up
  // again: PressingAndDraggingOnTheCasePaintsUnderTheFinger).
  g.advance(1);
  EXPECT_TRUE(CaseTexels(gm) == painted);
}

TEST(Tools, WithoutAToolMarkerTheFingerPaints) {
  StepWorld g({GameAction::SprayPaint, GameAction::Drying});
  GameManager& gm = g.gm();
  // As on the sticker step: no tool in the hand, so no marker.
  gm.DetroyTool3D();
  g.frame();
  EXPECT_EQ(PaintToolMarker::In(g.w), nullptr);
  EXPECT_TRUE(ToolMayPaint(g.w));
  EXPECT_FALSE(NozzleOnScreen(g.w).has_value());
  g.drag(g.screenOf(OnCase(gm, -0.5f, 0)), g.screenOf(OnCase(gm, 0.5f, 0)), 20);
  EXPECT_GT(Coverage(gm), 0.f);
}

// ---- Stickers ----

// How the finger puts a sticker down: the mouse, or a touch.
enum class Finger { Mouse, Touch };
void Press(GameSceneWorld& g, Finger f, eng::Vec2 from, eng::Vec2 to) {
  if (f == Finger::Mouse) {
    g.drag(from, to, 6);
    return;
  }
  g.engine.input.injectTouch(0, eng::TouchPhase::Began, from);
  g.frame();
  for (int i = 1; i <= 6; ++i) {
    g.engine.input.injectTouch(0, eng::TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / 6.f));
    g.frame();
  }
  g.engine.input.injectTouch(0, eng::TouchPhase::Ended, to);
  g.frame();
}

// A sticker chosen in its panel is shown on the case; a press (or a drag) on the case puts it
// where the finger lets go, into the case's paint. One choice, one sticker: the next press
// places nothing until a sticker is chosen again.
TEST(Stickers, AStickerChosenInItsPanelIsStuckWhereTheFingerPutsItDown) {
  for (Finger finger : {Finger::Mouse, Finger::Touch}) {
    SCOPED_TRACE(finger == Finger::Mouse ? "mouse" : "touch");
    StepWorld g({GameAction::SecondaryAction, GameAction::Drying});
    GameManager& gm = g.gm();
    UIInGamePlay& hud = g.hud();
    ASSERT_TRUE(hud.CurrentShop() == hud._stickerShop);
    GameManagerPaint3D& holder = *gm.wiring.gameManagerPaint3D;
    const eng::Vec2 up = g.screenOf(OnCase(gm, -0.35f, 0.45f));
    const eng::Vec2 down = g.screenOf(OnCase(gm, 0.35f, -0.45f));
    const auto upTexel = CaseTexelAt(g, up), downTexel = CaseTexelAt(g, down);
    ASSERT_TRUE(upTexel && downTexel);
    const eng::Rgba8 base = CaseTexel(g, *upTexel);

    // Nothing chosen yet: a press sticks nothing.
    Press(g, finger, up, up);
    EXPECT_EQ(Coverage(gm), 0.f);

    const auto& stickers = ShippedData().stickerData.listStickers;
    g.tap(test::ItemButtonAt(hud._stickerShop, 1));
    ASSERT_TRUE(holder.stickerInHand);
    EXPECT_TRUE(holder.stickerInHand->activeInHierarchy());
    const auto picture = FindTexture(g.w.resources(), stickers.at(1).sticker);
    ASSERT_TRUE(picture);
    EXPECT_EQ(holder.paintSticker->shape, picture);
    // The picture's middle is what the middle of the sticker shows on the case.
    const eng::Rgba8 middle = picture->texel(picture->width() / 2, picture->height() / 2);
    ASSERT_GT(middle.a, 200);
    ASSERT_FALSE(NearColour(middle, base, 40));

    // Pressed low on the case, dragged up, let go: the sticker is there, not where it pressed.
    Press(g, finger, down, up);
    EXPECT_TRUE(NearColour(CaseTexel(g, *upTexel), middle, 40));
    EXPECT_TRUE(CaseTexel(g, *downTexel) == base);
    EXPECT_FALSE(holder.stickerInHand) << "the one shown on the case gave way to the one put down";
    const float once = Coverage(gm);
    EXPECT_GT(once, 0.f);

    Press(g, finger, down, down);
    EXPECT_FLOAT_EQ(Coverage(gm), once);

    g.tap(test::ItemButtonAt(hud._stickerShop, 0));
    Press(g, finger, down, down);
    EXPECT_GT(Coverage(gm), once);
    EXPECT_FALSE(CaseTexel(g, *downTexel) == base);
  }
}

// ---- Colour steps ----

struct ColourStepCase {
  float speed;    // pixels per second
  float frame;    // seconds per frame
  float seconds;  // of dragging
  float travel;   // pixels between two colour steps
};

void PrintTo(const ColourStepCase& c, std::ostream* os) { *os << c.speed << " px/s"; }

void CheckToolColourSteps(const ColourStepCase& c) {
  StepWorld g({GameAction::SprayPaint, GameAction::Drying});
  Hand hand(g);
  hand.grab();
  DragObject& drag = *g.gm().ToolDrag();
  ASSERT_TRUE(drag.isPaint);
  // Away from the case, to the right, at a steady speed.
  const eng::Vec2 perFrame(c.speed * c.frame, 0);
  std::vector<float> travels;
  float since = 0;
  float before = drag.distanceMove;
  const int frames = static_cast<int>(c.seconds / c.frame);
  for (int i = 0; i < frames; ++i) {
    hand.move(perFrame, c.frame);
    since += perFrame.x;
    if (drag.distanceMove < before + perFrame.x * 0.5f) {  // a colour step set it back to 0
      travels.push_back(since);
      since = 0;
    }
    before = drag.distanceMove;
  }
  hand.release();
  // The first step waits for the first speed sample; the ones after it come at the travel.
  ASSERT_GE(travels.size(), 3u);
  for (size_t i = 1; i < travels.size(); ++i) {
    EXPECT_GT(travels[i], c.travel) << "step " << i;
    EXPECT_LE(travels[i], c.travel + perFrame.x + 1e-3f) << "step " << i;
  }
  EXPECT_NEAR(drag.speed, c.speed, c.speed * 0.01f);
}

TEST(Tools, AFasterFingerStepsTheColourSooner) {
  for (const ColourStepCase& c :
       {ColourStepCase{1000, 1 / 4000.f, 0.35f, 3.2121f}, ColourStepCase{100, 1 / 1000.f, 1.3f, 32.121f}}) {
    SCOPED_TRACE(::testing::PrintToString(c));
    CheckToolColourSteps(c);
  }
}

TEST(Tools, AFrozenClockTakesNoSpeedSampleAndStepsNoColour) {
  StepWorld g({GameAction::SprayPaint, GameAction::Drying});
  Hand hand(g);
  DragObject& drag = *g.gm().ToolDrag();
  drag.minDeltaTime = 0;
  hand.grab();
  // Game time stands still (as while an ad shows) and the finger moves on.
  g.w.setTimeScale(0);
  for (int i = 0; i < 30; ++i) hand.move({6, 0});
  EXPECT_EQ(drag.speed, 0.f);
  EXPECT_TRUE(std::isfinite(drag.distanceMove));
  EXPECT_NEAR(drag.distanceMove, 180.f, 1e-3);
  hand.release();
  g.w.setTimeScale(1);
}

// ---- Slime particles ----

struct SlimeCase {
  GameAction step;
  int dragFrames;
  bool duringStroke;
  bool atRelease;
};

void PrintTo(const SlimeCase& c, std::ostream* os) {
  *os << "step " << static_cast<int>(c.step) << ", " << c.dragFrames << " drag frames";
}

void CheckSlime(const SlimeCase& c) {
  StepWorld g({c.step, GameAction::Drying});
  PhoneController& pc = *g.gm().GetPhoneController();
  ASSERT_FALSE(pc.slimeParticles.empty());
  eng::ParticleEmitter& drips = *pc.slimeParticles.front();
  ASSERT_FALSE(drips.isPlaying());
  Hand hand(g);
  hand.grab();
  // 3.6 s of drag frames at the fixed step is 180 frames; the particles start after that. The
  // count starts again then, and the release plays them when it has passed 0.54 s.
  const int before = std::min(c.dragFrames, 179);
  hand.hold(before);
  EXPECT_FALSE(drips.isPlaying());
  hand.hold(c.dragFrames - before);
  EXPECT_EQ(drips.isPlaying(), c.duringStroke);
  // Stopped by hand, so that the release shows whether it plays them again.
  pc.slimeParticle->stop();
  hand.release();
  EXPECT_EQ(drips.isPlaying(), c.atRelease);
}

TEST(Tools, ALongSlimeStrokePlaysTheSlimeParticlesDuringItAndAtTheRelease) {
  for (const SlimeCase& c :
       {SlimeCase{GameAction::Slime, 25, false, false}, SlimeCase{GameAction::Slime, 185, true, false},
        SlimeCase{GameAction::Slime, 215, true, true}, SlimeCase{GameAction::SprayPaint, 215, false, false}}) {
    SCOPED_TRACE(::testing::PrintToString(c));
    CheckSlime(c);
  }
}

// ---- Sounds, animation, particles of the tool ----

TEST(Tools, TheSprayCanHissesSpraysAndMovesOnlyWhileHeld) {
  StepWorld g({GameAction::SprayPaint, GameAction::Drying});
  eng::loadAssets(g.w.resources(), CASECRAFT_SOURCE_ASSETS);
  Hand hand(g);
  eng::SceneObject& can = hand.tool();
  auto* animator = can.getComponent<eng::Animator>();
  auto* marker = can.getComponent<PaintToolMarker>();
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(animator->speed(), 0.f);
  hand.grab();
  EXPECT_TRUE(Audio::IsSoundPlaying(ScStatic::SFX_SPRAY));
  EXPECT_EQ(animator->speed(), 1.f);
  const eng::Vec3 at = can.position();
  hand.nozzleTo(OnCase(g.gm(), 0, 0), 10);
  EXPECT_GT(glm::distance(can.position(), at), 0.1f);
  EXPECT_TRUE(animator->parameter(kMoveFlag));
  EXPECT_TRUE(animator->isInState(kSprayState));
  EXPECT_TRUE(marker->_particle->isPlaying());
  EXPECT_TRUE(marker->_particle2->isPlaying());
  EXPECT_TRUE(marker->isCanDraw);
  hand.release();
  g.frame();
  EXPECT_FALSE(Audio::IsSoundPlaying(ScStatic::SFX_SPRAY));
  EXPECT_EQ(animator->speed(), 0.f);
  EXPECT_FALSE(marker->_particle->isEmitting());
  EXPECT_FALSE(marker->isCanDraw);
}

TEST(Tools, EachToolPlaysItsOwnSound) {
  struct Case {
    GameAction step;
    const char* sound;
  };
  for (const Case& c :
       {Case{GameAction::Drying, ScStatic::SFX_DRYER}, Case{GameAction::WaterCotton, ScStatic::SFX_WETCOTTON},
        Case{GameAction::AddGlitter, nullptr}}) {
    SCOPED_TRACE(static_cast<int>(c.step));
    StepWorld g({c.step, GameAction::SprayPaint});
    eng::loadAssets(g.w.resources(), CASECRAFT_SOURCE_ASSETS);
    Hand hand(g);
    hand.grab();
    hand.hold(3);
    for (const char* s : {ScStatic::SFX_SPRAY, ScStatic::SFX_DRYER, ScStatic::SFX_WETCOTTON})
      EXPECT_EQ(Audio::IsSoundPlaying(s), c.sound && std::string(s) == c.sound) << s;
    hand.release();
    g.frame();
    for (const char* s : {ScStatic::SFX_SPRAY, ScStatic::SFX_DRYER, ScStatic::SFX_WETCOTTON})
      EXPECT_FALSE(Audio::IsSoundPlaying(s)) << s;
  }
}

TEST(Tools, AToolTakenAwayMidStrokeStopsItsSoundAndLeavesNoMarker) {
  StepWorld g({GameAction::SprayPaint, GameAction::Drying});
  eng::loadAssets(g.w.resources(), CASECRAFT_SOURCE_ASSETS);
  GameManager& gm = g.gm();
  Hand hand(g);
  hand.grab();
  hand.hold(3);
  ASSERT_TRUE(Audio::IsSoundPlaying(ScStatic::SFX_SPRAY));
  // The next step's set-up replaces the tool while the finger is still down.
  gm.EnableTool(gm.wiring._blur.get());
  gm.SpawnTool3D(nullptr, false);
  g.frame();
  g.frame();
  EXPECT_FALSE(Audio::IsSoundPlaying(ScStatic::SFX_SPRAY));
  EXPECT_EQ(PaintToolMarker::In(g.w), nullptr);
  hand.hold(10);  // the paint rules find no marker and the driver goes on safely
  hand.release();
}

// ---- Timed stamps ----

TEST(Tools, TheMarkerStamperStampsAtTheNozzleOnlyWhileTheToolIsHeld) {
  StepWorld g({GameAction::AddGlitter, GameAction::Drying});
  GameManager& gm = g.gm();
  // A set-up of its own that only stamps on a timer (no screen driver).
  eng::SceneObject& setup = g.w.createObject("timed");
  auto& decal = setup.addComponent<eng::PaintDecal>();
  decal.color = {0.1f, 0.2f, 0.9f, 1};
  decal.radius = 0.05f;
  auto& stamper = setup.addComponent<MarkerDecalStamper>();
  stamper.MyDecal = &decal;
  stamper.delayTime = 0.1f;
  gm.EnableTool(nullptr);  // the glitter driver is off: only the stamper paints
  g.frame();

  g.advance(0.5);
  EXPECT_EQ(Coverage(gm), 0.f);  // the shaker rests on the table
  Hand hand(g);
  hand.grab();
  hand.nozzleTo(OnCase(gm, 0, 0), 20);
  hand.hold(30);  // half a second: about five stamps at the same spot
  EXPECT_GT(Coverage(gm), 0.f);
  EXPECT_LT(glm::distance(eng::Vec2(stamper.screenPoint), hand.nozzle()), 1.f);
  hand.release();
  const auto after = CaseTexels(gm);
  g.advance(0.5);
  EXPECT_TRUE(CaseTexels(gm) == after);
}

// ---- Decorations on the case ----

const Icon3DModel& Icon(size_t i) { return ShippedData().icon3DData.listIcon3DDatas.at(i); }
const KeyChaimModel& Keychain(size_t i) { return ShippedData().keyChamData.listKeyChaims.at(i); }

// Drags the item from where it shows to the screen point `to`.
void DragItem(GameSceneWorld& g, eng::SceneObject& item, eng::Vec2 to) { g.drag(g.screenOf(item.position()), to, 20); }

TEST(Tools, AnIconLetGoOverTheTableIsRemovedAndThePassButtonStillPulses) {
  StepWorld g({GameAction::SecondaryAction, GameAction::Drying});
  GameManager& gm = g.gm();
  eng::SceneObject& mount = *gm.GetPhoneController()->_3DPos;
  gm.SpawObj(Icon(0), ShippedData().icon3DData.listIcon3DDatas.at(0).itemID);
  g.frame();
  ASSERT_EQ(mount.childCount(), 1u);
  eng::SceneObject& icon = *mount.child(0);
  ASSERT_NE(icon.getComponent<Drag3DObject>(), nullptr);
  g.gm().Sos(false);

  eng::LogCapture log;
  // Moved on the case, it stays where it was let go.
  const eng::Vec2 onCase = g.screenOf(OnCase(gm, 0.3f, 0.3f));
  DragItem(g, icon, onCase);
  EXPECT_TRUE(log.contains("Mouse Released on target layer: " + std::string(kCaseObject)));
  ASSERT_EQ(mount.childCount(), 1u);
  EXPECT_LT(glm::distance(g.screenOf(icon.position()), onCase), 3.f);
  EXPECT_TRUE(g.hud().IsSos());

  g.gm().Sos(false);
  log.clear();
  const eng::Vec2 table = g.screenOf(eng::Vec3(-0.9f, -0.86f, -0.2f));
  DragItem(g, *mount.child(0), table);
  EXPECT_TRUE(log.contains("Mouse Released, but not on target layer."));
  EXPECT_EQ(mount.childCount(), 0u);
  EXPECT_TRUE(g.hud().IsSos());
}

TEST(Tools, ASecondKeychainReplacesTheFirstAndASecondIconAddsOne) {
  StepWorld g({GameAction::SecondaryAction, GameAction::Drying});
  GameManager& gm = g.gm();
  PhoneController& pc = *gm.GetPhoneController();
  gm.SpawObj(Icon(0), 0);
  gm.SpawObj(Icon(1), 1);
  gm.SpawKeyChaim(Keychain(0), 0);
  gm.SpawKeyChaim(Keychain(1), 1);
  g.frame();
  EXPECT_EQ(pc._3DPos->childCount(), 2u);
  ASSERT_EQ(pc._keyChaimPos->childCount(), 1u);
  EXPECT_EQ(pc._keyChaimPos->child(0)->name(), ShippedData().keyChamData.listKeyChaims.at(1).itemPrefab);
}

TEST(Tools, AKeychainSlidesInItsMountsPlaneAndLetsThePhoneTurnAgain) {
  StepWorld g({GameAction::SecondaryAction, GameAction::Drying});
  GameManager& gm = g.gm();
  gm.SpawKeyChaim(Keychain(0), 0);
  g.frame();
  eng::SceneObject& chain = *gm.GetPhoneController()->_keyChaimPos->child(0);
  auto* drag = chain.getComponent<Drag3DObject>();
  ASSERT_NE(drag, nullptr);
  ASSERT_TRUE(drag->isKeyChaim);
  const float z = chain.localPosition().z;
  gm.SetRotatePhone(true);
  const eng::Vec2 from = g.screenOf(chain.position());
  g.engine.input.injectPointerDown(from);
  g.frame();
  g.engine.input.injectPointerMove(from + eng::Vec2(60, -30));
  g.frame();
  EXPECT_FALSE(gm.IsRotatePhone());  // no turning while it is dragged
  g.engine.input.injectPointerMove(from + eng::Vec2(120, -60));
  g.frame();
  EXPECT_NEAR(chain.localPosition().z, z, 1e-4);
  EXPECT_GT(glm::distance(g.screenOf(chain.position()), from), 50.f);
  eng::LogCapture log;
  g.engine.input.injectPointerUp(from + eng::Vec2(120, -60));
  g.frame();
  EXPECT_TRUE(gm.IsRotatePhone());
  EXPECT_TRUE(log.contains("Mouse Released on target layer: "));
  EXPECT_EQ(gm.GetPhoneController()->_keyChaimPos->childCount(), 1u);
}

// On the special step, as the player sees it: the keychain chosen in its panel hangs on the
// case, and a finger on its charm moves it (the case does not turn under it).
TEST(Tools, AKeychainChosenOnTheSpecialStepIsMovedByItsCharm) {
  cc::DataPlayer record = GameSceneWorld::Day(1);
  record.isChooseKeyChaim = true;
  GameSceneWorld g(record, ModeZeroCatalogue({GameAction::Drying}));
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  g.tap(g.hud().btnPass->object());
  for (int i = 0; i < 600 && !(g.hud().CurrentShop() == g.hud()._keyChainShop && gm.IsRotatePhone()); ++i) g.frame();
  ASSERT_TRUE(g.hud().CurrentShop() == g.hud()._keyChainShop);
  g.advance(1.5);  // the panel is in and the case has come to its pose
  g.tap(test::ItemButtonAt(g.hud()._keyChainShop, 0));
  ASSERT_TRUE(gm.KeyChaimObj());
  eng::SceneObject& chain = *gm.KeyChaimObj();
  eng::SceneObject* charm = g.w.findByName("_charm");
  ASSERT_NE(charm, nullptr);
  ASSERT_TRUE(charm->isChildOf(chain));
  const eng::Quat turn = gm.Phone()->rotation();
  const eng::Vec3 at = chain.position();
  const eng::Vec2 from = g.screenOf(charm->position());
  eng::LogCapture log;
  g.drag(from, from + eng::Vec2(70, -20), 12);
  EXPECT_GT(glm::distance(chain.position(), at), 0.02f);
  EXPECT_LT(eng::angleBetween(turn, gm.Phone()->rotation()), 0.5f);
  EXPECT_TRUE(log.contains("Mouse Released on target layer: "));
  EXPECT_TRUE(gm.KeyChaimObj());
}

TEST(Tools, PlacedItemsStopFollowingTheFingerWhenTheCaseIsLocked) {
  StepWorld g({GameAction::SecondaryAction, GameAction::Drying});
  GameManager& gm = g.gm();
  PhoneController& pc = *gm.GetPhoneController();
  gm.SpawObj(Icon(0), 0);
  gm.SpawKeyChaim(Keychain(0), 0);
  g.frame();
  pc.OnDisableDragItemObject();
  pc.OnDisableDragKeyChaim();
  for (eng::SceneObject* item : {pc._3DPos->child(0), pc._keyChaimPos->child(0)}) {
    const eng::Vec3 at = item->position();
    DragItem(g, *item, g.screenOf(OnCase(gm, -0.5f, -0.5f)));
    EXPECT_LT(glm::distance(item->position(), at), 1e-4f) << item->name();
  }
}

TEST(Tools, AnItemThatMovesOnlyOnceIsFixedAfterItsFirstRelease) {
  StepWorld g({GameAction::SecondaryAction, GameAction::Drying});
  GameManager& gm = g.gm();
  gm.SpawObj(Icon(0), 0);
  g.frame();
  eng::SceneObject& icon = *gm.GetPhoneController()->_3DPos->child(0);
  icon.getComponent<Drag3DObject>()->isFalse = true;
  DragItem(g, icon, g.screenOf(OnCase(gm, 0.3f, 0.2f)));
  const eng::Vec3 at = icon.position();
  DragItem(g, icon, g.screenOf(OnCase(gm, -0.3f, -0.2f)));
  EXPECT_LT(glm::distance(icon.position(), at), 1e-4f);
}

// The acrylic chosen in its panel is what its pen leaves on the case: along the stroke the
// case shows the paint's colour, not the white of its texture layer.
TEST(Tools, AnAcrylicStrokeLeavesThePaintsColourOnTheCase) {
  StepWorld g({GameAction::Acrylic, GameAction::Drying});
  GameManager& gm = g.gm();
  g.advance(0.6);
  const size_t chosen = 2;
  const eng::Color paint = ShippedData().acrylicData.listAcrylics.at(chosen).color_1;
  g.tap(*g.hud()._acrylyShop->shopContent->child(chosen));
  g.advance(1.0);  // the pen rises out of its box into the hand
  ASSERT_NE(gm.ToolDrag(), nullptr);
  Hand hand(g);
  hand.grab();
  hand.nozzleTo(OnCase(gm, -0.6f, 0.1f), 30);
  hand.nozzleTo(OnCase(gm, 0.6f, 0.1f), 60);
  hand.release();
  g.frame();

  const eng::Camera* cam = eng::Camera::findMain(g.w);
  const auto* physics = g.w.system<eng::Physics>();
  const auto texture = CaseSurface(gm).texture();
  int probes = 0;
  for (float u = -0.3f; u <= 0.31f; u += 0.15f) {
    const auto hit = physics->raycast(cam->rayThrough(g.screenOf(OnCase(gm, u, 0.1f))), eng::Physics::kNoLimit,
                                      eng::LayerMask::all());
    ASSERT_TRUE(hit && hit->triangle >= 0) << u;
    const eng::Color c = texture->pixel(static_cast<int>(hit->uv.x * static_cast<float>(texture->width())),
                                        static_cast<int>(hit->uv.y * static_cast<float>(texture->height())));
    EXPECT_NEAR(c.r, paint.r, 0.08f) << u;
    EXPECT_NEAR(c.g, paint.g, 0.08f) << u;
    EXPECT_NEAR(c.b, paint.b, 0.08f) << u;
    ++probes;
  }
  EXPECT_EQ(probes, 5);
}

}  // namespace
}  // namespace cc
