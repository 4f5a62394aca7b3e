/*
 * Plays sequences, timelines built from tweens, intervals and callbacks, by stepping a world by
 * hand, then checks the values they leave and the order in which callbacks ran. The fixture
 * supplies the world, the tween system, one object to move and a journal. Callbacks made with
 * say() append their text to that journal, so the order of its strings is the order of the calls.
 * A timeline has to be complete before the first step, because parts added later are refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tween_fixture.h"

#include <cstdio>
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
using ::testing::ElementsAre;

using SequenceTest = test::TweenWorld;

// One timeline, played at frame lengths that land anywhere relative to its parts:
//   A  x -> 1      0.00 .. 0.25
//   B  scale -> 2  0.00 .. 0.50 (joined with A)
//   E  y -> 1      slot 0.22 .. 0.37, begins after its own 0.05 s delay
//   C  callback    0.50
//   D  x -> 3      0.50 .. 0.75, must start from A's end value
class SequenceTiming : public SequenceTest, public ::testing::WithParamInterface<float> {};

TEST_P(SequenceTiming, PartsAndCallbacksComeInTimelineOrderAtAnyFrameLength) {
  Sequence s = tw.sequence();
  // Append places a part at the current end and join at the start of the part before it. B
  // therefore moves the end to 0.50, and both C and D go there instead of at A's end. E's slot is
  // 0.05 + 0.1 = 0.15 s long and ends at 0.37, inside the timeline, so the total stays 0.50 + 0.25
  // = 0.75.
  s.append(tw.moveLocalX(obj, 1, 0.25f).ease(Ease::Linear).onComplete(say("A")))
      .join(tw.scale(obj, 2.0f, 0.5f).ease(Ease::Linear).onComplete(say("B")))
      .appendCallback(say("C"))
      .append(tw.moveLocalX(obj, 3, 0.25f)
                  .ease(Ease::Linear)
                  .onStart([this] {
                    // Reading x here shows the value D starts from. A and D drive the same axis,
                    // so a start value taken when the sequence was built would be 0, not 1.
                    char text[32];
                    std::snprintf(text, sizeof text, "D.start x=%.3f", obj.localPosition().x);
                    journal.push_back(text);
                  })
                  .onComplete(say("D")))
      .insert(0.22f,
              tw.moveLocalY(obj, 1, 0.1f).ease(Ease::Linear).delay(0.05f).onStart(say("E.start")).onComplete(say("E")))
      .onComplete(say("S"));
  EXPECT_FLOAT_EQ(s.duration(), 0.75f);
  // The cap makes a sequence that never ends fail the checks below instead of hanging the run.
  for (int i = 0; i < 1000 && s.isActive(); ++i) w.step(GetParam());
  // With 0.33 s frames the first step gives A and E.start, the second (to 0.66) gives E, B, C and
  // D.start, and the third gives D and S. Callbacks that share a step must still come in timeline
  // order.
  EXPECT_THAT(journal, ElementsAre("A", "E.start", "E", "B", "C", "D.start x=1.000", "D", "S"));
  EXPECT_EQ(obj.localPosition(), Vec3(3, 1, 0));
  EXPECT_EQ(obj.localScale(), Vec3(2));
  EXPECT_TRUE(s.isComplete());
}

// Test names must be unique, and the cast drops the fraction: 1/60 s becomes FrameOf16ms. Two
// lengths within the same millisecond would clash.
INSTANTIATE_TEST_SUITE_P(Sequence, SequenceTiming, ::testing::Values(1 / 60.0f, 0.07f, 0.33f), [](const auto& info) {
  return "FrameOf" + std::to_string(static_cast<int>(info.param * 1000)) + "ms";
});

TEST_F(SequenceTest, TimeLeftWhenAPartEndsGoesToTheNextPart) {
  Sequence s = tw.sequence();
  s.append(tw.moveLocalX(obj, 1, 0.25f).ease(Ease::Linear)).append(tw.moveLocalX(obj, 3, 0.25f).ease(Ease::Linear));
  w.step(0.3f);  // 0.05 s into the second part
  // 0.05 of 0.25 s is a fifth of the way from 1 to 3, hence 1.4. Dropping the leftover time would
  // leave x at 1.
  EXPECT_NEAR(obj.localPosition().x, 1.4f, 1e-4f);
  w.step(0.1f);
  EXPECT_NEAR(obj.localPosition().x, 2.2f, 1e-4f);
  w.step(0.1f);
  EXPECT_EQ(obj.localPosition().x, 3.0f);
  EXPECT_TRUE(s.isComplete());
}

TEST_F(SequenceTest, TwoSequencesRunTogetherAndTheLaterEndCanWaitForBoth) {
  SceneObject& cam = w.createObject("camera");
  int ended = 0;
  // Counts ends without caring which sequence finishes first; only the second one writes to the
  // journal.
  auto both = [&] {
    if (++ended == 2) journal.push_back("both");
  };
  Sequence camera = tw.sequence();
  camera.append(tw.moveLocal(cam, {0, 1, 0}, 0.625f).ease(Ease::InOutSine))
      .join(tw.rotateLocal(cam, Vec3(10, 0, 0), 0.625f).ease(Ease::InOutSine))
      .onComplete(both);
  Sequence phone = tw.sequence();
  phone.append(tw.rotateLocal(obj, identityQuat(), 0.5f)).join(tw.moveLocal(obj, {0, 0, 1}, 0.5f)).onComplete(both);
  frames(18);
  EXPECT_GT(cam.localPosition().y, 0.1f);  // both move in the same frames
  EXPECT_GT(obj.localPosition().z, 0.1f);
  // 33 frames are 0.55 s: the phone's 0.5 s are over, the camera's 0.625 s are not. Six more
  // frames reach 0.65 s and end both.
  frames(15);
  EXPECT_TRUE(phone.isComplete());
  EXPECT_TRUE(journal.empty());
  frames(6);
  EXPECT_THAT(journal, ElementsAre("both"));
  EXPECT_NEAR(cam.localEuler().x, 10, 0.01f);
}

TEST_F(SequenceTest, LoopsRestartFromTheStartOrGoBackAndForth) {
  int calls = 0;
  Sequence restart = tw.sequence();
  restart.append(tw.moveLocalX(obj, 1, 0.5f).ease(Ease::Linear)).appendCallback([&] { ++calls; }).loops(3);
  SceneObject& other = w.createObject("other");
  int yoyoCalls = 0;
  Sequence yoyo = tw.sequence();
  yoyo.append(tw.moveLocalX(other, 1, 0.5f).ease(Ease::Linear))
      .appendCallback([&] { ++yoyoCalls; })
      .loops(2, LoopMode::Yoyo);
  frames(45);  // 0.75 s: a quarter through the second loop
  EXPECT_NEAR(obj.localPosition().x, 0.5f, 1e-3f);
  EXPECT_NEAR(other.localPosition().x, 0.5f, 1e-3f);  // half way back
  EXPECT_EQ(calls, 1);
  // 61 frames are just past 1.0 s, the end of two yoyo loops. The 30 after them pass 1.5 s, the
  // end of three restart loops. The spare frame absorbs rounding in the summed frame times.
  frames(16);
  EXPECT_TRUE(yoyo.isComplete());
  EXPECT_EQ(other.localPosition().x, 0.0f);
  EXPECT_EQ(yoyoCalls, 1);  // part callbacks run on the way forward only
  frames(30);
  EXPECT_TRUE(restart.isComplete());
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(obj.localPosition().x, 1.0f);
}

TEST_F(SequenceTest, StoppingAtTheEndSetsEveryPartsEndWhileCompleteAlsoRunsTheCallbacksInOrder) {
  // Builds the same timeline for either object: A ends at 0.2, C runs at 0.2, B ends at 0.4 and Z,
  // inserted at 0.1, ends at 0.6. The tag keeps the two apart in the shared journal.
  auto build = [&](SceneObject& o, const std::string& tag) {
    Sequence s = tw.sequence();
    s.append(tw.moveLocalX(o, 1, 0.2f).onComplete(say(tag + "A")))
        .appendCallback(say(tag + "C"))
        .append(tw.moveLocalY(o, 1, 0.2f).onComplete(say(tag + "B")))
        .insert(0.1f, tw.scale(o, 2.0f, 0.5f).onComplete(say(tag + "Z")))
        .onComplete(say(tag + "S"));
    return s;
  };
  SceneObject& other = w.createObject("other");
  Sequence stopped = build(obj, "stopped.");
  Sequence completed = build(other, "completed.");
  frames(6);
  // Only 0.1 s has played, so the y part has not begun, yet it too must land on its end value.
  stopped.kill(true);
  EXPECT_EQ(obj.localPosition(), Vec3(1, 1, 0));
  EXPECT_EQ(obj.localScale(), Vec3(2));
  EXPECT_FALSE(stopped.isComplete());
  completed.complete();
  EXPECT_EQ(other.localPosition(), Vec3(1, 1, 0));
  EXPECT_TRUE(completed.isComplete());
  // A further second shows that neither sequence calls anything back late or twice.
  frames(60);
  EXPECT_THAT(journal, ElementsAre("completed.A", "completed.C", "completed.B", "completed.Z", "completed.S"));
}

TEST_F(SequenceTest, UnscaledSequencesPlayWhileTheGameIsPausedAndDelaysCount) {
  // The dialog pop: 0 -> 1 -> 0.95 -> 1, then the caller's finish, on real time.
  obj.setLocalScale(0.0f);
  Sequence s = tw.sequence();
  s.append(tw.scale(obj, 1.0f, 0.2f).ease(Ease::OutBack))
      .append(tw.scale(obj, 0.95f, 0.1f).ease(Ease::InOutSine))
      .append(tw.scale(obj, 1.0f, 0.1f).ease(Ease::InOutSine))
      .appendCallback(say("finish"))
      .delay(0.1f)
      .onStart(say("start"))
      .unscaled();
  // Set before the first step, so the delay as well as the parts must run on real time.
  w.setTimeScale(0);
  frames(5);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(obj.localScale(), Vec3(0));
  frames(7);  // 0.1 s past the delay: half way through the first part
  EXPECT_THAT(journal, ElementsAre("start"));
  EXPECT_GT(obj.localScale().x, 1.05f);  // out-back overshoots past 1
  // 30 frames make 0.5 s: the 0.1 s delay plus 0.2 + 0.1 + 0.1 s of parts.
  frames(18);
  EXPECT_THAT(journal, ElementsAre("start", "finish"));
  EXPECT_EQ(obj.localScale(), Vec3(1));
}

TEST_F(SequenceTest, ATargetsTweensIncludeTheSequencesThatMoveIt) {
  // The highlight pattern: stop everything on the button, then start a fresh bounce.
  Sequence first = tw.sequence();
  first.append(tw.scale(obj, 1.3f, 0.2f))
      .appendInterval(0.1f)
      .append(tw.scale(obj, 1.15f, 0.2f))
      .onComplete(say("first"));
  frames(3);
  // The sequence is found through the object its parts move; nothing bound it to obj explicitly.
  tw.killTarget(obj);
  EXPECT_FALSE(first.isActive());
  Sequence second = tw.sequence();
  second.append(tw.scale(obj, 1.3f, 0.2f))
      .appendInterval(0.1f)
      .append(tw.scale(obj, 1.15f, 0.2f))
      .onComplete(say("second"));
  frames(40);
  EXPECT_THAT(journal, ElementsAre("second"));
  EXPECT_NEAR(obj.localScale().x, 1.15f, 1e-5f);

  // A sequence of callbacks bound to a component dies with it.
  struct Owner : Component {};
  auto& owner = w.createObject("owner").addComponent<Owner>();
  Sequence bound = tw.sequence();
  // No part here has a target, so bindTo is the only tie to the owner. The interval leaves time to
  // destroy the owner before the callback is due.
  bound.appendInterval(0.2f).appendCallback(say("bound")).bindTo(owner);
  frames(2);
  owner.object().destroy();
  frames(20);
  EXPECT_THAT(journal, ElementsAre("second"));
  EXPECT_FALSE(bound.isActive());
}

TEST_F(SequenceTest, PartsAddedAfterTheSequenceBeganAreRefused) {
  LogCapture log;
  Sequence s = tw.sequence();
  s.append(tw.scale(obj, 2.0f, 0.5f));
  // A single step is enough for the sequence to count as begun.
  frames(1);
  s.append(tw.moveLocalX(obj, 5, 0.5f));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "sequence"));
  EXPECT_FLOAT_EQ(s.duration(), 0.5f);
  // One second is longer than the refused part's 0.5 s, so a stray run of it would show in x.
  frames(60);
  EXPECT_EQ(obj.localPosition().x, 0.0f);  // the refused part never ran on its own either
}

}  // namespace
}  // namespace eng
