#pragma once
// Vectors, rotations and the small numeric helpers the game needs.
//
// Axes: y up, z forward, x right (left-handed). Euler angles are in degrees and are applied
// z first, then x, then y; reading a rotation back as Euler angles gives values in [0, 360).
// This header is the one place that maps that convention onto glm's maths.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kForward{0, 0, 1};

inline Quat identityQuat() { return Quat(1, 0, 0, 0); }

// Rotation of `degrees` about `axis` (positive turns z towards x about y, as the game's poses assume).
Quat angleAxis(float degrees, Vec3 axis);
// z, then x, then y, in degrees.
Quat fromEuler(Vec3 degrees);
inline Quat fromEuler(float x, float y, float z) { return fromEuler(Vec3(x, y, z)); }
// Inverse of fromEuler, each angle in [0, 360).
Vec3 toEuler(Quat q);
// Rotation whose forward (z) points along `forward`, with its up as close to `up` as allowed.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);
// Angle between two rotations, in degrees.
float angleBetween(Quat a, Quat b);

// A half-line from `origin` along `direction` (unit length).
struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 at(float distance) const { return origin + direction * distance; }
};

// Scalar helpers.
float clamp01(float v);
float lerp(float a, float b, float t);  // t clamped to [0, 1]
float lerpUnclamped(float a, float b, float t);
float inverseLerp(float a, float b, float v);  // clamped to [0, 1]
float repeat(float t, float length);           // t mod length, always in [0, length)
float pingPong(float t, float length);
float deltaAngle(float from, float to);  // shortest signed difference, in (-180, 180]
float moveTowards(float current, float target, float maxDelta);
// Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int roundToInt(float v);
int ceilToInt(float v);
int floorToInt(float v);

// Critically damped spring towards `target`; `velocity` is carried between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed = 1e30f);
// The same, along the shortest way round the circle (degrees).
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed = 1e30f);

Vec3 lerp(Vec3 a, Vec3 b, float t);

// Linear RGBA colour with components in [0, 1] (not enforced, as blending may overshoot).
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  bool operator==(const Color&) const = default;
};

Color lerp(Color a, Color b, float t);
// "#RRGGBB" or "#RRGGBBAA" (the '#' is optional); nothing on malformed text.
std::optional<Color> parseHtmlColor(std::string_view text);

// Integer formatted with at least `width` digits, zero-padded ("{0:D2}" of 7 is "07").
std::string zeroPad(int value, int width);

}  // namespace eng
