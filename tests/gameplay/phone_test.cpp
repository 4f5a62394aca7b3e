// The phone case on the table: turning it with a finger through the real input path, its rest
// pose, its paint surfaces and particles, and the game's components on every phone template.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/templates.h"
#include "gameplay/fill_shader_fake.h"
#include "gameplay/gameplay_templates.h"
#include "gameplay/phone_controller.h"
#include "gameplay/pop_it_manager.h"
#include "gameplay/pop_it_script.h"
#include "gameplay/script_drag_phone.h"
#include "platform/paint/paintable.h"
#include "platform/paint/stamp.h"
#include "platform/render/particles.h"
#include "support/game_scene_world.h"

namespace cc {
namespace {

using test::GameSceneWorld;

// ---- Turning ----

struct Turning : ::testing::Test {
  GameSceneWorld g{GameSceneWorld::Day(1)};
  // Found by SetUp and owned by the scene in g, so phone(), yaw() and onCase() may be used only
  // once SetUp has succeeded.
  ScriptDragPhone* turner = nullptr;

  // A failed assertion here makes gtest skip the test body, so a test never runs with a null
  // turner. SetRotatePhone(true) comes last because a case held by the controller does not turn.
  void SetUp() override {
    ASSERT_TRUE(g.waitFor("step:0"));
    turner = g.gm().GetScriptDragPhone().get();
    ASSERT_NE(turner, nullptr);
    // What the controller does once the case may be turned.
    g.gm().SetRotatePhone(true);
  }
  eng::SceneObject& phone() { return turner->object(); }
  // Degrees that may wrap round, so the tests compare yaws through eng::deltaAngle rather than by
  // subtraction.
  float yaw() { return phone().euler().y; }
  // Two frames, so that at least one fixed step sees what was injected.
  void settle() {
    g.frame();
    g.frame();
  }
  // The press, move and release helpers each inject one pointer event and then let it be seen
  // before the next. Events injected back to back could fall between two fixed steps.
  void press(eng::Vec2 p) {
    g.engine.input.injectPointerDown(p);
    settle();
  }
  void moveTo(eng::Vec2 p) {
    g.engine.input.injectPointerMove(p);
    settle();
  }
  void release(eng::Vec2 p) {
    g.engine.input.injectPointerUp(p);
    settle();
  }
  // The middle of the case on screen, where a player swipes.
  eng::Vec2 onCase() { return g.screenOf(phone().position()); }
};

struct TurnCase {
  bool mobile;
  // The size of the turn without its sign: 4 stands for 0.4 degrees per pixel, 8 for 0.8. The test
  // negates it for a finger moving right.
  float degreesFor10Pixels;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one Turning already has.
class TurningByDevice : public Turning, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurningByDevice, TenPixelsPastTheThresholdTurnTheTargetAndTheCaseFollows) {
  // Set after SetUp has built the scene, so the turning speed has to come from the device flag as
  // it stands during the drag, not from a value kept at start-up.
  g.w.device().isMobile = GetParam().mobile;
  const eng::Vec2 p = onCase();
  // A press that lands on the HUD does not start a drag, so the point has to be free of UI for the
  // rest to mean anything.
  ASSERT_FALSE(eng::pointerOverUi(g.w, p));
  const float start = yaw();

  press(p);
  EXPECT_TRUE(turner->isDragging);
  // 7 px makes the drag valid, while the 5 px moves of the next test do not. These 7 px are used
  // up by the threshold and add nothing to the target.
  moveTo(p + eng::Vec2(7, 0));  // past the threshold: turning may start, no turn yet
  EXPECT_TRUE(turner->isDragValid);
  EXPECT_NEAR(eng::deltaAngle(start, turner->targetRotationY), 0, 1e-3);
  // The turn is counted from the previous finger position: 17 - 7 = 10 px, which at 0.4 degrees
  // per pixel moves the target by -4, and at 0.8 by -8.
  moveTo(p + eng::Vec2(17, 0));
  // A finger moving right turns towards smaller yaw.
  EXPECT_NEAR(eng::deltaAngle(start, turner->targetRotationY), -GetParam().degreesFor10Pixels, 1e-3);
  g.advance(0.6);  // held still: the case catches up with the target
  EXPECT_NEAR(eng::deltaAngle(start, yaw()), -GetParam().degreesFor10Pixels, 0.05);
  // Upright about its vertical axis only.
  EXPECT_NEAR(eng::angleBetween(phone().rotation(), eng::fromEuler(0, yaw(), 0)), 0, 0.05);
  release(p + eng::Vec2(17, 0));
  EXPECT_FALSE(turner->isDragging);
  EXPECT_FALSE(turner->isDragValid);
}

// The generator names the two runs Desktop and Mobile, in place of an index.
INSTANTIATE_TEST_SUITE_P(Devices, TurningByDevice, ::testing::Values(TurnCase{false, 4}, TurnCase{true, 8}),
                         [](const auto& info) { return std::string(info.param.mobile ? "Mobile" : "Desktop"); });

TEST_F(Turning, AMoveWithinTheThresholdNeverTurns) {
  const eng::Vec2 p = onCase();
  const eng::Quat before = phone().rotation();
  press(p);
  moveTo(p + eng::Vec2(4, 3));  // 5 px
  g.advance(0.3);
  // The threshold is measured from the press point. From there this is again 5 px, but from the
  // previous position it is (-7, 1), about 7.07 px, which would start a turn if moves were
  // measured one from the next.
  moveTo(p + eng::Vec2(-3, 4));  // 5 px the other way
  g.advance(0.3);
  EXPECT_FALSE(turner->isDragValid);
  release(p + eng::Vec2(-3, 4));
  EXPECT_NEAR(eng::angleBetween(phone().rotation(), before), 0, 1e-3);
}

// The finger goes down on the pass button and then travels 150 px. Where the press began decides:
// leaving the button later must not turn a press on the HUD into a drag.
TEST_F(Turning, APressOnTheHudNeverTurnsTheCase) {
  ASSERT_TRUE(g.hud().btnPass && g.hud().btnPass->object().activeInHierarchy());
  const eng::Vec2 p = g.pixelOf(g.hud().btnPass->object());
  ASSERT_TRUE(eng::pointerOverUi(g.w, p));
  const eng::Quat before = phone().rotation();
  press(p);
  for (int i = 1; i <= 10; ++i) moveTo(p + eng::Vec2(15.f * static_cast<float>(i), 0));
  g.advance(0.3);
  release(p + eng::Vec2(150, 0));
  EXPECT_FALSE(turner->isDragging);
  EXPECT_NEAR(eng::angleBetween(phone().rotation(), before), 0, 1e-3);
}

TEST_F(Turning, NothingTurnsWhileTheControllerHoldsTheCase) {
  // Takes back what SetUp allowed. The same 150 px swipe on the case must then leave its rotation
  // alone; whether the drag flags are set meanwhile is not checked.
  g.gm().SetRotatePhone(false);
  const eng::Vec2 p = onCase();
  const eng::Quat before = phone().rotation();
  press(p);
  for (int i = 1; i <= 10; ++i) moveTo(p + eng::Vec2(15.f * static_cast<float>(i), 0));
  release(p + eng::Vec2(150, 0));
  EXPECT_NEAR(eng::angleBetween(phone().rotation(), before), 0, 1e-3);
}

TEST_F(Turning, ReturnRotateRightAfterTurningRestsTheCaseAtOnce) {
  const eng::Vec2 p = onCase();
  press(p);
  moveTo(p + eng::Vec2(10, 0));
  // The first 10 px only pass the threshold; these six moves add 120 px, which at 4 degrees per 10
  // px ask for 48 degrees.
  for (int i = 1; i <= 6; ++i) moveTo(p + eng::Vec2(10 + 20.f * static_cast<float>(i), 0));
  release(p + eng::Vec2(130, 0));
  // Half turns about x and z together equal a half turn about y, so at rest the case stands
  // upright at yaw 180.
  const eng::Quat rest = eng::fromEuler(-180, 0, -180);
  // The case trails its target, so far less than the full swipe is demanded here. Without this
  // check the test would pass on a case that never moved.
  ASSERT_GT(eng::angleBetween(phone().rotation(), rest), 5);  // it did turn away from rest

  turner->ReturnRotate();
  EXPECT_NEAR(eng::angleBetween(phone().rotation(), rest), 0, 0.01);
  // Checked again after some frames, because a target left over from the swipe could pull the case
  // away from rest once more.
  g.advance(0.3);
  EXPECT_NEAR(eng::angleBetween(phone().rotation(), rest), 0, 0.01);
}

// ---- The controller on its own phone ----

struct PhoneWorld {
  eng::World w;
  // Declared after w because it is built from it; members are destroyed in reverse order, so the
  // engine goes before the world it was installed in.
  eng::Engine engine = eng::installEngine(w);

  // The catalogue, the content and the gameplay templates are in place before the first make(),
  // which finds its template by name in the world's resources.
  PhoneWorld() {
    Catalogue::Install(test::ShippedCatalogue());
    RegisterContent(w);
    RegisterGameplayTemplates(w.resources());
  }
  // The name has to be that of a registered template. The single 1/60 s step means the tests meet
  // the phone after its first frame.
  eng::SceneObject& make(std::string_view name) {
    auto tmpl = FindTemplate(w.resources(), name);
    EXPECT_TRUE(tmpl && *tmpl) << name;
    eng::SceneObject& o = w.instantiate(*tmpl);
    w.step(1 / 60.f);
    return o;
  }
  // Red stamps big enough to reach the whole phone, looking at it from every side; the most
  // surfaces one of them touched.
  int paintEverything(eng::SceneObject& phone) {
    int most = 0;
    for (eng::Vec3 along : {eng::kForward, -eng::kForward, eng::kRight, -eng::kRight, eng::kUp, -eng::kUp}) {
      eng::StampRequest r;
      r.center = phone.position();
      r.radius = 3;
      // A look rotation needs an up vector that is not parallel to the view. For the two vertical
      // directions |along.y| is 1, so forward serves as up; for the other four it is 0 and kUp
      // works.
      r.rotation = eng::lookRotation(along, std::abs(along.y) > 0.5f ? eng::kForward : eng::kUp);
      r.color = {1, 0, 0, 1};
      // The largest count, not the sum: six stamps reaching the same surface would count it six
      // times. The maximum equals the number of surfaces only if a single stamp touched them all.
      most = std::max(most, eng::stampSurfaces(w, r, eng::StampKind::Final));
    }
    return most;
  }
};

// The case comes first, then the bubbles. The pointers are borrowed from the controller's
// references and may be null, so the caller checks them and uses them only while the phone lives.
std::vector<eng::PaintableTexture*> Surfaces(PhoneController& pc) {
  std::vector<eng::PaintableTexture*> out{pc._phonePaintMeshTexture.get()};
  for (const auto& p : pc.popItPaints) out.push_back(p.get());
  return out;
}

TEST(PhoneController, EnableCwPaintSwitchesTheCaseAndEveryBubble) {
  for (std::string_view name : {kPhoneDIY, kPhonePopItDIY}) {
    SCOPED_TRACE(std::string(name));
    PhoneWorld pw;
    eng::SceneObject& phone = pw.make(name);
    auto* pc = phone.getComponent<PhoneController>();
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->isPhonePopIt, name == kPhonePopItDIY);
    // Without bubbles the pop-it run would check no more than the plain phone does, and would pass
    // without testing them.
    if (pc->isPhonePopIt) {
      ASSERT_FALSE(pc->popItPaints.empty());
    }

    // Switched off first, while the surfaces are still blank: paint from an earlier enabled round
    // would stay and hide whether the switch works.
    pc->EnableCwPaint(false);
    EXPECT_EQ(pw.paintEverything(phone), 0);
    for (auto* s : Surfaces(*pc)) {
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->coverage(8), 0.f);
    }

    pc->EnableCwPaint(true);
    // On a phone without bubbles this expects 1; with bubbles, 1 plus their number.
    EXPECT_EQ(pw.paintEverything(phone), static_cast<int>(Surfaces(*pc).size()));
    for (auto* s : Surfaces(*pc)) EXPECT_GT(s->coverage(8), 0.1f);
  }
}

TEST(PhoneController, TheFourthSlimeParticleGetsTheThirdGradient) {
  PhoneWorld pw;
  auto* pc = pw.make(kSlimePhoneDIY).getComponent<PhoneController>();
  ASSERT_NE(pc, nullptr);
  ASSERT_EQ(pc->slimeParticles.size(), 3u);
  ASSERT_TRUE(pc->slimeParticle);
  // A fourth, as a richer slime case would bring.
  eng::SceneObject& fourth = pw.w.createObject("fourth", &pc->slimeParticle->object());
  // The world's object owns the emitter and the list merely refers to it. It goes in at index 3,
  // one past the gradients that are passed.
  pc->slimeParticles.emplace_back(&fourth.addComponent<eng::ParticleEmitter>());

  const eng::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  pc->ChangeParticleGradient(eng::Gradient::between(red, red), eng::Gradient::between(green, green),
                             eng::Gradient::between(blue, blue));
  // Particles 0, 1 and 2 take the gradient of their own index; index 3 has none of its own and
  // falls back to the last, blue.
  const eng::Color expected[] = {red, green, blue, blue};
  for (size_t i = 0; i < pc->slimeParticles.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& s = pc->slimeParticles[i]->settings;
    EXPECT_TRUE(s.colorOverLifetimeEnabled);
    // Both ends of each gradient have the same colour, so the middle gives exactly that colour and
    // can be compared without a tolerance.
    EXPECT_EQ(s.colorOverLifetime.evaluate(0.5f), expected[i]);
  }
}

TEST(PhoneController, ParticlesMountsAndHolder) {
  PhoneWorld pw;
  eng::SceneObject& phone = pw.make(kPhoneDIY);
  auto* pc = phone.getComponent<PhoneController>();
  ASSERT_NE(pc, nullptr);

  pc->ShowAmimParticle();
  EXPECT_TRUE(pc->animParticle->isPlaying());
  pc->SlimeAnim();
  for (const auto& s : pc->slimeParticles) EXPECT_TRUE(s->isPlaying());
  pc->Congratulations(true);
  for (const auto& c : pc->_congratulationsParticle) EXPECT_TRUE(c->isEmitting());
  pc->Congratulations(false);
  for (const auto& c : pc->_congratulationsParticle) EXPECT_FALSE(c->isEmitting());

  // The rack goes with everything on it; the mount stays.
  pw.w.createObject("rack", pc->_rackPos.get());
  pw.w.createObject("rack2", pc->_rackPos.get());
  // The count is read with no world step in between, so the children have to be off the mount as
  // soon as the call returns.
  pc->DestroyRack();
  EXPECT_EQ(pc->_rackPos->childCount(), 0u);
  EXPECT_TRUE(pc->_rackPos);

  // The holder leaves the turning phone keeping where it is, and can be set upright.
  phone.setEuler({0, 70, 0});
  const eng::Vec3 at = pc->_particle->position();
  pc->SetParent(nullptr);
  EXPECT_EQ(pc->_particle->parent(), nullptr);
  EXPECT_NEAR(glm::distance(pc->_particle->position(), at), 0, 1e-4);
  pc->ReturnParticleRotate();
  EXPECT_NEAR(eng::angleBetween(pc->_particle->rotation(), eng::identityQuat()), 0, 1e-3);
}

TEST(PhoneController, SlimeAnimWithoutASlimeParticleDoesNothing) {
  PhoneWorld pw;
  auto* pc = pw.make(kPhoneDIY).getComponent<PhoneController>();
  ASSERT_NE(pc, nullptr);
  // Clears the one reference and leaves the slimeParticles list as it was, so the loop below shows
  // that SlimeAnim starts nothing from the list either when this reference is null.
  pc->slimeParticle.reset();
  pc->SlimeAnim();
  for (const auto& s : pc->slimeParticles) EXPECT_FALSE(s->isPlaying());
}

// ---- Every phone template ----

std::vector<std::string> PhoneTemplates() {
  std::vector<std::string> names{std::string(kPhoneDIY), std::string(kPhonePopItDIY), std::string(kMarblePhoneDIY),
                                 std::string(kSlimePhoneDIY)};
  // Phones from the catalogue join the four fixed templates, so a phone added there is checked
  // without a change here. A name listed twice is just checked twice.
  for (const auto& p : test::ShippedCatalogue()->phoneData.listPhones) names.push_back(p.phonePrefab);
  return names;
}

// Everything the controller of `phone` (an instance of template `name`) must point at.
void ExpectWired(eng::SceneObject& phone, const std::string& name) {
  auto* pc = phone.getComponent<PhoneController>();
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(phone.getComponents<PhoneController>().size(), 1u);
  EXPECT_EQ(phone.getComponents<ScriptDragPhone>().size(), 1u);

  const auto inside = [&](const auto& ref) { return ref && ref->object().isChildOf(phone); };
  // Stricter than inside: a mount that points at the phone's own root is refused too.
  const auto below = [&](const eng::Ref<eng::SceneObject>& o) { return o && o->isChildOf(phone) && o.get() != &phone; };
  EXPECT_TRUE(inside(pc->_scriptDragPhone));
  EXPECT_EQ(pc->_scriptDragPhone->phoneController.get(), pc);
  EXPECT_TRUE(below(pc->_phone));
  EXPECT_EQ(pc->_phone->name(), kCaseObject);
  const std::pair<const eng::Ref<eng::SceneObject>*, const char*> mounts[] = {
      {&pc->_3DPos, "_3DPos"},       {&pc->_2DPos, "_2DPos"},     {&pc->_keyChaimPos, "_keyChaimPos"},
      {&pc->_strapPos, "_strapPos"}, {&pc->_rackPos, "_rackPos"}, {&pc->_particle, "_particle"}};
  for (const auto& [mount, mountName] : mounts) {
    EXPECT_TRUE(below(*mount)) << mountName;
    // EXPECT_TRUE does not stop the function, so a missing mount has to be skipped before its name
    // is read.
    if (*mount) {
      EXPECT_EQ((*mount)->name(), mountName);
    }
  }
  EXPECT_TRUE(pc->_phonePaintMesh && &pc->_phonePaintMesh->object() == pc->_phone.get());
  EXPECT_TRUE(pc->_phonePaintMeshTexture && &pc->_phonePaintMeshTexture->object() == pc->_phone.get());
  EXPECT_TRUE(inside(pc->animParticle));
  EXPECT_TRUE(pc->animParticle && pc->animParticle->object().isChildOf(*pc->_particle));
  EXPECT_TRUE(inside(pc->slimeParticle));
  EXPECT_FALSE(pc->slimeParticles.empty());
  EXPECT_FALSE(pc->_congratulationsParticle.empty());
  for (const auto& c : pc->_congratulationsParticle) EXPECT_TRUE(inside(c));

  eng::SceneObject* bubbles = phone.findChild(kBubblesObject);
  // The bubbles object, the isPhonePopIt flag and the PopItManager go together: a phone has all
  // three or none.
  EXPECT_EQ(pc->isPhonePopIt, bubbles != nullptr);
  auto* manager = phone.getComponent<PopItManager>();
  EXPECT_EQ(manager != nullptr, pc->isPhonePopIt);
  if (bubbles) {
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(inside(manager->popItParticle));
    size_t scripts = 0;
    for (eng::SceneObject* b : bubbles->children()) {
      auto* s = b->getComponent<PopItScript>();
      // Children of the bubbles object without a PopItScript are passed over; the paint lists
      // below must match the number of scripts, not the number of children.
      if (!s) continue;
      ++scripts;
      EXPECT_EQ(s->popItManager.get(), manager);
    }
    EXPECT_GT(scripts, 0u);
    EXPECT_EQ(pc->popItPaints.size(), scripts);
    EXPECT_EQ(pc->popItPaintMeshs.size(), scripts);
    for (const auto& p : pc->popItPaints) EXPECT_TRUE(p && p->object().isChildOf(*bubbles));
  } else {
    EXPECT_TRUE(pc->popItPaints.empty());
  }
  auto* fill = pc->_phone->getComponent<FillShaderFake>();
  // The fill component is demanded on the marble template and refused on the others.
  EXPECT_EQ(fill != nullptr, name == kMarblePhoneDIY);
  if (fill) {
    EXPECT_TRUE(fill->_obj && fill->_obj->isChildOf(*pc->_phone));
  }
}

TEST(EveryPhone, ItsControllerIsWiredToItsOwnParts) {
  PhoneWorld pw;
  RegisterGameplayTemplates(pw.w.resources());  // a second call adds nothing
  for (const std::string& name : PhoneTemplates()) {
    SCOPED_TRACE(name);
    // The phones are not removed between rounds, so earlier ones still stand in the world. A
    // controller wired to another phone's parts fails the isChildOf checks.
    ExpectWired(pw.make(name), name);
  }
}

TEST(GameplayTemplates, ASecondRegistrationChangesNothing) {
  PhoneWorld pw;
  auto tmpl = FindTemplate(pw.w.resources(), kPhonePopItDIY);
  eng::SceneObject& once = pw.make(kPhonePopItDIY);
  // Counted over the phone and its children, so a component added twice anywhere in the tree shows
  // as a higher total on the second phone.
  const size_t components = once.getComponentsInChildren<eng::Component>(true).size();
  RegisterGameplayTemplates(pw.w.resources());
  RegisterGameplayTemplates(pw.w.resources());
  EXPECT_EQ(FindTemplate(pw.w.resources(), kPhonePopItDIY), tmpl);  // the same template object
  eng::SceneObject& twice = pw.make(kPhonePopItDIY);
  EXPECT_EQ(twice.getComponentsInChildren<eng::Component>(true).size(), components);
  EXPECT_EQ(twice.getComponents<PopItManager>().size(), 1u);
}

}  // namespace
}  // namespace cc
