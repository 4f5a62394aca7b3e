#include "platform/paint/stamp_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#if defined(__x86_64__) && defined(__GNUC__)
#define CC_PAINT_AVX2 1
#include <immintrin.h>
#endif

namespace eng {
namespace {

// Round half to even for 0 <= v < 2^22, as the vector conversion does: adding 1.5 * 2^23
// leaves no fraction bits, so the addition itself rounds.
inline float roundEven(float v) {
  constexpr float kMagic = 12582912.0f;
  return (v + kMagic) - kMagic;
}

inline uint8_t toByte(float v) {
  const float r = roundEven(std::clamp(v, 0.0f, 255.0f));
  return static_cast<uint8_t>(r);
}

// The plain stamp's constants, shared by both loops.
struct Plain {
  float cx, cy, cz;
  float g[6];
  float r2;
  float fx, fy, fz;
  int src[4];  // 0..255, alpha 255
  int weight;  // strength in 1/32768ths, below 32768
};

// The blend in 16-bit fixed point, as the vector loop's rounding multiply does it:
// (diff * weight + 2^14) >> 15, which never overshoots diff.
inline int towards(int diff, int weight) { return (diff * weight + 16384) >> 15; }

// Both loops evaluate the same operations in the same order (no fused multiply-add), so they
// agree to the bit. An object without shear or stretch (Iso) measures plain distance against
// the radius in its own units, which saves most of the multiplies.
template <bool Iso>
inline bool insideFacing(const Plain& k, float x, float y, float z, float nx, float ny, float nz) {
  const float dx = x - k.cx, dy = y - k.cy, dz = z - k.cz;
  float q;
  if constexpr (Iso) {
    q = (dx * dx + dy * dy) + dz * dz;
  } else {
    q = k.g[0] * (dx * dx);
    q = q + k.g[1] * (dy * dy);
    q = q + k.g[2] * (dz * dz);
    q = q + k.g[3] * (dx * dy);
    q = q + k.g[4] * (dx * dz);
    q = q + k.g[5] * (dy * dz);
  }
  const float f = (nx * k.fx + ny * k.fy) + nz * k.fz;
  return q <= k.r2 && f < 0;
}

template <bool Iso>
void plainPortable(const TexelMap& map, const Plain& k, std::span<const StampSpan> spans, Rgba8* texels) {
  for (const StampSpan& s : spans) {
    Rgba8* c = texels + s.texel;
    for (uint32_t i = 0; i < s.count; ++i) {
      const size_t slot = s.entry + i;
      const float* b = map.laneBlock(slot);
      const size_t l = slot % TexelMap::kLanes;
      if (!insideFacing<Iso>(k, b[l], b[8 + l], b[16 + l], b[24 + l], b[32 + l], b[40 + l])) continue;
      Rgba8& p = c[i];
      uint8_t* ch[4] = {&p.r, &p.g, &p.b, &p.a};
      for (int j = 0; j < 4; ++j) *ch[j] = static_cast<uint8_t>(*ch[j] + towards(k.src[j] - *ch[j], k.weight));
    }
  }
}

#ifdef CC_PAINT_AVX2
template <bool Iso>
__attribute__((target("avx2"))) void plainAvx2(const TexelMap& map, const Plain& k,
                                               std::span<const StampLanePiece> pieces, Rgba8* texels,
                                               size_t texelCount) {
  const __m256 cx = _mm256_set1_ps(k.cx), cy = _mm256_set1_ps(k.cy), cz = _mm256_set1_ps(k.cz);
  const __m256 g0 = _mm256_set1_ps(k.g[0]), g1 = _mm256_set1_ps(k.g[1]), g2 = _mm256_set1_ps(k.g[2]);
  const __m256 g3 = _mm256_set1_ps(k.g[3]), g4 = _mm256_set1_ps(k.g[4]), g5 = _mm256_set1_ps(k.g[5]);
  const __m256 r2 = _mm256_set1_ps(k.r2);
  const __m256 fx = _mm256_set1_ps(k.fx), fy = _mm256_set1_ps(k.fy), fz = _mm256_set1_ps(k.fz);
  const __m256 zero = _mm256_setzero_ps();
  // Channels as 16-bit values, two texels per 128-bit half: r g b a r g b a.
  const __m256i src =
      _mm256_setr_epi16(static_cast<short>(k.src[0]), static_cast<short>(k.src[1]), static_cast<short>(k.src[2]),
                        static_cast<short>(k.src[3]), static_cast<short>(k.src[0]), static_cast<short>(k.src[1]),
                        static_cast<short>(k.src[2]), static_cast<short>(k.src[3]), static_cast<short>(k.src[0]),
                        static_cast<short>(k.src[1]), static_cast<short>(k.src[2]), static_cast<short>(k.src[3]),
                        static_cast<short>(k.src[0]), static_cast<short>(k.src[1]), static_cast<short>(k.src[2]),
                        static_cast<short>(k.src[3]));
  const __m256i weight = _mm256_set1_epi16(static_cast<short>(k.weight));
  const __m256i zeroi = _mm256_setzero_si256();
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // Unpacking bytes to 16 bits takes texels 0, 1 | 4, 5 (low) and 2, 3 | 6, 7 (high); these
  // spread each texel's lane mask over its four channels in the same order.
  const __m256i spreadLow =
      _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3);
  const __m256i spreadHigh =
      _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7, 4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7);

  // One flat loop over lane blocks: no loop exit per span to mispredict. The data of a piece a
  // few ahead is fetched meanwhile: runs are short, so the hardware's own stream detection
  // rarely gets going before a run ends.
  constexpr size_t kAhead = 8;
  const size_t n = pieces.size();
  for (size_t pi = 0; pi < n; ++pi) {
    const StampLanePiece& s = pieces[pi];
    if (pi + kAhead < n) {
      const StampLanePiece& f = pieces[pi + kAhead];
      const char* fb = reinterpret_cast<const char*>(map.laneBlock(f.slot));
      _mm_prefetch(fb, _MM_HINT_T0);
      _mm_prefetch(fb + 64, _MM_HINT_T0);
      _mm_prefetch(fb + 128, _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(texels + f.texel), _MM_HINT_T0);
    }
    const float* b = map.laneBlock(s.slot);
    Rgba8* const c = texels + s.texel;
    const bool full = s.begin == 0 && s.end == 8;
    // Lanes outside the piece are read and written back unchanged (their strength is zero),
    // which is much cheaper than masked moves; only at the very end of the texture could that
    // reach past it.
    const bool wide = s.texel + 8 <= texelCount;
    const __m256i lanes = _mm256_and_si256(_mm256_cmpgt_epi32(lane, _mm256_set1_epi32(s.begin - 1)),
                                           _mm256_cmpgt_epi32(_mm256_set1_epi32(s.end), lane));
    const __m256 dx = _mm256_sub_ps(_mm256_load_ps(b), cx);
    const __m256 dy = _mm256_sub_ps(_mm256_load_ps(b + 8), cy);
    const __m256 dz = _mm256_sub_ps(_mm256_load_ps(b + 16), cz);
    __m256 q;
    if constexpr (Iso) {
      q = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz));
    } else {
      q = _mm256_mul_ps(g0, _mm256_mul_ps(dx, dx));
      q = _mm256_add_ps(q, _mm256_mul_ps(g1, _mm256_mul_ps(dy, dy)));
      q = _mm256_add_ps(q, _mm256_mul_ps(g2, _mm256_mul_ps(dz, dz)));
      q = _mm256_add_ps(q, _mm256_mul_ps(g3, _mm256_mul_ps(dx, dy)));
      q = _mm256_add_ps(q, _mm256_mul_ps(g4, _mm256_mul_ps(dx, dz)));
      q = _mm256_add_ps(q, _mm256_mul_ps(g5, _mm256_mul_ps(dy, dz)));
    }
    const __m256 f = _mm256_add_ps(
        _mm256_add_ps(_mm256_mul_ps(_mm256_load_ps(b + 24), fx), _mm256_mul_ps(_mm256_load_ps(b + 32), fy)),
        _mm256_mul_ps(_mm256_load_ps(b + 40), fz));
    __m256 ok = _mm256_and_ps(_mm256_cmp_ps(q, r2, _CMP_LE_OQ), _mm256_cmp_ps(f, zero, _CMP_LT_OQ));
    if (!full) ok = _mm256_and_ps(ok, _mm256_castsi256_ps(lanes));
    if (_mm256_movemask_ps(ok) == 0) continue;
    // Lane masks (32 bits each) narrowed to 16 bits: m0 m1 m2 m3 m0 m1 m2 m3 | m4 .. m7 m4 .. m7.
    const __m256i m16 = _mm256_packs_epi32(_mm256_castps_si256(ok), _mm256_castps_si256(ok));
    const __m256i wLow = _mm256_and_si256(_mm256_shuffle_epi8(m16, spreadLow), weight);
    const __m256i wHigh = _mm256_and_si256(_mm256_shuffle_epi8(m16, spreadHigh), weight);

    int* dst = reinterpret_cast<int*>(c);
    const __m256i px =
        wide ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst)) : _mm256_maskload_epi32(dst, lanes);
    __m256i lo = _mm256_unpacklo_epi8(px, zeroi), hi = _mm256_unpackhi_epi8(px, zeroi);
    lo = _mm256_add_epi16(lo, _mm256_mulhrs_epi16(_mm256_sub_epi16(src, lo), wLow));
    hi = _mm256_add_epi16(hi, _mm256_mulhrs_epi16(_mm256_sub_epi16(src, hi), wHigh));
    const __m256i out = _mm256_packus_epi16(lo, hi);  // back in texel order
    if (wide)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), out);
    else
      _mm256_maskstore_epi32(dst, lanes, out);
  }
}

bool cpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

bool gFastEnabled = true;

// ---- the general loop ----

// Reads a texture as its own filter does, with the wrap a use asks for (shapes and masks clamp,
// patterns repeat); channels 0..1. Bilinear weights apply to the bytes, scaled once at the end.
class Sampler {
 public:
  Sampler(const Texture& t, TextureWrap wrap)
      : px(t.texels().data()),
        w(t.width()),
        h(t.height()),
        point(t.filter() == TextureFilter::Point),
        repeat(wrap == TextureWrap::Repeat) {}

  // The vector sampler repeats these steps lane by lane, in the same order.
  Vec4 at(Vec2 uv) const {
    float u = uv.x, v = uv.y;
    if (repeat) {  // into [0, 1): indices then need no division
      u = u - static_cast<float>(floorOf(u));
      v = v - static_cast<float>(floorOf(v));
    }
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (point) return fetch(floorOf(u * fw), floorOf(v * fh)) * kByte;
    const float fx = u * fw - 0.5f, fy = v * fh - 0.5f;
    const int x0 = floorOf(fx), y0 = floorOf(fy);
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    const Vec4 a = fetch(x0, y0), b = fetch(x0 + 1, y0), c = fetch(x0, y0 + 1), d = fetch(x0 + 1, y0 + 1);
    const Vec4 bottom = a + (b - a) * tx, top = c + (d - c) * tx;
    return (bottom + (top - bottom) * ty) * kByte;
  }

  static constexpr float kByte = 1.0f / 255.0f;
  // floor for the modest values met here, without a library call.
  static int floorOf(float value) {
    const int i = static_cast<int>(value);
    return static_cast<float>(i) > value ? i - 1 : i;
  }
  // Indices are at most one step outside [0, n) by now.
  int wrapIndex(int i, int n) const {
    if (repeat) return i < 0 ? i + n : (i >= n ? i - n : i);
    return std::clamp(i, 0, n - 1);
  }
  Vec4 fetch(int x, int y) const {
    const Rgba8 p =
        px[static_cast<size_t>(wrapIndex(y, h)) * static_cast<size_t>(w) + static_cast<size_t>(wrapIndex(x, w))];
    return {static_cast<float>(p.r), static_cast<float>(p.g), static_cast<float>(p.b), static_cast<float>(p.a)};
  }

  const Rgba8* px;
  int w, h;
  bool point, repeat;
  // For the vector loop: the channels (bit c for channel c) that differ between texels. A
  // channel holding one value everywhere samples to that value times kByte wherever it is read
  // (the bilinear steps add zero to it), so the vector loop takes it as it is.
  unsigned varies = 0xF;
  float constant[4] = {0, 0, 0, 0};
  // For the vector loop, when one channel alone varies: that channel of each 2 x 2 neighbourhood
  // in one word (bytes: (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1), wrapped as fetch wraps),
  // at ((y + 1) * (w + 1) + x + 1) for x, y from -1, so a bilinear sample is one gather.
  const uint32_t* quads = nullptr;
  int quadChannel = -1;

  // Finds the channels that never change, reading at most `budget` texels (none when the
  // picture is larger: reading it all would cost more than it saves).
  void findConstantChannels(size_t budget) {
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (n > budget) return;
    uint32_t first, diff = 0;
    std::memcpy(&first, px, 4);
    for (size_t i = 0; i < n && diff != 0xFFFFFFFFu; ++i) {
      uint32_t t;
      std::memcpy(&t, px + i, 4);
      diff |= t ^ first;
    }
    varies = 0;
    for (int c = 0; c < 4; ++c) {
      if ((diff >> (8 * c)) & 0xFF) varies |= 1u << c;
      constant[c] = static_cast<float>((first >> (8 * c)) & 0xFF) * kByte;
    }
  }

  // Points `quads` at the neighbourhood table of the one varying channel, kept in `table`
  // between stamps with the picture it was made from (`source`), so a tip used stroke after
  // stroke is compared, not rebuilt.
  void useQuads(std::vector<Rgba8>& source, std::vector<uint32_t>& table) {
    if (point || w < 1 || h < 1 || __builtin_popcount(varies) != 1) return;
    quadChannel = __builtin_ctz(varies);
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    const size_t qw = static_cast<size_t>(w) + 1, qh = static_cast<size_t>(h) + 1;
    const size_t words = qw * qh;
    // The table's first word after the picture's copy records its shape: the channel, the
    // wrap and the size.
    const uint32_t tag = static_cast<uint32_t>(quadChannel) | (repeat ? 4u : 0u) | static_cast<uint32_t>(w) << 3;
    const bool same = source.size() == n && table.size() == words + 1 && table[words] == tag &&
                      std::memcmp(source.data(), px, n * sizeof(Rgba8)) == 0;
    if (!same) {
      source.assign(px, px + n);
      table.resize(words + 1);
      table[words] = tag;
      const auto byte = [&](int x, int y) -> uint32_t {
        const Rgba8 p =
            px[static_cast<size_t>(wrapIndex(y, h)) * static_cast<size_t>(w) + static_cast<size_t>(wrapIndex(x, w))];
        const uint8_t ch[4] = {p.r, p.g, p.b, p.a};
        return ch[quadChannel];
      };
      for (int y = -1; y < h; ++y)
        for (int x = -1; x < w; ++x)
          table[static_cast<size_t>(y + 1) * qw + static_cast<size_t>(x + 1)] =
              byte(x, y) | byte(x + 1, y) << 8 | byte(x, y + 1) << 16 | byte(x + 1, y + 1) << 24;
    }
    quads = table.data();
  }
};

// Dot products written out, so the vector loop can add in the same order.
inline float dot3(Vec3 a, Vec3 b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
inline float affine(Vec4 row, Vec3 p) { return (row.x * p.x + row.y * p.y) + (row.z * p.z + row.w); }

// A mask reduced to what a texel needs: its texture coordinate as two affine rows of the
// painted object's point.
struct MaskLookup {
  Vec4 u, v;  // uv = (dot(u, (p, 1)), dot(v, (p, 1)))
  std::optional<Sampler> sampler;
  bool outsidePasses;

  explicit MaskLookup(const StampMask& m) : outsidePasses(m.outsidePasses) {
    const float sx = m.size.x != 0 ? 1.0f / m.size.x : 0.0f, sy = m.size.y != 0 ? 1.0f / m.size.y : 0.0f;
    const Mat4& t = m.objectToMask;
    u = Vec4(t[0][0], t[1][0], t[2][0], t[3][0]) * sx + Vec4(0, 0, 0, 0.5f);
    v = Vec4(t[0][1], t[1][1], t[2][1], t[3][1]) * sy + Vec4(0, 0, 0, 0.5f);
    if (m.size.x == 0 || m.size.y == 0) u = v = Vec4(0, 0, 0, -1);  // nothing inside a flat mask
    if (m.texture) sampler.emplace(*m.texture, TextureWrap::Clamp);
  }
  float at(Vec3 p) const {
    const Vec2 uv(affine(u, p), affine(v, p));
    if (uv.x < 0 || uv.y < 0 || uv.x > 1 || uv.y > 1) return outsidePasses ? 1.0f : 0.0f;
    return sampler ? std::clamp(sampler->at(uv).w, 0.0f, 1.0f) : 1.0f;
  }
};

}  // namespace

float maskAllowance(const StampMask& m, Vec3 objectPoint) { return MaskLookup(m).at(objectPoint); }

namespace {

// Mean of the texel and its mapped neighbours, per channel, 0..255 (integer sums, exact).
Vec4 neighbourMean(const TexelMap& map, std::span<const Rgba8> texels, int x, int y) {
  const int w = map.width(), h = map.height();
  const TexelKind* kinds = map.kinds().data();
  int32_t r = 0, g = 0, b = 0, a = 0, n = 0;
  for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1); ++yy) {
    const size_t row = static_cast<size_t>(yy) * static_cast<size_t>(w);
    for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1); ++xx) {
      const size_t i = row + static_cast<size_t>(xx);
      const int32_t m = kinds[i] != TexelKind::Unmapped;
      const Rgba8 p = texels[i];
      r += m * p.r;
      g += m * p.g;
      b += m * p.b;
      a += m * p.a;
      n += m;
    }
  }
  if (n == 0) return Vec4(0);
  const float fn = static_cast<float>(n);
  return {static_cast<float>(r) / fn, static_cast<float>(g) / fn, static_cast<float>(b) / fn,
          static_cast<float>(a) / fn};
}

#ifdef CC_PAINT_AVX2
struct Rgba4 {
  __m256 r, g, b, a;
};

__attribute__((target("avx2"), always_inline)) inline __m256 channel(__m256i texels, int c) {
  if (c == 0) return _mm256_cvtepi32_ps(_mm256_and_si256(texels, _mm256_set1_epi32(0xff)));
  if (c == 3) return _mm256_cvtepi32_ps(_mm256_srli_epi32(texels, 24));
  // Byte c of each texel moved to the bottom of its lane, the rest cleared, in one shuffle.
  const char b = static_cast<char>(c), z = -1;
  const __m256i pick = _mm256_setr_epi8(b, z, z, z, static_cast<char>(b + 4), z, z, z, static_cast<char>(b + 8), z, z,
                                        z, static_cast<char>(b + 12), z, z, z, b, z, z, z, static_cast<char>(b + 4), z,
                                        z, z, static_cast<char>(b + 8), z, z, z, static_cast<char>(b + 12), z, z, z);
  return _mm256_cvtepi32_ps(_mm256_shuffle_epi8(texels, pick));
}

__attribute__((target("avx2"), always_inline)) inline __m256i wrap8(const Sampler& s, __m256i i, int n) {
  const __m256i nn = _mm256_set1_epi32(n);
  if (s.repeat) {
    i = _mm256_add_epi32(i, _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), i), nn));
    return _mm256_sub_epi32(i, _mm256_andnot_si256(_mm256_cmpgt_epi32(nn, i), nn));
  }
  return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), _mm256_sub_epi32(nn, _mm256_set1_epi32(1)));
}

__attribute__((target("avx2"), always_inline)) inline __m256i gather8(const Sampler& s, __m256i x, __m256i y,
                                                                      __m256 active) {
  const __m256i idx = _mm256_add_epi32(_mm256_mullo_epi32(wrap8(s, y, s.h), _mm256_set1_epi32(s.w)), wrap8(s, x, s.w));
  return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(s.px), idx,
                                     _mm256_castps_si256(active), 4);
}

// Texels (x0, y) and (x0 + 1, y) of eight lanes, as gather8 finds them, but read side by side
// in one 64-bit load each: half the loads of two gathers. Clamping needs only a fix-up where x0
// is off the left or right column; a repeating pattern whose pair wraps round is left to
// gather8 (false).
__attribute__((target("avx2"), always_inline)) inline bool gatherPairs(const Sampler& s, __m256i x0, __m256i y,
                                                                       __m256 active, __m256i& a, __m256i& b) {
  if (s.w < 2) return false;
  const __m256i zero = _mm256_setzero_si256(), last = _mm256_set1_epi32(s.w - 1);
  const __m256i left = _mm256_cmpgt_epi32(zero, x0),
                right = _mm256_cmpgt_epi32(x0, _mm256_sub_epi32(last, _mm256_set1_epi32(1)));
  if (s.repeat && _mm256_movemask_ps(_mm256_and_ps(active, _mm256_castsi256_ps(_mm256_or_si256(left, right)))) != 0)
    return false;
  const __m256i xp = _mm256_min_epi32(_mm256_max_epi32(x0, zero), _mm256_sub_epi32(last, _mm256_set1_epi32(1)));
  const __m256i idx = _mm256_add_epi32(_mm256_mullo_epi32(wrap8(s, y, s.h), _mm256_set1_epi32(s.w)), xp);
  const auto* base = reinterpret_cast<const long long*>(s.px);
  const __m256i act = _mm256_castps_si256(active);
  // Pairs of lanes 0..3 and 4..7: a0 b0 a1 b1 | a2 b2 a3 b3, and the same for 4..7.
  const __m256i lo = _mm256_mask_i32gather_epi64(zero, base, _mm256_castsi256_si128(idx),
                                                 _mm256_cvtepi32_epi64(_mm256_castsi256_si128(act)), 4);
  const __m256i hi = _mm256_mask_i32gather_epi64(zero, base, _mm256_extracti128_si256(idx, 1),
                                                 _mm256_cvtepi32_epi64(_mm256_extracti128_si256(act, 1)), 4);
  const __m256 l = _mm256_castsi256_ps(lo), h = _mm256_castsi256_ps(hi);
  // Shuffling gives a0 a1 a4 a5 | a2 a3 a6 a7; the 64-bit permute puts them in lane order.
  a = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(l, h, _MM_SHUFFLE(2, 0, 2, 0))), 0xD8);
  b = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(l, h, _MM_SHUFFLE(3, 1, 3, 1))), 0xD8);
  if (!s.repeat) {  // left of the first column both are the first texel; right of the last, the last
    b = _mm256_blendv_epi8(b, a, left);
    a = _mm256_blendv_epi8(a, b, _mm256_cmpgt_epi32(x0, _mm256_sub_epi32(last, _mm256_set1_epi32(1))));
  }
  return true;
}

// Texels (x0, y) and (x0 + 1, y) of eight lanes that share one row y, as gather8 finds them,
// when they all lie within eight neighbouring texels of that row: one load, two permutes.
// False (nothing read) when some pair leaves the row or the eight.
__attribute__((target("avx2"), always_inline)) inline bool rowPairs(const Sampler& s, __m256i x0, int y, __m256i& a,
                                                                    __m256i& b) {
  if (s.w < 8) return false;
  const int base = std::max(0, std::min(_mm256_cvtsi256_si32(x0), s.w - 8));
  const __m256i off = _mm256_sub_epi32(x0, _mm256_set1_epi32(base));
  const __m256i outside = _mm256_or_si256(
      _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), off), _mm256_cmpgt_epi32(off, _mm256_set1_epi32(6))),
      _mm256_cmpgt_epi32(x0, _mm256_set1_epi32(s.w - 2)));
  if (!_mm256_testz_si256(outside, outside)) return false;
  const __m256i row = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(
      s.px + static_cast<size_t>(s.wrapIndex(y, s.h)) * static_cast<size_t>(s.w) + static_cast<size_t>(base)));
  a = _mm256_permutevar8x32_epi32(row, off);
  b = _mm256_permutevar8x32_epi32(row, _mm256_add_epi32(off, _mm256_set1_epi32(1)));
  return true;
}

// The bilinear tail of sample8: the four texels from (x0, y0) and their blend by (tx, ty).
__attribute__((target("avx2"), always_inline)) inline Rgba4 bilinear8(const Sampler& s, __m256i x0, __m256i y0,
                                                                      __m256 tx, __m256 ty, __m256 active,
                                                                      bool oneRow) {
  const __m256 byte = _mm256_set1_ps(Sampler::kByte);
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i x1 = _mm256_add_epi32(x0, one), y1 = _mm256_add_epi32(y0, one);
  if (s.quads) {
    // Indices stay inside the table for every lane: x0, y0 run from -1 to w - 1, h - 1.
    const __m256i qx =
        _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(x0, one), _mm256_setzero_si256()), _mm256_set1_epi32(s.w));
    const __m256i qy = _mm256_min_epi32(_mm256_max_epi32(y1, _mm256_setzero_si256()), _mm256_set1_epi32(s.h));
    const __m256i q = _mm256_mask_i32gather_epi32(
        _mm256_setzero_si256(), reinterpret_cast<const int*>(s.quads),
        _mm256_add_epi32(_mm256_mullo_epi32(qy, _mm256_set1_epi32(s.w + 1)), qx), _mm256_castps_si256(active), 4);
    __m256 out[4];
    for (int k = 0; k < 4; ++k) {
      if (k != s.quadChannel) {
        out[k] = _mm256_set1_ps(s.constant[k]);
        continue;
      }
      const __m256 ca = channel(q, 0), cb = channel(q, 1), cc = channel(q, 2), cd = channel(q, 3);
      const __m256 bottom = _mm256_add_ps(ca, _mm256_mul_ps(_mm256_sub_ps(cb, ca), tx));
      const __m256 top = _mm256_add_ps(cc, _mm256_mul_ps(_mm256_sub_ps(cd, cc), tx));
      out[k] = _mm256_mul_ps(_mm256_add_ps(bottom, _mm256_mul_ps(_mm256_sub_ps(top, bottom), ty)), byte);
    }
    return {out[0], out[1], out[2], out[3]};
  }
  __m256i a, b, c, d;
  const int row = oneRow ? _mm256_cvtsi256_si32(y0) : 0;
  if (oneRow && rowPairs(s, x0, row, a, b) && rowPairs(s, x0, row + 1, c, d)) {
    // taken from the two rows
  } else if (!gatherPairs(s, x0, y0, active, a, b) || !gatherPairs(s, x0, y1, active, c, d)) {
    a = gather8(s, x0, y0, active);
    b = gather8(s, x1, y0, active);
    c = gather8(s, x0, y1, active);
    d = gather8(s, x1, y1, active);
  }
  __m256 out[4];
  for (int k = 0; k < 4; ++k) {
    if (!((s.varies >> k) & 1)) {
      out[k] = _mm256_set1_ps(s.constant[k]);
      continue;
    }
    const __m256 ca = channel(a, k), cb = channel(b, k), cc = channel(c, k), cd = channel(d, k);
    const __m256 bottom = _mm256_add_ps(ca, _mm256_mul_ps(_mm256_sub_ps(cb, ca), tx));
    const __m256 top = _mm256_add_ps(cc, _mm256_mul_ps(_mm256_sub_ps(cd, cc), tx));
    out[k] = _mm256_mul_ps(_mm256_add_ps(bottom, _mm256_mul_ps(_mm256_sub_ps(top, bottom), ty)), byte);
  }
  return {out[0], out[1], out[2], out[3]};
}

// Sampler::at for eight lanes (the inactive ones read nothing). With `oneRow` every lane has the
// same v (a pattern read along a row of the paint texture).
__attribute__((target("avx2"), always_inline)) inline Rgba4 sample8(const Sampler& s, __m256 u, __m256 v, __m256 active,
                                                                    bool oneRow = false) {
  if (s.repeat) {
    u = _mm256_sub_ps(u, _mm256_floor_ps(u));
    v = _mm256_sub_ps(v, _mm256_floor_ps(v));
  }
  const __m256 fw = _mm256_set1_ps(static_cast<float>(s.w)), fh = _mm256_set1_ps(static_cast<float>(s.h));
  const __m256 byte = _mm256_set1_ps(Sampler::kByte);
  if (s.point) {
    const __m256i t = gather8(s, _mm256_cvttps_epi32(_mm256_floor_ps(_mm256_mul_ps(u, fw))),
                              _mm256_cvttps_epi32(_mm256_floor_ps(_mm256_mul_ps(v, fh))), active);
    __m256 out[4];
    for (int k = 0; k < 4; ++k)
      out[k] = (s.varies >> k) & 1 ? _mm256_mul_ps(channel(t, k), byte) : _mm256_set1_ps(s.constant[k]);
    return {out[0], out[1], out[2], out[3]};
  }
  const __m256 half = _mm256_set1_ps(0.5f);
  const __m256 fx = _mm256_sub_ps(_mm256_mul_ps(u, fw), half), fy = _mm256_sub_ps(_mm256_mul_ps(v, fh), half);
  const __m256i x0 = _mm256_cvttps_epi32(_mm256_floor_ps(fx)), y0 = _mm256_cvttps_epi32(_mm256_floor_ps(fy));
  const __m256 tx = _mm256_sub_ps(fx, _mm256_cvtepi32_ps(x0)), ty = _mm256_sub_ps(fy, _mm256_cvtepi32_ps(y0));
  return bilinear8(s, x0, y0, tx, ty, active, oneRow);
}

__attribute__((target("avx2"), always_inline)) inline __m256 affine8(Vec4 r, __m256 x, __m256 y, __m256 z) {
  return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(r.x), x), _mm256_mul_ps(_mm256_set1_ps(r.y), y)),
                       _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(r.z), z), _mm256_set1_ps(r.w)));
}

__attribute__((target("avx2"), always_inline)) inline __m256 inUnit(__m256 u, __m256 v) {
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
  return _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(u, zero, _CMP_GE_OQ), _mm256_cmp_ps(v, zero, _CMP_GE_OQ)),
                       _mm256_and_ps(_mm256_cmp_ps(u, one, _CMP_LE_OQ), _mm256_cmp_ps(v, one, _CMP_LE_OQ)));
}

__attribute__((target("avx2"), always_inline)) inline __m256 dot3(__m256 a, __m256 b, __m256 c, __m256 x, __m256 y,
                                                                  __m256 z) {
  return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(a, x), _mm256_mul_ps(b, y)), _mm256_mul_ps(c, z));
}

// The general loop's constants for one stamp, eight lanes wide.
struct Shading8 {
  std::optional<Sampler> shapeSampler, tilingSampler;
  const Sampler* shape = nullptr;
  const Sampler* tiling = nullptr;
  std::vector<MaskLookup> masks;
  uint32_t width = 1;
  int widthShift = -1;  // log2 of the width when it is a power of two: no division per piece
  uint32_t column(uint32_t texel) const { return widthShift >= 0 ? texel & (width - 1) : texel % width; }
  uint32_t row(uint32_t texel) const { return widthShift >= 0 ? texel >> widthShift : texel / width; }
  __m256 base, cx, cy, cz, gg[6], r2, fx, fy, fz;
  __m256 shapeU[3], shapeV[3], tu, tv, colour[3];
  // A bilinear pattern's texel and fraction along u for each column of the paint texture (and
  // eight more, for the lanes of a block past a row's end), and along v for each row: the
  // pattern is laid in texture space, so they are the same for every block of a stamp.
  const int32_t* tileX0 = nullptr;
  const float* tileTx = nullptr;
  const int32_t* tileY0 = nullptr;
  const float* tileTy = nullptr;
};

// Sample8's steps from a coordinate to a texel index and fraction, for eight coordinates.
__attribute__((target("avx2"), always_inline)) inline void tileSteps(__m256 t, float size, int32_t* cell,
                                                                     float* fraction) {
  t = _mm256_sub_ps(t, _mm256_floor_ps(t));
  const __m256 f = _mm256_sub_ps(_mm256_mul_ps(t, _mm256_set1_ps(size)), _mm256_set1_ps(0.5f));
  const __m256i c = _mm256_cvttps_epi32(_mm256_floor_ps(f));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(cell), c);
  _mm256_storeu_ps(fraction, _mm256_sub_ps(f, _mm256_cvtepi32_ps(c)));
}

__attribute__((target("avx2"), always_inline)) inline void initShading8(Shading8& k, const TexelMap& map,
                                                                        const StampGeometry& g, const StampShading& sh,
                                                                        float base, size_t lanes,
                                                                        StampScratch& scratch) {
  if (sh.shape) k.shape = &k.shapeSampler.emplace(*sh.shape, TextureWrap::Clamp);
  if (sh.tiling) k.tiling = &k.tilingSampler.emplace(*sh.tiling, TextureWrap::Repeat);
  // A look through a picture no larger than the stamp finds the channels it need not sample
  // (a white brush tip varies in alpha only).
  if (k.shapeSampler) {
    k.shapeSampler->findConstantChannels(lanes);
    k.shapeSampler->useQuads(scratch.shapeSource, scratch.shapeQuads);
  }
  if (k.tilingSampler) {
    k.tilingSampler->findConstantChannels(lanes);
    k.tilingSampler->useQuads(scratch.tilingSource, scratch.tilingQuads);
  }
  for (const StampMask& m : sh.masks) k.masks.emplace_back(m);
  k.width = static_cast<uint32_t>(map.width());
  if ((k.width & (k.width - 1)) == 0) k.widthShift = __builtin_ctz(k.width);
  k.base = _mm256_set1_ps(base);
  k.cx = _mm256_set1_ps(g.center.x);
  k.cy = _mm256_set1_ps(g.center.y);
  k.cz = _mm256_set1_ps(g.center.z);
  for (int i = 0; i < 6; ++i) k.gg[i] = _mm256_set1_ps(g.g[i]);
  k.r2 = _mm256_set1_ps(g.radius2);
  k.fx = _mm256_set1_ps(g.facing.x);
  k.fy = _mm256_set1_ps(g.facing.y);
  k.fz = _mm256_set1_ps(g.facing.z);
  for (int i = 0; i < 3; ++i) {
    k.shapeU[i] = _mm256_set1_ps(g.shapeU[i]);
    k.shapeV[i] = _mm256_set1_ps(g.shapeV[i]);
  }
  k.tu = _mm256_set1_ps(sh.tilingScale.x / static_cast<float>(map.width()));
  k.tv = _mm256_set1_ps(sh.tilingScale.y / static_cast<float>(map.height()));
  if (k.tiling && !k.tiling->point) {
    const int cols = map.width() + 8, rows = map.height();
    const size_t colWords = static_cast<size_t>(cols + 7) & ~size_t{7},
                 rowWords = static_cast<size_t>(rows + 7) & ~size_t{7};
    scratch.tileCells.resize(colWords + rowWords);
    scratch.tileFractions.resize(colWords + rowWords);
    int32_t* cells = scratch.tileCells.data();
    float* fractions = scratch.tileFractions.data();
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // The same operations as shadeLanes applies to a block's texel coordinates.
    for (size_t x = 0; x < colWords; x += 8) {
      const __m256 xf = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(x)), lane));
      tileSteps(_mm256_mul_ps(_mm256_add_ps(xf, half), k.tu), static_cast<float>(k.tiling->w), cells + x,
                fractions + x);
    }
    for (size_t y = 0; y < rowWords; y += 8) {
      const __m256 yf = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(y)), lane));
      tileSteps(_mm256_mul_ps(_mm256_add_ps(yf, half), k.tv), static_cast<float>(k.tiling->h), cells + colWords + y,
                fractions + colWords + y);
    }
    k.tileX0 = cells;
    k.tileTx = fractions;
    k.tileY0 = cells + colWords;
    k.tileTy = fractions + colWords;
  }
  k.colour[0] = _mm256_set1_ps(sh.color.r);
  k.colour[1] = _mm256_set1_ps(sh.color.g);
  k.colour[2] = _mm256_set1_ps(sh.color.b);
}

// What the eight lanes of a piece take: whether they take paint at all (ok), how much (weight,
// at most 1) and of which colour (0..1, unused by the blur).
struct Lanes8 {
  __m256 ok, weight, r, g, b;
};

// The portable loop's tests and weights for the lanes of one piece, step for step; false when
// no lane takes paint.
__attribute__((target("avx2"), always_inline)) inline bool shadeLanes(const Shading8& k, const StampLanePiece& s,
                                                                      const float* b, __m256 lanes, Lanes8& out) {
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f), half = _mm256_set1_ps(0.5f);
  const __m256 px = _mm256_load_ps(b), py = _mm256_load_ps(b + 8), pz = _mm256_load_ps(b + 16);
  const __m256 dx = _mm256_sub_ps(px, k.cx), dy = _mm256_sub_ps(py, k.cy), dz = _mm256_sub_ps(pz, k.cz);
  __m256 q = _mm256_mul_ps(k.gg[0], _mm256_mul_ps(dx, dx));
  q = _mm256_add_ps(q, _mm256_mul_ps(k.gg[1], _mm256_mul_ps(dy, dy)));
  q = _mm256_add_ps(q, _mm256_mul_ps(k.gg[2], _mm256_mul_ps(dz, dz)));
  q = _mm256_add_ps(q, _mm256_mul_ps(k.gg[3], _mm256_mul_ps(dx, dy)));
  q = _mm256_add_ps(q, _mm256_mul_ps(k.gg[4], _mm256_mul_ps(dx, dz)));
  q = _mm256_add_ps(q, _mm256_mul_ps(k.gg[5], _mm256_mul_ps(dy, dz)));
  const __m256 f = _mm256_add_ps(
      _mm256_add_ps(_mm256_mul_ps(_mm256_load_ps(b + 24), k.fx), _mm256_mul_ps(_mm256_load_ps(b + 32), k.fy)),
      _mm256_mul_ps(_mm256_load_ps(b + 40), k.fz));
  __m256 ok =
      _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(q, k.r2, _CMP_LE_OQ), _mm256_cmp_ps(f, zero, _CMP_LT_OQ)), lanes);
  if (_mm256_movemask_ps(ok) == 0) return false;

  __m256 weight = k.base, cr = k.colour[0], cg = k.colour[1], cb = k.colour[2];
  if (k.shape) {
    const __m256 su = _mm256_add_ps(half, dot3(k.shapeU[0], k.shapeU[1], k.shapeU[2], dx, dy, dz));
    const __m256 sv = _mm256_add_ps(half, dot3(k.shapeV[0], k.shapeV[1], k.shapeV[2], dx, dy, dz));
    ok = _mm256_and_ps(ok, inUnit(su, sv));
    const Rgba4 c = sample8(*k.shape, su, sv, ok);
    cr = _mm256_mul_ps(cr, c.r);
    cg = _mm256_mul_ps(cg, c.g);
    cb = _mm256_mul_ps(cb, c.b);
    weight = _mm256_mul_ps(weight, c.a);
  }
  if (k.tiling) {
    const uint32_t column = k.column(s.texel), row = k.row(s.texel);
    const auto x0 = static_cast<float>(column), y0 = static_cast<float>(row);
    const __m256 laneF = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 u = _mm256_mul_ps(_mm256_add_ps(_mm256_add_ps(_mm256_set1_ps(x0), laneF), half), k.tu);
    const __m256 v = _mm256_mul_ps(_mm256_add_ps(_mm256_set1_ps(y0), half), k.tv);
    const Rgba4 c = k.tileX0
                        ? bilinear8(*k.tiling, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k.tileX0 + column)),
                                    _mm256_set1_epi32(k.tileY0[row]), _mm256_loadu_ps(k.tileTx + column),
                                    _mm256_set1_ps(k.tileTy[row]), ok, true)
                        : sample8(*k.tiling, u, v, ok, true);
    cr = _mm256_mul_ps(cr, c.r);
    cg = _mm256_mul_ps(cg, c.g);
    cb = _mm256_mul_ps(cb, c.b);
    weight = _mm256_mul_ps(weight, c.a);
  }
  for (const MaskLookup& m : k.masks) {
    const __m256 mu = affine8(m.u, px, py, pz), mv = affine8(m.v, px, py, pz);
    const __m256 in = inUnit(mu, mv);
    __m256 allow = one;
    if (m.sampler) {
      const Rgba4 c = sample8(*m.sampler, mu, mv, _mm256_and_ps(ok, in));
      allow = _mm256_min_ps(_mm256_max_ps(c.a, zero), one);
    }
    weight = _mm256_mul_ps(weight, _mm256_blendv_ps(m.outsidePasses ? one : zero, allow, in));
  }
  ok = _mm256_and_ps(ok, _mm256_cmp_ps(weight, zero, _CMP_GT_OQ));
  if (_mm256_movemask_ps(ok) == 0) return false;
  out = {ok, _mm256_min_ps(weight, one), cr, cg, cb};
  return true;
}

// Byte channels 0..255 of eight lanes packed back into texels.
// Clamping to 0..255 before rounding is left to the saturating packs: a value below 0 (or not a
// number, whose conversion gives the lowest integer) packs to 0 as its clamp would, one above
// 255 is first brought down to 255 so that it cannot overflow the conversion.
__attribute__((target("avx2"), always_inline)) inline __m256i packChannels(const __m256 (&v)[4]) {
  const __m256 c255 = _mm256_set1_ps(255.0f);
  __m256i ch[4];
  for (int c = 0; c < 4; ++c) ch[c] = _mm256_cvtps_epi32(_mm256_min_ps(c255, v[c]));
  // Per half: r0..r3 g0..g3 b0..b3 a0..a3 as bytes, then transposed to texel order.
  const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(ch[0], ch[1]), _mm256_packs_epi32(ch[2], ch[3]));
  const __m256i order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9, 13,
                                         2, 6, 10, 14, 3, 7, 11, 15);
  return _mm256_shuffle_epi8(bytes, order);
}

// neighbourMean for eight lanes of one row, lane 0 at texel t (at least one row and one texel
// from the first, and nine texels and a row from the last, so every load stays inside). Sums
// stay exact in 16 bits (9 x 255), and the division is the portable loop's. Masked: the
// neighbours' kinds and the row's ends count; otherwise every neighbour is known to be mapped.
template <bool Masked>
__attribute__((target("avx2"), always_inline)) inline Rgba4 neighbourMean8(const Rgba8* texels, const uint8_t* kinds,
                                                                           size_t t, size_t w, __m256i leftOk,
                                                                           __m256i rightOk) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i lo = zero, hi = zero, n = zero;
  for (size_t row : {t - w, t, t + w}) {
    for (int dx = -1; dx <= 1; ++dx) {
      const size_t at = row + static_cast<size_t>(static_cast<ptrdiff_t>(dx));
      __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + at));
      if constexpr (Masked) {
        __m256i m = _mm256_cmpgt_epi32(
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kinds + at))), zero);
        if (dx < 0) m = _mm256_and_si256(m, leftOk);
        if (dx > 0) m = _mm256_and_si256(m, rightOk);
        p = _mm256_and_si256(p, m);
        n = _mm256_sub_epi32(n, m);
      }
      lo = _mm256_add_epi16(lo, _mm256_unpacklo_epi8(p, zero));  // texels 0, 1 | 4, 5
      hi = _mm256_add_epi16(hi, _mm256_unpackhi_epi8(p, zero));  // texels 2, 3 | 6, 7
    }
  }
  // Four texels' r g b a per half, then transposed to one channel per register in lane order.
  const __m256i t0 = _mm256_unpacklo_epi16(lo, zero), t1 = _mm256_unpackhi_epi16(lo, zero);
  const __m256i t2 = _mm256_unpacklo_epi16(hi, zero), t3 = _mm256_unpackhi_epi16(hi, zero);
  const __m256i rg01 = _mm256_unpacklo_epi32(t0, t1), ba01 = _mm256_unpackhi_epi32(t0, t1);
  const __m256i rg23 = _mm256_unpacklo_epi32(t2, t3), ba23 = _mm256_unpackhi_epi32(t2, t3);
  const __m256i sums[4] = {_mm256_unpacklo_epi64(rg01, rg23), _mm256_unpackhi_epi64(rg01, rg23),
                           _mm256_unpacklo_epi64(ba01, ba23), _mm256_unpackhi_epi64(ba01, ba23)};
  if constexpr (!Masked) n = _mm256_set1_epi32(9);
  const __m256 fn = _mm256_cvtepi32_ps(n);
  const __m256 none = _mm256_castsi256_ps(_mm256_cmpeq_epi32(n, zero));
  __m256 mean[4];
  for (int c = 0; c < 4; ++c)
    mean[c] = _mm256_blendv_ps(_mm256_div_ps(_mm256_cvtepi32_ps(sums[c]), fn), _mm256_setzero_ps(), none);
  return {mean[0], mean[1], mean[2], mean[3]};
}

// One bit per texel (bit t % 8 of byte t / 8), set where the texel and its eight neighbours are
// all mapped and inside the texture: the blur's test for a block whose neighbourhood needs no
// per-texel care, one load in place of three rows of kinds. Made once per map and kept.
__attribute__((target("avx2"))) void buildInterior(const TexelMap& map, StampScratch& scratch) {
  if (scratch.interiorOf == map.sharedKinds()) return;
  const auto w = static_cast<size_t>(map.width()), h = static_cast<size_t>(map.height());
  const size_t n = w * h;
  const auto* kinds = reinterpret_cast<const uint8_t*>(map.kinds().data());
  std::vector<uint8_t>& bits = scratch.interior;
  bits.assign(n / 8 + 8, 0);  // padded for the four-byte reads of the last texels
  const auto mapped = [&](size_t t) { return kinds[t] != 0; };
  if (w >= 3 && h >= 3) {
    const size_t first = w + 1, last = n - w - 1;  // texels with a row above and below
    const __m128i none = _mm_setzero_si128();
    // Scalar up to a multiple of 16, sixteen texels at a time from there, scalar at the end.
    const auto one = [&](size_t u) {
      bool all = true;
      for (const size_t row : {u - w, u, u + w}) all = all && mapped(row - 1) && mapped(row) && mapped(row + 1);
      if (all) bits[u / 8] |= static_cast<uint8_t>(1u << (u % 8));
    };
    size_t t = first;
    for (; t < last && t % 16 != 0; ++t) one(t);
    for (; t + 16 <= last; t += 16) {
      int unmapped = 0;
      for (const size_t row : {t - w, t, t + w})
        for (const size_t at : {row - 1, row, row + 1})
          unmapped |=
              _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kinds + at)), none));
      const auto inside = static_cast<uint16_t>(~unmapped);
      std::memcpy(&bits[t / 8], &inside, 2);
    }
    for (; t < last; ++t) one(t);
    // The flat reads above took the far end of the row beside as a neighbour: the first and
    // last columns have none there.
    for (size_t y = 0; y < h; ++y)
      for (const size_t u : {y * w, y * w + w - 1}) bits[u / 8] &= static_cast<uint8_t>(~(1u << (u % 8)));
  }
  scratch.interiorOf = map.sharedKinds();
}

// The general loop eight lanes at a time, alpha-over or blur; it repeats the portable loop's
// arithmetic step for step. The blur keeps its results aside and writes them once every texel
// has read its neighbours, as the portable loop does.
template <bool Blur>
__attribute__((target("avx2"))) void generalAvx2(const TexelMap& map, const StampGeometry& g, const StampShading& sh,
                                                 std::span<const StampLanePiece> pieces, std::span<Rgba8> texelSpan,
                                                 StampScratch& scratch) {
  Shading8 k;
  initShading8(k, map, g, sh,
               Blur ? std::clamp(sh.strength, 0.0f, 1.0f) : std::clamp(sh.strength * sh.color.a, 0.0f, 1.0f),
               pieces.size() * 8, scratch);
  Rgba8* const texels = texelSpan.data();
  const size_t texelCount = texelSpan.size();
  const auto w = static_cast<size_t>(map.width());
  const auto* kinds = reinterpret_cast<const uint8_t*>(map.kinds().data());
  const __m256 c255 = _mm256_set1_ps(255.0f);
  // The mark blend moves the alpha towards clear where the normal one makes it opaque.
  const __m256 alphaTarget = sh.blend == PaintBlend::Mark ? _mm256_setzero_ps() : c255;
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256 blurStrength[4];
  for (int c = 0; c < 4; ++c) blurStrength[c] = _mm256_set1_ps(std::clamp(sh.blurStrength[c], 0.0f, 1.0f));
  if constexpr (Blur) {
    scratch.colours.resize(pieces.size() * 8);
    scratch.texels.clear();
    scratch.taken.clear();
    buildInterior(map, scratch);
  }
  const uint8_t* const interior = Blur ? scratch.interior.data() : nullptr;
  Rgba8* const kept = Blur ? scratch.colours.data() : nullptr;

  // As in the plain loop, the data of a piece a few ahead is fetched meanwhile.
  constexpr size_t kAhead = 8;
  const size_t n = pieces.size();
  for (size_t pi = 0; pi < n; ++pi) {
    const StampLanePiece& s = pieces[pi];
    if (pi + kAhead < n) {
      const StampLanePiece& f = pieces[pi + kAhead];
      const char* fb = reinterpret_cast<const char*>(map.laneBlock(f.slot));
      _mm_prefetch(fb, _MM_HINT_T0);
      _mm_prefetch(fb + 64, _MM_HINT_T0);
      _mm_prefetch(fb + 128, _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(texels + f.texel), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(texels + f.texel + 7), _MM_HINT_T0);
      // The blur also reads the rows above and below.
      if (Blur && f.texel >= w + 1 && f.texel + w + 9 <= texelCount)
        for (const size_t row : {size_t{f.texel} - w - 1, size_t{f.texel} + w - 1}) {
          _mm_prefetch(reinterpret_cast<const char*>(texels + row), _MM_HINT_T0);
          _mm_prefetch(reinterpret_cast<const char*>(texels + row + 9), _MM_HINT_T0);
        }
    }
    const __m256i lanes = _mm256_and_si256(_mm256_cmpgt_epi32(lane, _mm256_set1_epi32(s.begin - 1)),
                                           _mm256_cmpgt_epi32(_mm256_set1_epi32(s.end), lane));
    Lanes8 p;
    if (!shadeLanes(k, s, map.laneBlock(s.slot), _mm256_castsi256_ps(lanes), p)) continue;

    int* dst = reinterpret_cast<int*>(texels + s.texel);
    const bool wide = s.texel + 8 <= texelCount;
    const __m256i old =
        wide ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst)) : _mm256_maskload_epi32(dst, lanes);
    __m256 o[4];
    if constexpr (Blur) {
      Rgba4 mean;
      if (s.texel >= w + 1 && s.texel + w + 9 <= texelCount) {
        const size_t x0 = k.column(s.texel);
        // Most blocks lie well inside a chart: all ten columns around them, in all three rows,
        // inside the row and mapped.
        uint32_t bits;
        std::memcpy(&bits, interior + s.texel / 8, 4);
        const bool inside = ((bits >> (s.texel % 8)) & 0xFF) == 0xFF;
        const __m256i x = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(x0)), lane);
        mean = inside ? neighbourMean8<false>(texels, kinds, s.texel, w, x, x)
                      : neighbourMean8<true>(texels, kinds, s.texel, w, _mm256_cmpgt_epi32(x, _mm256_setzero_si256()),
                                             _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(w) - 1), x));
      } else {  // a row next to the texture's edge: lane by lane
        alignas(32) float m[4][8] = {};
        const auto x0 = static_cast<int>(s.texel % w), y = static_cast<int>(s.texel / w);
        for (int l = s.begin; l < s.end; ++l) {
          const Vec4 v = neighbourMean(map, texelSpan, x0 + l, y);
          for (int c = 0; c < 4; ++c) m[c][l] = v[c];
        }
        mean = {_mm256_load_ps(m[0]), _mm256_load_ps(m[1]), _mm256_load_ps(m[2]), _mm256_load_ps(m[3])};
      }
      const __m256 means[4] = {mean.r, mean.g, mean.b, mean.a};
      for (int c = 0; c < 4; ++c) {
        const __m256 dv = channel(old, c);
        o[c] = _mm256_add_ps(dv, _mm256_mul_ps(_mm256_sub_ps(means[c], dv), _mm256_mul_ps(p.weight, blurStrength[c])));
      }
    } else {
      const __m256 src[4] = {_mm256_mul_ps(p.r, c255), _mm256_mul_ps(p.g, c255), _mm256_mul_ps(p.b, c255), alphaTarget};
      for (int c = 0; c < 4; ++c) {
        const __m256 dv = channel(old, c);
        o[c] = _mm256_add_ps(dv, _mm256_mul_ps(_mm256_sub_ps(src[c], dv), p.weight));
      }
    }
    const __m256i out = packChannels(o);
    if constexpr (Blur) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(kept + 8 * scratch.texels.size()), out);
      scratch.texels.push_back(s.texel);
      scratch.taken.push_back(static_cast<uint8_t>(_mm256_movemask_ps(p.ok)));
      continue;
    }
    const __m256i merged =
        _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(old), _mm256_castsi256_ps(out), p.ok));
    if (wide)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), merged);
    else
      _mm256_maskstore_epi32(dst, lanes, merged);
  }
  if constexpr (!Blur) return;
  // Written only now, in the order they were found, as the portable loop writes them.
  const __m256i bit = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  for (size_t i = 0; i < scratch.texels.size(); ++i) {
    const uint32_t t = scratch.texels[i];
    int* dst = reinterpret_cast<int*>(texels + t);
    const __m256i take = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(scratch.taken[i]), bit), bit);
    const __m256i out = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kept + 8 * i));
    if (t + 8 <= texelCount) {
      const __m256i cur = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_blendv_epi8(cur, out, take));
    } else {
      _mm256_maskstore_epi32(dst, take, out);
    }
  }
}
#endif

void general(const TexelMap& map, const StampGeometry& g, const StampShading& sh, std::span<const StampSpan> spans,
             std::span<Rgba8> texels, StampScratch& scratch) {
  const int w = map.width(), h = map.height();
  const bool blur = sh.blend == PaintBlend::Blur;
  const float base = std::clamp(sh.strength * sh.color.a, 0.0f, 1.0f);
  const float blurBase = std::clamp(sh.strength, 0.0f, 1.0f);
  std::optional<Sampler> shape, tiling;
  if (sh.shape) shape.emplace(*sh.shape, TextureWrap::Clamp);
  if (sh.tiling) tiling.emplace(*sh.tiling, TextureWrap::Repeat);
  std::vector<MaskLookup> masks(sh.masks.begin(), sh.masks.end());
  const Vec2 texelUv(sh.tilingScale.x / static_cast<float>(w), sh.tilingScale.y / static_cast<float>(h));
  scratch.colours.clear();
  scratch.texels.clear();
  for (const StampSpan& s : spans) {
    for (uint32_t i = 0; i < s.count; ++i) {
      const size_t e = s.entry + i;
      const uint32_t t = s.texel + i;
      Rgba8& px = texels[t];
      const Vec3 p = map.point(e);
      const Vec3 n = map.normal(e);
      const Vec3 d = p - g.center;
      float q = g.g[0] * (d.x * d.x);
      q = q + g.g[1] * (d.y * d.y);
      q = q + g.g[2] * (d.z * d.z);
      q = q + g.g[3] * (d.x * d.y);
      q = q + g.g[4] * (d.x * d.z);
      q = q + g.g[5] * (d.y * d.z);
      const float f = (n.x * g.facing.x + n.y * g.facing.y) + n.z * g.facing.z;
      if (!(q <= g.radius2 && f < 0)) continue;

      float weight = blur ? blurBase : base;
      Vec3 rgb{sh.color.r, sh.color.g, sh.color.b};
      if (shape) {
        const Vec2 uv{0.5f + dot3(g.shapeU, d), 0.5f + dot3(g.shapeV, d)};
        if (uv.x < 0 || uv.y < 0 || uv.x > 1 || uv.y > 1) continue;
        const Vec4 c = shape->at(uv);
        rgb *= Vec3(c);
        weight *= c.w;
      }
      const int x = static_cast<int>(t % static_cast<uint32_t>(w)), y = static_cast<int>(t / static_cast<uint32_t>(w));
      if (tiling) {
        const Vec4 c =
            tiling->at({(static_cast<float>(x) + 0.5f) * texelUv.x, (static_cast<float>(y) + 0.5f) * texelUv.y});
        rgb *= Vec3(c);
        weight *= c.w;
      }
      for (const MaskLookup& m : masks) {
        if (!(weight > 0)) break;
        weight *= m.at(p);
      }
      if (!(weight > 0)) continue;
      weight = std::min(weight, 1.0f);
      if (blur) {
        const Vec4 mean = neighbourMean(map, texels, x, y);
        const float k[4] = {
            weight * std::clamp(sh.blurStrength.x, 0.0f, 1.0f), weight * std::clamp(sh.blurStrength.y, 0.0f, 1.0f),
            weight * std::clamp(sh.blurStrength.z, 0.0f, 1.0f), weight * std::clamp(sh.blurStrength.w, 0.0f, 1.0f)};
        Rgba8 o;
        o.r = toByte(px.r + (mean.x - px.r) * k[0]);
        o.g = toByte(px.g + (mean.y - px.g) * k[1]);
        o.b = toByte(px.b + (mean.z - px.b) * k[2]);
        o.a = toByte(px.a + (mean.w - px.a) * k[3]);
        scratch.colours.push_back(o);
        scratch.texels.push_back(t);
      } else {
        const float src[4] = {rgb.x * 255.0f, rgb.y * 255.0f, rgb.z * 255.0f,
                              sh.blend == PaintBlend::Mark ? 0.0f : 255.0f};
        uint8_t* ch[4] = {&px.r, &px.g, &px.b, &px.a};
        for (int j = 0; j < 4; ++j) {
          const float dv = static_cast<float>(*ch[j]);
          *ch[j] = toByte(dv + (src[j] - dv) * weight);
        }
      }
    }
  }
  // Written only now, so every texel is blurred from the picture as it was before this stamp.
  for (size_t i = 0; i < scratch.texels.size(); ++i) texels[scratch.texels[i]] = scratch.colours[i];
}

// Clipping a run: a point of the run within the sphere puts the line through the run's ends
// within R = radius + slack of the centre, at that point's fraction of the way; the fractions
// where the line is that close solve a quadratic in world units. Both loops clip the same way
// (only the emitted texels matter, and the blend tests each one again).
constexpr float kClipGrow = 1.0001f, kClipFloor = 1e-7f, kClipRound = 1e-3f, kFlat = 1e-30f;

void clipRunsPortable(const TexelMap& map, const StampGeometry& g, uint32_t first, uint32_t count,
                      std::vector<StampSpan>& out) {
  const TexelRunArrays& ra = map.runArrays();
  const auto runs = map.runs();
  const float* l = g.linear;
  for (uint32_t i = first; i < first + count; ++i) {
    const float ex = l[0] * ra.ax[i] + l[1] * ra.ay[i] + l[2] * ra.az[i] - g.linearCenter[0];
    const float ey = l[3] * ra.ax[i] + l[4] * ra.ay[i] + l[5] * ra.az[i] - g.linearCenter[1];
    const float ez = l[6] * ra.ax[i] + l[7] * ra.ay[i] + l[8] * ra.az[i] - g.linearCenter[2];
    const float dx = l[0] * ra.dx[i] + l[1] * ra.dy[i] + l[2] * ra.dz[i];
    const float dy = l[3] * ra.dx[i] + l[4] * ra.dy[i] + l[5] * ra.dz[i];
    const float dz = l[6] * ra.dx[i] + l[7] * ra.dy[i] + l[8] * ra.dz[i];
    const float A = dx * dx + dy * dy + dz * dz, B = ex * dx + ey * dy + ez * dz;
    const float R = (g.radius + ra.slack[i] * g.worldPerObject) * kClipGrow + kClipFloor;
    const float C = ex * ex + ey * ey + ez * ez - R * R;
    const float n1 = ra.last[i];
    float k0 = 0, k1 = n1;
    if (n1 > 0 && A > kFlat) {
      const float disc = B * B - A * C;
      if (!(disc >= 0)) continue;
      const float sq = std::sqrt(disc), inv = 1.0f / A;
      k0 = std::max(0.0f, std::ceil((-B - sq) * inv * n1 - kClipRound));
      k1 = std::min(n1, std::floor((-B + sq) * inv * n1 + kClipRound));
      if (!(k0 <= k1)) continue;
    } else if (C > 0) {
      continue;
    }
    const auto a = static_cast<uint32_t>(k0), b = static_cast<uint32_t>(k1);
    out.push_back({runs[i].first + a, runs[i].texel + a, b - a + 1});
  }
}

#ifdef CC_PAINT_AVX2
__attribute__((target("avx2"))) void clipRunsAvx2(const TexelMap& map, const StampGeometry& g, uint32_t first,
                                                  uint32_t count, std::vector<StampSpan>& out) {
  const TexelRunArrays& ra = map.runArrays();
  const auto runs = map.runs();
  __m256 l[9];
  for (int i = 0; i < 9; ++i) l[i] = _mm256_set1_ps(g.linear[i]);
  const __m256 lc0 = _mm256_set1_ps(g.linearCenter[0]), lc1 = _mm256_set1_ps(g.linearCenter[1]);
  const __m256 lc2 = _mm256_set1_ps(g.linearCenter[2]);
  const __m256 radius = _mm256_set1_ps(g.radius), wpo = _mm256_set1_ps(g.worldPerObject);
  const __m256 grow = _mm256_set1_ps(kClipGrow), floorR = _mm256_set1_ps(kClipFloor);
  const __m256 round = _mm256_set1_ps(kClipRound), flat = _mm256_set1_ps(kFlat), zero = _mm256_setzero_ps();
  const __m256 one = _mm256_set1_ps(1.0f), minusZero = _mm256_set1_ps(-0.0f);
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  alignas(32) int k0s[8], k1s[8];
  const uint32_t end = first + count;
  for (uint32_t i = first; i < end; i += 8) {
    const __m256 ax = _mm256_loadu_ps(&ra.ax[i]), ay = _mm256_loadu_ps(&ra.ay[i]), az = _mm256_loadu_ps(&ra.az[i]);
    const __m256 px = _mm256_loadu_ps(&ra.dx[i]), py = _mm256_loadu_ps(&ra.dy[i]), pz = _mm256_loadu_ps(&ra.dz[i]);
    const __m256 ex = _mm256_sub_ps(dot3(l[0], l[1], l[2], ax, ay, az), lc0);
    const __m256 ey = _mm256_sub_ps(dot3(l[3], l[4], l[5], ax, ay, az), lc1);
    const __m256 ez = _mm256_sub_ps(dot3(l[6], l[7], l[8], ax, ay, az), lc2);
    const __m256 dx = dot3(l[0], l[1], l[2], px, py, pz), dy = dot3(l[3], l[4], l[5], px, py, pz),
                 dz = dot3(l[6], l[7], l[8], px, py, pz);
    const __m256 A = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz));
    const __m256 B = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(ex, dx), _mm256_mul_ps(ey, dy)), _mm256_mul_ps(ez, dz));
    const __m256 R = _mm256_add_ps(
        _mm256_mul_ps(_mm256_add_ps(radius, _mm256_mul_ps(_mm256_loadu_ps(&ra.slack[i]), wpo)), grow), floorR);
    const __m256 C =
        _mm256_sub_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(ex, ex), _mm256_mul_ps(ey, ey)), _mm256_mul_ps(ez, ez)),
                      _mm256_mul_ps(R, R));
    const __m256 n1 = _mm256_loadu_ps(&ra.last[i]);
    const __m256 line = _mm256_and_ps(_mm256_cmp_ps(n1, zero, _CMP_GT_OQ), _mm256_cmp_ps(A, flat, _CMP_GT_OQ));
    const __m256 disc = _mm256_sub_ps(_mm256_mul_ps(B, B), _mm256_mul_ps(A, C));
    const __m256 sq = _mm256_sqrt_ps(_mm256_max_ps(disc, zero));
    const __m256 inv = _mm256_div_ps(one, _mm256_blendv_ps(one, A, line));
    const __m256 negB = _mm256_xor_ps(B, minusZero);
    const __m256 t0 = _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(negB, sq), inv), n1);
    const __m256 t1 = _mm256_mul_ps(_mm256_mul_ps(_mm256_add_ps(negB, sq), inv), n1);
    // max/min take their second operand when the first is not a number: such lanes clamp.
    __m256 k0 = _mm256_max_ps(_mm256_ceil_ps(_mm256_sub_ps(t0, round)), zero);
    __m256 k1 = _mm256_min_ps(_mm256_floor_ps(_mm256_add_ps(t1, round)), n1);
    const __m256 lineOk =
        _mm256_and_ps(_mm256_and_ps(line, _mm256_cmp_ps(disc, zero, _CMP_GE_OQ)), _mm256_cmp_ps(k0, k1, _CMP_LE_OQ));
    const __m256 pointOk = _mm256_andnot_ps(line, _mm256_cmp_ps(C, zero, _CMP_LE_OQ));
    k0 = _mm256_blendv_ps(k0, zero, pointOk);
    k1 = _mm256_blendv_ps(k1, n1, pointOk);
    const __m256i tail = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(end - i)), lane);
    int bits = _mm256_movemask_ps(_mm256_and_ps(_mm256_or_ps(lineOk, pointOk), _mm256_castsi256_ps(tail)));
    if (!bits) continue;
    _mm256_store_si256(reinterpret_cast<__m256i*>(k0s), _mm256_cvttps_epi32(k0));
    _mm256_store_si256(reinterpret_cast<__m256i*>(k1s), _mm256_cvttps_epi32(k1));
    while (bits) {
      const int j = __builtin_ctz(static_cast<unsigned>(bits));
      bits &= bits - 1;
      const TexelRun& run = runs[i + static_cast<uint32_t>(j)];
      const auto a = static_cast<uint32_t>(k0s[j]), b = static_cast<uint32_t>(k1s[j]);
      out.push_back({run.first + a, run.texel + a, b - a + 1});
    }
  }
}
#endif

bool overlaps(Vec3 mn, Vec3 mx, Vec3 lo, Vec3 hi) {
  return mn.x <= hi.x && mx.x >= lo.x && mn.y <= hi.y && mx.y >= lo.y && mn.z <= hi.z && mx.z >= lo.z;
}

}  // namespace

StampGeometry StampGeometry::make(const Mat4& objectToWorld, Vec3 worldCenter, float worldRadius, Quat rotation) {
  StampGeometry g;
  const glm::mat3 L(objectToWorld);
  const float det = glm::determinant(L);
  const glm::mat3 inv = std::abs(det) > 1e-30f ? glm::inverse(L) : glm::mat3(1);
  g.center = Vec3(glm::inverse(objectToWorld) * Vec4(worldCenter, 1));
  const float r = std::max(worldRadius, 0.0f);
  g.radius = r;
  g.radius2 = r * r;
  // Columns of L are the object's axes in world space.
  g.g[0] = glm::dot(L[0], L[0]);
  g.g[1] = glm::dot(L[1], L[1]);
  g.g[2] = glm::dot(L[2], L[2]);
  g.g[3] = 2 * glm::dot(L[0], L[1]);
  g.g[4] = 2 * glm::dot(L[0], L[2]);
  g.g[5] = 2 * glm::dot(L[1], L[2]);
  const Vec3 forward = rotation * kForward, right = rotation * kRight, up = rotation * kUp;
  // Normals go to world space by the inverse transpose, so dot(L^-T n, f) = dot(n, L^-1 f).
  g.facing = inv * forward;
  // The ellipsoid {d : |L d| <= r} reaches r |row i of L^-1| along object axis i.
  for (int i = 0; i < 3; ++i) g.boxHalf[i] = r * glm::length(Vec3(inv[0][i], inv[1][i], inv[2][i]));
  g.worldPerObject = std::sqrt(g.g[0] + g.g[1] + g.g[2]);
  const float scale = r > 0 ? 0.5f / r : 0.0f;
  g.shapeU = glm::transpose(L) * right * scale;
  g.shapeV = glm::transpose(L) * up * scale;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g.linear[r * 3 + c] = L[c][r];
  const Vec3 lc = L * g.center;
  g.linearCenter[0] = lc.x;
  g.linearCenter[1] = lc.y;
  g.linearCenter[2] = lc.z;
  return g;
}

float StampGeometry::distance2(Vec3 p) const {
  const Vec3 d = p - center;
  float q = g[0] * (d.x * d.x);
  q = q + g[1] * (d.y * d.y);
  q = q + g[2] * (d.z * d.z);
  q = q + g[3] * (d.x * d.y);
  q = q + g[4] * (d.x * d.z);
  q = q + g[5] * (d.y * d.z);
  return q;
}

void collectSpans(const TexelMap& map, const StampGeometry& geo, std::vector<StampSpan>& out) {
  out.clear();
  if (geo.radius <= 0 || map.entryCount() == 0) return;
  const Vec3 lo = geo.center - geo.boxHalf, hi = geo.center + geo.boxHalf;
  const auto cells = map.cells();
  const auto runs = map.runs();
  const float r2 = geo.radius2;
#ifdef CC_PAINT_AVX2
  const bool vector = gFastEnabled && cpuHasAvx2();
#endif
  for (const TexelBlock& b : map.blocks()) {
    if (!overlaps(b.min, b.max, lo, hi)) continue;
    for (uint32_t ci = b.firstCell; ci < b.firstCell + b.cellCount; ++ci) {
      const TexelCell& c = cells[ci];
      if (!overlaps(c.min, c.max, lo, hi)) continue;
      // A cell whose box lies inside the sphere needs no clipping (the ellipsoid is convex).
      bool inside = true;
      for (int k = 0; k < 8 && inside; ++k) {
        const Vec3 corner{(k & 1) ? c.max.x : c.min.x, (k & 2) ? c.max.y : c.min.y, (k & 4) ? c.max.z : c.min.z};
        inside = geo.distance2(corner) < r2 * 0.9999f;
      }
      if (inside) {
        for (uint32_t ri = c.firstRun; ri < c.firstRun + c.runCount; ++ri)
          out.push_back({runs[ri].first, runs[ri].texel, runs[ri].count});
        continue;
      }
#ifdef CC_PAINT_AVX2
      if (vector) {
        clipRunsAvx2(map, geo, c.firstRun, c.runCount, out);
        continue;
      }
#endif
      clipRunsPortable(map, geo, c.firstRun, c.runCount, out);
    }
  }
#ifdef CC_PAINT_AVX2
  // The blend loop fetches ahead as it goes; the first spans it meets are fetched from here.
  if (vector)
    for (size_t i = 0; i < std::min<size_t>(out.size(), 32); ++i) {
      const char* b = reinterpret_cast<const char*>(map.laneBlock(out[i].entry));
      _mm_prefetch(b, _MM_HINT_T0);
      _mm_prefetch(b + 64, _MM_HINT_T0);
      _mm_prefetch(b + 128, _MM_HINT_T0);
    }
#endif
}

namespace {
// Spans cut at lane-block edges, for the vector loops; the first colours are fetched meanwhile.
void buildPieces(std::span<const StampSpan> spans, std::span<const Rgba8> texels, std::vector<StampLanePiece>& pieces) {
#ifdef CC_PAINT_AVX2
  for (size_t i = 0; i < std::min<size_t>(spans.size(), 32); ++i)
    _mm_prefetch(reinterpret_cast<const char*>(texels.data() + spans[i].texel), _MM_HINT_T0);
#endif
  pieces.clear();
  for (const StampSpan& sp : spans) {
    uint32_t slot = sp.entry, texel = sp.texel;
    const uint32_t end = sp.entry + sp.count;
    while (slot < end) {
      const uint32_t block = slot & ~7u, stop = std::min(end, block + 8);
      pieces.push_back({block, texel - (slot - block), static_cast<int>(slot - block), static_cast<int>(stop - block)});
      texel += stop - slot;
      slot = stop;
    }
  }
}
}  // namespace

void paintSpans(const TexelMap& map, const StampGeometry& geo, const StampShading& sh, std::span<const StampSpan> spans,
                std::span<Rgba8> texels, StampScratch& scratch) {
  if (spans.empty()) return;
  if (!sh.plain()) {
#ifdef CC_PAINT_AVX2
    if (gFastEnabled && cpuHasAvx2()) {
      buildPieces(spans, texels, scratch.pieces);
      if (sh.blend == PaintBlend::Blur)
        generalAvx2<true>(map, geo, sh, scratch.pieces, texels, scratch);
      else
        generalAvx2<false>(map, geo, sh, scratch.pieces, texels, scratch);
      return;
    }
#endif
    general(map, geo, sh, spans, texels, scratch);
    return;
  }
  Plain k{};
  k.cx = geo.center.x;
  k.cy = geo.center.y;
  k.cz = geo.center.z;
  std::copy(std::begin(geo.g), std::end(geo.g), k.g);
  k.r2 = geo.radius2;
  // Same scale on every axis and no shear: world distance is object distance times that scale.
  const bool iso =
      geo.g[3] == 0 && geo.g[4] == 0 && geo.g[5] == 0 && geo.g[0] == geo.g[1] && geo.g[1] == geo.g[2] && geo.g[0] > 0;
  if (iso) k.r2 = geo.radius2 / geo.g[0];
  k.fx = geo.facing.x;
  k.fy = geo.facing.y;
  k.fz = geo.facing.z;
  k.src[0] = toByte(sh.color.r * 255.0f);
  k.src[1] = toByte(sh.color.g * 255.0f);
  k.src[2] = toByte(sh.color.b * 255.0f);
  k.src[3] = 255;
  k.weight = static_cast<int>(roundEven(std::clamp(sh.strength * sh.color.a, 0.0f, 1.0f) * 32768.0f));
  k.weight = std::min(k.weight, 32767);
  if (k.weight <= 0) return;
#ifdef CC_PAINT_AVX2
  if (gFastEnabled && cpuHasAvx2()) {
    buildPieces(spans, texels, scratch.pieces);
    const auto& pieces = scratch.pieces;
    if (iso)
      plainAvx2<true>(map, k, pieces, texels.data(), texels.size());
    else
      plainAvx2<false>(map, k, pieces, texels.data(), texels.size());
    return;
  }
#endif
  if (iso)
    plainPortable<true>(map, k, spans, texels.data());
  else
    plainPortable<false>(map, k, spans, texels.data());
}

SpanExtent measureSpans(std::span<const StampSpan> spans, int width) {
  SpanExtent e;
  if (spans.empty()) return e;
  int x0 = width, y0 = INT32_MAX, x1 = 0, y1 = -1;
  const auto w = static_cast<uint32_t>(width);
  // Texture widths are nearly always powers of two: a shift then finds the row.
  const bool pow2 = (w & (w - 1)) == 0;
  const int shift = pow2 ? __builtin_ctz(w) : 0;
  for (const StampSpan& s : spans) {
    e.texels += s.count;
    const uint32_t y = pow2 ? s.texel >> shift : s.texel / w;
    const int x = static_cast<int>(s.texel - y * w);
    x0 = std::min(x0, x);
    x1 = std::max(x1, x + static_cast<int>(s.count));
    y0 = std::min(y0, static_cast<int>(y));
    y1 = std::max(y1, static_cast<int>(y));
  }
  e.rect = {x0, y0, x1 - x0, y1 - y0 + 1};
  return e;
}

size_t countInside(const TexelMap& map, const StampGeometry& geo) {
  size_t n = 0;
  for (const TexelRun& r : map.runs())
    for (uint32_t k = 0; k < r.count; ++k) n += geo.distance2(map.point(r.first + k)) <= geo.radius2;
  return n;
}

bool fastStampAvailable() {
#ifdef CC_PAINT_AVX2
  return cpuHasAvx2();
#else
  return false;
#endif
}
void setFastStampEnabled(bool enabled) { gFastEnabled = enabled; }
bool fastStampEnabled() { return gFastEnabled && fastStampAvailable(); }

}  // namespace eng
