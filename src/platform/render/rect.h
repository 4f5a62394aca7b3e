#pragma once
// An axis-aligned rectangle: x, y is the lower-left corner (y up), as everywhere in the engine.
#include "platform/core/math.h"

namespace eng {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static Rect fromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  // Edges count as inside.
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  // The point at normalised coordinates (0, 0) = lower left, (1, 1) = upper right.
  Vec2 pointAt(Vec2 normalized) const { return {x + width * normalized.x, y + height * normalized.y}; }
  bool operator==(const Rect&) const = default;
};

}  // namespace eng
