/*
 * Holds the curves that bend a tween's progress and a table that joins each with its name.
 * evaluateEase is the entry for playing: it settles the two ends itself and passes what lies
 * between to the function found by easeFunction. Names and functions are looked up by the enum's
 * number, so the order of the table is part of the contract. The functions keep no state.
 */
#include "platform/tween/ease.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {
namespace {

constexpr float kPiF = 3.14159265358979323846f;
// Overshoot of the back eases (about 10 %).
constexpr float kBack = 1.70158f;
// The in-out curve halves its height, so it needs a larger constant for the same overshoot: with
// about 2.595 the lowest point is near -0.2, which halved is again about 10 %.
constexpr float kBackInOut = kBack * 1.525f;

float linear(float t) { return t; }

float inSine(float t) { return 1.0f - std::cos(t * kPiF / 2.0f); }
float outSine(float t) { return std::sin(t * kPiF / 2.0f); }
float inOutSine(float t) { return -(std::cos(kPiF * t) - 1.0f) / 2.0f; }

// Power eases share one shape; the exponent picks quad, cubic, quart or quint.
template <int N>
float inPow(float t) {
  // Multiplies t in N times: inPow<3>(0.5) is 0.125.
  float r = 1;
  for (int i = 0; i < N; ++i) r *= t;
  return r;
}
template <int N>
float outPow(float t) {
  // The in curve turned by half a turn: outPow<2>(0.25) is 1 - 0.75 * 0.75 = 0.4375.
  return 1.0f - inPow<N>(1.0f - t);
}
template <int N>
float inOutPow(float t) {
  // Each half runs a whole in curve at double speed and half height. For N = 2, 0.25 gives 0.125
  // and 0.75 gives 0.875.
  return t < 0.5f ? inPow<N>(2.0f * t) / 2.0f : 1.0f - inPow<N>(2.0f - 2.0f * t) / 2.0f;
}

// The power alone would give 2^-10, about 0.001, at t = 0, so the start is set by hand; outExpo
// does the same for its end.
float inExpo(float t) { return t <= 0 ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f); }
float outExpo(float t) { return t >= 1 ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }
float inOutExpo(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
}

// Rounding, or a t above 1 from a direct caller, could make the difference negative; the max keeps
// sqrt from returning NaN.
float inCirc(float t) { return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t)); }
float outCirc(float t) { return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f))); }
float inOutCirc(float t) {
  return t < 0.5f ? (1.0f - std::sqrt(std::max(0.0f, 1.0f - 4.0f * t * t))) / 2.0f
                  : (std::sqrt(std::max(0.0f, 1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t))) + 1.0f) / 2.0f;
}

float inBack(float t) { return (kBack + 1.0f) * t * t * t - kBack * t * t; }
// u runs from -1 to 0, which mirrors inBack, so the overshoot comes above 1 near the end.
float outBack(float t) {
  const float u = t - 1.0f;
  return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
}
float inOutBack(float t) {
  if (t < 0.5f) {
    const float u = 2.0f * t;
    return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
  }
  const float u = 2.0f * t - 2.0f;
  return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) / 2.0f;
}

// Elastic: a decaying sine with a period of 0.3 of the tween (0.45 for in-out).
float inElastic(float t) {
  // The formula leaves about -0.0005 at t = 0, hence the fixed ends.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * (2.0f * kPiF / 3.0f));
}
float outElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * kPiF / 3.0f)) + 1.0f;
}
float inOutElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // Both halves share this sine. At t = 0.5 it is -1, and both branches then give 0.5, so they
  // meet without a jump.
  const float s = std::sin((20.0f * t - 11.125f) * (2.0f * kPiF / 4.5f));
  return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * s) / 2.0f
                  : (std::pow(2.0f, -20.0f * t + 10.0f) * s) / 2.0f + 1.0f;
}

// Four parabolas of the same steepness. Since n is d squared, the first reaches 1 at t = 1/d; each
// later one is centred on its own low point and touches 1 where the next begins. The second dips
// to 0.75 at t = 1.5/d and is back at 0.25 + 0.75 = 1 at t = 2/d.
float outBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
float inBounce(float t) { return 1.0f - outBounce(1.0f - t); }
float inOutBounce(float t) {
  return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
}

// One row of the table; its index is the number of the enum value.
struct EaseEntry {
  std::string_view name;
  EaseFunction function;
};

// In enum order; a static_assert below keeps the two in step.
constexpr std::array<EaseEntry, kEaseCount> kEases = {{
    {"Linear", linear},           {"InSine", inSine},
    {"OutSine", outSine},         {"InOutSine", inOutSine},
    {"InQuad", inPow<2>},         {"OutQuad", outPow<2>},
    {"InOutQuad", inOutPow<2>},   {"InCubic", inPow<3>},
    {"OutCubic", outPow<3>},      {"InOutCubic", inOutPow<3>},
    {"InQuart", inPow<4>},        {"OutQuart", outPow<4>},
    {"InOutQuart", inOutPow<4>},  {"InQuint", inPow<5>},
    {"OutQuint", outPow<5>},      {"InOutQuint", inOutPow<5>},
    {"InExpo", inExpo},           {"OutExpo", outExpo},
    {"InOutExpo", inOutExpo},     {"InCirc", inCirc},
    {"OutCirc", outCirc},         {"InOutCirc", inOutCirc},
    {"InBack", inBack},           {"OutBack", outBack},
    {"InOutBack", inOutBack},     {"InElastic", inElastic},
    {"OutElastic", outElastic},   {"InOutElastic", inOutElastic},
    {"InBounce", inBounce},       {"OutBounce", outBounce},
    {"InOutBounce", inOutBounce},
}};
static_assert(kEases.size() == static_cast<size_t>(Ease::InOutBounce) + 1);

}  // namespace

EaseFunction easeFunction(Ease ease) {
  const auto i = static_cast<size_t>(ease);
  // A number outside the enum, as stored data might hold, plays as linear and does not read past
  // the table.
  return i < kEases.size() ? kEases[i].function : linear;
}

float evaluateEase(Ease ease, float t) {
  // Exact ends, whatever rounding the formula does near them.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return easeFunction(ease)(t);
}

std::string_view easeName(Ease ease) {
  const auto i = static_cast<size_t>(ease);
  return i < kEases.size() ? kEases[i].name : std::string_view("Linear");
}

std::optional<Ease> easeFromName(std::string_view name) {
  // The match is exact, including upper and lower case.
  for (size_t i = 0; i < kEases.size(); ++i)
    if (kEases[i].name == name) return static_cast<Ease>(i);
  return std::nullopt;
}

}  // namespace eng
