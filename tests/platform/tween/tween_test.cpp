#include <gtest/gtest.h>

#include "tween_fixture.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/runner.h"
#include "platform/core/world.h"
#include "platform/tween/tweens.h"

namespace eng {
namespace {

using test::Journal;
using test::kFrame;

// Stands for a component whose field the game fades (a canvas group's alpha, a slider).
struct Fader : Component {
  float alpha = 1;
  int writes = 0;
};

TweenBuilder fadeAlpha(Tweens& tw, Fader& f, float to, float seconds) {
  return tw.value(
      f, [p = &f] { return p->alpha; }, [p = &f](float a) { p->alpha = a, ++p->writes; }, to, seconds);
}

using TweenTest = test::TweenWorld;

TEST_F(TweenTest, BeginsAfterItsDelayFromTheValueThenAndEndsOnTargetWithItsEase) {
  int starts = 0, completes = 0;
  float xAtStart = -1;
  Tween t = tw.moveLocal(obj, {2, 0, 0}, 1.0f)
                .ease(Ease::InQuad)
                .delay(0.5f)
                .onStart([&] { ++starts, xAtStart = obj.localPosition().x; })
                .onComplete([&] { ++completes; });
  frames(15);
  EXPECT_EQ(obj.localPosition().x, 0.0f);
  // Moved by someone else during the delay: the tween starts from here.
  obj.setLocalPosition({1, 0, 0});
  frames(15);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(xAtStart, 1.0f);
  frames(30);  // half way: in-quad has covered a quarter
  EXPECT_NEAR(obj.localPosition().x, 1.25f, 1e-4f);
  EXPECT_TRUE(t.isActive());
  frames(30);
  EXPECT_EQ(obj.localPosition(), Vec3(2, 0, 0));
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(t.isComplete());
  EXPECT_FALSE(t.isActive());
  frames(30);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, ZeroDurationAppliesInsideTheStatementThatMakesIt) {
  obj.setEuler({10, 20, 30});
  int done = 0;
  tw.rotate(obj, Vec3(-180, 0, -180), 0).onComplete([&] { ++done; });
  // No frame has run: the pose and the callback are there already (the result photo is taken
  // right after such a call).
  EXPECT_EQ(done, 1);
  EXPECT_LT(angleBetween(obj.rotation(), fromEuler(-180, 0, -180)), 0.01f);

  Tween handle = tw.scale(obj, 3.0f, 0);
  EXPECT_TRUE(handle.isComplete());
  EXPECT_EQ(obj.localScale(), Vec3(3));

  // A delay makes it wait like any other tween.
  tw.moveLocalY(obj, 5, 0).delay(0.1f).onComplete([&] { ++done; });
  EXPECT_EQ(obj.localPosition().y, 0.0f);
  frames(7);
  EXPECT_EQ(obj.localPosition().y, 5.0f);
  EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, DestroyingTheTargetKillsItsTweensAtOnceAndNoneOfTheirCallbacksEverRuns) {
  SceneObject& child = w.createObject("child", &obj);
  auto& fader = w.createObject("panel").addComponent<Fader>();
  Tween move = tw.moveLocal(obj, {5, 0, 0}, 1).onUpdate(say("move.update")).onComplete(say("move.done"));
  Tween onChild = tw.scale(child, 2.0f, 1).onComplete(say("child.done"));
  int fadeWrites = 0;
  Tween fade = tw.value(
                     fader, [p = &fader] { return p->alpha; },
                     [p = &fader, &fadeWrites](float a) { p->alpha = a, ++fadeWrites; }, 0.0f, 1.0f)
                   .onUpdate(say("fade.update"))
                   .onComplete(say("fade.done"));
  Sequence seq = tw.sequence();
  seq.append(tw.scale(obj, 2.0f, 0.5f)).appendCallback(say("seq.callback")).onComplete(say("seq.done"));
  float freeValue = 0;
  Tween unowned = tw.valueBetween(0.0f, 1.0f, 1.0f, [&](float v) { freeValue = v; });
  frames(10);
  journal.clear();

  obj.destroy();  // memory goes at the end of the frame; the tweens go now
  EXPECT_FALSE(move.isActive());
  EXPECT_FALSE(onChild.isActive());
  EXPECT_FALSE(seq.isActive());
  EXPECT_FALSE(tw.isTweening(obj));
  EXPECT_EQ(tw.activeCount(), 2u);  // the fade and the unowned one
  // Nothing brings them back: completing a dead tween does nothing either.
  move.complete();
  seq.complete();

  // A component destroyed on its own takes its tweens with it just the same.
  const int writes = fadeWrites;
  fader.destroy();
  frames(90);
  EXPECT_TRUE(journal.empty()) << journal.front();
  EXPECT_FALSE(fade.isActive());
  EXPECT_EQ(fadeWrites, writes);  // and no write into the freed component
  // A tween that belongs to no one runs on.
  EXPECT_EQ(freeValue, 1.0f);
  EXPECT_TRUE(unowned.isComplete());
}

TEST_F(TweenTest, AtTimeScaleZeroScaledTweensFreezeWithoutUpdatesWhileUnscaledOnesRunOn) {
  float scaled = 0, real = 0;
  int scaledUpdates = 0;
  tw.valueBetween(0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; }).ease(Ease::Linear).onUpdate([&] { ++scaledUpdates; });
  Tween u = tw.valueBetween(0.0f, 1.0f, 1.0f, [&](float v) { real = v; }).ease(Ease::Linear).unscaled();
  frames(15);
  EXPECT_NEAR(scaled, 0.25f, 1e-4f);
  EXPECT_NEAR(real, 0.25f, 1e-4f);

  w.setTimeScale(0);
  const int updates = scaledUpdates;
  const float frozen = scaled;
  frames(60);
  EXPECT_EQ(scaledUpdates, updates);  // on-update must not fire while nothing moves
  EXPECT_EQ(scaled, frozen);
  EXPECT_EQ(real, 1.0f);
  EXPECT_TRUE(u.isComplete());

  w.setTimeScale(1);
  frames(46);
  EXPECT_EQ(scaled, 1.0f);
}

// The three ways to end a tween early, by handle, by id and by target.
struct EndCase {
  const char* name;
  std::function<void(Tweens&, Tween&, SceneObject&)> end;
  float x;        // where the value stays
  int completes;  // on-complete calls
  bool complete;  // isComplete afterwards
};

class TweenEnding : public TweenTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TweenEnding, LeavesValuesAndCallbacksAsDocumented) {
  int updates = 0, completes = 0;
  Tween t = tw.moveLocalX(obj, 10, 1).ease(Ease::Linear).id("fade").onUpdate([&] { ++updates; }).onComplete([&] {
    ++completes;
  });
  frames(30);
  EXPECT_NEAR(obj.localPosition().x, 5, 1e-3f);
  GetParam().end(tw, t, obj);
  EXPECT_NEAR(obj.localPosition().x, GetParam().x, 1e-3f);
  EXPECT_EQ(completes, GetParam().completes);
  EXPECT_EQ(t.isComplete(), GetParam().complete);
  EXPECT_FALSE(t.isActive());
  const int updatesAtEnd = updates;
  frames(60);
  EXPECT_NEAR(obj.localPosition().x, GetParam().x, 1e-3f);
  EXPECT_EQ(completes, GetParam().completes);
  EXPECT_EQ(updates, updatesAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Tween, TweenEnding,
    ::testing::Values(
        EndCase{"CompleteJumpsToTheEndAndRunsOnComplete", [](Tweens&, Tween& t, SceneObject&) { t.complete(); }, 10, 1,
                true},
        EndCase{"KillCompletingJumpsToTheEndWithoutCallbacks", [](Tweens&, Tween& t, SceneObject&) { t.kill(true); },
                10, 0, false},
        EndCase{"PlainKillLeavesTheValue", [](Tweens&, Tween& t, SceneObject&) { t.kill(); }, 5, 0, false},
        EndCase{"KillByIdCompletingGivesTheEndValue",
                [](Tweens& tw, Tween&, SceneObject&) { tw.killById("fade", true); }, 10, 0, false},
        EndCase{"KillByIdLeavesTheValue", [](Tweens& tw, Tween&, SceneObject&) { tw.killById("fade"); }, 5, 0, false},
        EndCase{"KillTargetCompletingGivesTheEndValue",
                [](Tweens& tw, Tween&, SceneObject& o) { tw.killTarget(o, true); }, 10, 0, false},
        EndCase{"KillTargetLeavesTheValue", [](Tweens& tw, Tween&, SceneObject& o) { tw.killTarget(o); }, 5, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, APanelShownDuringItsHideAnimationStaysShown) {
  // The dialog pattern: hide slides out and deactivates at its end; show activates, stops the
  // panel's tweens at their end, puts the panel at its entry point and slides in. Both run on
  // real time, as dialogs do while the game is paused.
  SceneObject& panel = w.createObject("panel");
  auto hide = [&] { tw.moveLocalY(panel, -500, 0.3f).unscaled().onComplete([&] { panel.setActive(false); }); };
  auto show = [&] {
    panel.setActive(true);
    tw.killTarget(panel, true);
    panel.setLocalPosition({0, -100, 0});
    tw.moveLocalY(panel, 0, 0.3f).unscaled();
  };
  w.setTimeScale(0);
  hide();
  frames(9);
  show();
  frames(30);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_NEAR(panel.localPosition().y, 0, 1e-4f);
}

struct LoopCase {
  const char* name;
  LoopMode mode;
  int loops;
  float at1_25;  // value 1.25 s into loops of 1 s from 0 to 1
  float atEnd;
};

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, EachModeGoesRoundAsDocumented) {
  float v = -1;
  int completes = 0;
  Tween t = tw.valueBetween(0.0f, 1.0f, 1.0f, [&](float x) { v = x; })
                .ease(Ease::Linear)
                .loops(GetParam().loops, GetParam().mode)
                .onComplete([&] { ++completes; });
  frames(75);
  EXPECT_NEAR(v, GetParam().at1_25, 1e-3f);
  frames(60 * GetParam().loops - 75 + 1);
  EXPECT_NEAR(v, GetParam().atEnd, 1e-5f);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(t.isComplete());
}

INSTANTIATE_TEST_SUITE_P(Tween, TweenLoops,
                         ::testing::Values(LoopCase{"Restart", LoopMode::Restart, 3, 0.25f, 1.0f},
                                           LoopCase{"YoyoOddCountEndsAtTheTarget", LoopMode::Yoyo, 3, 0.75f, 1.0f},
                                           LoopCase{"YoyoEvenCountEndsAtTheStart", LoopMode::Yoyo, 2, 0.75f, 0.0f},
                                           LoopCase{"IncrementalGoesOnFromEachEnd", LoopMode::Incremental, 3, 1.25f,
                                                    3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, FullTurnsSpinAllTheWayRoundWhereShortestPathRotationsTakeTheShortWay) {
  // -360° about z per loop, for ever: a shortest-path tween to the same pose would not move.
  Tween spin = tw.turn(obj, -360, kForward, 1.2f).ease(Ease::Linear).loops(kInfiniteLoops);
  frames(18);
  EXPECT_NEAR(obj.localEuler().z, 270, 0.05f);
  frames(18);
  EXPECT_NEAR(obj.localEuler().z, 180, 0.05f);
  frames(72 * 20);
  EXPECT_TRUE(spin.isActive());
  EXPECT_NEAR(obj.localEuler().z, 180, 0.1f);

  SceneObject& other = w.createObject("other");
  tw.rotateLocal(other, Vec3(0, 0, -360), 1.0f);
  frames(30);
  EXPECT_LT(angleBetween(other.localRotation(), identityQuat()), 0.01f);

  // From identity to yaw 270 the short way is -90°: half way is yaw 315, not 135.
  SceneObject& yaw = w.createObject("yaw");
  tw.rotateLocal(yaw, Vec3(0, 270, 0), 1.0f).ease(Ease::Linear);
  frames(30);
  EXPECT_NEAR(yaw.localEuler().y, 315, 0.05f);
  frames(31);
  EXPECT_NEAR(yaw.localEuler().y, 270, 0.05f);

  // A pose written with angles beyond 360 lands on the same rotation, by at most half a turn.
  SceneObject& phone = w.createObject("phone");
  phone.setLocalEuler({-90, 0, -180});
  const Quat start = phone.localRotation();
  const Quat target = fromEuler(450, 270, -90);
  tw.rotateLocal(phone, Vec3(450, 270, -90), 1.0f).ease(Ease::Linear);
  frames(30);
  const float total = angleBetween(start, target);
  EXPECT_LE(total, 180.01f);
  EXPECT_NEAR(angleBetween(start, phone.localRotation()), total / 2, 0.05f);
  frames(31);
  EXPECT_LT(angleBetween(phone.localRotation(), target), 0.01f);
}

TEST_F(TweenTest, ZeroLengthOrTinyEndlessLoopsDoNotHang) {
  int writes = 0;
  Tween zero = tw.valueBetween(0.0f, 1.0f, 0.0f, [&](float) { ++writes; }).loops(kInfiniteLoops);
  EXPECT_TRUE(zero.isComplete());
  EXPECT_EQ(writes, 1);

  int calls = 0;
  Sequence callbacksOnly = tw.sequence();
  callbacksOnly.appendCallback([&] { ++calls; }).loops(kInfiniteLoops);
  int tinyCalls = 0;
  Sequence tiny = tw.sequence();
  tiny.appendInterval(1e-5f).appendCallback([&] { ++tinyCalls; }).loops(kInfiniteLoops);
  Tween fast = tw.valueBetween(0.0f, 1.0f, 1e-5f, [](float) {}).loops(kInfiniteLoops);
  frames(5);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(callbacksOnly.isComplete());
  EXPECT_TRUE(tiny.isActive());
  EXPECT_TRUE(fast.isActive());
  EXPECT_GT(tinyCalls, 0);
  EXPECT_LT(tinyCalls, 1000);  // bounded per frame, not one per loop length
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensDuringTheStep) {
  Tween b, made;
  int madeSteps = 0;
  uint64_t madeIn = 0, firstStep = 0;
  // a, made first, steps first: its first update kills b before b's turn, and makes a tween.
  Tween a = tw.valueBetween(0.0f, 1.0f, 0.5f, [](float) {}).onUpdate([&] {
    if (made.isActive() || madeIn) return;
    b.kill();
    madeIn = w.time().frame();
    made = tw.valueBetween(0.0f, 1.0f, 0.2f, [&](float) {
      if (!madeSteps++) firstStep = w.time().frame();
    });
  });
  b = tw.valueBetween(0.0f, 1.0f, 0.5f, [](float) {}).onUpdate(say("b.update")).onComplete(say("b.done"));
  // A pulse that restarts itself from its own on-complete, four times.
  int pulses = 0;
  std::function<void()> pulse = [&] {
    if (++pulses < 4) tw.scale(obj, pulses % 2 ? 1.2f : 1.0f, 0.1f).onComplete(pulse);
  };
  tw.scale(obj, 1.2f, 0.1f).onComplete(pulse);
  // Completing itself from inside its own update.
  Tween self;
  int selfCompletes = 0;
  float selfValue = 0;
  self = tw.valueBetween(0.0f, 1.0f, 5.0f, [&](float v) { selfValue = v; })
             .onUpdate([&] { self.complete(); })
             .onComplete([&] { ++selfCompletes; });
  // Stopped at its end from its own on-start: the rest of that step calls nothing back.
  SceneObject& jumperObj = w.createObject("jumper");
  Tween jumper;
  jumper = tw.moveLocalZ(jumperObj, 4, 1)
               .onStart([&] { jumper.kill(true); })
               .onUpdate(say("jumper.update"))
               .onComplete(say("jumper.done"));
  frames(40);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(jumperObj.localPosition().z, 4.0f);
  EXPECT_FALSE(b.isActive());
  EXPECT_EQ(firstStep, madeIn + 1);  // made during a step: first steps in the next frame
  EXPECT_TRUE(made.isComplete());
  EXPECT_EQ(pulses, 4);
  EXPECT_EQ(selfCompletes, 1);
  EXPECT_EQ(selfValue, 1.0f);

  // Killing everything from inside a callback, while more tweens wait their turn in the list.
  Tween last;
  tw.valueBetween(0.0f, 1.0f, 0.1f, [](float) {}).onComplete([&] { tw.killAll(); });
  last = tw.valueBetween(0.0f, 1.0f, 0.1f, [](float) {}).onComplete(say("last.done"));
  frames(10);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(tw.activeCount(), 0u);
}

struct Splash : Component {
  Tweens* tw = nullptr;
  Journal* journal = nullptr;
  float alpha = 1;
  void onStart() override { startRoutine(run(this)); }
  static Routine run(Splash* s) {
    Tween fade = s->tw->value(
        *s, [s] { return s->alpha; }, [s](float a) { s->alpha = a; }, 0.5f, 3.0f);
    co_await waitForTween(fade);
    s->journal->push_back("closed");
  }
};

TEST_F(TweenTest, ARoutineWaitsForATweenToEnd) {
  auto& splash = w.createObject("splash").addComponent<Splash>();
  splash.tw = &tw;
  splash.journal = &journal;
  advance(w, 2.9);
  EXPECT_TRUE(journal.empty());
  advance(w, 0.2);
  EXPECT_EQ(journal, Journal{"closed"});
  EXPECT_EQ(splash.alpha, 0.5f);
}

TEST_F(TweenTest, PausedTweensHoldAndPlayOnWhereTheyStopped) {
  Tween spin = tw.turn(obj, 360, kUp, 1.0f).ease(Ease::Linear).loops(kInfiniteLoops);
  frames(15);
  EXPECT_NEAR(obj.localEuler().y, 90, 0.05f);
  spin.pause();
  frames(30);
  EXPECT_NEAR(obj.localEuler().y, 90, 0.05f);
  EXPECT_TRUE(spin.isActive());
  EXPECT_FALSE(spin.isPlaying());
  spin.play();
  frames(15);
  EXPECT_NEAR(obj.localEuler().y, 180, 0.05f);
}

TEST_F(TweenTest, TweensOnInactiveObjectsKeepRunning) {
  // A coin hidden until its move begins; the move runs while the coin is still hidden.
  SceneObject& coin = w.createObject("coin");
  coin.setActive(false);
  int arrived = 0;
  tw.move(coin, {3, 0, 0}, 0.15f).delay(0.3f).onStart([&] { coin.setActive(true); }).onComplete([&] {
    ++arrived;
    coin.setActive(false);
  });
  frames(12);
  EXPECT_FALSE(coin.activeSelf());
  frames(6);
  EXPECT_TRUE(coin.activeSelf());
  // Hidden again half way: it still gets there.
  coin.setActive(false);
  frames(12);
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(coin.position(), Vec3(3, 0, 0));
}

TEST_F(TweenTest, ShakeScaleStaysWithinItsStrengthReturnsHomeAndRepeatsForOneSeed) {
  auto samples = [](uint64_t seed) {
    World world;
    world.random().setSeed(seed);
    Tweens& t = world.addSystem<Tweens>(world);
    SceneObject& text = world.createObject("text");
    text.setLocalScale(2.0f);
    t.shakeScale(text, 0.75f, 0.2f, 10, 90, false);
    std::vector<Vec3> out;
    for (int i = 0; i < 50; ++i) {
      world.step(kFrame);
      out.push_back(text.localScale());
    }
    return out;
  };
  const auto a = samples(7);
  EXPECT_EQ(a, samples(7));
  EXPECT_NE(a, samples(8));
  bool moved = false;
  for (size_t i = 0; i + 1 < a.size(); ++i) {
    EXPECT_LE(glm::length(a[i] - Vec3(2)), 0.2f + 1e-5f);
    moved |= glm::length(a[i] - Vec3(2)) > 0.05f;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(a.back(), Vec3(2));
}

TEST_F(TweenTest, ValueTweensOfEveryKindGoThroughTheirSetterAndBelongToTheirOwner) {
  Color c;
  Vec2 v2(0);
  Vec3 v3(0);
  tw.valueBetween(Color(0, 0, 0, 0), Color(1, 0.5f, 0.25f, 1), 1.0f, [&](Color x) { c = x; }).ease(Ease::Linear);
  tw.valueBetween(Vec2(0), Vec2(2, 4), 1.0f, [&](Vec2 x) { v2 = x; }).ease(Ease::Linear);
  Vec3 source(10, 10, 10);
  tw.value([&] { return source; }, [&](Vec3 x) { v3 = x; }, Vec3(20, 30, 40), 1.0f).ease(Ease::Linear);
  auto& fader = w.createObject("group").addComponent<Fader>();
  fadeAlpha(tw, fader, 0, 1).ease(Ease::Linear);
  frames(30);
  EXPECT_NEAR(c.g, 0.25f, 1e-3f);
  EXPECT_NEAR(c.a, 0.5f, 1e-3f);
  EXPECT_NEAR(v2.y, 2, 1e-3f);
  EXPECT_NEAR(v3.z, 25, 1e-3f);
  EXPECT_NEAR(fader.alpha, 0.5f, 1e-3f);
  EXPECT_TRUE(tw.isTweening(fader));
  EXPECT_FALSE(tw.isTweening(obj));
  tw.killTarget(fader);
  frames(30);
  EXPECT_NEAR(fader.alpha, 0.5f, 1e-3f);
  EXPECT_EQ(c, Color(1, 0.5f, 0.25f, 1));
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndTheTweenGoesOn) {
  LogCapture log;
  int completes = 0;
  tw.valueBetween(0.0f, 1.0f, 0.1f, [](float) {}).onUpdate([] { throw std::runtime_error("boom"); }).onComplete([&] {
    ++completes;
  });
  frames(10);
  EXPECT_TRUE(log.contains(LogLevel::Exception, "boom"));
  EXPECT_EQ(completes, 1);
}

}  // namespace
}  // namespace eng
