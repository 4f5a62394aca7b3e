/*
 * Checks the easing curves against a table of reference values, one row per ease with five sample
 * points. A single test walks the table, evaluates each curve at those points, then checks the
 * exact ends, progress outside the range and the conversion between ease and name. A new ease
 * needs a row here, or the build stops at the row count check.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/ease.h"

namespace eng {
namespace {

// Rows carry their own ease, so their order in the table does not matter to the test.
struct EaseCase {
  Ease ease;
  // The points mirror each other around 0.5, which lets an Out row be checked against its In row:
  // OutQuad at 0.25 is 1 - InQuad at 0.75 = 1 - 0.5625 = 0.4375. Values may leave [0, 1]: the Back
  // and Elastic curves overshoot on purpose.
  float at[5];  // expected at t = 0.1, 0.25, 0.5, 0.75, 0.9
};

// Reference values worked out separately from the textbook formulas (overshoot 1.70158 for
// back, periods 1/3 and 0.45 for elastic, the four-bounce curve).
constexpr EaseCase kCases[] = {
    {Ease::Linear, {0.100000f, 0.250000f, 0.500000f, 0.750000f, 0.900000f}},
    {Ease::InSine, {0.012312f, 0.076120f, 0.292893f, 0.617317f, 0.843566f}},
    {Ease::OutSine, {0.156434f, 0.382683f, 0.707107f, 0.923880f, 0.987688f}},
    {Ease::InOutSine, {0.024472f, 0.146447f, 0.500000f, 0.853553f, 0.975528f}},
    {Ease::InQuad, {0.010000f, 0.062500f, 0.250000f, 0.562500f, 0.810000f}},
    {Ease::OutQuad, {0.190000f, 0.437500f, 0.750000f, 0.937500f, 0.990000f}},
    {Ease::InOutQuad, {0.020000f, 0.125000f, 0.500000f, 0.875000f, 0.980000f}},
    {Ease::InCubic, {0.001000f, 0.015625f, 0.125000f, 0.421875f, 0.729000f}},
    {Ease::OutCubic, {0.271000f, 0.578125f, 0.875000f, 0.984375f, 0.999000f}},
    {Ease::InOutCubic, {0.004000f, 0.062500f, 0.500000f, 0.937500f, 0.996000f}},
    {Ease::InQuart, {0.000100f, 0.003906f, 0.062500f, 0.316406f, 0.656100f}},
    {Ease::OutQuart, {0.343900f, 0.683594f, 0.937500f, 0.996094f, 0.999900f}},
    {Ease::InOutQuart, {0.000800f, 0.031250f, 0.500000f, 0.968750f, 0.999200f}},
    {Ease::InQuint, {0.000010f, 0.000977f, 0.031250f, 0.237305f, 0.590490f}},
    {Ease::OutQuint, {0.409510f, 0.762695f, 0.968750f, 0.999023f, 0.999990f}},
    {Ease::InOutQuint, {0.000160f, 0.015625f, 0.500000f, 0.984375f, 0.999840f}},
    {Ease::InExpo, {0.001953f, 0.005524f, 0.031250f, 0.176777f, 0.500000f}},
    {Ease::OutExpo, {0.500000f, 0.823223f, 0.968750f, 0.994476f, 0.998047f}},
    {Ease::InOutExpo, {0.001953f, 0.015625f, 0.500000f, 0.984375f, 0.998047f}},
    {Ease::InCirc, {0.005013f, 0.031754f, 0.133975f, 0.338562f, 0.564110f}},
    {Ease::OutCirc, {0.435890f, 0.661438f, 0.866025f, 0.968246f, 0.994987f}},
    {Ease::InOutCirc, {0.010102f, 0.066987f, 0.500000f, 0.933013f, 0.989898f}},
    {Ease::InBack, {-0.014314f, -0.064137f, -0.087698f, 0.182590f, 0.591172f}},
    {Ease::OutBack, {0.408828f, 0.817410f, 1.087697f, 1.064137f, 1.014314f}},
    {Ease::InOutBack, {-0.037519f, -0.099682f, 0.500000f, 1.099682f, 1.037519f}},
    {Ease::InElastic, {0.001953f, -0.005524f, -0.015625f, 0.088388f, -0.250000f}},
    {Ease::OutElastic, {1.250000f, 0.911612f, 1.015625f, 1.005524f, 0.998047f}},
    {Ease::InOutElastic, {0.000339f, 0.011969f, 0.500000f, 0.988031f, 0.999661f}},
    {Ease::InBounce, {0.011875f, 0.027344f, 0.234375f, 0.527344f, 0.924375f}},
    {Ease::OutBounce, {0.075625f, 0.472656f, 0.765625f, 0.972656f, 0.988125f}},
    {Ease::InOutBounce, {0.030000f, 0.117188f, 0.500000f, 0.882812f, 0.970000f}},
};

TEST(Ease, EveryEaseMatchesItsReferenceValuesAndEndsExactly) {
  // This compares only the number of rows, so a repeated ease hiding a missing one would still
  // compile.
  static_assert(std::size(kCases) == kEaseCount, "one row per ease");
  constexpr float kAt[5] = {0.1f, 0.25f, 0.5f, 0.75f, 0.9f};
  for (const EaseCase& c : kCases) {
    SCOPED_TRACE(std::string(easeName(c.ease)));
    // The tolerance covers the six-decimal rounding of the table and float error in the formulas.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(evaluateEase(c.ease, kAt[i]), c.at[i], 2e-5f) << "t = " << kAt[i];
    // The ends are compared without tolerance, so an animation starts and lands exactly on its
    // values. The plain exponential formula would miss: 2^(10 * (0 - 1)) is about 0.00098 at t =
    // 0, not 0.
    EXPECT_EQ(evaluateEase(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(evaluateEase(c.ease, 1.0f), 1.0f);
    // Progress outside [0, 1] is held at the ends.
    EXPECT_EQ(evaluateEase(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(evaluateEase(c.ease, 2.0f), 1.0f);
    // Names must convert back to the same ease, which also fails if two eases share a name.
    EXPECT_EQ(easeFromName(easeName(c.ease)), c.ease);
  }
  EXPECT_EQ(easeFromName("NoSuchEase"), std::nullopt);
}

}  // namespace
}  // namespace eng
