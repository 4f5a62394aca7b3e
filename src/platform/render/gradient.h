#pragma once
// Colour gradients over t in [0, 1]: colour keys give red, green and blue, alpha keys give alpha.
#include <vector>

#include "platform/core/math.h"

namespace eng {

struct ColorKey {
  Color color;  // its alpha is not used
  float time = 0;
};

struct AlphaKey {
  float alpha = 1;
  float time = 0;
};

enum class GradientMode {
  Smooth,  // linear between neighbouring keys
  Steps,   // the colour of the first key at or after t
};

class Gradient {
 public:
  Gradient() = default;
  Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas, GradientMode mode = GradientMode::Smooth);
  // Opaque, from `a` at 0 to `b` at 1 (alphas of a and b included).
  static Gradient between(Color a, Color b);

  // Keys are kept sorted by time; times are clamped to [0, 1].
  void setKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas);
  const std::vector<ColorKey>& colorKeys() const { return colors_; }
  const std::vector<AlphaKey>& alphaKeys() const { return alphas_; }
  GradientMode mode() const { return mode_; }
  void setMode(GradientMode m) { mode_ = m; }
  // False for a gradient without colour keys (the game replaces such a gradient).
  bool hasKeys() const { return !colors_.empty(); }

  // White without colour keys, alpha 1 without alpha keys; t is clamped to [0, 1].
  Color evaluate(float t) const;

 private:
  std::vector<ColorKey> colors_;
  std::vector<AlphaKey> alphas_;
  GradientMode mode_ = GradientMode::Smooth;
};

}  // namespace eng
