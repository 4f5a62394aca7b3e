/*
 * Evaluates a gradient from two independent key lists, one for colour and one for alpha. setKeys
 * clamps and sorts them, and evaluate relies on that order when locate searches each list.
 */
#include "platform/render/gradient.h"

#include <algorithm>

namespace eng {
namespace {
// Index of the last key at or before t, and the blend towards the next one.
template <class Key>
std::pair<size_t, float> locate(const std::vector<Key>& keys, float t, GradientMode mode) {
  // keys must not be empty, which evaluate checks first. Past these two returns t lies strictly
  // between the end keys, so i + 1 stays a valid index.
  if (t <= keys.front().time) return {0, 0.0f};
  if (t >= keys.back().time) return {keys.size() - 1, 0.0f};
  size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time < t) ++i;
  // With keys at 0, 0.5 and 1, t = 0.6 gives key 2 in Steps mode and key 1 with a blend of 0.2 in
  // Smooth mode.
  if (mode == GradientMode::Steps) return {i + 1, 0.0f};
  const float span = keys[i + 1].time - keys[i].time;
  return {i, span > 0 ? (t - keys[i].time) / span : 1.0f};
}
}  // namespace

Gradient::Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas, GradientMode mode) : mode_(mode) {
  setKeys(std::move(colors), std::move(alphas));
}

Gradient Gradient::between(Color a, Color b) { return Gradient({{a, 0}, {b, 1}}, {{a.a, 0}, {b.a, 1}}); }

void Gradient::setKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas) {
  for (auto& k : colors) k.time = clamp01(k.time);
  for (auto& k : alphas) k.time = clamp01(k.time);
  // A stable sort keeps keys of equal time in the order given, so two colours at 0.5 make a hard
  // edge from the first to the second.
  std::stable_sort(colors.begin(), colors.end(), [](auto& a, auto& b) { return a.time < b.time; });
  std::stable_sort(alphas.begin(), alphas.end(), [](auto& a, auto& b) { return a.time < b.time; });
  colors_ = std::move(colors);
  alphas_ = std::move(alphas);
}

Color Gradient::evaluate(float t) const {
  t = clamp01(t);
  Color out = Color::white();
  if (!colors_.empty()) {
    auto [i, f] = locate(colors_, t, mode_);
    const Color a = colors_[i].color;
    // locate may return the last key, which has no next one; it then blends with itself.
    const Color b = colors_[std::min(i + 1, colors_.size() - 1)].color;
    out = {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1};
  }
  if (!alphas_.empty()) {
    auto [i, f] = locate(alphas_, t, mode_);
    const float a = alphas_[i].alpha, b = alphas_[std::min(i + 1, alphas_.size() - 1)].alpha;
    out.a = a + (b - a) * f;
  }
  return out;
}

}  // namespace eng
