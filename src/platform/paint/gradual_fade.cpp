#include "platform/paint/gradual_fade.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Nearest integer (halves to even) for |v| < 2^22, without a library call: adding 1.5 * 2^23
// leaves no fraction bits, so the addition itself rounds.
inline int nearest(float v) { return static_cast<int>((v + 12582912.0f) - 12582912.0f); }

// One channel a fraction k of the way to `goal`, and at least one step while k > 0.
inline uint8_t towards(uint8_t v, float goal, float k) {
  if (!(k > 0)) return v;
  const int diff = nearest(std::clamp(goal, 0.0f, 255.0f)) - v;
  if (diff == 0) return v;
  int step = nearest(static_cast<float>(diff) * std::min(k, 1.0f));
  if (step == 0) step = diff > 0 ? 1 : -1;
  return static_cast<uint8_t>(v + step);
}

}  // namespace

PaintableTexture* GradualFade::texture() const {
  if (PaintableTexture* t = target.get()) return t;
  return getComponent<PaintableTexture>();
}

void GradualFade::onFrame() {
  if (done()) return;
  const float dt = world().time().delta();
  elapsed_ += dt;
  pending_ += dt;
  if (pending_ + 1e-6f >= interval || done()) {
    pass(rate * pending_);
    pending_ = 0;
  }
  if (done() && destroyWhenDone) destroy();
}

void GradualFade::pass(float fraction) {
  PaintableTexture* t = texture();
  if (!t || !t->takesPaint() || !(fraction > 0)) return;
  const float k[4] = {fraction * strength.x, fraction * strength.y, fraction * strength.z, fraction * strength.w};
  const auto map = t->texelMap();
  if (!map) return;
  const PixelRect rect = map->mappedRect();
  const FadeTarget mode = toward;
  const Color fixed = color;
  const Rgba8 fixed8 = toRgba8(fixed);
  const Rgba8 base8 = toRgba8(t->baseColor);
  const auto* baseTex = t->baseTexture.get();
  // The base picture as the texture was made from it.
  std::vector<Rgba8> basePicture;
  if (mode == FadeTarget::Base && baseTex) {
    Texture copy = *baseTex;
    if (copy.width() != map->width() || copy.height() != map->height())
      copy.resizeBilinear(map->width(), map->height());
    basePicture.assign(copy.texels().begin(), copy.texels().end());
  }
  t->editTexels(rect, [&](std::span<Rgba8> texels, const TexelMap& m) {
    const int W = m.width(), H = m.height();
    const auto kinds = m.kinds();
    if (mode != FadeTarget::Blur) {
      for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
          const size_t i = static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x);
          if (kinds[i] == TexelKind::Unmapped) continue;
          const Rgba8 goal = mode == FadeTarget::Color ? fixed8 : (basePicture.empty() ? base8 : basePicture[i]);
          Rgba8& p = texels[i];
          p = {towards(p.r, goal.r, k[0]), towards(p.g, goal.g, k[1]), towards(p.b, goal.b, k[2]),
               towards(p.a, goal.a, k[3])};
        }
      return;
    }
    // Blur: 3 x 3 box sums of mapped texels only (a count per window), read before anything is
    // written: three rows of horizontal sums roll down the rectangle, and a row is written back
    // once the row below it has been summed.
    const int x0 = std::max(0, rect.x - 1), x1 = std::min(W, rect.x + rect.width + 1);
    const int bw = x1 - x0;
    const int yEnd = rect.y + rect.height;
    // Per row: five sums (r, g, b, a, count) per texel.
    std::vector<int32_t> rows[3];
    for (auto& r : rows) r.assign(static_cast<size_t>(bw) * 5, 0);
    std::vector<Rgba8> pending(static_cast<size_t>(rect.width));  // the row waiting to be written
    auto sumRow = [&](int y, std::vector<int32_t>& out) {
      std::fill(out.begin(), out.end(), 0);
      if (y < 0 || y >= H) return;
      const size_t rowStart = static_cast<size_t>(y) * static_cast<size_t>(W);
      // Single texels first, then each with its left and right neighbours.
      std::vector<int32_t>& one = out;
      for (int x = x0; x < x1; ++x) {
        if (kinds[rowStart + static_cast<size_t>(x)] == TexelKind::Unmapped) continue;
        const Rgba8 p = texels[rowStart + static_cast<size_t>(x)];
        int32_t* o = one.data() + static_cast<size_t>(x - x0) * 5;
        o[0] = p.r;
        o[1] = p.g;
        o[2] = p.b;
        o[3] = p.a;
        o[4] = 1;
      }
      int32_t prev[5] = {0, 0, 0, 0, 0};
      for (int i = 0; i < bw; ++i) {
        int32_t* o = one.data() + static_cast<size_t>(i) * 5;
        const int32_t* next = i + 1 < bw ? o + 5 : nullptr;
        for (int c = 0; c < 5; ++c) {
          const int32_t self = o[c];
          o[c] = prev[c] + self + (next ? next[c] : 0);
          prev[c] = self;
        }
      }
    };
    auto finish = [&](int y, const std::vector<int32_t>& above, const std::vector<int32_t>& here,
                      const std::vector<int32_t>& below) {
      const size_t rowStart = static_cast<size_t>(y) * static_cast<size_t>(W);
      for (int x = rect.x; x < rect.x + rect.width; ++x) {
        const size_t i = rowStart + static_cast<size_t>(x);
        Rgba8 p = texels[i];
        if (kinds[i] != TexelKind::Unmapped) {
          const size_t j = static_cast<size_t>(x - x0) * 5;
          const int32_t n = above[j + 4] + here[j + 4] + below[j + 4];
          const float inv = 1.0f / static_cast<float>(n);
          auto mean = [&](int c) { return static_cast<float>(above[j + c] + here[j + c] + below[j + c]) * inv; };
          p = {towards(p.r, mean(0), k[0]), towards(p.g, mean(1), k[1]), towards(p.b, mean(2), k[2]),
               towards(p.a, mean(3), k[3])};
        }
        pending[static_cast<size_t>(x - rect.x)] = p;
      }
    };
    int top = 0, mid = 1, bot = 2;
    sumRow(rect.y - 1, rows[top]);
    sumRow(rect.y, rows[mid]);
    int waiting = -1;  // row whose results sit in `pending`
    for (int y = rect.y; y < yEnd; ++y) {
      sumRow(y + 1, rows[bot]);  // reads row y + 1 before row y is written
      if (waiting >= 0)
        std::copy(pending.begin(), pending.end(),
                  texels.begin() +
                      static_cast<std::ptrdiff_t>(static_cast<size_t>(waiting) * W + static_cast<size_t>(rect.x)));
      finish(y, rows[top], rows[mid], rows[bot]);
      waiting = y;
      std::swap(top, mid);
      std::swap(mid, bot);
    }
    if (waiting >= 0)
      std::copy(
          pending.begin(), pending.end(),
          texels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(waiting) * W + static_cast<size_t>(rect.x)));
  });
}

}  // namespace eng
