// A pop-it day as a player plays it: the mode chosen in the mode dialog, every step passed with
// the HUD's pass button, then the bubbles pressed on the special step through core Input, and
// the pass that returns the camera. The light rigs, the pop-it event and the hand hint along the
// way; the sprayed colour on the bubbles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "content/meshes.h"
#include "content/templates.h"
#include "foundation/sc_static.h"
#include "gameplay/pop_it_manager.h"
#include "gameplay/pop_it_script.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/render/renderers.h"
#include "platform/ui/elements.h"
#include "support/hud_helpers.h"
#include "support/screen_box.h"
#include "support/tool_hand.h"

namespace cc {
namespace {

using test::GameSceneWorld;

// Day 3 as the earlier days leave the record: the pop-it mode open, the keychain step offered.
DataPlayer PopItDay(bool strap) {
  DataPlayer d = GameSceneWorld::Day(3);
  d.targetModeID = 3;
  d.listMode = {3, 4};
  d.isChooseKeyChaim = true;
  d.isChooseCrossTrap = strap;
  return d;
}

eng::Rect ScreenRect(const eng::SceneObject& o) {
  const eng::Rect r = o.getComponent<eng::RectTransform>()->rect();
  const eng::Vec2 a = eng::localToScreen(o, r.min()), b = eng::localToScreen(o, r.max());
  return eng::Rect::fromMinMax(glm::min(a, b), glm::max(a, b));
}

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// The screen box of the mesh bounds `b` of `o`.
eng::Rect Projected(GameSceneWorld& g, const eng::SceneObject& o, const eng::Bounds& b) {
  test::ScreenBox box;
  box.addBounds(o, b, *eng::Camera::findMain(g.w));
  return box.rect();
}

struct PopItPlay {
  GameSceneWorld g;
  test::AnalyticsOn analytics;
  eng::LogCapture log;

  explicit PopItPlay(bool strap = false) : g(PopItDay(strap)) {
    eng::loadAssets(g.w.resources(), CASECRAFT_SOURCE_ASSETS);  // the sounds
    test::AddAds(g);
  }

  UIInGamePlay& hud() { return g.hud(); }
  GameManager& gm() { return g.gm(); }
  eng::Camera& camera() { return *gm().wiring.mainCamera; }

  // A player's tap on the UI object `o`, where nothing covers it.
  void press(const eng::SceneObject& o) {
    ASSERT_TRUE(o.activeInHierarchy()) << o.name() << " is hidden";
    const eng::Vec2 at = g.pixelOf(o);
    const auto hit = eng::pickUi(g.w, at);
    ASSERT_TRUE(hit && hit->object && (hit->object->isChildOf(o) || o.isChildOf(*hit->object)))
        << o.name() << " is covered";
    g.tap(at);
  }
  void pressNamed(const std::string& name) {
    eng::SceneObject* o = g.w.findByName(name);
    ASSERT_NE(o, nullptr) << name;
    press(*o);
  }
  bool passShown() { return hud().btnPass && hud().btnPass->object().activeInHierarchy() && !hud().PassInFlight(); }
  // Waits for the pass button, presses it and plays on until the pass (and its ad) is done.
  void pass() {
    for (double t = 0; t < 10 && !passShown(); t += GameSceneWorld::kFrame) g.frame();
    ASSERT_TRUE(passShown()) << "no pass button at step " << gm().CurrentAction();
    press(hud().btnPass->object());
    test::SettleAds(g);
    for (double t = 0; t < 10 && hud().PassInFlight(); t += GameSceneWorld::kFrame) g.frame();
  }
  // The pop-it mode from the mode dialog, then the day's opening.
  void choosePopIt() {
    ASSERT_TRUE(g.waitFor("mode-dialog"));
    g.advance(0.3);
    pressNamed("ModeSelect2");
    ASSERT_TRUE(g.waitFor("step:0"));
  }
  // Item `i` of the current step's panel.
  void chooseItem(size_t i) {
    const eng::Ref<ShopBase> panel = hud().CurrentShop();
    ASSERT_TRUE(panel);
    press(test::ItemButtonAt(panel, i));
    test::SettleAds(g);
    g.advance(0.5);
  }
  // Every listed step passed, item `phone` chosen on the phone step; then the special step.
  void playToSpecalStep(size_t phone = 0) {
    choosePopIt();
    chooseItem(phone);
    for (int i = 0; i < gm().ActionCount(); ++i) pass();
  }

  std::vector<PopItScript*> bubbles() {
    std::vector<PopItScript*> out;
    if (eng::SceneObject* b = gm().Phone() ? gm().Phone()->findChild(kBubblesObject) : nullptr)
      for (eng::SceneObject* c : b->children())
        if (auto* s = c->getComponent<PopItScript>()) out.push_back(s);
    return out;
  }
  std::vector<PopItScript*> standing() {
    std::vector<PopItScript*> out;
    for (PopItScript* b : bubbles())
      if (b->object().activeSelf()) out.push_back(b);
    return out;
  }
  eng::Vec2 pixelOf(const PopItScript& b) { return g.screenOf(b.object().position()); }

  // The case's outline on screen.
  eng::Rect caseOnScreen() {
    eng::SceneObject& shell = *gm().Phone()->findChild(kCaseObject);
    return Projected(g, shell, shell.getComponent<eng::MeshRenderer>()->mesh()->bounds());
  }

  // Taps at each of `at` (a press and a release a frame apart, one tap after the other), plays
  // on for `seconds` and counts the pop sounds that began meanwhile.
  int popSounds(const std::vector<eng::Vec2>& at, double seconds = 0.3) {
    int started = 0;
    bool was = Audio::IsSoundPlaying(ScStatic::SFX_POPIT);
    const auto frame = [&] {
      g.frame();
      const bool now = Audio::IsSoundPlaying(ScStatic::SFX_POPIT);
      if (now && !was) ++started;
      was = now;
    };
    for (eng::Vec2 p : at) test::Tap(g.engine.input, p, frame);
    for (double t = 0; t < seconds; t += GameSceneWorld::kFrame) frame();
    return started;
  }
  int logged(const std::string& head) {
    const auto lines = log.lines();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const eng::LogLine& l) { return l.text.rfind(head, 0) == 0; }));
  }
};

// Whether the straight line from `from` to `to` (world points) passes through the box `b` of
// `o`'s local space.
bool Crosses(const eng::SceneObject& o, const eng::Bounds& b, eng::Vec3 from, eng::Vec3 to) {
  const eng::Vec3 a = o.inverseTransformPoint(from), d = o.inverseTransformPoint(to) - a;
  float t0 = 0, t1 = 1;
  for (int k = 0; k < 3; ++k) {
    if (std::abs(d[k]) < 1e-9f) {
      if (a[k] < b.min[k] || a[k] > b.max[k]) return false;
      continue;
    }
    float lo = (b.min[k] - a[k]) / d[k], hi = (b.max[k] - a[k]) / d[k];
    if (lo > hi) std::swap(lo, hi);
    t0 = std::max(t0, lo);
    t1 = std::min(t1, hi);
    if (t0 > t1) return false;
  }
  return true;
}

bool LightOn(const eng::Ref<eng::SceneObject>& rig) { return rig && rig->activeInHierarchy(); }

TEST(PopItDay, TheSpecialStepFramesTheCaseBubblesPopByPressOneSoundEachAndTheNextPassReturnsTheCamera) {
  PopItPlay p;
  GameManager& gm = p.gm();
  p.choosePopIt();
  ASSERT_EQ(HelperManager::DataPlayer().currentMode, 2) << "the pop-it mode was chosen";
  // Pop-it lighting from the end of the opening.
  EXPECT_TRUE(LightOn(gm.wiring._light_2));
  EXPECT_FALSE(LightOn(gm.wiring._light_1));
  p.chooseItem(3);  // the star-shaped case, whose id the pop-it event reports
  ASSERT_EQ(gm.Phone()->name(), "phone_star_pop");
  for (int i = 0; i < gm.ActionCount(); ++i) {
    p.pass();
    EXPECT_FALSE(p.hud().handObj->activeSelf()) << "no hint on the listed steps";
  }
  EXPECT_EQ(p.logged("[analytics] phone_pop_it_use type=3"), 1) << "sent once, at the first pass";
  EXPECT_EQ(p.logged("[analytics] phone_pop_it_use"), 1);

  // The special step: no panel, the camera close in front of the case, the hand hint.
  ASSERT_TRUE(p.g.waitFor("popit"));
  EXPECT_EQ(gm.CurrentAction(), gm.ActionCount());
  EXPECT_FALSE(p.hud().CurrentShop());
  EXPECT_FLOAT_EQ(p.camera().fieldOfView(), 42);
  EXPECT_LT(glm::distance(p.camera().object().localPosition(), gm.wiring.camPosition_4->localPosition()), 1e-4);
  EXPECT_TRUE(LightOn(gm.wiring._light_1)) << "the everyday rig is back for the special step";
  EXPECT_FALSE(LightOn(gm.wiring._light_2));
  EXPECT_FALSE(gm.IsRotatePhone()) << "pressing, not turning";
  p.g.advance(0.6);  // the pass button is back

  const eng::Vec2 screen(static_cast<float>(p.g.w.device().screenWidth),
                         static_cast<float>(p.g.w.device().screenHeight));
  const eng::Rect shell = p.caseOnScreen();
  EXPECT_NEAR(shell.center().x, screen.x / 2, screen.x * 0.05f) << "centred";
  EXPECT_NEAR(shell.center().y, screen.y / 2, screen.y * 0.1f);
  EXPECT_GE(shell.width, screen.x * 0.55f) << "large";
  EXPECT_GE(shell.height, screen.y * 0.6f);
  EXPECT_TRUE(shell.x >= 0 && shell.y >= 0 && shell.xMax() <= screen.x && shell.yMax() <= screen.y) << "all of it";

  // Nothing stands in front of the bubbles, and nothing of the HUD covers them.
  std::vector<PopItScript*> bubbles = p.bubbles();
  ASSERT_GE(bubbles.size(), 20u);
  eng::Vec2 lo(1e30f), hi(-1e30f);
  for (PopItScript* b : bubbles) {
    const eng::Rect s = Projected(p.g, b->object(), b->object().getComponent<eng::MeshRenderer>()->mesh()->bounds());
    lo = glm::min(lo, s.min());
    hi = glm::max(hi, s.max());
    EXPECT_FALSE(eng::pointerOverUi(p.g.w, p.pixelOf(*b))) << b->object().name() << " is under the HUD";
  }
  const eng::Rect bubbleArea = eng::Rect::fromMinMax(lo, hi);
  const eng::Vec3 eye = p.camera().object().position();
  for (const eng::Ref<eng::SceneObject>& deco : gm.wiring.tableObject) {
    const eng::Bounds box = deco->getComponent<eng::MeshRenderer>()->mesh()->bounds();
    for (PopItScript* b : bubbles)
      EXPECT_FALSE(Crosses(*deco, box, eye, b->object().position())) << deco->name() << " hides " << b->object().name();
  }
  const eng::Rect hint = ScreenRect(*p.hud().handObj);
  EXPECT_FALSE(Overlap(hint, bubbleArea)) << "the hint covers bubbles";
  EXPECT_TRUE(p.hud().btnPass->object().activeInHierarchy());
  EXPECT_FALSE(Overlap(ScreenRect(p.hud().btnPass->object()), bubbleArea)) << "the pass button covers bubbles";
  EXPECT_EQ(p.hud().handObj->findChild("balloon")->findChild("label")->getComponent<eng::Text>()->text(),
            "Tap the bubbles to pop them!");
  // The hint's hand presses: it dips and comes back up.
  eng::SceneObject& hand = *p.hud().handPress;
  const float rest = hand.localPosition().y;
  float lowest = rest;
  for (int i = 0; i < 90; ++i) {
    p.g.frame();
    lowest = std::min(lowest, hand.localPosition().y);
  }
  EXPECT_LT(lowest, rest - 10);

  // Pressed one by one, each bubble squashes, goes and is heard once.
  const std::vector<PopItScript*> pressed{bubbles[0], bubbles[bubbles.size() / 2], bubbles.back()};
  int sounds = 0;
  for (PopItScript* b : pressed) {
    sounds += p.popSounds({p.pixelOf(*b)});
    EXPECT_FALSE(b->object().activeSelf()) << b->object().name();
    EXPECT_FALSE(p.hud().handObj->activeSelf()) << "the hint went at the first pop";
  }
  EXPECT_EQ(sounds, 3);
  EXPECT_EQ(p.standing().size(), bubbles.size() - 3);
  EXPECT_EQ(gm.PopItCount(), 1);

  // A double tap pops one bubble once.
  PopItScript& twice = *bubbles[1];
  EXPECT_EQ(p.popSounds({p.pixelOf(twice), p.pixelOf(twice)}), 1);
  EXPECT_FALSE(twice.object().activeSelf());
  // Two bubbles pressed while the first pop is still heard: both go, and the sound playing is
  // not started over.
  PopItScript& a = *bubbles[2];
  PopItScript& b = *bubbles[3];
  EXPECT_EQ(p.popSounds({p.pixelOf(a), p.pixelOf(b)}), 1);
  EXPECT_FALSE(a.object().activeSelf());
  EXPECT_FALSE(b.object().activeSelf());
  EXPECT_EQ(p.standing().size(), bubbles.size() - 6) << "popping does not end the step";
  EXPECT_EQ(gm.CurrentAction(), gm.ActionCount());

  // The next pass takes the camera back; the field of view stays as the special step left it.
  const eng::Vec3 away = gm.wiring.camPosition_3->localPosition();
  p.pass();
  p.g.advance(gm.tuning.timeStepSpecal * 0.5 + 0.1);
  const eng::Vec3 at = p.camera().object().localPosition();
  EXPECT_NEAR(glm::distance(at, away), 0, 1e-3) << at.x << "," << at.y << "," << at.z;
  EXPECT_FLOAT_EQ(p.camera().fieldOfView(), 42);
  EXPECT_TRUE(p.g.waitFor("result", 15)) << "the day ends";
  EXPECT_EQ(p.logged("[analytics] phone_pop_it_use"), 1);
}

// With the strap step offered, the pass after the bubbles closes the gate before the rack.
TEST(PopItDay, TheStrapStepClosesTheGate) {
  PopItPlay p(true);
  GameManager& gm = p.gm();
  p.playToSpecalStep();
  ASSERT_TRUE(p.g.waitFor("popit"));
  p.g.advance(0.6);
  std::vector<PopItScript*> bubbles = p.bubbles();
  p.g.tap(p.pixelOf(*bubbles[0]));
  p.g.advance(0.3);
  ASSERT_FALSE(bubbles[0]->object().activeSelf());
  p.pass();
  p.g.advance(1);
  EXPECT_EQ(p.hud().CurrentShop(), p.hud()._strapShop);
  EXPECT_LT(glm::distance(p.camera().object().localPosition(), gm.wiring.camPosition_3->localPosition()), 1e-4);
  PopItScript& late = *bubbles[1];
  EXPECT_EQ(p.popSounds({p.pixelOf(late)}), 0);
  EXPECT_TRUE(late.object().activeSelf()) << "pressed after the gate closed";
}

// A lime spray over the pink bubbles shows lime where it landed, as on the case.
TEST(PopItDay, SprayOverTheBubblesShowsTheSprayedColour) {
  PopItPlay p;
  GameManager& gm = p.gm();
  p.choosePopIt();
  p.chooseItem(1);  // the heart-shaped case, pink bubbles
  p.pass();
  ASSERT_EQ(gm.ActionAt(gm.CurrentAction()), GameAction::SprayPaint);
  p.g.advance(1);
  const Catalogue& cat = *Catalogue::Installed();
  const eng::Color lime = cat.colorData.listColors.at(3).color;
  p.chooseItem(3);
  ASSERT_EQ(test::ColorText(gm.wiring.sprayPaint->color), test::ColorText(lime));
  test::Hand hand(p.g);
  hand.stroke(160);

  // What each bubble shows is its paint texture times its material's colour.
  int painted = 0, wrong = 0;
  std::string firstWrong;
  for (PopItScript* b : p.bubbles()) {
    auto* paint = b->object().getComponent<eng::PaintableTexture>();
    const eng::Color tint = b->object().getComponent<eng::MeshRenderer>()->material(0)->mainColor();
    const eng::Color base = paint->baseColor;
    const auto& tex = *paint->texture();
    for (int y = 0; y < tex.height(); y += 4)
      for (int x = 0; x < tex.width(); x += 4) {
        const eng::Color c = tex.pixel(x, y);
        const eng::Color shown{c.r * tint.r, c.g * tint.g, c.b * tint.b, 1};
        const bool unpainted =
            std::abs(c.r - base.r) < 0.02f && std::abs(c.g - base.g) < 0.02f && std::abs(c.b - base.b) < 0.02f;
        const bool full =
            std::abs(c.r - lime.r) < 0.02f && std::abs(c.g - lime.g) < 0.02f && std::abs(c.b - lime.b) < 0.02f;
        if (unpainted || !full) continue;  // no paint there, or the soft edge of a stamp
        ++painted;
        if (std::abs(shown.r - lime.r) > 0.03f || std::abs(shown.g - lime.g) > 0.03f ||
            std::abs(shown.b - lime.b) > 0.03f) {
          if (!wrong++) firstWrong = test::ColorText(shown) + " on " + b->object().name();
        }
      }
  }
  EXPECT_GT(painted, 100) << "the spray reached the bubbles";
  EXPECT_EQ(wrong, 0) << "lime painted shows as " << firstWrong;
  // Unpainted, the bubbles look as they were made: pink.
  PopItScript& any = *p.bubbles().front();
  const eng::Color tint = any.object().getComponent<eng::MeshRenderer>()->material(0)->mainColor();
  const eng::Color base = any.object().getComponent<eng::PaintableTexture>()->baseColor;
  EXPECT_GT(base.r * tint.r, base.g * tint.g + 0.2f);
}

}  // namespace
}  // namespace cc
