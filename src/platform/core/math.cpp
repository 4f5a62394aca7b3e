/*
 * Implements the rotation, scalar, colour and formatting helpers. Rotations are built from
 * single-axis quaternions and read back through a matrix, so fromEuler and toEuler must keep the
 * same axis order. The angle helpers rest on repeat, and smoothDampAngle reduces to smoothDamp
 * once the target is unwrapped.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace eng {

// The axis may have any length except zero, which cannot be normalised.
Quat angleAxis(float degrees, Vec3 axis) { return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis)); }

Quat fromEuler(Vec3 d) {
  // Applied z first, then x, then y: R = Ry * Rx * Rz.
  return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

namespace {
float wrap360(float deg) {
  // fmod keeps the sign of its input, so -30 stays -30 and needs the added turn to become 330.
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // fmod of a value just below 0 can round up to exactly 360.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Vec3 toEuler(Quat q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // glm is column-major: m[col][row]. With R = Ry Rx Rz, R(1,2) = -sin x.
  const float r12 = m[2][1];
  // Rounding can push the value slightly past 1, where asin would give NaN.
  const float sx = std::clamp(-r12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Near x = ±90 degrees, y and z turn about the same line and the usual atan2 arguments all
  // approach zero, so only their combined turn can be recovered.
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);  // R(0,2), R(2,2)
    z = std::atan2(m[0][1], m[1][1]);  // R(1,0), R(1,1)
  } else {
    // Gimbal lock: z is folded into y.
    z = 0;
    y = std::atan2(-m[0][2], m[0][0]);  // -R(2,0), R(0,0)
  }
  return {wrap360(x * kRadToDeg), wrap360(y * kRadToDeg), wrap360(z * kRadToDeg)};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
  if (glm::length(forward) < 1e-7f) return identityQuat();
  Vec3 z = glm::normalize(forward);
  Vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) {
    // Looking straight along `up`: pick any perpendicular right.
    x = glm::cross(std::abs(z.x) < 0.9f ? kRight : kUp, z);
  }
  x = glm::normalize(x);
  Vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float angleBetween(Quat a, Quat b) {
  // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
  // half the angle, hence the doubling below, and the cap keeps acos in its domain.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) * kRadToDeg;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }

float repeat(float t, float length) {
  if (length <= 0) return 0;
  // floor rounds down for negatives too: for t = -30 and length 360 it gives -1, so r is 330.
  float r = t - std::floor(t / length) * length;
  return std::clamp(r, 0.0f, length);
}

float pingPong(float t, float length) {
  if (length <= 0) return 0;
  float r = repeat(t, length * 2.0f);
  // Folds a range of twice the length back on itself: with length 3, t = 4 gives 3 - |4 - 3| = 2.
  return length - std::abs(r - length);
}

float deltaAngle(float from, float to) {
  // From 350 to 10 the raw difference of -340 becomes 20. From 10 to 350 it is 340, which the next
  // step turns into -20.
  float d = repeat(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float moveTowards(float current, float target, float maxDelta) {
  // Returning the target itself makes the value land exactly, without stepping back and forth
  // around it.
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

int roundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }  // default mode: half to even
int ceilToInt(float v) { return static_cast<int>(std::ceil(v)); }
int floorToInt(float v) { return static_cast<int>(std::floor(v)); }

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  // The lower bound keeps the division below finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  float change = std::clamp(current - target, -maxChange, maxChange);
  // Aims at a nearer target when the gap is too wide for maxSpeed: from 0 to 20 with smoothTime
  // 0.5 and maxSpeed 10, the change is held to -5 and the target becomes 5.
  target = current - change;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((originalTarget - current > 0.0f) == (out > originalTarget)) {
    out = originalTarget;
    velocity = dt > 0 ? (out - originalTarget) / dt : 0.0f;
  }
  return out;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  // Moves the target to within half a turn of current: 350 towards 10 becomes 350 towards 370. The
  // result is not wrapped, so it can pass 360.
  target = current + deltaAngle(current, target);
  return smoothDamp(current, target, velocity, smoothTime, dt, maxSpeed);
}

Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }

Color lerp(Color a, Color b, float t) {
  t = clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::optional<Color> parseHtmlColor(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Alpha starts at 1 and keeps that value when the text has only six digits.
  float v[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < text.size() / 2; ++i) {
    int hi = hex(text[2 * i]), lo = hex(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color(v[0], v[1], v[2], v[3]);
}

std::string zeroPad(int value, int width) {
  // Widened before negating, because the smallest int has no positive counterpart in int.
  std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  // The sign is not counted in the width: -7 with width 2 gives "-07".
  return value < 0 ? "-" + digits : digits;
}

}  // namespace eng
