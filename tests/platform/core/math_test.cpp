/*
 * Fixes the conventions of the math helpers: the sense and order of Euler turns, the range of
 * angles read back, rounding, wrapping, colour parsing and the bounds of random ranges. Rotations
 * are checked by turning known axes or by the angle between two of them, because different Euler
 * triples can mean the same rotation.
 */
#include <gtest/gtest.h>

#include "platform/core/math.h"
#include "platform/core/random.h"

namespace eng {
namespace {

void expectNearVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, AxesAndTurnDirectionsAreTheGamesConvention) {
  expectNearVec(fromEuler(0, 90, 0) * kForward, kRight);          // yaw turns forward towards right
  expectNearVec(fromEuler(90, 0, 0) * kForward, Vec3(0, -1, 0));  // positive pitch looks down
  expectNearVec(fromEuler(0, 0, 90) * kRight, kUp);               // positive roll lifts right
  // z first, then x, then y.
  expectNearVec(fromEuler(90, 90, 0) * kForward, Vec3(0, -1, 0));
  // Roll first takes up to left, then yaw takes left to forward. With yaw first, up would stay put
  // and the roll would end at left.
  expectNearVec(fromEuler(0, 90, 90) * kUp, kForward);
}

struct EulerCase {
  Vec3 in;
  Vec3 expected;  // exact read-back, or (-1,-1,-1) when only the rotation must match
};

TEST(Euler, ReadBackIsInZeroTo360AndMeansTheSameRotation) {
  const EulerCase cases[] = {
      {{30, 45, 60}, {30, 45, 60}},    {{-10, 370, -20}, {350, 10, 340}}, {{0, -90, 0}, {0, 270, 0}},
      {{-90, 0, -180}, {-1, -1, -1}},  // straight up or down: z folds into y
      {{450, 270, -90}, {-1, -1, -1}}, {{-180, 0, -180}, {-1, -1, -1}},   {{90, 0, 0}, {90, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    const Vec3 e = toEuler(fromEuler(c.in));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      // 360 itself is excluded, so 370 reads back as 10 and -10 as 350.
      EXPECT_LT(e[i], 360.0f);
    }
    // Holds for all cases, also where pitch is straight up or down and the three angles read back
    // may differ from those put in.
    EXPECT_LT(angleBetween(fromEuler(e), fromEuler(c.in)), 0.01f);
    // Valid angles are never negative, so a negative x marks a case without an exact read-back.
    if (c.expected.x >= 0) expectNearVec(e, c.expected, 1e-3f);
  }
}

TEST(Euler, LookRotationPointsForwardAlongTheDirection) {
  expectNearVec(lookRotation(kRight) * kForward, kRight);
  expectNearVec(lookRotation(Vec3(0, 0, -1)) * kUp, kUp);
  expectNearVec(lookRotation(Vec3(0, -1, 0)) * kForward, Vec3(0, -1, 0));  // straight down still works
}

TEST(MathHelpers, RoundingRepeatPingPongAndAngles) {
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
  EXPECT_EQ(roundToInt(2.5f), 2);
  EXPECT_EQ(roundToInt(3.5f), 4);
  EXPECT_EQ(roundToInt(-2.5f), -2);
  EXPECT_EQ(roundToInt(2.6f), 3);
  EXPECT_EQ(ceilToInt(2.1f), 3);
  EXPECT_FLOAT_EQ(repeat(-10, 360), 350);
  // Whole turns are taken off: 725 - 2 * 360 = 5. Negative input wraps upwards, so -10 gives 350.
  EXPECT_FLOAT_EQ(repeat(725, 360), 5);
  // The value climbs to 2 and comes back down, so 3 is one past the top and gives 1.
  EXPECT_FLOAT_EQ(pingPong(3, 2), 1);
  EXPECT_FLOAT_EQ(pingPong(1.5f, 2), 1.5f);
  EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(deltaAngle(10, 350), -20);

  float v = 0;
  // The result is not wrapped: it climbs from 350 towards 370, the same direction as 10. That is
  // why the settled value goes through repeat() before it is compared.
  const float next = smoothDampAngle(350, 10, v, 0.1f, 0.02f);
  EXPECT_GT(next, 350) << "goes the short way, through 360";
  float settle = 350, vel = 0;
  // 500 steps of 0.02 s make 10 s, a hundred times the smoothing time, which leaves ample time to
  // settle.
  for (int i = 0; i < 500; ++i) settle = smoothDampAngle(settle, 10, vel, 0.1f, 0.02f);
  EXPECT_NEAR(repeat(settle, 360), 10, 1e-3f);
}

TEST(MathHelpers, HtmlColoursAndPadding) {
  auto c = parseHtmlColor("#FF8000");
  ASSERT_TRUE(c);
  EXPECT_FLOAT_EQ(c->r, 1);
  EXPECT_NEAR(c->g, 128 / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(c->b, 0);
  EXPECT_FLOAT_EQ(c->a, 1);
  // The leading # may be missing, and with eight digits the last pair is alpha: 80 is 128 of 255.
  EXPECT_NEAR(parseHtmlColor("00000080")->a, 128 / 255.0f, 1e-6f);
  EXPECT_FALSE(parseHtmlColor("#GG0000"));
  EXPECT_FALSE(parseHtmlColor("#FFF"));
  EXPECT_EQ(zeroPad(7, 2), "07");
  // The width is a minimum; longer numbers are not cut.
  EXPECT_EQ(zeroPad(123, 2), "123");
}

TEST(RandomSource, SameSeedSameSequenceAndRangesHoldTheirBounds) {
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.nextU32(), b.nextU32());

  Random r(7);
  bool sawMin = false, sawMaxInclusive = false;
  // With 10000 draws over four values, missing either end of the inclusive range is practically
  // impossible.
  for (int i = 0; i < 10000; ++i) {
    const int x = r.range(3, 6);
    ASSERT_GE(x, 3);
    ASSERT_LT(x, 6);
    const int y = r.rangeInclusive(0, 3);
    ASSERT_GE(y, 0);
    ASSERT_LE(y, 3);
    sawMin = sawMin || y == 0;
    sawMaxInclusive = sawMaxInclusive || y == 3;
    const float f = r.range(0.1f, 0.2f);
    ASSERT_GE(f, 0.1f);
    ASSERT_LE(f, 0.2f);
  }
  EXPECT_TRUE(sawMin && sawMaxInclusive);
  EXPECT_EQ(r.range(5, 5), 5);
  // An empty or reversed range gives its first bound, so callers need not check for one.
  EXPECT_EQ(r.range(5, 2), 5);
}

}  // namespace
}  // namespace eng
