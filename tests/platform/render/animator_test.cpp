/*
 * Builds a small world with an animated body, steps it at a fixed frame time and checks what an
 * Animator does to poses, state time, events and the log. Rig supplies the objects, a two-state
 * Animator and an EventLog; each test picks a state, advances the world and reads the results
 * back. The clip lasts one second and moves linearly, so normalized time equals elapsed seconds
 * and expected poses follow by simple multiplication. Events reach EventLog, which reads its time
 * from the same Animator, so that pointer has to be set before stepping.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/runner.h"
#include "platform/render/animator.h"
#include "platform/render/render_system.h"

namespace eng {
namespace {

constexpr float kAnimFrame = 1 / 60.f;

// Writes down the events it hears, with the state time at which each came.
struct EventLog : Component, ClipEventReceiver {
  std::vector<std::pair<std::string, float>> heard;
  Animator* animator = nullptr;
  std::string switchTo;  // plays this state from inside the "peak" handler
  bool onClipEvent(std::string_view name) override {
    // Returning false marks the event as unheard, which the test with "SupportPenOut" relies on to
    // get its warning.
    if (name != "peak" && name != "late") return false;
    // The time is read before any switch below, because play() changes state at once and the old
    // state's time would be lost.
    heard.emplace_back(std::string(name), animator->normalizedTime());
    if (name == "peak" && !switchTo.empty()) animator->play(switchTo);
    return true;
  }
};

// The empty path animates the object that carries the Animator, and "Arm/Hand" is looked up
// through child names. At time 0.25 the body is at y = 2 * 0.25 = 0.5 and the hand is turned 90 *
// 0.25 = 22.5 degrees.
std::shared_ptr<MotionClip> riseClip(bool loop) {
  auto c = std::make_shared<MotionClip>();
  c->name = "rise";
  c->loop = loop;
  c->tracks.push_back({"", TrackProperty::Position, {{0, {0, 0, 0}}, {1, {0, 2, 0}}}, {}});
  c->tracks.push_back({"Arm/Hand", TrackProperty::Euler, {{0, {0, 0, 0}}, {1, {0, 0, 90}}}, {}});
  c->events = {{0.5f, "peak"}, {0.75f, "late"}};
  return c;
}

struct Rig {
  // Declared first because the references below are initialised from it, in declaration order.
  World w;
  SceneObject& body = w.createObject("body");
  SceneObject& arm = w.createObject("Arm", &body);
  SceneObject& hand = w.createObject("Hand", &arm);
  Animator* animator = nullptr;
  EventLog* log = nullptr;

  explicit Rig(bool loop = false) {
    RenderSystem::install(w);
    animator = &body.addComponent<Animator>();
    // Added first, so it is the starting state. It has no clip and therefore leaves the pose
    // alone.
    animator->addState({"idle", nullptr, 1});
    animator->addState({"rise", riseClip(loop), 1});
    log = &body.addComponent<EventLog>();
    log->animator = animator;
  }
};

TEST(Animator, PlaysANamedStateAndReportsItsNameTimeAndEventsOnce) {
  Rig r;
  EXPECT_EQ(r.animator->currentStateName(), "idle") << "starts in the first state";
  ASSERT_TRUE(r.animator->play("rise"));
  EXPECT_TRUE(r.animator->isInState("rise")) << "the state switches inside the call";
  EXPECT_EQ(r.animator->normalizedTime(), 0);

  advance(r.w, 0.25, kAnimFrame);
  EXPECT_NEAR(r.animator->normalizedTime(), 0.25f, 1e-3f);
  EXPECT_NEAR(r.body.localPosition().y, 0.5f, 1e-3f);
  EXPECT_NEAR(r.hand.localEuler().z, 22.5f, 0.1f) << "child paths are animated too";
  EXPECT_TRUE(r.log->heard.empty());

  // Total time is now 0.55, past "peak" at 0.5 but short of "late" at 0.75.
  advance(r.w, 0.3, kAnimFrame);
  ASSERT_EQ(r.log->heard.size(), 1u);
  EXPECT_EQ(r.log->heard[0].first, "peak");
  EXPECT_GE(r.log->heard[0].second, 0.5f) << "fired when its time was reached, not before";
  EXPECT_LT(r.log->heard[0].second, 0.5f + 2 * kAnimFrame);

  advance(r.w, 2.0, kAnimFrame);
  EXPECT_THAT(r.log->heard, ::testing::SizeIs(2)) << "each event of a one-pass clip fires once";
  EXPECT_GT(r.animator->normalizedTime(), 1) << "the time keeps counting past the end";
  EXPECT_NEAR(r.body.localPosition().y, 2, 1e-5f) << "and the last pose holds";
  EXPECT_TRUE(r.animator->isInState("rise"));
}

TEST(Animator, LoopingClipsFireTheirEventsOncePerPass) {
  Rig r(true);
  r.animator->play("rise");
  // The passes reach "peak" at 0.5, 1.5 and 2.5 seconds. The remaining 0.2 of the fourth pass puts
  // the body at 2 * 0.2 = 0.4.
  advance(r.w, 3.2, kAnimFrame);
  int peaks = 0;
  for (auto& [name, t] : r.log->heard) peaks += name == "peak";
  EXPECT_EQ(peaks, 3);
  EXPECT_NEAR(r.body.localPosition().y, 0.4f, 0.05f) << "a loop starts over";
}

TEST(Animator, AHandlerThatSwitchesStateEndsThePassItCameFrom) {
  Rig r;
  r.log->switchTo = "idle";
  r.animator->play("rise");
  // Long enough to pass "late" as well, so hearing just one event shows that the rest of the old
  // clip was dropped.
  advance(r.w, 1.5, kAnimFrame);
  ASSERT_EQ(r.log->heard.size(), 1u);
  EXPECT_TRUE(r.animator->isInState("idle"));
}

TEST(Animator, UnknownStatesAndUnheardEventsAreReported) {
  Rig r;
  // Has to exist before the calls whose warnings it is to catch.
  LogCapture log;
  EXPECT_FALSE(r.animator->play("dance"));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "no state \"dance\""));
  EXPECT_TRUE(r.animator->isInState("idle"));
  auto clip = std::make_shared<MotionClip>();
  clip->events = {{0.1f, "SupportPenOut"}};
  r.animator->addState({"box", clip, 1});
  r.animator->play("box");
  advance(r.w, 0.5, kAnimFrame);
  EXPECT_TRUE(log.contains(LogLevel::Warning, "\"SupportPenOut\""));
}

TEST(Animator, SpeedZeroHoldsTheFirstPoseAndDisablingStopsIt) {
  Rig r;
  r.animator->play("rise");
  r.animator->setSpeed(0);
  advance(r.w, 0.5, kAnimFrame);
  EXPECT_EQ(r.animator->normalizedTime(), 0);
  EXPECT_NEAR(r.body.localPosition().y, 0, 1e-6f);
  r.animator->setSpeed(1);
  advance(r.w, 0.5, kAnimFrame);
  r.animator->setEnabled(false);
  // Read after disabling, so the comparison below can be exact.
  const float held = r.animator->normalizedTime();
  advance(r.w, 0.5, kAnimFrame);
  EXPECT_EQ(r.animator->normalizedTime(), held);
}

TEST(Animator, BoolParametersDriveTransitionsAndCrossFadesBlend) {
  Rig r;
  r.animator->addTransition({"idle", "rise", {{"isMove", true}}, std::nullopt, 0.2f});
  // The clip-less idle state leaves this height untouched, giving the fade a start far from the
  // clip's own values.
  r.body.setLocalPosition({0, 10, 0});
  advance(r.w, 0.2, kAnimFrame);
  EXPECT_TRUE(r.animator->isInState("idle"));
  r.animator->setParameter("isMove", true);
  EXPECT_TRUE(r.animator->parameter("isMove"));
  EXPECT_FALSE(r.animator->parameter("choosePhone")) << "unknown parameters read false";
  // The parameter takes effect on the next step, and from then on the target counts as the current
  // state even while the fade is running.
  r.w.step(kAnimFrame);
  EXPECT_TRUE(r.animator->isInState("rise"));
  EXPECT_TRUE(r.animator->isCrossFading());
  advance(r.w, 0.1, kAnimFrame);
  // Halfway through the fade: halfway from 10 to the clip's 0.2 at that time.
  const float clipY = 2 * r.animator->normalizedTime();
  // With the clip near 0.2 an even blend lies around 5, so the wide bounds rule out both a jump to
  // the clip and a fade that has not begun.
  const float y = r.body.localPosition().y;
  EXPECT_GT(y, clipY + 1);
  EXPECT_LT(y, 10 - 1);
  // Brings the total past the 0.2 second fade, after which the clip alone sets the pose.
  advance(r.w, 0.2, kAnimFrame);
  EXPECT_FALSE(r.animator->isCrossFading());
  EXPECT_NEAR(r.body.localPosition().y, 2 * r.animator->normalizedTime(), 1e-4f);
}

}  // namespace
}  // namespace eng
