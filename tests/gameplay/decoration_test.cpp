// What choosing an item does in the game scene: the colours and gradients it puts on the
// brushes and the tool, the colour steps the tools ask for while painting, the colour-mix rings,
// the items placed on the phone's mounts and the special-item answer. Played through the real
// scene "DemoCore" on the fixed-step clock, with the panels' own buttons where the scene has them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "analytics/firebase_log_handle.h"
#include "content/content.h"
#include "content/meshes.h"
#include "content/templates.h"
#include "daychoice/shops.h"
#include "daychoice/ui_select.h"
#include "gameplay/circle_shader_controller.h"
#include "gameplay/color_change.h"
#include "gameplay/fill_shader_fake.h"
#include "gameplay/game_manager_paint3d.h"
#include "gameplay/obj_color.h"
#include "gameplay/phone_controller.h"
#include "gameplay/purl_random.h"
#include "platform/core/log.h"
#include "platform/paint/decal.h"
#include "platform/paint/gradual_fade.h"
#include "platform/paint/paintable.h"
#include "platform/render/material.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "support/game_scene_world.h"
#include "support/hud_helpers.h"
#include "support/tool_hand.h"

namespace cc {
namespace {

using eng::Color;
using test::GameSceneWorld;

// Handed out as const: a test that wants other items or steps edits the copy WithSteps makes.
const Catalogue& Shipped() { return *test::ShippedCatalogue(); }

// The shipped catalogue with mode 0's steps replaced.
std::shared_ptr<Catalogue> WithSteps(std::vector<GameAction> steps) {
  // The catalogue is copied before the steps are replaced, so the change stays in this test's
  // scene. at(0) throws if the catalogue has no mode at all.
  auto c = std::make_shared<Catalogue>(Shipped());
  c->modeData.listModes.at(0).actionList = std::move(steps);
  return c;
}

// Red at 0 to blue at 1: step k of n is (1 - k / (n - 1), 0, k / (n - 1)).
GradientKeys RedToBlue() {
  GradientKeys g;
  g.colorKeys = {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}};
  g.alphaKeys = {{0, 1}, {1, 1}};
  return g;
}

// Needs at least two steps, as it divides by steps - 1. With 125 steps, step 0 is red, step 62 is
// (0.5, 0, 0.5) and step 124 is blue.
Color RedToBlueAt(int step, int steps) {
  const float t = static_cast<float>(step) / static_cast<float>(steps - 1);
  return {1 - t, 0, t, 1};
}

// Texture colours are stored in bytes.
::testing::AssertionResult Near(Color a, Color b, float tolerance = 1.5f / 255) {
  // The channel that differs most decides. The default tolerance of one and a half byte steps lets
  // a channel be off by one after rounding, but not by two.
  const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r
                                       << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

bool Finite(Color c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a); }

// The tests use one index for both the button and the catalogue entry, so the panel's children
// have to stand in catalogue order.
eng::SceneObject& ItemButton(const eng::Ref<ShopBase>& panel, size_t i) { return *panel->shopContent->child(i); }

// The colour the tool's first particles start with (a constant start colour).
Color ParticleColour(GameManager& gm) { return gm.ToolParticle()->settings.startColor.a; }

std::shared_ptr<eng::Template> Template(GameSceneWorld& g, const std::string& name) {
  auto t = FindTemplate(g.w.resources(), name);
  // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
  // in a function that returns one. A missing template is reported by name and the null pointer
  // still goes back to the caller.
  EXPECT_TRUE(t) << name;
  return t;
}

// ---- The colour-mix rings ----

TEST(ColourMix, ThreeColoursGiveTheLastInTheCentreTheMiddleInTheRingAndTheFirstOutside) {
  GameSceneWorld g(GameSceneWorld::Day(2, 3));
  CloseModeDialog(g);
  GameManager& gm = g.gm();
  gm.LoadDefaultPhone();
  // The stage is set after the phone is loaded and before ActivePhone. The check on the current
  // action stops the test early if stage 3 is no longer a colour-mix step, as the mix panel tapped
  // below would then be the wrong one.
  gm.SetStageGame(3);
  ASSERT_EQ(gm.CurrentGameAction(), GameAction::ColorMix);
  gm.ActivePhone();
  ASSERT_TRUE(g.waitFor("step:0"));
  const auto& colours = Shipped().colorData.listColors;
  const Color A = colours.at(0).color, B = colours.at(1).color, C = colours.at(2).color;
  for (size_t i : {0u, 1u, 2u}) g.tap(ItemButton(g.hud()._mixColorShop, i));
  // The mix keeps the order of the taps. Everything below depends on that order: A is the
  // outermost circle and C the centre.
  ASSERT_EQ(gm.MixColors(), (std::vector<Color>{A, B, C}));

  // The tank's water shows them as numbered circles, the first outermost.
  ASSERT_TRUE(gm.GetCircleShaderController());
  eng::MeshRenderer& tank = *gm.GetCircleShaderController()->m_Renderer;
  std::shared_ptr<eng::Material> water;
  // The water is recognised by its shader property and not by its slot. If several materials had
  // the property, the last one would be taken.
  for (const auto& m : tank.materials())
    if (m && m->hasFloat("_CircleNumber")) water = m;
  ASSERT_TRUE(water);
  EXPECT_EQ(water->floatValue("_CircleNumber"), 3);
  EXPECT_EQ(water->color("_Circle1Color"), A);
  EXPECT_EQ(water->color("_Circle2Color"), B);
  EXPECT_EQ(water->color("_Circle3Color"), C);

  // The dip puts the mix on the case's back.
  gm.FakeButton();
  g.advance(3);
  ASSERT_TRUE(gm.GetFillFakeShader());
  // The picture goes on the object named in _obj when there is one, and otherwise on the object
  // that carries the component.
  eng::SceneObject& back =
      gm.GetFillFakeShader()->_obj ? *gm.GetFillFakeShader()->_obj : gm.GetFillFakeShader()->object();
  const auto texture = back.getComponent<eng::MeshRenderer>()->material(0)->mainTexture();
  ASSERT_TRUE(texture);
  ASSERT_EQ(texture->width(), 512);
  ASSERT_EQ(texture->height(), 512);
  // Three colours split the half side of 256 pixels into rings of about 85.3. Pixel 341 is 85 from
  // the centre at 256 and still C, while 342 is 86 away and B. Likewise 426 is 170 away, B, and
  // 427 is 171 away, past 170.7, so A. The probe at (128, 384) lies on a diagonal, about 181 away,
  // which shows that the rings are round and not square.
  struct Probe {
    int x, y;
    Color expected;
  };
  // Radii in halves of the side: 0, 0.332 | 0.336, 0.5, 0.664 | 0.668, 0.707, corners.
  for (const Probe& p : std::vector<Probe>{{256, 256, C},
                                           {341, 256, C},
                                           {342, 256, B},
                                           {384, 256, B},
                                           {256, 426, B},
                                           {256, 427, A},
                                           {128, 384, A},
                                           {0, 0, A},
                                           {511, 511, A},
                                           {0, 511, A}}) {
    EXPECT_TRUE(Near(texture->pixel(p.x, p.y), p.expected)) << p.x << ", " << p.y;
  }
}

// Nothing is drawn for an empty list, however large the texture, nor for sizes 1, 0 and -4, even
// with three colours. Size 2 is the smallest one here that is drawn.
struct RingCase {
  size_t colours;
  int size;
  bool drawn;  // false: the object keeps what it showed
};

// googletest finds this overload through the argument's namespace and uses it in PrintToString.
// Without it the trace would show the struct's raw bytes.
void PrintTo(const RingCase& c, std::ostream* os) { *os << c.colours << " colours, size " << c.size; }

TEST(ColourMix, NoColoursOrATextureWithoutACentreLeaveTheCaseAsItWas) {
  for (const RingCase& c : std::vector<RingCase>{
           {0, 512, false}, {3, 1, false}, {3, 0, false}, {3, -4, false}, {1, 2, true}, {2, 8, true}}) {
    SCOPED_TRACE(::testing::PrintToString(c));
    eng::World w;
    eng::SceneObject& o = w.createObject("back");
    auto& r = o.addComponent<eng::MeshRenderer>();
    r.setMesh(eng::Mesh::makeQuad({1, 1}));
    // Kept for its identity: the test tells drawn from not drawn by whether the renderer still
    // shows this very texture.
    auto before = eng::Texture::create(4, 4);
    auto material = eng::Material::create("unlit");
    material->setMainTexture(before);
    r.setMaterial(material);
    auto& fill = o.addComponent<FillShaderFake>();
    fill.isMesh = true;
    std::vector<Color> list;
    // The colours differ in green alone, by 0.3 from one to the next, far beyond Near's tolerance.
    // The first and the last therefore cannot be taken for each other.
    for (size_t i = 0; i < c.colours; ++i) list.push_back({0.2f, 0.3f * static_cast<float>(i), 0.6f, 1});
    fill.ApplyUniqueCircularTexture(o, list, c.size);
    // Read through the renderer and not through `material`: drawing gives the renderer a material
    // of its own, and the one made above goes on holding `before`.
    const auto shown = r.material(0)->mainTexture();
    if (!c.drawn) {
      EXPECT_EQ(shown, before);
      continue;
    }
    ASSERT_NE(shown, before);
    ASSERT_EQ(shown->width(), c.size);
    // The corner is the first colour, the centre the last.
    EXPECT_TRUE(Near(shown->pixel(0, 0), list.front()));
    // At size 2 the centre is pixel (1, 1) and the corner (0, 0), so even four pixels have room
    // for both colours.
    EXPECT_TRUE(Near(shown->pixel(c.size / 2, c.size / 2), list.back()));
    EXPECT_EQ(material->mainTexture(), before);  // the shared material is left alone
  }
}

TEST(ColourMix, EachTankCountsItsCirclesFromOne) {
  GameSceneWorld g(GameSceneWorld::Day(2, 3));
  CloseModeDialog(g);
  GameManager& gm = g.gm();
  gm.LoadDefaultPhone();
  gm.SetStageGame(3);
  gm.ActivePhone();
  ASSERT_TRUE(g.waitFor("step:0"));
  g.tap(ItemButton(g.hud()._mixColorShop, 0));
  g.tap(ItemButton(g.hud()._mixColorShop, 1));
  ASSERT_TRUE(gm.GetCircleShaderController());
  // The index names the circle that the next colour will fill. It starts at 1, so two colours
  // leave it at 3; on the new tank below, one colour leaves it at 2.
  EXPECT_EQ(gm.GetCircleShaderController()->index, 3);
  // A new tank starts again at circle 1, while the mix goes on growing.
  gm.SpawnTool3D(gm.wiring._waterTank, false);
  g.frame();
  g.tap(ItemButton(g.hud()._mixColorShop, 2));
  ASSERT_TRUE(gm.GetCircleShaderController());
  // The circles belong to the tank and the list of colours to the game manager, which is why the
  // index falls back while MixColors reaches three.
  EXPECT_EQ(gm.GetCircleShaderController()->index, 2);
  EXPECT_EQ(gm.MixColors().size(), 3u);
}

// ---- Colour steps while painting ----

struct BrushCase {
  const char* name;
  GameAction step;
  // Chooses red-to-blue (in gradient mode or not) the way the brush's panel button does.
  std::function<void(GameManager&, bool change)> choose;
  // A pointer to member, because the cases are built before there is any scene. CheckColourSteps
  // applies it to the wiring of the manager it has just created, and the decal is looked up
  // through a function for the same reason.
  eng::Ref<ColorChange> GameManager::Wiring::*stepper;
  std::function<eng::PaintDecal*(GameManager&)> decal;
  std::function<void(GameManager&)> colourStep;  // what the tool asks for while painting
  int coloursPerStep;                            // the spray and slime colour their particles first
};

void PrintTo(const BrushCase& c, std::ostream* os) { *os << c.name; }

// Plays one brush in a scene of its own, so the stepper has not been moved by an earlier case. An
// ASSERT in here ends this helper only, and the caller goes on with the next brush.
void CheckColourSteps(const BrushCase& c, bool gradient) {
  GameSceneWorld g(GameSceneWorld::Day(1), WithSteps({c.step, GameAction::Drying}));
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  c.choose(gm, gradient);
  eng::PaintDecal& decal = *c.decal(gm);
  // Choosing the item paints with its plain colour and does not use up a step. The first colour
  // step therefore still gets colour 0 of the gradient.
  ASSERT_EQ(decal.color, Color(1, 0, 0, 1));
  const int steps = (gm.wiring.*c.stepper)->steps;
  ASSERT_EQ(steps, 125);
  // The pen takes one colour per step and has no particle colour to compare, so it is left out
  // here. For the others the tool must also have particles.
  const bool particles = c.coloursPerStep == 2 && gm.ToolParticle();
  for (int k = 0; k < 3; ++k) {
    c.colourStep(gm);
    if (!gradient) {
      EXPECT_EQ(decal.color, Color(1, 0, 0, 1)) << k;
      if (particles) {
        EXPECT_EQ(ParticleColour(gm), Color(1, 0, 0, 1)) << k;
      }
      continue;
    }
    // With two colours per step, k = 0 gives colour 0 to the particles and colour 1 to the decal,
    // and k = 2 gives 4 and 5. The pen takes one at a time, so its decal gets 0, 1 and 2.
    const int last = (k + 1) * c.coloursPerStep - 1;  // the colour the decal got
    EXPECT_TRUE(Near(decal.color, RedToBlueAt(last, steps), 1e-4f)) << k;
    if (particles) {
      EXPECT_TRUE(Near(ParticleColour(gm), RedToBlueAt(last - 1, steps), 1e-4f)) << k;
    }
  }
}

// Records as the panels hand them over: red, stepping through `g` when `change`.
ColorDIYObjModel RedColour(const GradientKeys& g, bool change) {
  ColorDIYObjModel m;
  m.color = m.particleColor = Color(1, 0, 0, 1);
  // The gradient is handed over even when `change` is false. The plain cases thus show that
  // randomColor decides whether the brush steps, not the presence of a gradient.
  m.gradientColor = g;
  m.randomColor = change;
  return m;
}
// A template because the slime and the acrylic records share these field names without sharing a
// type here. The acrylic test names AcrylicModel, and the brush table uses the default.
template <class Slime = SlimeModel>
Slime RedSlime(const GradientKeys& g, bool change) {
  Slime m;
  m.color_1 = m.color_2 = Color(1, 0, 0, 1);
  m.scaleVector = eng::Vec3(1);
  // All the gradients are the same, so the outcome does not depend on which of them the brush
  // takes its colours from.
  m.gradient_1 = m.gradient_2 = m.gradient_3 = m.gradientColor = g;
  m.randomColor = change;
  return m;
}

std::vector<BrushCase> Brushes() {
  // Captured by value in the lambdas below, which live on in the returned list after this local is
  // gone.
  const GradientKeys g = RedToBlue();
  return {
      BrushCase{"spray", GameAction::SprayPaint,
                [g](GameManager& gm, bool change) { gm.ChangeColor(RedColour(g, change), 0); },
                &GameManager::Wiring::colorChange, [](GameManager& gm) { return gm.wiring.sprayPaint.get(); },
                [](GameManager& gm) { gm.OnColorChange(); }, 2},
      BrushCase{"slime", GameAction::Slime,
                [g](GameManager& gm, bool change) { gm.ChangeSlime(RedSlime(g, change), 0); },
                &GameManager::Wiring::gradientSlimeColor,
                [](GameManager& gm) { return gm.wiring.gameManagerPaint3D->paintSlime_1.get(); },
                [](GameManager& gm) { gm.OnColorChange(); }, 2},
      BrushCase{"pen", GameAction::SprayPaint,
                [g](GameManager& gm, bool change) { gm.ChangerPenVRColorShop(RedColour(g, change), 0); },
                &GameManager::Wiring::gradientPenVR,
                [](GameManager& gm) { return gm.wiring.gameManagerPaint3D->paintPenVR.get(); },
                [](GameManager& gm) { gm.OnChangePenVRColorRandom(); }, 1},
  };
}

TEST(ColourSteps, AGradientItemStepsItsBrushWhileAPlainOneKeepsItsColour) {
  for (const BrushCase& c : Brushes()) {
    for (bool gradient : {true, false}) {
      SCOPED_TRACE(::testing::PrintToString(c) + (gradient ? ", gradient" : ", plain"));
      CheckColourSteps(c, gradient);
    }
  }
}

TEST(ColourSteps, TheSprayPanelsGradientColourStepsTheDecalAndTheParticlesAndAPlainOneDoesNot) {
  // The second colour of the panel is a rainbow.
  auto catalogue = WithSteps({GameAction::SprayPaint, GameAction::Drying});
  // The second button takes over the look of item 14. Its id is set back to 1 to match its place
  // in the list, and its unlock type to Normal so that item 14's own does not come along.
  ColorDIYObjModel& rainbow = catalogue->colorData.listColors.at(1);
  rainbow = Shipped().colorData.listColors.at(14);
  rainbow.itemID = 1;
  rainbow.typeUnlock = TypeUnlock::Normal;
  // Guards the test's premise: if item 14 stopped being a gradient item, the steps below would
  // have nothing to show.
  ASSERT_TRUE(rainbow.randomColor);
  GameSceneWorld g(GameSceneWorld::Day(1), catalogue);
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  ASSERT_TRUE(gm.ToolParticle());
  // Both wiring names have to lead to one stepper, as the step count below is read from
  // colorChange and must belong to the gradient that the tap sets.
  ASSERT_TRUE(gm.wiring.colorChange.sameAs(gm.wiring.gradientColor.get()));

  g.tap(ItemButton(g.hud()._colorShop, 1));
  EXPECT_TRUE(gm.IsValue());
  EXPECT_EQ(gm.wiring.sprayPaint->color, rainbow.color);
  const eng::Gradient walk = ToGradient(rainbow.gradientColor);
  const int steps = gm.wiring.colorChange->steps;
  std::vector<Color> paints;
  for (int k = 0; k < 3; ++k) {
    gm.OnColorChange();
    // Each call takes two places on the gradient, the even one for the particles and then the odd
    // one for the paint. For k = 1 these are 2 / (steps - 1) and 3 / (steps - 1).
    EXPECT_TRUE(
        Near(ParticleColour(gm), walk.evaluate(static_cast<float>(2 * k) / static_cast<float>(steps - 1)), 1e-4f));
    EXPECT_TRUE(Near(gm.wiring.sprayPaint->color,
                     walk.evaluate(static_cast<float>(2 * k + 1) / static_cast<float>(steps - 1)), 1e-4f));
    paints.push_back(gm.wiring.sprayPaint->color);
  }
  // Compares places 1 and 5, so that a gradient which evaluates to one colour throughout cannot
  // pass for a walk.
  EXPECT_NE(paints[0], paints[2]);

  // A plain colour: the brush and the particles keep it however far the finger goes.
  const ColorDIYObjModel& plain = catalogue->colorData.listColors.at(2);
  ASSERT_FALSE(plain.randomColor);
  g.tap(ItemButton(g.hud()._colorShop, 2));
  // The tap on a plain item has to switch the gradient mode off again. Otherwise the calls below
  // would go on walking the rainbow chosen before.
  EXPECT_FALSE(gm.IsValue());
  for (int k = 0; k < 5; ++k) gm.OnColorChange();
  EXPECT_EQ(gm.wiring.sprayPaint->color, plain.color);
  EXPECT_EQ(ParticleColour(gm), plain.color);
}

TEST(ColourSteps, AStrokeWithTheSprayCanWalksAGradientColourButNotAPlainOne) {
  auto catalogue = WithSteps({GameAction::SprayPaint, GameAction::Drying});
  ColorDIYObjModel& rainbow = catalogue->colorData.listColors.at(1);
  rainbow = Shipped().colorData.listColors.at(14);
  rainbow.itemID = 1;
  rainbow.typeUnlock = TypeUnlock::Normal;
  GameSceneWorld g(GameSceneWorld::Day(1), catalogue);
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  test::Hand hand(g);

  const ColorDIYObjModel& plain = catalogue->colorData.listColors.at(2);
  g.tap(ItemButton(g.hud()._colorShop, 2));
  // Here the tool asks for the colour steps itself as the hand moves, whereas the test above calls
  // OnColorChange directly.
  hand.stroke(60);
  EXPECT_EQ(gm.wiring.sprayPaint->color, plain.color);
  ASSERT_TRUE(gm.ToolParticle());
  EXPECT_EQ(ParticleColour(gm), plain.color);

  g.tap(ItemButton(g.hud()._colorShop, 1));
  // Read after the tap, so that a difference can only come from the stroke. How many steps a
  // stroke takes is left open; it just has to end on another one.
  const int before = gm.wiring.colorChange->currentStep;
  hand.stroke(60);
  EXPECT_NE(gm.wiring.colorChange->currentStep, before);
  EXPECT_NE(gm.wiring.sprayPaint->color, rainbow.color);
  EXPECT_NE(ParticleColour(gm), rainbow.color);
}

TEST(ColourSteps, OneWalkThroughTheSprayGradientTakesAboutSixtyThreeSteps) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  gm.ChangeColor(RedColour(RedToBlue(), true), 0);
  // At two colours a call, 62 calls use colours 0 to 123 of the 125. The paint is coloured second
  // and so holds 123, one short of blue.
  for (int k = 0; k < 62; ++k) gm.OnColorChange();
  EXPECT_TRUE(Near(gm.wiring.sprayPaint->color, RedToBlueAt(123, 125), 1e-4f));
  // The 63rd step gives the particles the last colour and the paint the first again.
  gm.OnColorChange();
  EXPECT_TRUE(Near(ParticleColour(gm), blue, 1e-4f));
  EXPECT_TRUE(Near(gm.wiring.sprayPaint->color, red, 1e-4f));
  // A new gradient keeps the stepper's place.
  gm.ChangeColor(RedColour(RedToBlue(), true), 0);
  // 63 calls took 126 colours, one more than a full walk of 125, so the stepper stands at 1.
  // Choosing the gradient again did not send it back to 0.
  EXPECT_EQ(gm.wiring.colorChange->currentStep, 1);
}

TEST(ColourSteps, TheAcrylicWalksTheSlimeStepperAndTheSlimeStepPaintsWithIt) {
  GameSceneWorld g(GameSceneWorld::Day(1), WithSteps({GameAction::Acrylic, GameAction::Slime}));
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  // A copy taken before the choice, to show afterwards that the acrylic's gradient did not land in
  // the spray's stepper. Only the number of keys is compared.
  const eng::Gradient sprayBefore = gm.wiring.colorChange->gradient;
  gm.ChangeAcrylic(RedSlime<AcrylicModel>(RedToBlue(), true), 0);
  EXPECT_TRUE(gm.IsValue());
  EXPECT_TRUE(Near(gm.wiring.gradientSlimeColor->gradient.evaluate(1), {0, 0, 1, 1}, 1e-5f));
  EXPECT_EQ(gm.wiring.colorChange->gradient.colorKeys().size(), sprayBefore.colorKeys().size());
  // Off the slime step the spray's stepper takes the steps.
  const int sprayAt = gm.wiring.colorChange->currentStep, slimeAt = gm.wiring.gradientSlimeColor->currentStep;
  gm.OnColorChange();
  // One call moves the stepper by two, a colour for the particles and one for the paint.
  EXPECT_EQ(gm.wiring.colorChange->currentStep, sprayAt + 2);
  EXPECT_EQ(gm.wiring.gradientSlimeColor->currentStep, slimeAt);
}

// ---- Steppers that cannot divide ----

struct StepperCase {
  const char* name;
  std::function<void(ColorChange&)> setUp;  // after the stepper has started
};

void PrintTo(const StepperCase& c, std::ostream* os) { *os << c.name; }

TEST(ColourSteps, SteppersOfOneStepOrNoneAndOneKeyGradientsGiveFiniteColours) {
  const eng::Gradient twoKeys = ToGradient(RedToBlue());
  for (const StepperCase& c : std::vector<StepperCase>{
           {"editor steps 0", [](ColorChange& s) { s.steps = 0; }},
           {"editor steps 1", [](ColorChange& s) { s.steps = 1; }},
           {"stepper of 1", [&](ColorChange& s) { s.GradientColorStepper(twoKeys, 1); }},
           {"stepper of 0", [&](ColorChange& s) { s.GradientColorStepper(twoKeys, 0); }},
           {"stepper of -3", [&](ColorChange& s) { s.GradientColorStepper(twoKeys, -3); }},
           {"one random key", [](ColorChange& s) { s.GradientColorStepper(s.GenerateRandomGradient(1), 10); }},
           {"one random key, one step",
            [](ColorChange& s) { s.GradientColorStepper(s.GenerateRandomGradient(1), 1); }}}) {
    SCOPED_TRACE(::testing::PrintToString(c));
    eng::World w;
    auto& stepper = w.createObject("stepper").addComponent<ColorChange>();
    // Set before the first frame, because a stepper that starts without a gradient makes a random
    // one for itself.
    stepper.gradient = twoKeys;
    w.step(1 / 60.f);
    c.setUp(stepper);
    const Color first = stepper.gradient.evaluate(0);
    for (int k = 0; k < 4; ++k) {
      const Color got = stepper.GetNextColor();
      ASSERT_TRUE(Finite(got)) << k;
      // With one step or fewer there is no steps - 1 to divide by, and the stepper answers with
      // the gradient's first colour every time.
      if (stepper.steps <= 1) {
        EXPECT_EQ(got, first) << k;
      }
      EXPECT_GE(stepper.currentStep, 0);
      // The max keeps the range from being empty when steps is 0 or below, and the place must then
      // be 0.
      EXPECT_LT(stepper.currentStep, std::max(stepper.steps, 1));
    }
  }
}

TEST(ColourSteps, RandomGradientsSpreadOpaqueKeysEvenlyAndAStepperStartsWithOneWhenItHasNone) {
  eng::World w;
  eng::SceneObject& o = w.createObject("steppers");
  auto& spray = o.addComponent<ColorChange>();
  // Set before the first frame, since the stepper takes its number of steps from this field when
  // it starts: 40 here becomes steps == 40 below.
  spray.stupid = 40;
  auto& glitter = o.addComponent<PurlRandom>();
  w.step(1 / 60.f);
  EXPECT_EQ(spray.steps, 40);
  EXPECT_EQ(spray.gradient.colorKeys().size(), 5u);
  EXPECT_EQ(glitter.steps, 20);
  EXPECT_EQ(glitter.purlGradient.colorKeys().size(), 5u);

  for (int n : {1, 2, 5}) {
    SCOPED_TRACE(n);
    const eng::Gradient g = spray.GenerateRandomGradient(n);
    ASSERT_EQ(g.colorKeys().size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      const eng::ColorKey& k = g.colorKeys()[static_cast<size_t>(i)];
      // Five keys stand at 0, 0.25, 0.5, 0.75 and 1. A single key has no spacing to compute, since
      // n - 1 would be 0, and stands at 0.
      EXPECT_FLOAT_EQ(k.time, n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.f);
      for (float ch : {k.color.r, k.color.g, k.color.b}) {
        EXPECT_GE(ch, 0.f);
        EXPECT_LE(ch, 1.f);
      }
    }
    // One opaque key at time 0 is enough to make the gradient opaque along its whole length.
    ASSERT_EQ(g.alphaKeys().size(), 1u);
    EXPECT_EQ(g.alphaKeys()[0].alpha, 1.f);
    EXPECT_EQ(g.alphaKeys()[0].time, 0.f);
    for (float t : {0.f, 0.3f, 1.f}) EXPECT_TRUE(Finite(g.evaluate(t)));
  }
}

// ---- Glitter ----

TEST(Glitter, TheGlitterPanelColoursTheDecalAndParticlesAndItsGradientDrivesTheFlakes) {
  GameSceneWorld g(GameSceneWorld::Day(1), WithSteps({GameAction::AddGlitter, GameAction::Drying}));
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  const GlitterCollorModel& gold = Shipped().gliterColorData.listGlitterColors.at(1);
  g.tap(ItemButton(g.hud()._glitterShop, 1));
  eng::PaintDecal& decal = *gm.wiring.gameManagerPaint3D->paintGlitter;
  EXPECT_EQ(decal.color, gold.color);
  ASSERT_TRUE(gm.ToolParticle());
  EXPECT_EQ(ParticleColour(gm), gold.color);
  PurlRandom& purl = *gm.wiring._purlRandomGradient;
  const eng::Gradient expected = ToGradient(gold.gradient);
  ASSERT_EQ(purl.purlGradient.colorKeys().size(), expected.colorKeys().size());

  // Before each stamp: a flake shape from the set and the next colour of the gold gradient.
  const int at = purl.currentStep;
  purl.OnRandomPurlColor();
  // The flake's colour is the one at the step held before the call, which is why `at` is read
  // first.
  EXPECT_TRUE(Near(decal.color, expected.evaluate(static_cast<float>(at) / static_cast<float>(purl.steps - 1)), 1e-5f));
  ASSERT_FALSE(purl.sprites.empty());
  for (int k = 0; k < 6; ++k) {
    purl.OnRandomPurl();
    bool fromTheSet = false;
    // The shape is picked at random, so the test can only ask that it belongs to the set. The
    // decal's shape is also checked for null, because a sprite without a texture would otherwise
    // match an empty decal.
    for (const auto& s : purl.sprites) fromTheSet = fromTheSet || s->texture == decal.shape;
    EXPECT_TRUE(fromTheSet && decal.shape) << k;
  }

  // The glitter material: base, sparkle colour, and the sparkles read back as a vector.
  const eng::Vec4 base{0.2f, 0.3f, 0.4f, 1};
  // Works on a copy, as the catalogue is const. Only the base is replaced, so the material must
  // take _Color from colorValue and both sparkle properties from the item's colour.
  GlitterCollorModel look = gold;
  look.colorValue = base;
  gm.OnChangeGlitterMaterial(look);
  ASSERT_TRUE(gm.wiring._materialGlitter);
  EXPECT_EQ(gm.wiring._materialGlitter->vector("_Color"), base);
  EXPECT_EQ(gm.wiring._materialGlitter->color("_ColorValue"), gold.color);
  EXPECT_EQ(gm.wiring._materialGlitter->color("_VectorColor"), gold.color);
}

TEST(Glitter, AStrokeWithTheShakerDropsFlakesOfChangingShapeAndColour) {
  GameSceneWorld g(GameSceneWorld::Day(1), WithSteps({GameAction::AddGlitter, GameAction::Drying}));
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  PurlRandom& purl = *gm.wiring._purlRandomGradient;
  eng::PaintDecal& decal = *gm.wiring.gameManagerPaint3D->paintGlitter;
  g.advance(1);
  EXPECT_EQ(purl.currentStep, 0);  // nothing falls while the shaker rests
  // No shape is set until a flake is stamped, so the shape found after the stroke must come from
  // the stroke.
  EXPECT_EQ(decal.shape, nullptr);
  test::Hand hand(g);
  hand.stroke(40);
  EXPECT_GT(purl.currentStep, 3);
  bool flake = false;
  for (const auto& s : purl.sprites) flake = flake || (decal.shape && s->texture == decal.shape);
  EXPECT_TRUE(flake);
}

// Hue in degrees, saturation and value of a texel.
struct Hsv {
  float h, s, v;
};
Hsv ToHsv(eng::Rgba8 t) {
  const float r = t.r / 255.f, g = t.g / 255.f, b = t.b / 255.f;
  const float hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
  float h = 0;
  // A grey texel has no spread between its channels. It keeps hue 0 and skips the divisions by d.
  if (d > 0) {
    // Adding 6 before the remainder keeps the hue from going negative: a red with (g - b) / d =
    // -0.5 gives 5.5 * 60 = 330 degrees and not -30.
    if (hi == r)
      h = 60 * std::fmod((g - b) / d + 6, 6.f);
    else if (hi == g)
      h = 60 * ((b - r) / d + 2);
    else
      h = 60 * ((r - g) / d + 4);
  }
  return {h, hi > 0 ? d / hi : 0, hi};
}
// Hue is a circle, so 355 and 5 degrees are 10 apart and not 350.
float HueApart(float a, float b) {
  const float d = std::abs(a - b);
  return std::min(d, 360 - d);
}

// The case's paint texels over the middle of its back, where both strokes below pass many times.
std::vector<eng::Rgba8> MiddleOfTheBack(GameManager& gm) {
  eng::PaintableTexture& paint = *gm.GetPhoneController()->_phonePaintMeshTexture;
  const auto map = paint.texelMap();
  const auto texels = paint.texture()->texels();
  std::vector<eng::Rgba8> out;
  for (const eng::TexelRun& run : map->runs())
    for (uint32_t i = 0; i < run.count; ++i) {
      // A run is a stretch of neighbouring texels. The same i counts on from run.first in the
      // map's points and normals and from run.texel in the picture, and the two must not be mixed.
      const eng::Vec3 p = map->point(run.first + i), n = map->normal(run.first + i);
      // Keeps texels whose normal is within about 26 degrees of +z, inside a box 40 percent of the
      // case's width and 30 percent of its height. The choice depends on the geometry alone, so
      // calls before and after the shaker look at the same places.
      if (n.z > 0.9f && std::abs(p.x) < 0.2f * kCaseWidth && std::abs(p.y) < 0.15f * kCaseHeight)
        out.push_back(texels[run.texel + i]);
    }
  return out;
}

// A texel shows the sprayed paint when it keeps its hue and most of its strength.
bool ShowsThePaint(eng::Rgba8 t, Hsv sprayed) {
  const Hsv c = ToHsv(t);
  // Saturation and value have a lower limit only, so paint that is stronger than the sprayed
  // colour still counts. A silver flake fails on saturation whatever its hue comes out as.
  return HueApart(c.h, sprayed.h) <= 8 && c.s >= 0.8f * sprayed.s && c.v >= 0.8f * sprayed.v;
}

TEST(Glitter, AfterTheShakerTheSprayedColourStillShowsBetweenTheFlakes) {
  GameSceneWorld g(GameSceneWorld::Day(1),
                   WithSteps({GameAction::SprayPaint, GameAction::AddGlitter, GameAction::Drying}));
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  const ColorDIYObjModel& red = Shipped().colorData.listColors.at(0);
  ASSERT_FALSE(red.randomColor);  // one colour all the way, so every painted texel has its hue
  g.tap(ItemButton(g.hud()._colorShop, 0));
  test::Hand(g).stroke(160);
  const Hsv sprayed = ToHsv(eng::toRgba8(red.color));
  const auto painted = MiddleOfTheBack(gm);
  // The shares below divide by this count and are only meaningful over many texels.
  ASSERT_GT(painted.size(), 10000u);
  const auto paintShare = [&](const std::vector<eng::Rgba8>& texels) {
    return static_cast<float>(
               std::count_if(texels.begin(), texels.end(), [&](eng::Rgba8 t) { return ShowsThePaint(t, sprayed); })) /
           static_cast<float>(texels.size());
  };
  // The baseline: practically all of the area shows the paint before the shaker is used, so what
  // is missing afterwards can be put down to the flakes.
  ASSERT_GT(paintShare(painted), 0.99f);

  g.tap(g.hud().btnPass->object());
  ASSERT_TRUE(g.waitFor("step:1"));
  g.tap(ItemButton(g.hud()._glitterShop, 0));  // silver
  test::Hand(g).stroke(160);

  // Flakes landed, and between them the red is still red: they cover a share of the case, not all
  // of it, however often the shaker passed over the same place.
  const auto glittered = MiddleOfTheBack(gm);
  const float flakes = 1 - paintShare(glittered);
  EXPECT_GT(flakes, 0.05f);
  EXPECT_LT(flakes, 0.45f);
  std::cout << "flakes cover " << flakes << " of the middle of the back\n";
  // The flakes are silver and carry the sparkle mark (the texture's alpha); the bare paint does
  // not, beyond the faint rims of the flakes.
  size_t flakeTexels = 0, markedFlakes = 0, paintTexels = 0, markedPaint = 0;
  // A texel that is neither the red nor nearly grey, such as a blend at a flake's rim, is counted
  // in neither group.
  for (eng::Rgba8 t : glittered) {
    const Hsv c = ToHsv(t);
    if (ShowsThePaint(t, sprayed)) {
      ++paintTexels;
      markedPaint += t.a < 192;
    } else if (c.s < 0.1f) {
      ++flakeTexels;
      markedFlakes += t.a < 64;
    }
  }
  // Blended texels are why only half of the covered share has to be plainly silver. If flakes
  // covered 0.2 of 20000 texels, that is 4000, more than 2000 would have to be.
  EXPECT_GT(static_cast<float>(flakeTexels), 0.5f * flakes * static_cast<float>(glittered.size()));
  EXPECT_GT(static_cast<float>(markedFlakes), 0.9f * static_cast<float>(flakeTexels));
  EXPECT_LT(static_cast<float>(markedPaint), 0.005f * static_cast<float>(paintTexels));
}

// ---- Items on the phone ----

struct Mounted : ::testing::Test {
  // The fixture owns the scene, and each test gets a new one. gm and pc are plain pointers into it
  // and stay valid only as long as the scene keeps those objects.
  GameSceneWorld g{GameSceneWorld::Day(1)};
  GameManager* gm = nullptr;
  PhoneController* pc = nullptr;
  void SetUp() override {
    // A fatal failure in SetUp keeps googletest from running the test body, so the tests can use
    // gm and pc without checking them.
    ASSERT_TRUE(g.waitFor("step:0"));
    gm = &g.gm();
    pc = gm->GetPhoneController().get();
    ASSERT_NE(pc, nullptr);
  }
  const KeyChaimModel& keychain(size_t i) { return Shipped().keyChamData.listKeyChaims.at(i); }
  const Icon3DModel& icon(size_t i) { return Shipped().icon3DData.listIcon3DDatas.at(i); }
  const StrapDIYObjModel& strap(size_t i) { return Shipped().strapDIYData.listCrosses.at(i); }
};

TEST_F(Mounted, ASecondKeychainReplacesTheFirstAndTheCaseTurnsBackToRest) {
  const eng::Quat rest = gm->Phone()->rotation();
  gm->SpawKeyChaim(keychain(0), 0);
  g.frame();
  gm->Phone()->setEuler({0, 40, 0});  // the player turned the case
  gm->SpawKeyChaim(keychain(1), 1);
  g.frame();
  ASSERT_EQ(pc->_keyChaimPos->childCount(), 1u);
  eng::SceneObject* hung = pc->_keyChaimPos->child(0);
  EXPECT_EQ(hung->name(), Shipped().keyChamData.listKeyChaims.at(1).itemPrefab);
  // The manager's handle must have moved on to the new keychain and not still refer to the one it
  // replaced.
  EXPECT_TRUE(gm->KeyChaimObj().sameAs(hung));
  EXPECT_EQ(hung->localPosition(), eng::Vec3(0, 0, 0.1f));
  // A quaternion and its negative describe the same rotation, so the dot product is compared by
  // size: 1 or -1 both mean back at rest.
  EXPECT_NEAR(std::abs(glm::dot(gm->Phone()->rotation(), rest)), 1, 1e-5f);
}

TEST_F(Mounted, AKeychainThatLeftTheCaseIsNotTouchedAgain) {
  gm->SpawKeyChaim(keychain(0), 0);
  g.frame();
  // Dropped off the phone, it removes itself; the controller's handle empties with it.
  pc->_keyChaimPos->child(0)->destroy();
  g.frame();
  EXPECT_FALSE(gm->KeyChaimObj());
  // Both kinds of item are placed after the loss. The icon must go to its own mount, and the new
  // keychain must hang alone without the manager reaching for the one that is gone.
  gm->SpawObj(icon(0), 0);
  gm->SpawKeyChaim(keychain(2), 2);
  g.frame();
  ASSERT_EQ(pc->_keyChaimPos->childCount(), 1u);
  EXPECT_EQ(pc->_keyChaimPos->child(0)->name(), Shipped().keyChamData.listKeyChaims.at(2).itemPrefab);
  EXPECT_EQ(pc->_3DPos->childCount(), 1u);
}

TEST_F(Mounted, ASecondIconAddsOneAndStrapsReplaceEachOtherAtTheirOwnPlace) {
  gm->SpawObj(icon(0), 0);
  gm->SpawObj(icon(3), 3);
  g.frame();
  ASSERT_EQ(pc->_3DPos->childCount(), 2u);
  EXPECT_EQ(pc->_3DPos->child(0)->name(), Shipped().icon3DData.listIcon3DDatas.at(0).iconPrefab);
  EXPECT_EQ(pc->_3DPos->child(1)->name(), Shipped().icon3DData.listIcon3DDatas.at(3).iconPrefab);
  for (eng::SceneObject* c : pc->_3DPos->children()) EXPECT_EQ(c->localPosition(), eng::Vec3(0, 0, 0.08f));

  // A strap sits where its template puts it, moved by the phone's strap offset.
  pc->posStrap = {0.05f, -0.1f, 0.02f};
  const StrapDIYObjModel& second = strap(2);
  // An instance made only to read the position the template gives the strap. It is destroyed at
  // once, and the offset is added to that position in the check below.
  eng::SceneObject& probe = g.w.instantiate(*Template(g, second.crossObj));
  const eng::Vec3 own = probe.localPosition();
  probe.destroy();
  // The offset has to be in place before this call, as it goes into the strap's position when the
  // strap is mounted.
  gm->SpawTrap(strap(0), 0);
  gm->SpawTrap(second, 2);
  g.frame();
  ASSERT_EQ(pc->_strapPos->childCount(), 2u);  // the offset marker and the strap
  EXPECT_TRUE(gm->TrapObj());
  EXPECT_EQ(gm->TrapObj()->name(), Shipped().strapDIYData.listCrosses.at(2).crossObj);
  EXPECT_NEAR(glm::length(gm->TrapObj()->localPosition() - (own + pc->posStrap)), 0, 1e-6f);
  EXPECT_TRUE(gm->CheckStrap());
}

TEST(Stickers, EachStickerChosenInThePanelIsAddedWithItsOwnPicture) {
  GameSceneWorld g(GameSceneWorld::Day(1), WithSteps({GameAction::SecondaryAction, GameAction::Drying}));
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  ASSERT_TRUE(g.hud().CurrentShop() == g.hud()._stickerShop);
  eng::SceneObject& mount = *gm.GetPhoneController()->_2DPos;
  // The mount may already have children, so the stickers are counted from here on and not from 0.
  const size_t before = mount.childCount();
  // Item 1 is tapped twice on purpose: the second tap adds another sticker instead of replacing or
  // removing the first.
  for (size_t i : {0u, 1u, 1u}) g.tap(ItemButton(g.hud()._stickerShop, i));
  ASSERT_EQ(mount.childCount(), before + 3);
  const auto& stickers = Shipped().stickerData.listStickers;
  const size_t chosen[] = {0, 1, 1};
  for (size_t k = 0; k < 3; ++k) {
    eng::SceneObject& s = *mount.child(before + k);
    EXPECT_EQ(s.localPosition(), eng::Vec3(0, 0, 0.08f));
    EXPECT_EQ(s.getComponentInChildren<eng::MeshRenderer>(true)->material(0),
              FindMaterial(g.w.resources(), stickers.at(chosen[k]).material))
        << k;
  }
}

// ---- The special item ----

TEST(SpecalItem, OnlyTheItemTheHudAsksForAnswersYes) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  UIInGamePlay& hud = g.hud();
  // Set before the taps, because each choice is compared with the id asked for at that moment.
  // Choosing another item afterwards takes the yes back.
  gm.SetSpecalItemId(2);
  g.tap(ItemButton(hud._colorShop, 2));
  EXPECT_TRUE(gm.SpecalItemChosen());
  EXPECT_TRUE(hud.SpecalPassShown());
  g.tap(ItemButton(hud._colorShop, 1));
  EXPECT_FALSE(gm.SpecalItemChosen());
  EXPECT_FALSE(hud.SpecalPassShown());

  // An operation without an item is never the special item, not even before one is drawn.
  gm.SetSpecalItemId(-1);
  // This form carries no item id. Even with -1 as the id asked for, it must not count as a match.
  gm.ChangeColor(Color(0, 1, 0, 1), Color(0, 1, 0, 1));
  EXPECT_FALSE(gm.SpecalItemChosen());
  EXPECT_FALSE(hud.SpecalPassShown());

  // Placing items answers with the particles too and leaves the colour's answer alone.
  gm.SetSpecalItemId(3);
  g.tap(ItemButton(hud._colorShop, 3));
  ASSERT_TRUE(gm.SpecalItemChosen());
  const Icon3DModel& icon = Shipped().icon3DData.listIcon3DDatas.at(3);
  // The id passed with the item decides, not the model: the same icon answers no with id 4 and yes
  // with id 3.
  gm.SpawObj(icon, 4);
  EXPECT_FALSE(hud.SpecalPassShown());
  EXPECT_FALSE(hud.CorrectParticlePlaying());
  gm.SpawObj(icon, 3);
  EXPECT_TRUE(hud.SpecalPassShown());
  EXPECT_TRUE(hud.CorrectParticlePlaying());
  EXPECT_TRUE(gm.SpecalItemChosen());

  // What the tools report: the success particles and the pass pulse.
  gm.SpecalItemPass(false);
  EXPECT_FALSE(hud.CorrectParticlePlaying());
  gm.Sos(true);
  EXPECT_TRUE(hud.IsSos());
  gm.Sos(false);
  EXPECT_FALSE(hud.IsSos());
}

// ---- Analytics and the colour swatch ----

struct Analytics : ::testing::Test {
  // Reporting needs both the initialised status and the finished consent step, and both are set
  // before the test creates its scene.
  void SetUp() override {
    FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialized;
    FirebaseLogHandle::consentStepEnded = true;
  }
  // These are static and outlive the test, so they are put back for the tests that run afterwards.
  void TearDown() override {
    FirebaseLogHandle::AnalyticStatus = FirebaseStatus::Initialing;
    FirebaseLogHandle::consentStepEnded = false;
  }
};

TEST_F(Analytics, ChosenColoursAreReportedByIdAndASwatchOrAGlitterIsNot) {
  GameSceneWorld g(GameSceneWorld::Day(1), WithSteps({GameAction::SprayPaint, GameAction::AddGlitter}));
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  // The capture starts once the scene is up, so the line it looks for comes from the tap.
  eng::LogCapture log;
  g.tap(ItemButton(g.hud()._colorShop, 3));
  EXPECT_TRUE(log.contains("[analytics] select_color_id color_id=3"));

  // A swatch on the HUD sprays its own colour, as a plain colour, and reports nothing.
  eng::SceneObject& safe = *g.hud().object().findChild("safeArea");
  eng::SceneObject& swatchObj = g.w.createObject("swatch", &safe);
  auto& rt = eng::RectTransform::ensure(swatchObj);
  rt.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt.setSize({120, 120});
  rt.setAnchoredPosition({0, 0});
  auto& image = swatchObj.addComponent<eng::Image>();
  image.setTakesPresses(true);
  swatchObj.addComponent<eng::Button>();
  auto& swatch = swatchObj.addComponent<ObjColor>();
  swatch.color = {0.1f, 0.8f, 0.3f, 1};
  // Different from the swatch's own colour, so that painting with the wrong one of the two would
  // show in the checks below.
  swatch.startColor = {0.9f, 0.9f, 0.2f, 1};
  // The swatch colours its image when it starts, which takes a frame.
  g.frame();
  EXPECT_EQ(image.color(), swatch.color);
  // A colour that walks its gradient first, as a panel item with a gradient leaves it.
  ColorDIYObjModel walking;
  walking.color = walking.particleColor = swatch.startColor;
  walking.randomColor = true;
  gm.ChangeColor(walking, -1);
  ASSERT_TRUE(gm.IsValue());
  // The tap on item 3 left a select_color_id line in the log. It has to go before the test can
  // claim that the swatch writes none.
  log.clear();
  g.tap(swatchObj);
  EXPECT_EQ(gm.wiring.sprayPaint->color, swatch.color);
  EXPECT_FALSE(gm.IsValue());
  ASSERT_TRUE(gm.ToolParticle());
  EXPECT_EQ(ParticleColour(gm), swatch.color);
  EXPECT_FALSE(log.contains("select_color_id"));

  gm.ChangeGlitterColor(Shipped().gliterColorData.listGlitterColors.at(4), 4);
  EXPECT_FALSE(log.contains("select_color_id"));
  // The same colour is added twice, and only the id differs: -1 is not reported, 5 is.
  gm.AddMixColor(Shipped().colorData.listColors.at(5), -1);
  EXPECT_FALSE(log.contains("select_color_id"));
  gm.AddMixColor(Shipped().colorData.listColors.at(5), 5);
  EXPECT_TRUE(log.contains("[analytics] select_color_id color_id=5"));
}

TEST_F(Mounted, ThePensMaterialIsItsWholeLookAndTheSprayCansIsItsColourBand) {
  const auto band = FindMaterial(g.w.resources(), Shipped().colorData.listColors.at(3).material);
  ASSERT_TRUE(band);
  gm->OnChangeSprayMaterial(band);
  auto* can = gm->SpawnedTool()->getComponentInChildren<eng::MeshRenderer>(true);
  // The can needs a second slot, because the colour band is slot 1 and slot 0, its body, must stay
  // as it was. On the pen below the material goes into slot 0.
  ASSERT_GE(can->materialCount(), 2u);
  EXPECT_EQ(can->material(1), band);
  EXPECT_NE(can->material(0), band);

  gm->SpawnTool3D(gm->wiring.penVR, false);
  g.frame();
  gm->OnChangerPenVRMaterial(band);
  // The tool is asked for again because the pen has taken the can's place; `can` belongs to the
  // earlier tool and is not used from here on.
  EXPECT_EQ(gm->SpawnedTool()->getComponentInChildren<eng::MeshRenderer>(true)->material(0), band);
}

// ---- The decal holder ----

TEST(DecalHolder, BlurRunsTheCasePaintTogetherAndAStickerDecalStartsThePassPulse) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  GameManagerPaint3D& holder = *gm.wiring.gameManagerPaint3D;
  ASSERT_EQ(holder.slimeDecals.size(), 3u);
  ASSERT_EQ(holder.acrylicDecals.size(), 3u);
  // An acrylic's place in the list is also its decal id, so reordering the list would pair ids
  // with the wrong decals.
  for (int id = 0; id < 3; ++id) EXPECT_EQ(holder.acrylics[static_cast<size_t>(id)]->decalId, id);
  EXPECT_EQ(holder.paintSlime_2->decalId, 2);

  holder.Blur();
  ASSERT_TRUE(holder.paintGraduallyFade);
  eng::GradualFade& fade = *holder.paintGraduallyFade;
  EXPECT_TRUE(fade.target.sameAs(gm.GetPhoneController()->_phonePaintMeshTexture.get()));
  // The fade sits on the same object as the paint texture it works on.
  EXPECT_TRUE(fade.object().getComponent<eng::PaintableTexture>() == fade.target.get());
  EXPECT_EQ(fade.toward, eng::FadeTarget::Blur);
  EXPECT_EQ(fade.strength, eng::Vec4(1, 1, 1, 1));

  const auto picture = FindTexture(g.w.resources(), Shipped().stickerData.listStickers.at(2).sticker);
  ASSERT_TRUE(picture);
  // The sticker decal must be off beforehand, or finding it active afterwards would prove nothing
  // about OnChangeDecal.
  ASSERT_FALSE(holder.paintSticker->object().activeSelf());
  holder.OnChangeDecal(picture);
  EXPECT_TRUE(g.hud().IsSos());
  EXPECT_TRUE(holder.paintSticker->object().activeSelf());
  EXPECT_EQ(holder.paintSticker->shape, picture);
}

}  // namespace
}  // namespace cc
