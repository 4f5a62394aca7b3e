// What the game scene binds to the controller: the look button (pressed through core Input),
// the acrylic box's clip events, the special card's glow and the buttons' click. Each goes
// through the real "DemoCore" and its bindings, never a direct call of the operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "content/templates.h"
#include "daychoice/ui_result.h"
#include "daychoice/ui_specal_item.h"
#include "foundation/sc_static.h"
#include "gameplay/drag_object.h"
#include "gameplay/phone_controller.h"
#include "gameplay/propylene_ani_controller.h"
#include "gameplay/script_drag_phone.h"
#include "platform/assets/assets.h"
#include "platform/audio/source.h"
#include "platform/render/particles.h"
#include "platform/ui/controls.h"
#include "support/clicks.h"
#include "support/game_scene_world.h"

namespace cc {
namespace {

using test::Clicks;
using test::GameSceneWorld;

eng::SceneObject& Find(GameSceneWorld& g, const std::string& name) {
  eng::SceneObject* o = g.w.findByName(name);
  EXPECT_NE(o, nullptr) << name;
  return *o;
}

bool AllShown(const std::vector<eng::Ref<eng::SceneObject>>& objects) {
  for (const auto& o : objects)
    if (!o || !o->activeSelf()) return false;
  return !objects.empty();
}
bool NoneShown(const std::vector<eng::Ref<eng::SceneObject>>& objects) {
  for (const auto& o : objects)
    if (o && o->activeSelf()) return false;
  return true;
}

TEST(LookButton, TakesACloseLookAtTheCaseAndASecondPressGoesBackAsItWas) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  g.advance(0.5);
  GameManager& gm = g.gm();
  eng::Camera& cam = *gm.wiring.mainCamera;
  eng::SceneObject& phone = *gm.LoadedPhone();
  const float fov = cam.fieldOfView();
  const eng::Vec3 camAt = cam.object().localPosition();
  const float phoneY = phone.localPosition().y;
  ASSERT_TRUE(AllShown(gm.wiring.tableObject));
  eng::SceneObject& look = Find(g, "btnZoom");
  ASSERT_TRUE(look.activeInHierarchy());

  g.tap(look);
  g.advance(0.12);
  EXPECT_LT(cam.fieldOfView(), fov) << "the view narrows";
  EXPECT_GT(cam.fieldOfView(), 26.f);
  g.advance(0.4);
  EXPECT_FLOAT_EQ(cam.fieldOfView(), 26.f);
  EXPECT_LT(glm::length(cam.object().localPosition() - Find(g, "camZoom").localPosition()), 1e-3f);
  EXPECT_TRUE(NoneShown(gm.wiring.tableObject)) << "the table's decorations step aside";
  // The case tips back, then comes up to where it stood.
  g.advance(0.1);
  EXPECT_GT(eng::angleBetween(phone.rotation(), gm.wiring._phonePos->rotation()), 10.f);
  EXPECT_LT(phone.localPosition().y, phoneY - 0.1f);
  g.advance(1.0);
  EXPECT_LT(eng::angleBetween(phone.rotation(), gm.wiring._phonePos->rotation()), 0.5f);
  EXPECT_NEAR(phone.localPosition().y, phoneY, 1e-3f);
  EXPECT_TRUE(gm.IsRotatePhone()) << "the finger may turn the case while looking";

  // Turned by the finger meanwhile; the way back faces it to the camera again.
  phone.setLocalEuler({0, 70, 0});
  g.tap(look);
  g.advance(0.6);
  EXPECT_FLOAT_EQ(cam.fieldOfView(), fov);
  EXPECT_LT(glm::length(cam.object().localPosition() - camAt), 1e-3f);
  EXPECT_TRUE(AllShown(gm.wiring.tableObject));
  EXPECT_LT(eng::angleBetween(phone.rotation(), gm.wiring._phonePos->rotation()), 0.5f);

  // Back from the look, a drag over the case paints again rather than turning it.
  EXPECT_FALSE(gm.IsRotatePhone());
  eng::SceneObject& can = gm.ToolDrag()->object();
  const eng::Vec3 canAt = can.position();
  const eng::Vec2 middle = g.screenOf(phone.position());
  g.drag(middle, middle + eng::Vec2(60, 40));
  EXPECT_GT(glm::length(can.position() - canAt), 0.05f) << "the can came to the finger";
  EXPECT_LT(eng::angleBetween(phone.rotation(), gm.wiring._phonePos->rotation()), 0.5f);
}

TEST(LookButton, APaintingToolLeftOverTheCaseGoesBackToItsPlace) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  g.advance(1);
  GameManager& gm = g.gm();
  DragObject* can = gm.ToolDrag().get();
  ASSERT_NE(can, nullptr);
  ASSERT_FALSE(can->isSpecalItem) << "the first step's tool is the spray can";
  eng::SceneObject& tool = can->object();
  const eng::Vec3 rest = tool.localPosition();
  // The finger brings the can over the case and lets go there.
  g.drag(g.screenOf(tool.position()), g.screenOf(gm.LoadedPhone()->position()));
  g.advance(0.2);
  ASSERT_GT(glm::length(tool.localPosition() - rest), 0.05f);

  g.tap(Find(g, "btnZoom"));
  g.advance(0.2);
  EXPECT_LT(glm::length(tool.localPosition() - rest), 1e-4f);
  EXPECT_EQ(can->processValue, 0.f);
  // It still aims from where the camera stands, so the next stroke follows the finger.
  const float d = glm::distance(tool.position(), gm.wiring.mainCamera->object().position());
  EXPECT_NEAR(can->distanceFromCamera, d, 0.5f);
}

TEST(LookButton, HiddenWhileLookingItPutsTheViewBack) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  g.advance(0.5);
  GameManager& gm = g.gm();
  const float fov = gm.wiring.mainCamera->fieldOfView();
  g.tap(Find(g, "btnZoom"));
  g.advance(0.6);
  ASSERT_FLOAT_EQ(gm.wiring.mainCamera->fieldOfView(), 26.f);
  gm.wiring.uiGamePlay->_btnObj->setActive(false);  // as the day's end hides the block
  g.frame();
  EXPECT_FLOAT_EQ(gm.wiring.mainCamera->fieldOfView(), fov);
  EXPECT_TRUE(AllShown(gm.wiring.tableObject));
}

TEST(AcrylicBoxEvents, ThePenOutShowsThePassButtonAndThePenPutBackMakesTheCaseSparkle) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  PropyleneAniController* box = gm.wiring.propyleneAniController.get();
  ASSERT_NE(box, nullptr);
  gm.wiring.acrylicMaterial = eng::Material::create("lit");
  eng::SceneObject& pass = gm.wiring.uiGamePlay->btnPass->object();
  pass.setActive(false);
  gm.wiring.acrylicObj->setActive(true);  // on the table, as on the acrylic step
  eng::ParticleEmitter* sparkle = gm.GetPhoneController()->animParticle.get();
  ASSERT_NE(sparkle, nullptr);
  // The opening's own sparkle goes first.
  for (int i = 0; i < 600 && sparkle->isPlaying(); ++i) g.frame();
  ASSERT_FALSE(sparkle->isPlaying());

  box->animator->play(kAcrylicBoxInState);  // the box's own clip, which carries the events
  g.advance(0.5);
  EXPECT_FALSE(pass.activeSelf()) << "not before the pen is out";
  g.advance(0.4);
  EXPECT_TRUE(pass.activeSelf());
  EXPECT_FALSE(sparkle->isPlaying());

  box->animator->play(kAcrylicBoxGoState);
  g.advance(0.3);
  EXPECT_FALSE(sparkle->isPlaying()) << "not before the box is away";
  g.advance(0.3);
  EXPECT_TRUE(sparkle->isPlaying());
}

TEST(SpecalCard, GlowsBetweenItsTwoColours) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  eng::Image* frame = Find(g, "specalItem").getComponent<eng::Image>();
  ASSERT_NE(frame, nullptr);
  std::vector<float> greens;
  for (int i = 0; i < 8; ++i) {
    g.advance(0.25);
    greens.push_back(frame->color().g);
  }
  const auto [lo, hi] = std::minmax_element(greens.begin(), greens.end());
  EXPECT_GT(*hi - *lo, 0.1f) << "it changes";
  EXPECT_GE(*lo, 0.75f - 1e-3f);
  EXPECT_LE(*hi, 0.95f + 1e-3f);
}

TEST(ResultScreenStart, StopsTheCasesCelebration) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  PhoneController& phone = *g.gm().GetPhoneController();
  ASSERT_FALSE(phone._congratulationsParticle.empty());
  phone.Congratulations(true);
  ASSERT_TRUE(phone._congratulationsParticle.front()->isPlaying());
  UIResult::Show();
  g.frame();
  g.frame();
  for (const auto& p : phone._congratulationsParticle) {
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->isPlaying());
  }
}

TEST(GameButtons, TheModeDialogsButtonsClickToo) {
  GameSceneWorld g(GameSceneWorld::Day(3));
  ASSERT_TRUE(g.waitFor("mode-dialog"));
  int modeButtons = 0;
  for (eng::Button* b : g.w.findAll<eng::Button>(true)) {
    EXPECT_NE(b->object().getComponent<ButtonClick>(), nullptr) << b->object().name();
    if (b->object().name().rfind("ModeSelect", 0) == 0) ++modeButtons;
  }
  EXPECT_GT(modeButtons, 0);
}

TEST(GameButtons, EveryButtonOfTheGameScreensClicksOncePerPress) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  g.advance(1);
  // Every button the HUD and its panels hold, shown or not, and the result screen's.
  UIResult::Show();
  g.advance(0.2);
  for (eng::Button* b : g.w.findAll<eng::Button>(true))
    EXPECT_NE(b->object().getComponent<ButtonClick>(), nullptr) << b->object().name();
  UIResult::Instance()->object().setActive(false);
  g.advance(1);
  // The scene's sounds (the shared content carries only the pictures and templates).
  eng::loadAssets(g.w.resources(), CASECRAFT_SOURCE_ASSETS);
  AudioManager::Get()->LoadAudioFiles();
  // The ones a player meets first: the look button (in and out) and pass.
  for (const char* name : {"btnZoom", "btnZoom", "btnPass"}) {
    SCOPED_TRACE(name);
    g.advance(1);
    ASSERT_EQ(Clicks(), 0);
    g.tap(Find(g, name));
    EXPECT_EQ(Clicks(), 1);
  }
}

}  // namespace
}  // namespace cc
