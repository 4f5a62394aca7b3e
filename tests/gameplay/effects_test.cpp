// The small components that dress the day's play: the step reaction, the panels' scroll hint,
// the acrylic box handing out its pen, the colour-mix phone's helpers, the ping-pong colour,
// the camera fit, the dangling items and the drawable sprite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "content/content.h"
#include "content/templates.h"
#include "gameplay/anim_pass_action_manager.h"
#include "gameplay/auto_change_color.h"
#include "gameplay/camera_scaler.h"
#include "gameplay/fill_shader_fake.h"
#include "gameplay/gameplay_templates.h"
#include "gameplay/paint_on_sprite.h"
#include "gameplay/pencil_material.h"
#include "gameplay/phone_controller.h"
#include "gameplay/propylene_ani_controller.h"
#include "gameplay/support_anim_shop.h"
#include "gameplay/support_spring_bone.h"
#include "platform/render/animator.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/render/spring_bone.h"
#include "platform/ui/canvas.h"
#include "platform/ui/elements.h"
#include "platform/ui/picking.h"
#include "platform/ui/scroll_view.h"
#include "support/game_scene_world.h"
#include "support/screen_box.h"

namespace cc {
namespace {

using test::GameSceneWorld;
using test::ScreenBox;
using test::UiBox;
// One sixtieth of a second: the step handed to w.step where a test drives a bare world, and what
// the frame-by-frame loops add to their own count of simulated time.
constexpr float kFrame = 1 / 60.f;

// ---- The step reaction, in the game scene ----

TEST(StepReaction, PopsUpForTwoAndAQuarterSecondsAndEndsWithTheStepParticle) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  AnimPassActionManager* reaction = g.gm().wiring.animPassActionManager.get();
  ASSERT_NE(reaction, nullptr);
  // The checkpoints below were chosen for this setting, so another value stops the test here
  // instead of failing later as a puzzling timing error.
  ASSERT_EQ(reaction->time, 1.5f);
  eng::ParticleEmitter* stepParticle = g.gm().GetPhoneController()->animParticle.get();
  ASSERT_NE(stepParticle, nullptr);
  // Two quiet seconds first: the particle must be still before the reaction, so that finding it
  // playing at the end means it was started after the call.
  g.advance(2);
  ASSERT_FALSE(stepParticle->isPlaying());

  // Called directly instead of through the pass button, so time zero is this line. The advances
  // below add up from here to 1.0, 1.9, 2.15 and 2.3 seconds.
  g.gm().AnimPassAciton();
  eng::SceneObject& shown = *reaction->anim;
  eng::SceneObject& text = reaction->emojiTxt->object();
  eng::SceneObject& face = reaction->emoji->object();
  EXPECT_TRUE(shown.activeInHierarchy());
  // Its pictures come from the lists.
  const auto from = [](const auto& list, const auto& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
  };
  EXPECT_TRUE(from(reaction->emojiSprite, reaction->emoji->sprite()));
  EXPECT_TRUE(from(reaction->emojiTxtSprite, reaction->emojiTxt->sprite()));
  // No frame has run since the call, so the large starting scale must already be set when the call
  // returns. Otherwise the caption would first be drawn at its resting size.
  EXPECT_GT(text.localScale().x, 1.5f);  // the caption lands from large

  g.advance(1.0);  // the caption has landed, the face grows, the caption swings
  EXPECT_GT(eng::angleBetween(text.rotation(), eng::identityQuat()), 0.5f);
  EXPECT_GT(face.localScale().x, 0.3f);
  g.advance(0.9);  // 1.9 s: the face is on its way out while the caption still swings
  EXPECT_GT(eng::angleBetween(text.rotation(), eng::identityQuat()), 0.5f);
  g.advance(0.25);  // 2.15 s: six swings are over, the face has nearly gone
  EXPECT_LT(eng::angleBetween(text.rotation(), eng::identityQuat()), 0.5f);
  EXPECT_LT(face.localScale().x, 0.8f);
  EXPECT_TRUE(shown.activeInHierarchy());
  EXPECT_FALSE(stepParticle->isPlaying());
  // With the check at 2.15 s this brackets the end: still shown and no sparkles before, hidden and
  // sparkling after. The 2.25 s of the test's name lies between the two.
  g.advance(0.15);  // 2.3 s
  EXPECT_FALSE(shown.activeInHierarchy());
  EXPECT_TRUE(stepParticle->isPlaying());
}

// Where the case is drawn now: the corners of its meshes' bounds through the main camera.
ScreenBox CaseBox(GameSceneWorld& g) {
  ScreenBox b;
  // The result is dereferenced at once, so the world must already hold a main camera. The loop
  // below likewise needs a loaded phone.
  const eng::Camera& cam = *eng::Camera::findMain(g.w);
  // Hidden renderers are left out, since they cover nothing on screen. The bounds enclose each
  // mesh, so the resulting box can be a little larger than the drawn case, and a picture that
  // clears the box clears the case as well.
  for (eng::MeshRenderer* mr : g.gm().LoadedPhone()->getComponentsInChildren<eng::MeshRenderer>())
    if (mr->visible()) b.addBounds(mr->object(), mr->mesh()->bounds(), cam);
  return b;
}

// A screen size in pixels, used as the test parameter.
struct Shape {
  int width, height;
};
class StepReactionPlace : public ::testing::TestWithParam<Shape> {};
// GoogleTest finds this overload through the parameter's namespace and uses it in failure
// messages, so it has to stay in the same namespace as Shape. Without it the parameter would print
// as raw bytes.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.width << "x" << s.height; }

// A whole first day through the real pass button: the blank case gets no sparkles before any
// work is done, and each step's reaction shows on screen without covering the case.
TEST_P(StepReactionPlace, TheReactionLeavesTheCaseInViewAndTheBlankCaseGetsNoSparkles) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  g.w.device().screenWidth = GetParam().width;
  g.w.device().screenHeight = GetParam().height;
  // The safe area is set along with the size and covers the whole screen, so nothing is inset.
  // Changing the size alone would leave the area of another screen behind.
  g.w.device().safeArea = {0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
  eng::ParticleEmitter* stepParticle = g.gm().GetPhoneController()->animParticle.get();
  ASSERT_NE(stepParticle, nullptr);
  bool passed = false;
  // Runs frame by frame rather than with waitFor, because a burst that starts and ends before the
  // step is ready would be missed by one look at the end. The limit of 12 s is about 720 frames.
  for (double t = 0; t < 12 && !g.happened("step:0"); t += kFrame) {
    g.frame();
    ASSERT_FALSE(stepParticle->isPlaying()) << "sparkles on the blank case at " << t << " s";
  }
  ASSERT_TRUE(g.happened("step:0"));
  g.advance(1);
  EXPECT_FALSE(stepParticle->isPlaying());

  AnimPassActionManager& reaction = *g.gm().wiring.animPassActionManager;
  const ScreenBox screen{{0, 0}, {static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)}};
  int reactions = 0, framesShown = 0;
  bool wasShown = false;
  // Plays the rest of the day until the result moment. The 90 s limit keeps a day that gets stuck
  // from looping for ever; the checks after the loop then tell how far it came.
  for (double t = 0; t < 90 && !g.happened("result"); t += kFrame) {
    UIInGamePlay& hud = g.hud();
    // The button is pressed only when no reaction is up and no pass is under way; a press during
    // either would disturb the reaction being measured. In every other turn the loop just lets a
    // frame go by.
    if (!reaction.anim->activeInHierarchy() && hud.btnPass && hud.btnPass->object().activeInHierarchy() &&
        !hud.PassInFlight()) {
      g.tap(hud.btnPass->object());
      passed = true;
    } else {
      g.frame();
    }
    const bool shown = reaction.anim->activeInHierarchy();
    // Counts the change from hidden to shown, not the frames: a reaction that stays up for more
    // than a hundred frames still adds one.
    if (shown && !wasShown) ++reactions;
    wasShown = shown;
    if (!shown) continue;
    ++framesShown;
    // The canvases are refreshed before UiBox measures the pictures, so the boxes belong to the
    // same moment as the case's box taken from the camera.
    eng::refreshCanvases(g.w);
    const ScreenBox phone = CaseBox(g);
    for (const eng::Image* picture : {reaction.emoji.get(), reaction.emojiTxt.get()}) {
      if (picture->object().localScale().x < 0.05f) continue;  // not grown yet, or gone
      const ScreenBox box = UiBox(picture->object());
      ASSERT_FALSE(box.overlaps(phone)) << picture->object().name() << " " << box << " over the case " << phone
                                        << " in step " << g.gm().CurrentAction();
      // The caption lands from a scale above 1.5, so it may reach past the screen's edge on its
      // way in. The edge check therefore waits for a scale of 1.05 or less, while the overlap
      // check above holds from 0.05 upwards.
      if (picture->object().localScale().x <= 1.05f) {
        EXPECT_TRUE(box.lo.x >= screen.lo.x && box.hi.x <= screen.hi.x && box.lo.y >= screen.lo.y &&
                    box.hi.y <= screen.hi.y)
            << picture->object().name() << " " << box << " off the screen";
      }
    }
  }
  EXPECT_TRUE(passed);
  EXPECT_GE(reactions, 3) << "a reaction for each passed step but the last";
  // Guards against a loop that hardly looked at anything. One reaction of 2.25 s is about 135
  // frames, so three of them pass this mark easily.
  EXPECT_GT(framesShown, 100);
}

// A 9:16 portrait screen, a taller portrait one and a landscape one. The last argument names each
// case by its size, such as 720x1280; GoogleTest allows only letters, digits and underscores
// there.
INSTANTIATE_TEST_SUITE_P(Screens, StepReactionPlace,
                         ::testing::Values(Shape{720, 1280}, Shape{1080, 2340}, Shape{1280, 720}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// ---- The acrylic box, in the game scene ----

TEST(AcrylicBox, PenInHandsThePenOutThroughTheControllerAtTheBoxsEvent) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  GameManager& gm = g.gm();
  PropyleneAniController* box = gm.wiring.propyleneAniController.get();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->penObj);
  gm.Acrylic();  // the box comes onto the table
  // A material made just for this test, so the identity check on the pen's tip below can match
  // nothing but the one chosen here.
  gm.wiring.acrylicMaterial = eng::Material::create("lit");
  // Looks the tool up afresh on each call, because the object in the hand is replaced during the
  // test. A pointer taken once could be left dangling. It gives null while the holder is missing
  // or empty.
  const auto tool = [&]() -> eng::SceneObject* {
    return gm.wiring._posTool3DObj && gm.wiring._posTool3DObj->childCount() > 0 ? gm.wiring._posTool3DObj->child(0)
                                                                                : nullptr;
  };
  // The pen is told from other tools by its PencilMaterial component, so the check does not depend
  // on the object's name.
  const auto holdsPen = [&] { return tool() && tool()->getComponent<PencilMaterial>() != nullptr; };
  ASSERT_FALSE(holdsPen());

  // Only the box's own pen and its animation start here. The pen in the hand follows between 0.5 s
  // and 1.1 s, which is where the checks below place the hand-over.
  box->PenIn();
  EXPECT_TRUE(box->penObj->activeSelf());
  EXPECT_TRUE(box->animator->isInState(kAcrylicBoxInState));
  g.advance(0.5);  // the pen is still rising in the box
  EXPECT_FALSE(holdsPen());
  g.advance(0.6);
  ASSERT_TRUE(holdsPen());
  // The box's pen goes off as the hand's pen appears, so the two are not on view together.
  EXPECT_FALSE(box->penObj->activeSelf());
  EXPECT_EQ(gm.wiring._posTool3DObj->childCount(), 1u);
  // The pen carries the chosen acrylic on its tip.
  PencilMaterial* pen = tool()->getComponent<PencilMaterial>();
  ASSERT_TRUE(pen->m_Renderer);
  // The tip is the last material slot. Shared pointers are compared, so an equal looking copy
  // would not do.
  EXPECT_EQ(pen->m_Renderer->materials().back(), gm.wiring.acrylicMaterial);

  box->PenOut();
  EXPECT_TRUE(box->animator->isInState(kAcrylicBoxGoState));
  // The hand is looked at one frame after PenOut, so the check does not demand that the pen vanish
  // inside the call itself.
  g.frame();
  EXPECT_FALSE(holdsPen());
}

// Works on the box template alone, without the game scene. The catalogue, the content and the
// gameplay templates are installed first because the template lookup below is dereferenced
// straight away.
TEST(AcrylicBox, OnChangePaintsTheBoxBallAndPenButKeepsThePenBody) {
  eng::World w;
  eng::installEngine(w);
  Catalogue::Install(test::ShippedCatalogue());
  RegisterContent(w);
  RegisterGameplayTemplates(w.resources());
  eng::SceneObject& o = w.instantiate(*FindTemplate(w.resources(), kAcrylicBox));
  auto* box = o.getComponent<PropyleneAniController>();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->_penMaterial && box->_ballMaterial && box->_boxMaterial);
  const auto body = box->_penMaterial->material(0);
  // Three separate materials, so that swapping any two of the parts makes a check below fail.
  auto pen = eng::Material::create(), ball = eng::Material::create(), shell = eng::Material::create();
  box->OnChange(pen, ball, shell);
  EXPECT_EQ(box->_penMaterial->materials().back(), pen);
  // Slot 0 holds the pen's body and must survive the change; only the last slot, the tip, takes
  // the new material. Writing to slot 0 would recolour the whole pen.
  EXPECT_EQ(box->_penMaterial->material(0), body);
  EXPECT_EQ(box->_ballMaterial->materials().back(), ball);
  EXPECT_EQ(box->_boxMaterial->materials().back(), shell);
}

// ---- The scroll hint ----

struct Hint {
  eng::World w;
  // Declared after the world because it is built from it: members are initialised in this order
  // and destroyed in reverse, so the engine goes before the world does.
  eng::Engine engine = eng::installEngine(w);
  SupportAnimShop* hint = nullptr;
  eng::ScrollView* view = nullptr;

  // Builds a panel 600 wide over content 1800 wide, which leaves 1200 to scroll: position 0 is the
  // left end, 1 the right end, and 0.5 lies 600 along. The hint sits beside the panel on the
  // canvas, not inside it.
  Hint() {
    eng::SceneObject& canvas = w.createObject("canvas");
    canvas.addComponent<eng::Canvas>();
    eng::SceneObject& frame = box("panel", canvas, {600, 200});
    frame.addComponent<eng::Image>();
    view = &frame.addComponent<eng::ScrollView>();
    view->horizontal = true;
    view->vertical = false;
    eng::SceneObject& content = box("shopContent", frame, {1800, 200});
    view->content = content.getComponent<eng::RectTransform>();
    eng::SceneObject& holder = box("hint", canvas, {700, 100});
    hint = &holder.addComponent<SupportAnimShop>();
    // The hint's holder is also the object the hint switches, so hiding the hint turns off the
    // very object the component sits on.
    hint->_obj = &holder;
    hint->leftArrow = &box("left", holder, {50, 50});
    hint->rightArrow = &box("right", holder, {50, 50});
    w.step(kFrame);
  }
  // Every box gets its rect transform here, which is why the constructor can fetch the content's
  // transform without adding one.
  eng::SceneObject& box(const std::string& name, eng::SceneObject& parent, eng::Vec2 size) {
    eng::SceneObject& o = w.createObject(name, &parent);
    eng::RectTransform::ensure(o).setSize(size);
    return o;
  }
  // Two frames, so the checks do not depend on whether the view or the hint is updated first
  // within a frame.
  void settle() {
    w.step(kFrame);
    w.step(kFrame);
  }
};

// The scroll position from 0 to 1, and which arrows should be on there.
struct HintCase {
  float position;
  bool left, right;
};

class ScrollHint : public ::testing::TestWithParam<HintCase> {};
void PrintTo(const HintCase& c, std::ostream* os) { *os << "at " << c.position; }

TEST_P(ScrollHint, ArrowsShowWhereThereIsMoreToSee) {
  Hint h;
  h.hint->SetScrollView(h.view);
  h.view->setHorizontalPosition(GetParam().position);
  h.settle();
  EXPECT_TRUE(h.hint->_obj->activeSelf());
  EXPECT_EQ(h.hint->leftArrow->activeSelf(), GetParam().left);
  EXPECT_EQ(h.hint->rightArrow->activeSelf(), GetParam().right);
}

// The values near the ends show that there is a margin: 0.005 is only 6 of the 1200 units and
// still counts as the left end, and 0.995 as the right end. Names are in thousandths, since a test
// name may not hold a dot: 0.5 becomes At500Permille.
INSTANTIATE_TEST_SUITE_P(Positions, ScrollHint,
                         ::testing::Values(HintCase{0, false, true}, HintCase{0.005f, false, true},
                                           HintCase{0.5f, true, true}, HintCase{0.995f, true, false},
                                           HintCase{1, true, false}),
                         [](const auto& info) {
                           return "At" + std::to_string(static_cast<int>(info.param.position * 1000)) + "Permille";
                         });

TEST(ScrollHintPanel, NoPanelHidesTheHint) {
  Hint h;
  // A panel is attached and given time first, so that the null below is a change from a working
  // hint and not merely its starting state.
  h.hint->SetScrollView(h.view);
  h.settle();
  h.hint->SetScrollView(nullptr);
  h.settle();
  EXPECT_FALSE(h.hint->_obj->activeSelf());
}

// ---- The camera fit ----

struct FitCase {
  int width, height;
  float factor;  // orthographic size over half the background's height
};

class CameraFit : public ::testing::TestWithParam<FitCase> {};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

// On 1080x2340 keeping the full width would need a factor of 0.5625 / 0.4615 = 1.21875. The
// expected 1.109375 is halfway between that and 1, so the view grows by half of what is missing
// and the background gives way for the rest.
TEST_P(CameraFit, TheViewGrowsOnNarrowScreensAndTheBackgroundFillsIt) {
  eng::World w;
  eng::installEngine(w);
  w.device().screenWidth = GetParam().width;
  w.device().screenHeight = GetParam().height;
  // A 10.8 x 19.2 unit background centred at (1, 2).
  eng::SceneObject& bg = w.createObject("background");
  bg.setPosition({1, 2, 5});
  auto& sprite = bg.addComponent<eng::SpriteRenderer>();
  // At 100 pixels per unit, 1080 x 1920 pixels make 10.8 x 19.2 units. The centred pivot makes the
  // object's position the middle of the picture.
  sprite.setSprite(eng::Sprite::fromTexture(eng::Texture::create(1080, 1920), {0.5f, 0.5f}, 100));
  eng::SceneObject& camObj = w.createObject("camera");
  camObj.setPosition({0, 0, -10});
  auto& cam = camObj.addComponent<eng::Camera>();
  cam.setOrthographic(true);
  auto& fit = camObj.addComponent<CameraScaler>();
  fit.background = &sprite;
  fit.cam = &cam;
  w.step(kFrame);

  const float a = static_cast<float>(GetParam().width) / static_cast<float>(GetParam().height);
  // 9.6 is half of the background's 19.2 units, the orthographic size that just shows its full
  // height. For the tall screen the size becomes 9.6 * 1.109375 = 10.65.
  EXPECT_NEAR(cam.orthographicSize() / 9.6f, GetParam().factor, 1e-3);
  EXPECT_NEAR(camObj.position().x, 1, 1e-4);
  EXPECT_NEAR(camObj.position().y, 2, 1e-4);
  // The camera takes over the background's x and y but keeps its own depth. Taking z as well would
  // put it at 5, level with the picture it has to show.
  EXPECT_NEAR(camObj.position().z, -10, 1e-4);
  // The background now covers exactly what the camera sees.
  const eng::Bounds b = sprite.bounds();
  EXPECT_NEAR(b.size().y * 0.5f, cam.orthographicSize(), 1e-3);
  // Width and height are scaled separately. On 1536x2048 the half height stays 9.6 while the half
  // width goes from 5.4 to 0.75 * 9.6 = 7.2.
  EXPECT_NEAR(b.size().x * 0.5f, a * cam.orthographicSize(), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraFit,
                         ::testing::Values(FitCase{1080, 1920, 1.f},        // the screen it was laid out for
                                           FitCase{1080, 2340, 1.109375f},  // 9:19.5
                                           FitCase{1536, 2048, 1.f}),       // wider: the height is kept
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(CameraFitGuards, APerspectiveCameraIsLeftAlone) {
  eng::World w;
  eng::installEngine(w);
  eng::SceneObject& bg = w.createObject("background");
  auto& sprite = bg.addComponent<eng::SpriteRenderer>();
  sprite.setSprite(eng::Sprite::fromTexture(eng::Texture::create(100, 100)));
  eng::SceneObject& camObj = w.createObject("camera");
  // The camera stands away from the background, which is at the origin, so any centring would show
  // as a move. The projection is never set to orthographic, and that is the only reason the fit
  // has to hold back.
  camObj.setPosition({3, 3, -10});
  auto& cam = camObj.addComponent<eng::Camera>();
  auto& fit = camObj.addComponent<CameraScaler>();
  fit.background = &sprite;
  fit.cam = &cam;
  const float size = cam.orthographicSize();
  w.step(kFrame);
  EXPECT_EQ(cam.orthographicSize(), size);
  EXPECT_EQ(camObj.position(), eng::Vec3(3, 3, -10));
  EXPECT_EQ(bg.localScale(), eng::Vec3(1));
}

// ---- The colour-mix phone ----

TEST(FillShaderFake, ApplyColorSplitsTheBaseByLightness) {
  eng::World w;
  eng::installEngine(w);
  eng::SceneObject& o = w.createObject("case");
  auto& r = o.addComponent<eng::MeshRenderer>();
  r.setMesh(eng::Mesh::makeQuad({1, 1}));
  // Kept in a variable so the last check can show that the fill drew on the renderer's own
  // material and left this one without a texture.
  auto shared = eng::Material::create("lit");
  r.setMaterial(shared);
  auto& fill = o.addComponent<FillShaderFake>();
  fill.isMesh = true;
  // Light, a mid grey just under the line, a yellow over it, black.
  fill.baseTexture = eng::Texture::create(4, 1);
  // The yellow has no blue at all and must still count as light, so a split by the darkest channel
  // would fail here. The grey at 0.49 pins the dark side of the line.
  const eng::Color base[] = {{1, 1, 1, 1}, {0.49f, 0.49f, 0.49f, 1}, {1, 1, 0, 1}, {0, 0, 0, 1}};
  for (int x = 0; x < 4; ++x) fill.baseTexture->setPixel(x, 0, base[x]);
  w.step(kFrame);

  fill.ApplyColor();
  ASSERT_TRUE(fill.generatedTexture);
  const eng::Color expected[] = {fill.color1, fill.color2, fill.color1, fill.color2};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(fill.generatedTexture->pixel(x, 0), expected[x]) << x;
  EXPECT_EQ(r.material(0)->mainTexture(), fill.generatedTexture);
  EXPECT_EQ(shared->mainTexture(), nullptr);  // other users of the material keep theirs
}

TEST(FillShaderFake, TheTextureFixStretchesEachCaseOnceAndLeavesTheSharedMeshAlone) {
  eng::World w;
  eng::installEngine(w);
  auto mesh = eng::Mesh::makeQuad({1, 1});
  // A copy taken before any frame runs; a reference into the mesh would change along with it and
  // prove nothing.
  const std::vector<eng::Vec2> uv = mesh->uv0();
  std::vector<eng::MeshRenderer*> renderers;
  for (int i = 0; i < 2; ++i) {
    eng::SceneObject& o = w.createObject("case" + std::to_string(i));
    // Scaled 2 wide and 3 high, so the texture's v has to stretch by 3 / 2 = 1.5 while u stays.
    // Applied twice to one shared mesh it would come to 2.25.
    o.setLocalScale({2, 3, 1});
    auto& r = o.addComponent<eng::MeshRenderer>();
    r.setMesh(mesh);
    o.addComponent<FillShaderFake>();
    renderers.push_back(&r);
  }
  w.step(kFrame);
  EXPECT_EQ(mesh->uv0(), uv);
  for (auto* r : renderers) {
    // Each case must end up with a mesh of its own, since writing to the shared one would stretch
    // every other case that uses it.
    ASSERT_NE(r->mesh(), mesh);
    ASSERT_EQ(r->mesh()->uv0().size(), uv.size());
    for (size_t i = 0; i < uv.size(); ++i) {
      EXPECT_FLOAT_EQ(r->mesh()->uv0()[i].x, uv[i].x);
      EXPECT_FLOAT_EQ(r->mesh()->uv0()[i].y, uv[i].y * 1.5f);
    }
  }
}

// ---- The ping-pong colour ----

TEST(AutoChangeColor, SwingsBetweenItsColoursAndDrawsOnTheWay) {
  eng::World w;
  auto& c = w.createObject("swing").addComponent<AutoChangeColor>();
  c.minColor = {0, 0, 0, 1};
  // Green ends at half of red, so any true blend of the two colours has g = r / 2. The checks
  // below use that to catch channels blended apart.
  c.maxColor = {1, 0.5f, 0, 1};
  const auto along = [&](eng::Color col) { return col.r; };  // r runs 0..1 with the blend
  double t = 0;
  // Runs on from wherever the clock stands, so the second call adds only the time from 0.5 to 1.25
  // s. The small margin keeps rounding in the sum from adding one frame too many.
  const auto runTo = [&](double until) {
    while (t + 1e-9 < until) {
      w.step(kFrame);
      t += kFrame;
    }
  };
  runTo(0.5);
  // The tight check ties the colour to the world's own clock; the looser ones only place it on the
  // swing. At 1.25 s the blend is past its peak and back at 2 - 1.25 = 0.75.
  EXPECT_NEAR(along(c.GetCurrentColor()), eng::pingPong(static_cast<float>(w.time().sinceStart()), 1), 1e-4);
  EXPECT_NEAR(along(c.GetCurrentColor()), 0.5f, 0.05f);  // rising
  runTo(1.25);
  EXPECT_NEAR(along(c.GetCurrentColor()), 0.75f, 0.05f);  // falling again
  EXPECT_NEAR(c.GetCurrentColor().g, c.GetCurrentColor().r * 0.5f, 1e-4);
  // Random picks differ from run to run, so what is checked is what must hold for every one of
  // them: within the two colours and on the line between them.
  for (int i = 0; i < 20; ++i) {
    const eng::Color r = c.GetRandomColor();
    EXPECT_GE(r.r, 0);
    EXPECT_LE(r.r, 1);
    EXPECT_NEAR(r.g, r.r * 0.5f, 1e-4);
  }
}

// ---- Dangling items ----

TEST(SupportSpringBone, KicksOnceThenStiffensWhileTheFingerIsDown) {
  eng::World w;
  eng::Engine engine = eng::installEngine(w);
  Catalogue::Install(test::ShippedCatalogue());
  RegisterContent(w);
  RegisterGameplayTemplates(w.resources());
  const auto& keychains = test::ShippedCatalogue()->keyChamData.listKeyChaims;
  ASSERT_FALSE(keychains.empty());
  eng::SceneObject& item = w.instantiate(*FindTemplate(w.resources(), keychains.front().itemPrefab));
  auto* support = item.getComponentInChildren<SupportSpringBone>();
  ASSERT_NE(support, nullptr);
  eng::SpringBone* spring = support->springBone.get();
  ASSERT_NE(spring, nullptr);
  // Read before the first frame, as these are the values the spring has to return to once the
  // finger is lifted.
  const float damping = spring->damping, stiffness = spring->stiffness;
  eng::SceneObject& chain = support->object();
  const eng::Quat rest = chain.localRotation();

  bool kicked = false;
  // The kick is over within these 12 frames, 0.2 s, so the largest turn has to be caught along the
  // way. A look at the end alone finds the chain at rest again, which is what the check after the
  // loop wants.
  for (int i = 0; i < 12; ++i) {
    w.step(kFrame);
    kicked = kicked || eng::angleBetween(chain.localRotation(), rest) > 5;
  }
  EXPECT_TRUE(kicked);
  EXPECT_NEAR(eng::angleBetween(chain.localRotation(), rest), 0, 1e-3);

  // The injected press is acted on in the next step, so the state is read only after the world has
  // moved on. The release below works the same way.
  engine.input.injectPointerDown({100, 100});
  w.step(0.03f);
  EXPECT_TRUE(support->isDragging);
  EXPECT_EQ(spring->damping, 1.f);
  EXPECT_EQ(spring->stiffness, 0.02f);
  engine.input.injectPointerUp({100, 100});
  w.step(0.03f);
  EXPECT_FALSE(support->isDragging);
  EXPECT_EQ(spring->damping, damping);
  EXPECT_EQ(spring->stiffness, stiffness);
}

// ---- The drawable sprite ----

TEST(PaintOnSprite, DrawsSquaresInsideTheTextureOnly) {
  eng::World w;
  auto& p = w.createObject("sketch").addComponent<PaintOnSprite>();
  p.InitSprite();
  ASSERT_TRUE(p.texture());
  EXPECT_EQ(p.texture()->width(), 256);
  EXPECT_EQ(p.texture()->pixel(100, 100), eng::Color::white());
  // Towards the middle the square reaches four pixels from its centre: 1 + 4 = 5 is the last black
  // column and 254 - 4 = 250 the lowest black row. On the other two sides it stops at the
  // texture's edges, 0 and 255.
  p.DrawAt(1, 254);  // near a corner: the square is cut at the edges
  EXPECT_EQ(p.texture()->pixel(0, 255), eng::Color::black());
  EXPECT_EQ(p.texture()->pixel(5, 250), eng::Color::black());
  EXPECT_EQ(p.texture()->pixel(6, 250), eng::Color::white());
  EXPECT_EQ(p.texture()->pixel(5, 249), eng::Color::white());
  p.DrawAt(-100, 400);  // wholly outside: nothing
}

}  // namespace
}  // namespace cc
