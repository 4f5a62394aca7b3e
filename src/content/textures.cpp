/*
 * Draws the app's pictures in code and registers them with the engine's resources under their
 * catalogue and UI names. Shapes are signed distance functions, negative inside, built from a few
 * primitives and combined with min and max. A Canvas turns each shape into soft-edged coverage and
 * blends it over a float RGBA buffer, so the order of fills is the order of layers, back to front.
 * RegisterPictures walks the catalogue at start-up but only wraps each drawing in a deferred
 * texture, so names, sizes and fallbacks are settled then and the painting happens later.
 * Randomness comes from a seeded hash, which makes a picture identical whenever it is drawn.
 * LayOnPhotoBackdrop stands apart: it edits the texels of a finished photo in place.
 */
#include "content/textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <vector>

#include "content/meshes.h"
#include "content/word_art.h"
#include "platform/core/log.h"

namespace cc {

using eng::Color;
using eng::Vec2;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

using Sdf = std::function<float(Vec2)>;

Color Mix(Color a, Color b, float t) { return eng::lerp(a, b, t); }
Color Lighter(Color c, float t) { return Mix(c, palette::kWhite, t); }
// The dark target takes c's own alpha, so mixing towards it does not shift the transparency.
Color Darker(Color c, float t) { return Mix(c, Color(0.1f, 0.08f, 0.15f, c.a), t); }
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// ---- distances, in canvas units: the canvas spans [-1, 1] on both axes, y up --------------

float SdCircle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
// `half` is the full half-size with the rounding included: the corner radius r eats into the box
// instead of growing it. With half (0.34, 0.6) and r 0.12, a point 0.34 to the right of the centre
// gives d = (0.12, -0.48), so 0.12 + 0 - 0.12 = 0, exactly on the edge. Keep r no larger than the
// smaller half-size.
float SdBox(Vec2 p, Vec2 c, Vec2 half, float r = 0) {
  const Vec2 d = glm::abs(p - c) - half + r;
  return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.f) - r;
}
// A capsule: the distance to the nearest point of the line from a to b, less w, so w is half the
// thickness. The points a and b must differ, because h divides by the squared length between them.
float SdSegment(Vec2 p, Vec2 a, Vec2 b, float w) {
  const Vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
  return glm::length(pa - ba * h) - w;
}
// Distance to a closed outline of at least one point, with neighbouring points distinct since each
// edge divides by its squared length. It keeps the smallest squared distance over the edges and a
// sign that flips at every edge crossed by a horizontal ray from p. An odd number of flips means
// inside. The winding direction therefore does not matter, but areas an outline covers twice count
// as outside.
float SdPolygon(Vec2 p, const Outline& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1;
  // j trails i by one and starts at the last point, so the first pass handles the edge that closes
  // the outline.
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const Vec2 e = v[j] - v[i], w = p - v[i];
    const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
    d = std::min(d, glm::dot(b, b));
    // One comparison includes equality and the other does not, so a ray through a shared corner is
    // counted for one of its two edges and not for both.
    const bool c1 = p.y >= v[i].y;
    const bool c2 = p.y < v[j].y;
    const bool c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  // Distances stay squared through the loop, so a single square root is enough.
  return s * std::sqrt(d);
}
// The points are scaled and moved once, before the lambda takes them, so the distance comes out in
// canvas units and needs no correction later. A point (0.5, 1) with scale 0.8 and offset (0,
// -0.05) becomes (0.4, 0.75).
Sdf Poly(Outline o, float scale, Vec2 at = {0, 0}) {
  for (Vec2& q : o) q = q * scale + at;
  return [o = std::move(o)](Vec2 p) { return SdPolygon(p, o); };
}
Sdf Circle(Vec2 c, float r) {
  return [=](Vec2 p) { return SdCircle(p, c, r); };
}
Sdf Box(Vec2 c, Vec2 half, float r = 0) {
  return [=](Vec2 p) { return SdBox(p, c, half, r); };
}
Sdf Segment(Vec2 a, Vec2 b, float w) {
  return [=](Vec2 p) { return SdSegment(p, a, b, w); };
}
// The smaller distance wins, so a point inside either shape is inside the union. The lambda holds
// copies of both functions, which lets shapes be built from temporaries and returned freely.
Sdf Union(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::min(a(p), b(p)); };
}
// Negating b turns it inside out, and the larger value then demands being inside a and outside b.
// Near the cut the result can be less than the true distance but not more, which is what
// Canvas::fill needs to skip blocks.
Sdf Minus(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}
// w is half the band's width: radius 0.62 with w 0.1 covers 0.52 to 0.72 from the centre.
Sdf Ring(Vec2 c, float r, float w) {
  return [=](Vec2 p) { return std::abs(SdCircle(p, c, r)) - w; };
}

// Smooth value noise, tiling with period `period` cells.
float Hash(int x, int y, int seed) {
  // The arithmetic is unsigned on purpose, since unsigned overflow wraps by definition while
  // signed overflow would be undefined. Negative coordinates are converted the same way and are
  // valid input.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // The low 16 bits are divided by 65535, so both 0 and 1 can come out. Code that turns a hash
  // into an array index has to allow for the 1.
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}
// Blends the hashed values at the four corners of the cell around p. Corners are wrapped to
// `period` before hashing, so the cell past the last one reuses the first one's values and the
// noise joins up with itself. The result lies in [0, 1].
float Noise(Vec2 p, int period, int seed) {
  const int x0 = static_cast<int>(std::floor(p.x)), y0 = static_cast<int>(std::floor(p.y));
  const float fx = p.x - static_cast<float>(x0), fy = p.y - static_cast<float>(y0);
  // The remainder of a negative number is negative in C++, hence the second step: -1 with period 4
  // gives (-1 + 4) % 4 = 3, the cell before 0.
  const auto w = [period](int v) { return ((v % period) + period) % period; };
  // The smoothstep curve has zero slope at both ends, so no creases show along the cell borders.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = Hash(w(x0), w(y0), seed), b = Hash(w(x0 + 1), w(y0), seed);
  const float c = Hash(w(x0), w(y0 + 1), seed), d = Hash(w(x0 + 1), w(y0 + 1), seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}
float Fbm(Vec2 p, int period, int seed) {
  float v = 0, amp = 0.5f;
  for (int o = 0; o < 4; ++o) {
    v += amp * Noise(p, period, seed + o);
    p *= 2.f;
    // The period has to double along with p, or the finer layers would repeat at the wrong place.
    // For a seamless tile the caller makes p cover a whole number of periods, as in Fbm(q * 4, 4,
    // seed) with q from 0 to 1.
    period *= 2;
    amp *= 0.5f;
  }
  return v;
}

// A float RGBA picture drawn into with "over" blending. Canvas units: y spans [-1, 1] and x
// spans [-aspect, aspect], so a square canvas is [-1, 1] on both axes.
class Canvas {
 public:
  explicit Canvas(int size, Color fill = Color::clear()) : Canvas(size, size, fill) {}
  Canvas(int width, int height, Color fill) : w_(width), h_(height), px_(static_cast<size_t>(width * height), fill) {}
  int size() const { return h_; }
  int width() const { return w_; }
  float aspect() const { return static_cast<float>(w_) / static_cast<float>(h_); }
  // One texel in canvas units, taken from the height for both axes, so shapes keep their
  // proportions on a canvas that is not square.
  float pixel() const { return 2.f / static_cast<float>(h_); }
  // Gives the centre of a texel, not its corner. On a 128 square canvas a texel is 0.015625 wide
  // and texel (0, 0) sits at (-0.992, -0.992), so row 0 is the bottom row.
  Vec2 at(int x, int y) const {
    return {(static_cast<float>(x) + 0.5f) * pixel() - aspect(), (static_cast<float>(y) + 0.5f) * pixel() - 1};
  }

  // Lays c over the texel with straight, not premultiplied, alpha. Half-covered white on a clear
  // texel gives a = 0.5, out = 0.5 and a colour of 0.5 / 0.5 = 1, so the edge stays pure white at
  // alpha 0.5 and does not pick up the clear texel's colour. The coordinates are not checked and
  // must lie on the canvas.
  void blend(int x, int y, Color c, float coverage) {
    const float a = std::clamp(c.a * coverage, 0.f, 1.f);
    if (a <= 0) return;
    Color& d = px_[static_cast<size_t>(y * w_ + x)];
    const float out = a + d.a * (1 - a);
    if (out <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
    d.a = out;
  }
  // Fills the inside of `sd` (grown by `grow`) with a colour that may vary by position.
  // Blocks of 4 x 4 texels whose centre lies farther outside than the block reaches are
  // skipped: the distances never overstate, so nothing inside is missed.
  void fill(const Sdf& sd, const std::function<Color(Vec2)>& color, float grow = 0) {
    const float px = pixel();
    constexpr int kBlock = 4;
    // This comes to four texels. The block's outermost texel centres are 1.5 texels from its
    // centre on each axis, about 2.12 diagonally, so a true distance above 4 at the centre is
    // still above 1.88 there, beyond the soft edge. The spare room also absorbs functions that
    // grow somewhat faster than real distance.
    const float reach = px * kBlock * 0.75f + px;
    for (int by = 0; by < h_; by += kBlock)
      for (int bx = 0; bx < w_; bx += kBlock) {
        // at() gives the block's first texel, and 1.5 texels more on each axis lead to the middle
        // of the 4 x 4 block. Blocks cut off by the canvas border are tested by the same point.
        const Vec2 centre = at(bx, by) + Vec2(px * (kBlock - 1) * 0.5f);
        if (sd(centre) - grow > reach) continue;
        for (int y = by; y < std::min(h_, by + kBlock); ++y)
          for (int x = bx; x < std::min(w_, bx + kBlock); ++x) {
            const Vec2 p = at(x, y);
            const float d = sd(p) - grow;
            if (d > px) continue;
            // The edge is a ramp one texel wide: half a texel inside gives full coverage, the
            // exact edge 0.5, half a texel outside 0. The colour function is called here, so it
            // runs just for texels that passed the test above.
            blend(x, y, color(p), std::clamp(0.5f - d / px, 0.f, 1.f));
          }
      }
  }
  void fill(const Sdf& sd, Color c, float grow = 0) {
    fill(
        sd, [c](Vec2) { return c; }, grow);
  }
  // Paints the whole canvas by position with no shape. Translucent colours still blend with what
  // is already there.
  void shade(const std::function<Color(Vec2)>& color) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) blend(x, y, color(at(x, y)), 1);
  }

  // Converts a copy of the buffer, so the canvas can be drawn on further or dropped afterwards.
  // Texels keep the canvas order, bottom row first.
  std::shared_ptr<eng::Texture> texture(std::string name) const {
    auto t = eng::Texture::create(w_, h_);
    std::vector<eng::Rgba8> texels(px_.size());
    for (size_t i = 0; i < px_.size(); ++i) texels[i] = eng::toRgba8(px_[i]);
    t->setTexels(texels);
    t->setName(std::move(name));
    t->apply();
    return t;
  }

 private:
  int w_, h_;
  std::vector<Color> px_;
};

// ---- motifs: named shapes as layers of (distance, colour) ----------------------------------

struct Layer {
  // Each shape is in the motif's own space, roughly [-1, 1]. DrawMotif paints the layers in vector
  // order, so details such as eyes must come after the shape they sit on.
  Sdf sd;
  Color color;
};
using Motif = std::vector<Layer>;

const Color kRed{0.9f, 0.22f, 0.27f}, kGreen{0.3f, 0.78f, 0.42f}, kBrown{0.62f, 0.41f, 0.27f},
    kOrange{1.f, 0.54f, 0.17f};

// Builds the layers for a name, afresh on each call. Some names are aliases for the same drawing,
// such as \"bear\" and \"bear_face\". An unknown name gives an empty motif, and that emptiness is
// how HasMotif, DrawSticker and RegisterPictures recognise one.
Motif MakeMotif(std::string_view m) {
  using namespace palette;
  const auto eyes = [](float y, float dx, float r) { return Union(Circle({-dx, y}, r), Circle({dx, y}, r)); };
  if (m == "heart")
    return {{Poly(HeartOutline(), 0.8f, {0, -0.05f}), kPink}, {Circle({-0.3f, 0.3f}, 0.12f), Lighter(kPink, 0.6f)}};
  if (m == "star")
    return {{Poly(StarOutline(), 0.85f, {0, -0.05f}), kLemon}, {Circle({-0.15f, 0.15f}, 0.08f), Lighter(kLemon, 0.7f)}};
  // The mouth is a ring with its top cut off. The ring is centred at y 0.05 and the box removes y
  // from -0.1 to 0.7, leaving an arc that reaches down to 0.05 - 0.47 = -0.42.
  if (m == "smiley")
    return {{Circle({0, 0}, 0.75f), kLemon},
            {eyes(0.18f, 0.25f, 0.09f), kInk},
            {Minus(Ring({0, 0.05f}, 0.42f, 0.05f), Box({0, 0.3f}, {0.6f, 0.4f})), kInk}};
  if (m == "daisy") return {{Poly(FlowerOutline(8), 0.82f), kWhite}, {Circle({0, 0}, 0.26f), kLemon}};
  if (m == "flower") return {{Poly(FlowerOutline(5), 0.85f), kPink}, {Circle({0, 0}, 0.25f), kLemon}};
  if (m == "cherry" || m == "cherry_charm")
    return {{Union(Segment({-0.3f, -0.3f}, {0.1f, 0.6f}, 0.04f), Segment({0.35f, -0.3f}, {0.1f, 0.6f}, 0.04f)), kGreen},
            {Poly({{0.1f, 0.6f}, {0.5f, 0.75f}, {0.6f, 0.55f}}, 1), kGreen},
            {Union(Circle({-0.32f, -0.4f}, 0.3f), Circle({0.36f, -0.4f}, 0.3f)), kRed},
            {Union(Circle({-0.42f, -0.3f}, 0.07f), Circle({0.26f, -0.3f}, 0.07f)), Lighter(kRed, 0.6f)}};
  // Three rings share the centre (0, -0.35) and their radii are 0.2 apart with half-width 0.1, so
  // the bands 0.52 to 0.72, 0.32 to 0.52 and 0.12 to 0.32 meet without gaps. The box removes
  // everything below y = -0.35, and the two white circles hide the cut ends of the arcs.
  if (m == "rainbow")
    return {{Minus(Ring({0, -0.35f}, 0.62f, 0.1f), Box({0, -0.75f}, {1, 0.4f})), kCoral},
            {Minus(Ring({0, -0.35f}, 0.42f, 0.1f), Box({0, -0.75f}, {1, 0.4f})), kLemon},
            {Minus(Ring({0, -0.35f}, 0.22f, 0.1f), Box({0, -0.75f}, {1, 0.4f})), kSky},
            {Union(Circle({-0.55f, -0.38f}, 0.2f), Circle({0.55f, -0.38f}, 0.2f)), kWhite}};
  if (m == "cloud") return {{Poly(CloudOutline(), 0.85f), kWhite}, {eyes(0, 0.2f, 0.06f), kInk}};
  // A crescent: a smaller circle, shifted up and to the right, is bitten out of the larger one.
  if (m == "moon") return {{Minus(Circle({0, 0}, 0.72f), Circle({0.35f, 0.25f}, 0.6f)), kLemon}};
  if (m == "lightning") return {{Poly(LightningOutline(), 0.85f), kLemon}};
  if (m == "crown")
    return {
        {Poly(CrownOutline(), 0.8f), kGold},
        {Union(Circle({0, 0.6f}, 0.09f), Union(Circle({-0.8f, 0.44f}, 0.08f), Circle({0.8f, 0.44f}, 0.08f))), kPink},
        {Box({0, -0.38f}, {0.7f, 0.06f}), Lighter(kGold, 0.5f)}};
  if (m == "butterfly")
    return {{Poly(ButterflyOutline(), 0.88f), kLilac},
            {Union(Circle({-0.45f, 0.3f}, 0.14f), Circle({0.45f, 0.3f}, 0.14f)), kPink},
            {Box({0, 0}, {0.06f, 0.5f}, 0.05f), kInk}};
  if (m == "paw")
    return {{Union(Circle({0, -0.25f}, 0.36f), Union(Union(Circle({-0.5f, 0.2f}, 0.16f), Circle({0.5f, 0.2f}, 0.16f)),
                                                     Union(Circle({-0.2f, 0.5f}, 0.17f), Circle({0.2f, 0.5f}, 0.17f)))),
             kPink}};
  if (m == "cat_face")
    return {
        {Union(Circle({0, -0.1f}, 0.62f), Union(Poly({{-0.62f, 0.05f}, {-0.5f, 0.75f}, {-0.12f, 0.45f}}, 1),
                                                Poly({{0.62f, 0.05f}, {0.12f, 0.45f}, {0.5f, 0.75f}}, 1))),
         kOrange},
        {eyes(0.0f, 0.24f, 0.08f), kInk},
        {Circle({0, -0.2f}, 0.06f), kPink},
        {Union(Segment({-0.25f, -0.25f}, {-0.75f, -0.2f}, 0.015f), Segment({0.25f, -0.25f}, {0.75f, -0.2f}, 0.015f)),
         kInk}};
  // The icing's hole, radius 0.32, is wider than the dough's 0.25, so a ring of dough stays
  // visible around the middle as well as at the rim.
  if (m == "donut")
    return {
        {Minus(Circle({0, 0}, 0.75f), Circle({0, 0}, 0.25f)), Color(0.85f, 0.6f, 0.36f)},
        {Minus(Circle({0, 0.04f}, 0.62f), Circle({0, 0.02f}, 0.32f)), kPink},
        {Union(Segment({-0.4f, 0.3f}, {-0.3f, 0.35f}, 0.03f), Segment({0.3f, -0.35f}, {0.42f, -0.28f}, 0.03f)), kSky},
        {Union(Segment({0.35f, 0.3f}, {0.45f, 0.22f}, 0.03f), Segment({-0.45f, -0.2f}, {-0.36f, -0.3f}, 0.03f)),
         kLemon}};
  if (m == "strawberry")
    return {{Poly(HeartOutline(), 0.78f, {0, -0.1f}), kRed},
            {Poly(StarOutline(5, 0.4f), 0.35f, {0, 0.5f}), kGreen},
            {Union(Union(Circle({-0.25f, 0.05f}, 0.04f), Circle({0.25f, 0.05f}, 0.04f)), Circle({0, -0.3f}, 0.04f)),
             kLemon}};
  if (m == "peace")
    return {{Union(Ring({0, 0}, 0.62f, 0.1f),
                   Union(Segment({0, -0.62f}, {0, 0.62f}, 0.09f), Union(Segment({0, -0.05f}, {-0.45f, -0.45f}, 0.09f),
                                                                        Segment({0, -0.05f}, {0.45f, -0.45f}, 0.09f)))),
             kMint}};
  if (m == "bow") return {{Poly(BowOutline(), 0.85f), kPink}, {Circle({0, 0}, 0.17f), Darker(kPink, 0.2f)}};
  if (m == "pearl")
    return {{Circle({0, 0}, 0.65f), Color(0.97f, 0.95f, 0.92f)}, {Circle({-0.22f, 0.22f}, 0.15f), kWhite}};
  if (m == "ice_cream" || m == "ice_cream_cone")
    return {{Poly({{0, -0.9f}, {0.4f, 0.05f}, {-0.4f, 0.05f}}, 1), Color(0.9f, 0.68f, 0.4f)},
            {Union(Circle({0, 0.32f}, 0.42f), Circle({0.25f, 0.1f}, 0.2f)), kPink},
            {Circle({0, 0.8f}, 0.1f), kRed}};
  if (m == "bear" || m == "bear_face")
    return {
        {Union(Circle({0, -0.08f}, 0.62f), Union(Circle({-0.5f, 0.5f}, 0.22f), Circle({0.5f, 0.5f}, 0.22f))), kBrown},
        {Circle({0, -0.28f}, 0.26f), Color(0.95f, 0.85f, 0.7f)},
        {Union(eyes(0.05f, 0.24f, 0.07f), Circle({0, -0.2f}, 0.08f)), kInk}};
  if (m == "diamond")
    return {{Poly(DiamondOutline(), 0.85f), kSky},
            {Poly({{-0.51f, 0.64f}, {0, -0.8f}, {0.51f, 0.64f}}, 1), Lighter(kSky, 0.4f)}};
  if (m == "pom_pom")
    return {{Poly(FlowerOutline(14), 0.75f), kLilac}, {Circle({-0.2f, 0.2f}, 0.18f), Lighter(kLilac, 0.5f)}};
  if (m == "dice")
    return {{Box({0, 0}, {0.62f, 0.62f}, 0.15f), kWhite},
            {Union(Circle({0, 0}, 0.1f), Union(Circle({-0.3f, 0.3f}, 0.1f), Circle({0.3f, -0.3f}, 0.1f))), kRed}};
  if (m == "letter_beads")
    return {{Union(Box({-0.5f, 0}, {0.22f, 0.22f}, 0.05f),
                   Union(Box({0, 0}, {0.22f, 0.22f}, 0.05f), Box({0.5f, 0}, {0.22f, 0.22f}, 0.05f))),
             kWhite},
            {Union(Segment({-0.58f, -0.1f}, {-0.42f, 0.1f}, 0.03f),
                   Union(Ring({0, 0}, 0.1f, 0.03f), Segment({0.5f, -0.12f}, {0.5f, 0.12f}, 0.03f))),
             kPink}};
  return {};
}

// The union of the layers' shapes, whatever their colours, which outlines and stencils are made
// from. The lambda owns a copy of the motif. An empty motif yields a huge distance everywhere and
// so draws nothing.
Sdf Silhouette(const Motif& m) {
  return [m](Vec2 p) {
    float d = 1e9f;
    for (const Layer& l : m) d = std::min(d, l.sd(p));
    return d;
  };
}

// Draws a motif scaled by `s` around `c`, with an outline of `outline` (0 for none).
void DrawMotif(Canvas& cv, const Motif& m, float s = 1, Vec2 c = {0, 0}, float outline = 0.07f,
               Color outlineColor = palette::kWhite) {
  // Dividing the position by s enlarges or shrinks the shape, and multiplying the result by s
  // turns the distance back into canvas units. Without that last step the soft edge and the
  // outline would change thickness with the scale: at s 0.5 a point 0.1 outside measures 0.2 in
  // motif space, and 0.2 * 0.5 = 0.1 again. s must not be 0.
  const auto place = [s, c](const Sdf& sd) { return [sd, s, c](Vec2 p) { return sd((p - c) / s) * s; }; };
  if (outline > 0) {
    const Sdf sil = place(Silhouette(m));
    // Sampling up and to the right moves the shadow down and to the left. It is grown by the
    // outline's width too, otherwise the white rim drawn over it would hide it. An outline of 0
    // drops both the rim and the shadow.
    cv.fill([sil](Vec2 p) { return sil(p + Vec2(0.02f, 0.03f)); }, Color(0.2f, 0.12f, 0.3f, 0.25f), outline);
    cv.fill(sil, outlineColor, outline);
  }
  for (const Layer& l : m) cv.fill(place(l.sd), l.color);
}

// ---- item pictures ------------------------------------------------------------------------

Color GradientAt(const GradientKeys& g, float t, Color fallback) {
  // Expects the keys in rising order of time. Times before the first key or after the last hold
  // that key's colour, and a gradient without keys gives the fallback. With keys at 0.2 and 0.6, t
  // = 0.3 lies (0.3 - 0.2) / 0.4 = 0.25 of the way between them.
  if (g.colorKeys.empty()) return fallback;
  const auto& k = g.colorKeys;
  if (t <= k.front().time) return k.front().color;
  for (size_t i = 1; i < k.size(); ++i)
    if (t <= k[i].time) {
      // The lower limit keeps the division finite when two keys lie almost at the same time.
      const float span = std::max(1e-4f, k[i].time - k[i - 1].time);
      return Mix(k[i - 1].color, k[i].color, (t - k[i - 1].time) / span);
    }
  return k.back().color;
}

// The paint colour of an item at height t (0 bottom, 1 top): its gradient when it steps.
std::function<Color(Vec2)> Paint(Color c, bool stepping, const GradientKeys& g) {
  // The result is opaque whatever alpha the catalogue colour has. A gradient with fewer than two
  // colour keys has nothing to step between, so the plain colour is used even when stepping is
  // asked for.
  if (!stepping || g.colorKeys.size() < 2) return [c](Vec2) { return WithAlpha(c, 1); };
  // The gradient runs downwards: y = 0.5 gives 0.5 - 0.3 = 0.2 and y = -0.5 gives 0.8, so the
  // first key shows at the top of the picture. The keys are copied into the lambda, which may
  // outlive the model they came from.
  return [g, c](Vec2 p) { return WithAlpha(GradientAt(g, std::clamp(0.5f - p.y * 0.6f, 0.f, 1.f), c), 1); };
}

std::shared_ptr<eng::Texture> SprayIcon(const ColorDIYObjModel& e, int n) {
  Canvas cv(n);
  const auto paint = Paint(e.color, e.randomColor, e.gradientColor);
  const Sdf body = Box({0, -0.22f}, {0.34f, 0.6f}, 0.12f);
  // The usual way to rim a shape here: fill it first in white with a positive `grow`, then fill it
  // again at its own size. What is left showing of the first fill is the rim.
  cv.fill(body, palette::kWhite, 0.07f);
  cv.fill(body, Color(0.85f, 0.86f, 0.92f));
  cv.fill(Box({0, -0.22f}, {0.34f, 0.36f}, 0.02f), paint);
  cv.fill(Box({-0.18f, -0.22f}, {0.05f, 0.5f}, 0.05f), Color(1, 1, 1, 0.45f));
  cv.fill(Box({0, 0.5f}, {0.2f, 0.14f}, 0.06f), paint, 0.05f);
  cv.fill(Box({0, 0.5f}, {0.2f, 0.14f}, 0.06f), paint);
  cv.fill(Box({0.1f, 0.72f}, {0.1f, 0.06f}, 0.03f), palette::kInk);
  // Droplets move right and shrink: x is 0.38, 0.5, 0.62, 0.74 and the radius 0.05, 0.042, 0.034,
  // 0.026. They take the item's single colour even when the can shows a gradient.
  for (int i = 0; i < 4; ++i)
    cv.fill(Circle({0.38f + 0.12f * static_cast<float>(i), 0.72f + 0.07f * static_cast<float>(i % 2)},
                   0.05f - 0.008f * static_cast<float>(i)),
            Lighter(e.color, 0.4f));
  return cv.texture("spray");
}

std::shared_ptr<eng::Texture> PenIcon(const ColorDIYObjModel& e, int n) {
  Canvas cv(n);
  const auto paint = Paint(e.color, e.randomColor, e.gradientColor);
  const Sdf body = Segment({-0.55f, -0.55f}, {0.4f, 0.4f}, 0.16f);
  cv.fill(body, palette::kWhite, 0.07f);
  cv.fill(Poly({{0.5f, 0.28f}, {0.28f, 0.5f}, {0.8f, 0.8f}}, 1), palette::kWhite, 0.07f);
  cv.fill(Poly({{0.5f, 0.28f}, {0.28f, 0.5f}, {0.8f, 0.8f}}, 1), Color(0.95f, 0.85f, 0.7f));
  cv.fill(Poly({{0.7f, 0.6f}, {0.6f, 0.7f}, {0.8f, 0.8f}}, 1), paint);
  // The barrel is painted after the wooden tip because its rounded end overlaps the tip's base and
  // has to cover the join.
  cv.fill(body, paint);
  cv.fill(Segment({-0.55f, -0.45f}, {0.3f, 0.4f}, 0.04f), Color(1, 1, 1, 0.4f));
  return cv.texture("pen");
}

// Draws two kinds of item from the same model: a jar of slime when `jar` is set, otherwise a blob
// with a stick across it. color_1 or the gradient paints the mass, color_2 the beads or the
// lighter middle.
std::shared_ptr<eng::Texture> BlobIcon(const SlimeModel& e, bool jar, int n) {
  Canvas cv(n);
  const auto paint = Paint(e.color_1, e.randomColor, e.gradientColor);
  if (jar) {
    const Sdf glass = Box({0, -0.15f}, {0.55f, 0.62f}, 0.2f);
    cv.fill(glass, palette::kWhite, 0.07f);
    cv.fill(glass, Color(0.9f, 0.96f, 1.f));
    // The removed box spans y from 0 to 1.2, so the slime fills the glass up to y = 0 and its
    // lower outline follows the rounded glass exactly.
    cv.fill(Minus(glass, Box({0, 0.6f}, {1, 0.6f})), paint);
    // The beads step evenly in x, while (i * 3) % 4 runs 0, 3, 2, 1, 0 and scatters their heights
    // between -0.4 and -0.1.
    for (int i = 0; i < 5; ++i)
      cv.fill(Circle({-0.3f + 0.15f * static_cast<float>(i), -0.4f + 0.1f * static_cast<float>((i * 3) % 4)}, 0.06f),
              WithAlpha(e.color_2, 0.9f));
    cv.fill(Box({0, 0.55f}, {0.6f, 0.12f}, 0.05f), palette::kPink);
    cv.fill(Box({-0.38f, -0.1f}, {0.05f, 0.4f}, 0.05f), Color(1, 1, 1, 0.5f));
  } else {
    const Sdf blob = Poly(CloudOutline(), 0.75f, {0, -0.1f});
    cv.fill(blob, palette::kWhite, 0.07f);
    cv.fill(blob, paint);
    cv.fill(Poly(CloudOutline(), 0.35f, {0.1f, 0.1f}), e.color_2);
    cv.fill(Segment({-0.5f, 0.6f}, {0.6f, 0.05f}, 0.09f), Color(0.95f, 0.85f, 0.7f), 0.05f);
    cv.fill(Segment({-0.5f, 0.6f}, {0.6f, 0.05f}, 0.09f), Color(0.95f, 0.85f, 0.7f));
    // The stick's end is painted over in the item's own colour, so it looks dipped. This has to
    // follow the fills of the stick.
    cv.fill(Segment({0.35f, 0.18f}, {0.6f, 0.05f}, 0.1f), paint);
  }
  return cv.texture("blob");
}

std::shared_ptr<eng::Texture> GlitterIcon(const GlitterCollorModel& e, int n) {
  Canvas cv(n);
  const Sdf pile = Poly(CloudOutline(), 0.8f, {0, -0.05f});
  cv.fill(pile, palette::kWhite, 0.06f);
  // Capturing by reference works because fill() calls the function before it returns and keeps
  // nothing of it.
  cv.fill(pile, [&](Vec2 p) {
    const float t = Noise((p + 1.f) * 10.f, 20, 7);
    // The gradient runs from left to right here and is used whenever it has two keys or more; no
    // separate flag decides it, unlike in Paint.
    const Color base = e.gradient.colorKeys.size() >= 2 ? GradientAt(e.gradient, (p.x + 1) / 2, e.color) : e.color;
    return WithAlpha(Mix(Darker(base, 0.25f), Lighter(base, 0.6f), t), 1);
  });
  for (int i = 0; i < 6; ++i) {
    const Vec2 at{-0.5f + 0.2f * static_cast<float>(i), 0.35f * std::sin(static_cast<float>(i) * 2.1f)};
    cv.fill(Poly(StarOutline(4, 0.3f), 0.12f, at), palette::kWhite);
  }
  return cv.texture("glitter");
}

// The case's back in a picture, with the bubbles of a pop-it layout.
std::shared_ptr<eng::Texture> PhoneIcon(PopItShape shape, Color body, Color bubbles, int n) {
  Canvas cv(n);
  // Scales case units to the canvas so that half the case's height becomes 0.9, leaving room for
  // the rim.
  const float s = 0.9f / (kCaseHeight / 2);
  const Sdf cas = Box({0, 0}, Vec2(kCaseWidth, kCaseHeight) * 0.5f * s, kCaseCornerRadius * s);
  cv.fill(cas, palette::kWhite, 0.06f);
  cv.fill(cas, body);
  // The x scale is negative, which mirrors the case's coordinates. The bubbles below use the same
  // Vec2(-s, s), and the two must agree or the camera bump would move to the wrong side of the
  // layout.
  cv.fill(Box(kCameraBumpCenter * Vec2(-s, s), Vec2(kCameraBumpSize * 0.5f * s), 0.07f * s), Darker(body, 0.15f));
  const PopItLayout l = MakePopItLayout(shape);
  for (size_t i = 0; i < l.centers.size(); ++i) {
    // The rainbow layout ignores the `bubbles` colour and shades by height in case units instead:
    // y = -0.7 is coral, y = 0.4 is sky.
    const Vec2 c = l.centers[i] * Vec2(-s, s);
    const Color b =
        shape == PopItShape::Rainbow ? Mix(palette::kCoral, palette::kSky, (l.centers[i].y + 0.7f) / 1.1f) : bubbles;
    cv.fill(Circle(c, l.radius * s), b);
    cv.fill(Circle(c + Vec2(-0.3f, 0.3f) * l.radius * s, l.radius * s * 0.3f), Color(1, 1, 1, 0.6f));
  }
  return cv.texture("phone");
}

// Table and dryer skins: flat, tiling patterns.
Color Hex(uint32_t rgb) {
  // Takes 0xRRGGBB and gives an opaque colour: 0xFF9966 becomes (1, 0.6, 0.4, 1).
  return {static_cast<float>((rgb >> 16) & 255) / 255.f, static_cast<float>((rgb >> 8) & 255) / 255.f,
          static_cast<float>(rgb & 255) / 255.f, 1};
}

// Returns the colour function for a skin name, or an empty function for an unknown name. Calling
// an empty std::function throws, so callers test the result first. The returned functions own all
// they need and can be kept in deferred drawings.
std::function<Color(Vec2)> SkinPattern(std::string_view skin) {
  // p in [-1, 1]; patterns repeat a whole number of times across, so the texture tiles.
  const auto u = [](Vec2 p) { return (p + 1.f) * 0.5f; };
  if (skin == "oak_wood")
    return [u](Vec2 p) {
      const Vec2 q = u(p);
      // Six whole waves fit from bottom to top, so the grain meets itself at the edge. The noise,
      // which repeats too, bends the lines of the grain.
      const float g = std::sin((q.y * 6 + Fbm(q * 4.f, 4, 3) * 1.5f) * 2 * kPi);
      return Mix(Hex(0xC8925C), Hex(0xA8713F), 0.5f + 0.5f * g);
    };
  if (skin == "white_marble")
    return [u](Vec2 p) {
      const Vec2 q = u(p);
      // Crossing the tile once adds 3 * pi to the angle, which flips the sign of the sine; taking
      // the absolute value hides the flip, so the pattern still tiles.
      const float v = std::abs(std::sin((q.x + q.y + Fbm(q * 4.f, 4, 11) * 1.2f) * 3 * kPi));
      // The low power lifts small values sharply, 0.1 to about 0.56, so the dark colour survives
      // only close to the zeros and forms thin veins.
      return Mix(Hex(0xB9B4C4), Hex(0xF7F5F2), std::pow(v, 0.25f));
    };
  if (skin == "pastel_pink") return [u](Vec2 p) { return Mix(Hex(0xFFD6E7), Hex(0xFFC4DC), Fbm(u(p) * 8.f, 8, 5)); };
  if (skin == "mint_gingham")
    return [u](Vec2 p) {
      const Vec2 q = u(p) * 8.f;
      // Each of the 8 cells is half striped in both directions. Where two stripes cross the colour
      // is deepest, a single stripe gives the middle tone, and the rest is the pale ground.
      const bool a = std::fmod(q.x, 1.f) < 0.5f, b = std::fmod(q.y, 1.f) < 0.5f;
      return a && b ? Hex(0x5FC9A5) : (a || b ? Hex(0xA8E8D2) : Hex(0xF1FFF9));
    };
  if (skin == "denim")
    return [u](Vec2 p) {
      const Vec2 q = u(p) * 64.f;
      // The sine repeats every 2 units of x + y, so 64 units hold 32 whole diagonal ribs and the
      // edges match.
      const float t = 0.5f + 0.5f * std::sin((q.x + q.y) * kPi);
      return Mix(Hex(0x3B5A8C), Hex(0x5776A8), t * 0.7f + Noise(q, 64, 2) * 0.3f);
    };
  if (skin == "polka_dots" || skin == "polka_dot")
    return [u](Vec2 p) {
      const Vec2 q = u(p) * 6.f;
      const Vec2 f = glm::fract(q) - 0.5f;
      return glm::length(f) < 0.22f ? palette::kWhite : Hex(0xFF9CCB);
    };
  if (skin == "candy_stripes")
    return [u](Vec2 p) {
      const Vec2 q = u(p);
      // Moving one tile across or up adds exactly 6 stripes, so the diagonals continue over the
      // edges.
      return std::fmod((q.x + q.y) * 6.f, 1.f) < 0.5f ? Hex(0xFF6FA8) : palette::kWhite;
    };
  if (skin == "galaxy")
    return [u](Vec2 p) {
      const Vec2 q = u(p);
      const float n = Fbm(q * 4.f, 4, 21);
      Color c = Mix(Hex(0x1B0B3A), Hex(0x6A3FB5), n);
      // Pink haze appears just where a second, independent noise rises above 0.55. As Fbm peaks at
      // 0.9375, the mix stays below 0.78.
      c = Mix(c, Hex(0xFF7EB9), std::max(0.f, Fbm(q * 4.f, 4, 33) - 0.55f) * 2);
      // Stars sit on a 256 x 256 grid of cells, and a hash above 0.992 picks a bit under one cell
      // in a hundred.
      return Hash(static_cast<int>(q.x * 256), static_cast<int>(q.y * 256), 9) > 0.992f ? palette::kWhite : c;
    };
  if (skin == "checkerboard")
    return [u](Vec2 p) {
      const Vec2 q = u(p) * 8.f;
      // The number of squares across is even, which the seam needs: with an odd number two squares
      // of the same colour would meet at the edge.
      return (static_cast<int>(q.x) + static_cast<int>(q.y)) % 2 ? Hex(0xB79CFF) : Hex(0xFFF6E9);
    };
  if (skin == "terrazzo")
    return [u](Vec2 p) {
      const Vec2 q = u(p) * 12.f;
      const int cx = static_cast<int>(q.x), cy = static_cast<int>(q.y);
      // Each cell holds one chip, its centre kept between 0.2 and 0.8 of the cell and its radius
      // between 0.12 and 0.22. Separate hash seeds keep position, size and colour independent of
      // each other.
      const Vec2 c = Vec2(static_cast<float>(cx) + 0.2f + 0.6f * Hash(cx, cy, 1),
                          static_cast<float>(cy) + 0.2f + 0.6f * Hash(cx, cy, 2));
      if (glm::length(q - c) < 0.12f + 0.1f * Hash(cx, cy, 3)) {
        const Color chips[4] = {Hex(0xFF8A7A), Hex(0x5FC9A5), Hex(0xFFD93B), Hex(0x5BA8F5)};
        // The factor is 3.99, not 4, because Hash can return exactly 1, and 4 would then index
        // past the last chip.
        return chips[static_cast<int>(Hash(cx, cy, 4) * 3.99f)];
      }
      return Hex(0xF4EFE8);
    };
  if (skin == "sunset_gradient")
    return [u](Vec2 p) {
      const float t = u(p).y;
      return t < 0.5f ? Mix(Hex(0xFFD56B), Hex(0xFF9966), t * 2) : Mix(Hex(0xFF9966), Hex(0xFF5E62), (t - 0.5f) * 2);
    };
  if (skin == "gold_leaf" || skin == "chrome_gold")
    return [u](Vec2 p) {
      const float n = Fbm(u(p) * 6.f, 6, 17);
      return Mix(Hex(0xC9962B), Hex(0xFFE58A), n);
    };
  if (skin == "rainbow")
    return [u](Vec2 p) {
      const Color bands[6] = {Hex(0xFF3B3B), Hex(0xFFB02E), Hex(0xFFE93B), Hex(0x3BE36B), Hex(0x3BB8FF), Hex(0x9B5BFF)};
      // The clamp keeps positions on or beyond the edge inside the array. Band 0, red, is at the
      // bottom.
      return bands[std::clamp(static_cast<int>(u(p).y * 6), 0, 5)];
    };
  if (skin == "strawberry")
    return [u](Vec2 p) {
      const Vec2 q = u(p) * 8.f;
      const Vec2 f = glm::fract(q) - 0.5f;
      // Stretching y by 1.6 before measuring flattens the dot: it reaches 0.1 of a cell sideways
      // but only 0.0625 up and down.
      return glm::length(f * Vec2(1, 1.6f)) < 0.1f ? Hex(0xFFE58A) : Hex(0xF0425A);
    };
  if (skin == "panda")
    return [u](Vec2 p) {
      const Vec2 q = u(p) * 4.f;
      const Vec2 f = glm::fract(q) - 0.5f;
      return glm::length(f) < 0.18f ? Hex(0x2A2A33) : palette::kWhite;
    };
  // Plain colours by name.
  static const std::map<std::string, uint32_t, std::less<>> plain = {
      {"classic_white", 0xF7F7F2}, {"baby_pink", 0xFFB3D1}, {"mint", 0x8DEBCB},
      {"lilac", 0xC9B6FF},         {"sky", 0x8AD8FA},       {"lemon", 0xFFE98A}};
  // The map compares with std::less<>, so it can be searched with a string_view without building a
  // std::string.
  if (auto it = plain.find(skin); it != plain.end()) {
    const Color c = Hex(it->second);
    return [c](Vec2) { return c; };
  }
  return nullptr;
}

// Draws a skin as a texture that repeats. f must not be empty.
std::shared_ptr<eng::Texture> PatternTexture(const std::function<Color(Vec2)>& f, int n, std::string name) {
  Canvas cv(n);
  cv.shade(f);
  auto t = cv.texture(std::move(name));
  t->setWrap(eng::TextureWrap::Repeat);
  return t;
}

std::shared_ptr<eng::Texture> SwatchIcon(const std::function<Color(Vec2)>& f, int n) {
  Canvas cv(n);
  const Sdf tile = Box({0, 0}, {0.78f, 0.78f}, 0.2f);
  cv.fill(tile, palette::kWhite, 0.07f);
  // Halving the position shows just the middle of the pattern at twice the size, so the motif of
  // the skin stays readable on a small icon.
  cv.fill(tile, [&](Vec2 p) { return f(p * 0.5f); });
  cv.fill(Box({-0.35f, 0.55f}, {0.25f, 0.05f}, 0.05f), Color(1, 1, 1, 0.5f));
  return cv.texture("swatch");
}

std::shared_ptr<eng::Texture> DryerIcon(const std::function<Color(Vec2)>& skin, int n) {
  Canvas cv(n);
  const Sdf head = Box({0.1f, 0.3f}, {0.55f, 0.3f}, 0.28f);
  const Sdf handle = Poly({{-0.05f, 0.1f}, {0.3f, 0.1f}, {0.2f, -0.8f}, {-0.12f, -0.8f}}, 1);
  const Sdf nozzle = Box({-0.6f, 0.3f}, {0.18f, 0.2f}, 0.06f);
  // The rim is drawn once around the union of the parts. Rimming each part by itself would leave
  // white lines where they meet.
  const Sdf all = Union(Union(head, handle), nozzle);
  cv.fill(all, palette::kWhite, 0.07f);
  cv.fill(Union(head, handle), [&](Vec2 p) { return skin(p * 0.6f); });
  cv.fill(nozzle, Color(0.45f, 0.45f, 0.55f));
  cv.fill(Circle({0.35f, 0.3f}, 0.12f), Color(1, 1, 1, 0.6f));
  for (int i = 0; i < 3; ++i)
    cv.fill(
        Segment({-0.82f, 0.1f + 0.2f * static_cast<float>(i)}, {-0.97f, 0.1f + 0.2f * static_cast<float>(i)}, 0.025f),
        palette::kSky);
  return cv.texture("dryer");
}

std::shared_ptr<eng::Texture> MotifIcon(const Motif& m, int n, bool keyring = false) {
  Canvas cv(n);
  if (keyring) {
    // The pieces of the key ring are placed to meet: the ring's centre line bottoms out at 0.72 -
    // 0.16 = 0.56, where the link starts, and the link ends at 0.35, about the top of a motif
    // scaled by 0.6 around y = -0.25.
    cv.fill(Ring({0, 0.72f}, 0.16f, 0.04f), Color(0.75f, 0.76f, 0.82f));
    cv.fill(Segment({0, 0.56f}, {0, 0.35f}, 0.03f), Color(0.75f, 0.76f, 0.82f));
    DrawMotif(cv, m, 0.6f, {0, -0.25f});
  } else {
    DrawMotif(cv, m, 0.95f);
  }
  return cv.texture("motif");
}

std::shared_ptr<eng::Texture> StrapIcon(std::string_view style, int n) {
  Canvas cv(n);
  const Color beads[6] = {palette::kCoral, palette::kLemon, palette::kMint,
                          palette::kSky,   palette::kLilac, palette::kPink};
  for (int i = 0; i < 13; ++i) {
    // Spreads 13 beads over the angles from 18 to 162 degrees. The first has its centre near
    // (0.71, 0.28), the seventh hangs lowest at (0, -0.55) and the last mirrors the first, which
    // gives the loop of a hanging strap. A style that matches none of the names below gets
    // pearl-coloured beads.
    const float th = kPi * (0.1f + 0.8f * static_cast<float>(i) / 12.f);
    const Vec2 c{0.75f * std::cos(th), 0.65f - 1.2f * std::sin(th)};
    Color col = palette::kWhite;
    float r = 0.1f;
    if (style == "rainbow_beads")
      col = beads[i % 6];
    else if (style == "candy_beads")
      col = i % 2 ? palette::kPink : palette::kMint;
    else if (style == "gold_chain")
      col = palette::kGold, r = 0.07f;
    else if (style == "braided_cord")
      col = i % 2 ? palette::kLilac : palette::kSky, r = 0.085f;
    else if (style == "daisy_chain")
      col = i % 3 == 0 ? palette::kLemon : palette::kWhite;
    else
      col = Color(0.97f, 0.95f, 0.92f);
    // A darker disc, 0.03 larger, goes under each bead so that neighbouring beads of the same
    // colour stay apart.
    cv.fill(Circle(c, r), Darker(col, 0.35f), 0.03f);
    if (style == "gold_chain")
      cv.fill(Ring(c, r * 0.7f, r * 0.3f), col);
    else
      cv.fill(Circle(c, r), col);
    cv.fill(Circle(c + Vec2(-0.3f, 0.3f) * r, r * 0.3f), Color(1, 1, 1, 0.7f));
  }
  return cv.texture("strap");
}

// Works in two ways. Without `into` it draws on its own canvas and returns the texture; with
// `into` it draws there and returns null, since the caller makes the texture. `s` is the coin's
// radius and `at` its centre, both in canvas units.
std::shared_ptr<eng::Texture> CoinIcon(int n, float s = 0.8f, Vec2 at = {0, 0}, Canvas* into = nullptr) {
  Canvas own(n);
  Canvas& cv = into ? *into : own;
  cv.fill(Circle(at, s), Hex(0xC9962B), 0.03f);
  // The face is shifted up a little and made slightly smaller, so the dark disc shows below it as
  // the coin's thickness. The ring and the star use the same shift to stay centred on the face.
  cv.fill(Circle(at + Vec2(0, 0.04f * s), s * 0.95f), palette::kGold);
  cv.fill(Ring(at + Vec2(0, 0.04f * s), s * 0.72f, s * 0.05f), Hex(0xFFE58A));
  cv.fill(Poly(StarOutline(5, 0.45f), s * 0.45f, at + Vec2(0, 0.04f * s)), Hex(0xFFF3C2));
  return into ? nullptr : own.texture("coin");
}

std::shared_ptr<eng::Texture> CoinPile(int count, int n) {
  Canvas cv(n);
  // Row r holds rows - r coins, so 1, 2, 3 and 4 rows take up to 1, 3, 6 and 10 coins. A count of
  // 5 gives 3 rows: three coins at the bottom, two on them. The limit of 4 rows means that larger
  // counts show ten coins.
  const int rows = std::min(4, 1 + count / 2);
  int drawn = 0;
  for (int r = 0; r < rows && drawn < count; ++r)
    for (int k = 0; k <= rows - r - 1 && drawn < count; ++k, ++drawn) {
      // Centres the row: with three coins the offsets are -0.45, 0 and 0.45.
      const float x = (static_cast<float>(k) - static_cast<float>(rows - r - 1) * 0.5f) * 0.45f;
      CoinIcon(n, 0.26f, {x, -0.6f + 0.4f * static_cast<float>(r)}, &cv);
    }
  return cv.texture("coins");
}

// Tiling patterns for slime and acrylic decals: light marks on white, tinted by the decal.
constexpr std::string_view kDecalPatterns[] = {"slime_bubbles",        "slime_fizz_dots", "slime_smooth_swirl",
                                               "slime_star_sprinkles", "slime_starfield", "acrylic_brush_stroke"};
// The list and the branches in DecalPattern must name the same patterns. A name in the list
// without a branch would pass this test and then get a null texture.
bool HasDecalPattern(std::string_view name) {
  return std::find(std::begin(kDecalPatterns), std::end(kDecalPatterns), name) != std::end(kDecalPatterns);
}

std::shared_ptr<eng::Texture> DecalPattern(std::string_view name, int n) {
  Canvas cv(n, Color(1, 1, 1, 1));
  // Takes the nearest of nine copies set one canvas width, 2 units, apart. A shape that crosses an
  // edge thereby reappears at the opposite one, which is what lets the scattered marks tile.
  const auto repeat = [](const Sdf& sd) {
    return [sd](Vec2 p) {
      float d = 1e9f;
      for (float ox : {-2.f, 0.f, 2.f})
        for (float oy : {-2.f, 0.f, 2.f}) d = std::min(d, sd(p + Vec2(ox, oy)));
      return d;
    };
  };
  const auto scatter = [&](int count, float r0, float r1, Color c, int seed, bool stars) {
    for (int i = 0; i < count; ++i) {
      // Position and size come from the mark's number and the seed, so a pattern is the same on
      // each run. The size lies between r0 and r1.
      const Vec2 at{Hash(i, 1, seed) * 2 - 1, Hash(i, 2, seed) * 2 - 1};
      const float r = r0 + (r1 - r0) * Hash(i, 3, seed);
      cv.fill(repeat(stars ? Poly(StarOutline(4, 0.35f), r, at) : Circle(at, r)), c);
      // A highlight is added to round marks above radius 0.05; on smaller ones it would be too
      // tiny to see.
      if (!stars && r > 0.05f) cv.fill(repeat(Circle(at + Vec2(-0.35f, 0.35f) * r, r * 0.25f)), palette::kWhite);
    }
  };
  if (name == "slime_bubbles")
    scatter(40, 0.03f, 0.12f, Color(0.82f, 0.82f, 0.86f), 1, false);
  else if (name == "slime_fizz_dots")
    scatter(160, 0.01f, 0.03f, Color(0.78f, 0.78f, 0.8f), 2, false);
  else if (name == "slime_smooth_swirl")
    cv.shade([](Vec2 p) {
      // The canvas is 2 units wide, so the sine makes four whole waves across, and the inner sine
      // makes one whole wave from bottom to top. Both edges therefore match.
      const float v = 0.5f + 0.5f * std::sin((p.x + std::sin(p.y * kPi) * 0.3f) * 4 * kPi);
      return Color(1 - 0.15f * v, 1 - 0.15f * v, 1 - 0.15f * v, 1);
    });
  else if (name == "slime_star_sprinkles")
    scatter(50, 0.03f, 0.07f, Color(0.8f, 0.8f, 0.84f), 3, true);
  else if (name == "slime_starfield") {
    cv.shade([](Vec2 p) { return Mix(Color(0.55f, 0.55f, 0.6f), palette::kWhite, Fbm((p + 1.f) * 2.f, 4, 40)); });
    scatter(60, 0.01f, 0.05f, palette::kWhite, 4, true);
  } else if (name == "acrylic_brush_stroke")
    cv.shade([](Vec2 p) {
      // The noise is sampled over 4 cells across but 64 upwards, so it stretches into streaks
      // along x. Both are whole multiples of the period 4, so it still tiles. The grey runs from
      // 0.75 to about 0.98.
      const float streak = Fbm(Vec2((p.x + 1) * 2, (p.y + 1) * 32), 4, 50);
      return Color(0.75f + 0.25f * streak, 0.75f + 0.25f * streak, 0.75f + 0.25f * streak, 1);
    });
  else
    return nullptr;
  auto t = cv.texture(std::string(name));
  t->setWrap(eng::TextureWrap::Repeat);
  return t;
}

// \"hexagon\" has no branch of its own: it is the last case and also serves any other name. The
// flake is plain white, leaving its colour to whoever draws it.
std::shared_ptr<eng::Texture> FlakeTexture(std::string_view shape, int n) {
  Canvas cv(n);
  Sdf sd;
  if (shape == "dot")
    sd = Circle({0, 0}, 0.8f);
  else if (shape == "star")
    sd = Poly(StarOutline(), 0.9f);
  else if (shape == "heart")
    sd = Poly(HeartOutline(), 0.9f, {0, -0.05f});
  else
    sd = Poly(Outline{{0.85f, 0}, {0.42f, 0.74f}, {-0.42f, 0.74f}, {-0.85f, 0}, {-0.42f, -0.74f}, {0.42f, -0.74f}}, 1);
  cv.fill(sd, palette::kWhite);
  return cv.texture("glitter_flake_" + std::string(shape));
}

// The glitter that lands on the case: separate little flakes (hexagons, squares and a few
// dots) scattered without touching, each its own shade, on clear. It repeats in paint-texture
// space, so shaking longer over one spot recolours the same flakes and never closes the gaps
// between them: the paint stays visible. About a fifth of the texels are flake; the shades stay
// below white so that the case's glints show on them.
std::shared_ptr<eng::Texture> GlitterFlakes(int n) {
  struct Flake {
    // Position and radius are in texels here, not canvas units, because the flakes are written
    // straight into the texel array. For a polygon the radius reaches to the middle of a side, not
    // to a corner.
    Vec2 centre;
    float radius;
  };
  std::vector<Flake> placed;
  const float size = static_cast<float>(n);
  // Wrapped offset, so flakes near one edge keep their distance from those near the other.
  const auto apart = [size](Vec2 a, Vec2 b) {
    Vec2 d = glm::abs(a - b);
    // The shorter way round is taken on each axis. In a picture of 100, positions 2 and 98 are 96
    // apart directly but 100 - 96 = 4 across the edge.
    d = glm::min(d, Vec2(size) - d);
    return glm::length(d);
  };
  // The number of tries is fixed, and a flake that finds no room is dropped instead of being
  // moved. The loop therefore always ends and gives the same layout for the same n. A size of 128
  // makes 409 tries.
  const int tries = n * n / 40;
  for (int i = 0; i < tries; ++i) {
    // Radii run from 2.4 to 4.8 texels. The product of two hashes averages a quarter, so small
    // flakes are far more common than large ones.
    const Flake f{{Hash(i, 1, 40) * size, Hash(i, 2, 40) * size}, 1.8f + 2.4f * Hash(i, 3, 40) * Hash(i, 4, 40) + 0.6f};
    bool room = true;
    for (const Flake& o : placed)
      if (apart(f.centre, o.centre) < f.radius + o.radius + 2.f) {
        room = false;
        break;
      }
    if (room) placed.push_back(f);
  }
  // Clear texels hold white, not black, so that filtering across a flake's edge does not pull in a
  // dark fringe.
  std::vector<eng::Rgba8> texels(static_cast<size_t>(n * n), eng::Rgba8{255, 255, 255, 0});
  for (size_t i = 0; i < placed.size(); ++i) {
    const auto [centre, radius] = placed[i];
    const int id = static_cast<int>(i);
    const float kind = Hash(id, 5, 40);
    // About 55 in 100 flakes become hexagons, 30 squares and 15 dots.
    const int sides = kind < 0.55f ? 6 : kind < 0.85f ? 4 : 0;  // hexagon, square, dot
    const float turn = Hash(id, 6, 40) * 2 * std::numbers::pi_v<float>;
    // Grey levels run from about 140 to 229 of 255.
    const auto level = static_cast<uint8_t>(std::lround((0.55f + 0.35f * Hash(id, 7, 40)) * 255));
    // Distance to a regular polygon of `sides` with inradius `radius` (a circle for 0).
    const auto distance = [&](Vec2 p) {
      const Vec2 d = p - centre;
      if (sides == 0) return glm::length(d) - radius;
      const float step = 2 * std::numbers::pi_v<float> / static_cast<float>(sides);
      // Folds the angle onto the nearest side, so one formula serves all of them; the cosine then
      // measures how far the point lies along that side's normal. For a square the step is 90
      // degrees, so a point at 50 degrees to `turn` belongs to side 1 and is treated as -40.
      const float a = std::atan2(d.y, d.x) - turn;
      return glm::length(d) * std::cos(a - std::round(a / step) * step) - radius;
    };
    // A square's corners lie at 1.41 times the radius, so 1.5 covers them. The extra texel allows
    // for the centre's fraction, which is cut off below, and for the soft edge.
    const int reach = static_cast<int>(std::ceil(radius * 1.5f)) + 1;
    const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
    for (int y = cy - reach; y <= cy + reach; ++y)
      for (int x = cx - reach; x <= cx + reach; ++x) {
        const float cover =
            std::clamp(0.5f - distance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}), 0.f, 1.f);
        if (cover <= 0) continue;
        // Adding n before the remainder keeps the index positive for texels left of or below the
        // picture. A flake that sticks out on one side is completed on the other, matching the
        // wrapped distances used for its placing.
        eng::Rgba8& t = texels[static_cast<size_t>(((y + n) % n) * n + (x + n) % n)];
        t = {level, level, level, std::max(t.a, static_cast<uint8_t>(std::lround(cover * 255)))};
      }
  }
  auto t = eng::Texture::create(n, n);
  t->setTexels(texels);
  t->setName("glitter_flakes");
  t->setWrap(eng::TextureWrap::Repeat);
  t->apply();
  return t;
}

// Stencil mask: the cut-out is opaque white; frame: a dashed outline of the same shape.
std::shared_ptr<eng::Texture> StencilCore(const Motif& m, int n) {
  Canvas cv(n);
  const Sdf sil = Silhouette(m);
  // Shrinks the shape to 0.9 and scales the distance back to match. StencilFrame uses the same
  // 0.9; if one changes without the other, the dashes no longer follow the cut-out.
  cv.fill([sil](Vec2 p) { return sil(p / 0.9f) * 0.9f; }, palette::kWhite);
  return cv.texture("stencil");
}
std::shared_ptr<eng::Texture> StencilFrame(const Motif& m, int n) {
  Canvas cv(n);
  const Sdf sil = Silhouette(m);
  cv.fill(
      [sil](Vec2 p) {
        // The absolute value turns the filled shape into a line along its edge, 0.02 to each side.
        const float d = std::abs(sil(p / 0.9f) * 0.9f) - 0.02f;
        // Adding 1 to the distance pushes a point far outside, so nothing is drawn there. The sine
        // of 24 times the angle around the centre switches this on and off, giving 24 dashes
        // evenly spaced by angle, not by length along the edge.
        const float dash = std::sin(std::atan2(p.y, p.x) * 24) > 0 ? 0.f : 1.f;
        return d + dash;
      },
      palette::kInk);
  return cv.texture("stencil_frame");
}

std::shared_ptr<eng::Texture> ButtonTexture(Color c, int w) {
  Canvas cv(w);
  const Sdf pill = Box({0, 0}, {0.92f, 0.5f}, 0.45f);
  // The same pill in a darker colour, 0.08 lower, gives the button a thick lower edge.
  cv.fill([pill](Vec2 p) { return pill(p + Vec2(0, 0.08f)); }, Darker(c, 0.3f));
  cv.fill(pill, [c](Vec2 p) { return Mix(Lighter(c, 0.25f), c, 0.5f - p.y); });
  cv.fill(Box({0, 0.28f}, {0.7f, 0.08f}, 0.08f), Color(1, 1, 1, 0.35f));
  return cv.texture("button");
}

std::shared_ptr<eng::Texture> PanelTexture(Color c, int w) {
  Canvas cv(w);
  const Sdf box = Box({0, 0}, {0.94f, 0.94f}, 0.2f);
  cv.fill([box](Vec2 p) { return box(p + Vec2(0, 0.03f)); }, Color(0.2f, 0.12f, 0.3f, 0.25f));
  cv.fill(box, palette::kWhite);
  cv.fill(Box({0, 0}, {0.88f, 0.88f}, 0.16f), c);
  return cv.texture("panel");
}

// The frame a photo is shown in: the photo's backdrop on a rounded card with a white edge.
std::shared_ptr<eng::Texture> PhotoBackdropTexture(int w) {
  Canvas cv(w);
  const Sdf box = Box({0, 0}, {0.96f, 0.96f}, 0.12f);
  cv.fill(box, palette::kWhite);
  // Uses the same two colours, bottom to top, as LayOnPhotoBackdrop, so a photo and its frame
  // match.
  cv.fill(Box({0, 0}, {0.9f, 0.9f}, 0.08f),
          [](Vec2 p) { return Mix(photo::kBackdropBottom, photo::kBackdropTop, (p.y + 1) * 0.5f); });
  return cv.texture(std::string(photo::kPhotoBackdrop));
}

// Cuts the prefix off when it is there and returns the name unchanged when it is not:
// \"sticker_heart\" and \"heart\" both give \"heart\" for the prefix \"sticker_\".
std::string After(std::string_view name, std::string_view prefix) {
  return name.substr(0, prefix.size()) == prefix ? std::string(name.substr(prefix.size())) : std::string(name);
}

// Looks for a word anywhere in the name and the first match wins, so the order of the tests
// decides for a name with two of them: \"rainbow_star\" is a Rainbow. Names without a match get
// the Grid.
PopItShape PhoneShapeOf(std::string_view name) {
  if (name.find("heart") != std::string_view::npos) return PopItShape::Heart;
  if (name.find("rainbow") != std::string_view::npos) return PopItShape::Rainbow;
  if (name.find("star") != std::string_view::npos) return PopItShape::Star;
  if (name.find("round") != std::string_view::npos) return PopItShape::Round;
  if (name.find("bear") != std::string_view::npos) return PopItShape::Bear;
  return PopItShape::Grid;
}

// ---- the step reaction, the loading overlay and the step row ------------------------------

Sdf Intersect(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::max(a(p), b(p)); };
}
Sdf Ellipse(Vec2 c, Vec2 r) {
  const float k = std::min(r.x, r.y);
  // Measures in a space where the ellipse is a unit circle, then scales by the smaller radius. The
  // result is exact along the short axis and too small along the long one, so it does not
  // overstate and fill() may skip blocks by it. As a consequence `grow` is uneven: with radii
  // (0.85, 0.38), a grow of 0.06 adds 0.06 at the top but about 0.13 at the sides.
  return [=](Vec2 p) { return SdCircle((p - c) / r, {0, 0}, 1) * k; };
}
// The upper (or lower) half of a ring: closed happy eyes and smiles.
Sdf Arch(Vec2 c, float r, float w, bool upper) {
  // Cuts away the half that is not wanted with a box that ends exactly at the centre line and is a
  // little wider than the ring. For an upper arch the box lies below the centre.
  return Minus(Ring(c, r, w), Box(c + Vec2(0, upper ? -(r + w) : r + w), Vec2(r + w * 2, r + w)));
}
// Draws a picture into the canvas, centred at `c`, `s` canvas units across.
void Stamp(Canvas& cv, const eng::Texture& t, Vec2 c, float s, float opacity = 1) {
  for (int y = 0; y < cv.size(); ++y)
    for (int x = 0; x < cv.width(); ++x) {
      // Maps the canvas position to the picture's [0, 1] range, with `c` at 0.5. A picture stamped
      // at x = 0.45 with s = 1 covers x from -0.05 to 0.95. Positions outside are skipped, as
      // sampling there would not show the picture.
      const Vec2 uv = (cv.at(x, y) - c) / s + 0.5f;
      if (uv.x < 0 || uv.y < 0 || uv.x > 1 || uv.y > 1) continue;
      cv.blend(x, y, t.sample(uv), opacity);
    }
}

const Color kFaceRim = Hex(0xE8901E), kMouth = Hex(0x7A2E3B), kTongue = Hex(0xFF7E93);

// The round yellow face every reaction shares, centred at `c` with radius `r`.
void FaceBase(Canvas& cv, Vec2 c, float r) {
  const Sdf face = Circle(c, r);
  cv.fill([face](Vec2 p) { return face(p + Vec2(0.02f, 0.04f)); }, Color(0.2f, 0.12f, 0.3f, 0.25f), 0.05f);
  cv.fill(face, palette::kWhite, 0.05f);
  cv.fill(face, kFaceRim);
  cv.fill(Circle(c, r * 0.94f), [c, r](Vec2 p) {
    // t grows downwards and outwards: about 0.2 at the top edge, 0.5 in the middle and 1 at the
    // bottom edge, so the face looks lit from above.
    const float t = std::clamp(0.5f - (p.y - c.y) / r * 0.5f + glm::length(p - c) / r * 0.2f, 0.f, 1.f);
    return Mix(Hex(0xFFE76A), Hex(0xFFB53B), t);
  });
  cv.fill(Ellipse(c + Vec2(-0.35f, 0.5f) * r, Vec2(0.28f, 0.14f) * r), Color(1, 1, 1, 0.45f));
  for (float side : {-1.f, 1.f})
    cv.fill(Ellipse(c + Vec2(side * 0.58f, -0.18f) * r, Vec2(0.16f, 0.1f) * r), Color(1, 0.45f, 0.55f, 0.45f));
}

// An open smile with a tongue; `width` scales it sideways.
void OpenSmile(Canvas& cv, Vec2 c, float r, float width = 1) {
  // The box covers the part below 0.2 r under the centre, so just the lower half of the ellipse
  // remains: a flat upper lip and a round lower one. `width` scales the ellipse alone, and the
  // tongue is clipped to the mouth so it cannot spill out.
  const Sdf mouth = Intersect(Ellipse(c + Vec2(0, -0.2f) * r, Vec2(0.5f * width, 0.42f) * r),
                              Box(c + Vec2(0, -0.6f) * r, Vec2(0.7f, 0.4f) * r));
  cv.fill(mouth, kMouth);
  cv.fill(Intersect(mouth, Circle(c + Vec2(0, -0.68f) * r, 0.26f * r)), kTongue);
}

std::shared_ptr<eng::Texture> EmojiFace(std::string_view kind, int n) {
  Canvas cv(n);
  Vec2 c{0, 0};
  float r = 0.86f;
  // The party face is smaller and lower to make room for the hat.
  if (kind == "party") c = {0, -0.12f}, r = 0.76f;
  FaceBase(cv, c, r);
  const Vec2 eyeL = c + Vec2(-0.34f, 0.2f) * r, eyeR = c + Vec2(0.34f, 0.2f) * r;
  const auto roundEye = [&](Vec2 e, float s) {
    cv.fill(Ellipse(e, Vec2(0.12f, 0.17f) * r * s), palette::kInk);
    cv.fill(Circle(e + Vec2(-0.04f, 0.06f) * r * s, 0.045f * r * s), palette::kWhite);
  };
  if (kind == "heart_eyes") {
    for (Vec2 e : {eyeL, eyeR}) {
      cv.fill(Poly(HeartOutline(), 0.24f * r, e), palette::kWhite, 0.03f);
      cv.fill(Poly(HeartOutline(), 0.24f * r, e), Hex(0xF0384F));
      cv.fill(Circle(e + Vec2(-0.09f, 0.07f) * r, 0.04f * r), Color(1, 1, 1, 0.8f));
    }
    OpenSmile(cv, c, r);
  } else if (kind == "star_eyes") {
    for (Vec2 e : {eyeL, eyeR}) {
      cv.fill(Poly(StarOutline(5, 0.48f), 0.26f * r, e), palette::kWhite, 0.03f);
      cv.fill(Poly(StarOutline(5, 0.48f), 0.26f * r, e), Hex(0xFF7A1F));
      cv.fill(Poly(StarOutline(5, 0.48f), 0.13f * r, e + Vec2(0, 0.02f) * r), Hex(0xFFD93B));
    }
    OpenSmile(cv, c, r);
  } else if (kind == "grin") {
    for (Vec2 e : {eyeL, eyeR}) cv.fill(Arch(e, 0.13f * r, 0.045f * r, true), palette::kInk);
    const Sdf mouth = Intersect(Ellipse(c + Vec2(0, -0.18f) * r, Vec2(0.6f, 0.44f) * r),
                                Box(c + Vec2(0, -0.58f) * r, Vec2(0.8f, 0.42f) * r));
    cv.fill(mouth, kMouth);
    // The teeth are a band clipped to the mouth, so they follow its curved corners. The tongue
    // comes last.
    cv.fill(Intersect(mouth, Box(c + Vec2(0, -0.24f) * r, Vec2(0.8f, 0.09f) * r)), palette::kWhite);
    cv.fill(Intersect(mouth, Circle(c + Vec2(0, -0.72f) * r, 0.2f * r)), kTongue);
  } else if (kind == "wink") {
    roundEye(eyeL, 1);
    cv.fill(Arch(eyeR + Vec2(0, -0.04f) * r, 0.13f * r, 0.045f * r, true), palette::kInk);
    cv.fill(Arch(c + Vec2(0, -0.12f) * r, 0.38f * r, 0.05f * r, false), kMouth);
    cv.fill(Intersect(Ellipse(c + Vec2(0.14f, -0.55f) * r, Vec2(0.14f, 0.16f) * r),
                      Box(c + Vec2(0.14f, -0.6f) * r, Vec2(0.2f, 0.12f) * r)),
            kTongue);
  } else if (kind == "wow") {
    for (Vec2 e : {eyeL, eyeR}) {
      cv.fill(Circle(e, 0.17f * r), palette::kWhite);
      roundEye(e, 0.85f);
    }
    // Brows raised high in surprise.
    for (Vec2 e : {eyeL, eyeR}) cv.fill(Arch(e + Vec2(0, 0.2f) * r, 0.15f * r, 0.035f * r, true), Hex(0x8A4B1F));
    cv.fill(Ellipse(c + Vec2(0, -0.4f) * r, Vec2(0.17f, 0.22f) * r), kMouth);
    cv.fill(Ellipse(c + Vec2(0, -0.5f) * r, Vec2(0.1f, 0.08f) * r), kTongue);
  } else {  // party: happy closed eyes, a big smile, a striped hat and confetti
    for (Vec2 e : {eyeL, eyeR}) cv.fill(Arch(e, 0.13f * r, 0.045f * r, true), palette::kInk);
    OpenSmile(cv, c, r, 1.15f);
    // The hat, its bobble and the confetti are placed in canvas units and do not follow c and r.
    // They fit the centre and radius set for \"party\" above and must be moved by hand if those
    // change.
    const Outline hat = {{-0.3f, 0.58f}, {0.42f, 0.62f}, {0.22f, 1.02f}};
    cv.fill(Poly(hat, 1), palette::kWhite, 0.035f);
    cv.fill(Poly(hat, 1),
            [](Vec2 p) { return std::sin((p.x * 0.4f + p.y) * 26) > 0 ? palette::kSky : palette::kPink; });
    cv.fill(Circle({0.22f, 0.98f}, 0.08f), palette::kLemon, 0.02f);
    const Color bits[4] = {palette::kPink, palette::kSky, palette::kMint, palette::kLilac};
    const Vec2 at[7] = {{-0.8f, 0.7f}, {-0.6f, 0.92f}, {0.72f, 0.82f}, {0.86f, 0.45f},
                        {-0.9f, 0.2f}, {0.9f, -0.1f},  {-0.45f, 0.78f}};
    for (int i = 0; i < 7; ++i) {
      const float a = static_cast<float>(i) * 1.3f;
      cv.fill(Segment(at[i] - Vec2(std::cos(a), std::sin(a)) * 0.05f, at[i] + Vec2(std::cos(a), std::sin(a)) * 0.05f,
                      0.03f),
              bits[i % 4]);
    }
  }
  return cv.texture("emoji_" + std::string(kind));
}

// Word art: the word with a shadow, a thick white rim, a darker edge and a top-lit gradient.
// The letters' layout at which the word art is drawn.
constexpr float kWordArtEm = 150, kWordArtPadding = 26, kWordArtWave = 5;

// The word art's picture size, from the letters' layout alone; nothing without a face to draw with.
std::optional<eng::Vec2> WordArtSize(std::string_view word, int height) {
  // Computes the size without drawing, because a deferred texture has to state its size up front.
  // The constants and the width formula are the same as in WordArt and must stay so, or the stated
  // size and the drawn one would differ.
  const auto size = TextShape::measure(word, WordArtFontFile(), kWordArtEm, kWordArtPadding, kWordArtWave);
  if (!size) return std::nullopt;
  // The width follows the layout's proportions, up to five times the height: a layout of 600 x 200
  // at height 160 gives 480, and the limit is 800.
  const int width = std::min(height * 5, static_cast<int>(std::ceil(static_cast<float>(height) * size->x / size->y)));
  return eng::Vec2(static_cast<float>(width), static_cast<float>(height));
}

std::shared_ptr<eng::Texture> WordArt(std::string_view word, Color top, Color bottom, int height) {
  const auto shape = TextShape::make(word, WordArtFontFile(), kWordArtEm, kWordArtPadding, kWordArtWave);
  // The badge is twice as wide as high, the same size RegisterPictures states when WordArtSize
  // finds no face.
  if (!shape) {
    // No face to draw letters with: a plain badge in the word's colours, so nothing is missing.
    Canvas cv(height * 2, height, Color::clear());
    cv.fill(Box({0, 0}, {1.8f, 0.6f}, 0.55f), palette::kWhite, 0.08f);
    cv.fill(Box({0, 0}, {1.8f, 0.6f}, 0.55f), [=](Vec2 p) { return Mix(bottom, top, (p.y + 0.6f) / 1.2f); });
    return cv.texture(std::string(word));
  }
  const Vec2 size = shape->size();
  const int width = std::min(height * 5, static_cast<int>(std::ceil(static_cast<float>(height) * size.x / size.y)));
  Canvas cv(width, height, Color::clear());
  // The canvas is 2 units high and the layout size.y high, so these convert between the two. For a
  // layout 200 high, one unit is 100 layout units and one layout unit is 0.01.
  const float toPx = size.y / 2, toUnits = 2 / size.y;
  const float aspect = cv.aspect();
  // A plain pointer is enough for the lambdas: `shape` lives until the function returns, and the
  // fills that use them are finished by then.
  const TextShape* sh = shape.get();
  const Sdf letters = [sh, toPx, toUnits, aspect](Vec2 p) {
    // Canvas positions start from the centre, the layout's from its lower left corner, hence the
    // shift by (aspect, 1) before scaling. The distance is scaled back so that rim and edge can be
    // given in canvas units.
    return sh->distance((p + Vec2(aspect, 1)) * toPx) * toUnits;
  };
  const float rim = 0.13f, edge = 0.035f;
  // The layers shrink as they go: shadow and white rim at 0.13, dark edge at 0.035, then the
  // letters themselves. In another order the wider ones would cover the narrower.
  cv.fill([letters](Vec2 p) { return letters(p + Vec2(0.03f, 0.07f)); }, Color(0.2f, 0.1f, 0.3f, 0.35f), rim);
  cv.fill(letters, palette::kWhite, rim);
  cv.fill(letters, Darker(bottom, 0.35f), edge);
  cv.fill(letters, [=](Vec2 p) { return Mix(bottom, top, std::clamp((p.y + 0.55f) / 1.1f, 0.f, 1.f)); });
  // A gloss band over the upper half of the letters.
  cv.fill(Intersect([letters](Vec2 p) { return letters(p) + 0.035f; },
                    [](Vec2 p) { return 0.12f - p.y + 0.05f * std::sin(p.x * 3); }),
          Color(1, 1, 1, 0.35f));
  return cv.texture(std::string(word));
}

// Pictures of the step kinds, for the HUD's step row, in step order.
std::shared_ptr<eng::Texture> StepPicture(int action, int n) {
  using namespace palette;
  Canvas cv(n);
  // Cases 1, 2, 8 and 9 reuse a finished icon and return it, leaving `cv` unused. The others draw
  // on `cv` and break to the common end. The numbers are GameAction values cast to int, so they
  // must follow that enum.
  switch (action) {
    case 1: {
      ColorDIYObjModel e;
      e.color = kPink;
      return SprayIcon(e, n);
    }
    case 2:
      return DryerIcon(SkinPattern("baby_pink"), n);
    case 3: {
      const Sdf jar = Box({0, -0.28f}, {0.42f, 0.5f}, 0.16f), lid = Box({0, 0.34f}, {0.46f, 0.16f}, 0.08f);
      cv.fill(Union(jar, lid), kWhite, 0.07f);
      cv.fill(jar, Color(0.86f, 0.93f, 1.f));
      // The glitter is the jar's shape limited to the box from y = -0.8 to -0.2, which makes it
      // stand in the lower part of the jar.
      cv.fill(Intersect(jar, Box({0, -0.5f}, {0.5f, 0.3f})),
              [](Vec2 p) { return Mix(kGold, kLemon, Noise((p + 1.f) * 14.f, 28, 3)); });
      cv.fill(Box({-0.24f, -0.25f}, {0.05f, 0.36f}, 0.05f), Color(1, 1, 1, 0.55f));
      cv.fill(lid, kPink);
      for (int i = 0; i < 3; ++i)
        cv.fill(Circle({-0.22f + 0.22f * static_cast<float>(i), 0.36f}, 0.045f), Darker(kPink, 0.4f));
      for (int i = 0; i < 4; ++i)
        cv.fill(Poly(StarOutline(4, 0.35f), 0.09f,
                     {-0.45f + 0.3f * static_cast<float>(i), 0.66f + 0.12f * static_cast<float>(i % 2)}),
                kGold);
      break;
    }
    case 4:
      DrawMotif(cv, MakeMotif("heart"), 0.72f, {-0.1f, -0.08f});
      DrawMotif(cv, MakeMotif("star"), 0.34f, {0.55f, 0.55f}, 0.06f);
      break;
    case 5: {
      const Sdf pad = Poly(CloudOutline(), 0.72f, {-0.05f, -0.15f});
      cv.fill(pad, Hex(0x9FB7E0), 0.07f);
      cv.fill(pad, [](Vec2 p) { return Mix(kWhite, Color(0.88f, 0.92f, 1.f), 0.5f - p.y); });
      for (int i = 0; i < 3; ++i) {
        const Vec2 d{0.35f + 0.22f * static_cast<float>(i), 0.45f + 0.2f * static_cast<float>(i % 2)};
        // A drop: a circle with a triangle on top whose base lies inside the circle.
        cv.fill(Union(Circle(d, 0.08f),
                      Poly({{d.x - 0.075f, d.y + 0.02f}, {d.x + 0.075f, d.y + 0.02f}, {d.x, d.y + 0.2f}}, 1)),
                kSky);
      }
      break;
    }
    case 6: {
      const Sdf card = Box({0, 0}, {0.78f, 0.78f}, 0.16f);
      cv.fill(card, kWhite, 0.06f);
      cv.fill(card, kMint);
      cv.fill([](Vec2 p) { return SdPolygon(p / 0.55f, HeartOutline()) * 0.55f; }, Color(0.95f, 1.f, 0.98f));
      cv.fill(
          [](Vec2 p) {
            // The same dashed outline as in StencilFrame, here with 16 dashes and 0.035 to each
            // side of the heart's edge.
            const float d = std::abs(SdPolygon(p / 0.55f, HeartOutline()) * 0.55f) - 0.035f;
            return d + (std::sin(std::atan2(p.y, p.x) * 16) > 0 ? 0.f : 1.f);
          },
          kInk);
      break;
    }
    case 7: {
      const Sdf tub = Union(Ellipse({0, 0.05f}, {0.85f, 0.38f}), Box({0, -0.3f}, {0.85f, 0.35f}, 0.0f));
      const Sdf body = Intersect(tub, Ellipse({0, -0.3f}, {0.85f, 0.55f}));
      cv.fill(Union(body, Ellipse({0, 0.05f}, {0.85f, 0.38f})), kWhite, 0.06f);
      cv.fill(body, Color(0.78f, 0.9f, 1.f));
      const Color rings[4] = {kPink, kSky, kLemon, kLilac};
      // Each ring is a whole ellipse painted over the larger one before it, with factors 1, 0.78,
      // 0.56 and 0.34, so drawing from large to small is essential.
      for (int i = 0; i < 4; ++i)
        cv.fill(Ellipse({0, 0.05f}, Vec2(0.78f, 0.33f) * (1 - 0.22f * static_cast<float>(i))), rings[i]);
      cv.fill(Ellipse({-0.3f, 0.15f}, {0.16f, 0.05f}), Color(1, 1, 1, 0.6f));
      break;
    }
    case 8:
      return PhoneIcon(PopItShape::Grid, kLilac, kLemon, n);
    case 9: {
      SlimeModel e;
      e.color_1 = kMint;
      e.color_2 = Lighter(kMint, 0.7f);
      return BlobIcon(e, true, n);
    }
    // Serves any action without a case of its own, which is how the acrylic step gets its picture.
    default: {  // the acrylic brush with a dab of paint
      cv.fill(Poly(CloudOutline(), 0.42f, {0.35f, -0.5f}), kCoral, 0.05f);
      cv.fill(Poly(CloudOutline(), 0.42f, {0.35f, -0.5f}), Lighter(kCoral, 0.2f));
      const Sdf handle = Segment({0.65f, 0.75f}, {-0.05f, 0.05f}, 0.09f);
      const Sdf ferrule = Segment({-0.05f, 0.05f}, {-0.22f, -0.12f}, 0.11f);
      const Sdf tip = Poly({{-0.12f, -0.26f}, {-0.36f, -0.02f}, {-0.62f, -0.62f}}, 1);
      cv.fill(Union(Union(handle, ferrule), tip), kWhite, 0.07f);
      cv.fill(handle, Hex(0x3B9BF5));
      cv.fill(ferrule, Color(0.8f, 0.81f, 0.86f));
      cv.fill(tip, kCoral);
      cv.fill(Segment({0.55f, 0.72f}, {0.02f, 0.17f}, 0.025f), Color(1, 1, 1, 0.45f));
      break;
    }
  }
  return cv.texture("step_" + std::to_string(action));
}

// The loading overlay's pictures: cases being made, on a soft round backdrop.
std::shared_ptr<eng::Texture> LoadingPicture(int i, int n) {
  using namespace palette;
  Canvas cv(n);
  const Color backs[4] = {Lighter(kSky, 0.55f), Lighter(kPink, 0.55f), Lighter(kMint, 0.55f), Lighter(kLilac, 0.55f)};
  // i % 4 chooses both the backdrop and the scene, so a fifth picture would repeat the first scene
  // with its stars turned.
  cv.fill(Circle({0, 0}, 0.95f), backs[i % 4]);
  for (int k = 0; k < 6; ++k) {
    // Six stars about 60 degrees apart; adding i, in radians, turns the circle of stars a little
    // for each picture.
    const float a = static_cast<float>(k) * 1.05f + static_cast<float>(i);
    cv.fill(Poly(StarOutline(4, 0.35f), 0.07f, Vec2(std::cos(a), std::sin(a)) * 0.78f), Color(1, 1, 1, 0.8f));
  }
  switch (i % 4) {
    case 0: {  // a case sprayed pink with a sticker on, the can beside it
      const float s = 0.72f / (kCaseHeight / 2);
      const Vec2 at{-0.2f, 0};
      const Sdf cas = Box(at, Vec2(kCaseWidth, kCaseHeight) * 0.5f * s, kCaseCornerRadius * s);
      cv.fill(cas, kWhite, 0.05f);
      cv.fill(cas, [](Vec2 p) { return Mix(kPink, Lighter(kPink, 0.45f), std::clamp(0.5f + p.y * 0.6f, 0.f, 1.f)); });
      cv.fill(Box(at + kCameraBumpCenter * Vec2(-s, s), Vec2(kCameraBumpSize * 0.5f * s), 0.07f * s),
              Color(0.25f, 0.25f, 0.32f));
      DrawMotif(cv, MakeMotif("heart"), 0.2f, at + Vec2(0.02f, -0.2f), 0.08f);
      DrawMotif(cv, MakeMotif("star"), 0.12f, at + Vec2(-0.12f, 0.2f), 0.08f);
      ColorDIYObjModel e;
      e.color = kPink;
      // The icon is drawn here and now at 256 and scaled into place. The texture it returns lives
      // until the end of this statement, long enough for Stamp to read it.
      Stamp(cv, *SprayIcon(e, 256), {0.45f, -0.2f}, 1.0f);
      break;
    }
    case 1:  // a heart pop-it
      Stamp(cv, *PhoneIcon(PopItShape::Heart, kLemon, kPink, 256), {0, 0}, 1.6f);
      break;
    case 2: {  // a slime jar with glitter falling in
      SlimeModel e;
      e.color_1 = kLilac;
      e.color_2 = kPink;
      Stamp(cv, *BlobIcon(e, true, 256), {0, -0.1f}, 1.4f);
      for (int k = 0; k < 5; ++k)
        cv.fill(Poly(StarOutline(4, 0.3f), 0.06f,
                     {-0.3f + 0.15f * static_cast<float>(k), 0.62f + 0.1f * static_cast<float>(k % 2)}),
                kGold);
      break;
    }
    default: {  // a marbled case
      const float s = 0.8f / (kCaseHeight / 2);
      const Sdf cas = Box({0, 0}, Vec2(kCaseWidth, kCaseHeight) * 0.5f * s, kCaseCornerRadius * s);
      cv.fill(cas, kWhite, 0.05f);
      cv.fill(cas, [](Vec2 p) {
        // Waves bent by a second sine, cut into three flat colours at 0.35 and -0.35, give the
        // marbled bands.
        const float v = std::sin((p.x * 3 + std::sin(p.y * 5 + p.x * 2) * 0.9f) * kPi);
        return v > 0.35f ? kSky : (v > -0.35f ? kWhite : kLilac);
      });
      cv.fill(Box(kCameraBumpCenter * Vec2(-s, s), Vec2(kCameraBumpSize * 0.5f * s), 0.07f * s),
              Color(0.25f, 0.25f, 0.32f));
      break;
    }
  }
  return cv.texture("loading_" + std::to_string(i));
}

// The tea break before an ad: a steaming cup of tea on its saucer, the tea bag's tag hanging
// over the rim so it reads as tea, not coffee.
std::shared_ptr<eng::Texture> TeaBreakPicture(int n) {
  using namespace palette;
  Canvas cv(n);
  cv.fill(Ellipse({0, -0.66f}, {0.78f, 0.15f}), Color(0.2f, 0.12f, 0.3f, 0.15f));
  cv.fill(Ellipse({0, -0.62f}, {0.75f, 0.14f}), kWhite, 0.04f);
  cv.fill(Ellipse({0, -0.6f}, {0.55f, 0.08f}), Lighter(kLilac, 0.6f));
  const Sdf cup = Intersect(Box({-0.1f, -0.2f}, {0.5f, 0.4f}, 0.0f), Ellipse({-0.1f, 0.05f}, {0.5f, 0.7f}));
  const Sdf handle = Ring({0.45f, -0.12f}, 0.17f, 0.06f);
  cv.fill(Union(cup, handle), kWhite, 0.06f);
  cv.fill(handle, kPink);
  cv.fill(cup, kPink);
  // The tea is painted over the cup's upper edge as a flat ellipse, so the cup seems to be seen
  // slightly from above. The tag's string starts on it and has to come later.
  cv.fill(Ellipse({-0.1f, 0.2f}, {0.5f, 0.08f}), Hex(0xD98A3D));
  cv.fill(Poly(HeartOutline(), 0.16f, {-0.1f, -0.2f}), kWhite);
  cv.fill(Union(Segment({-0.3f, 0.2f}, {-0.56f, 0.28f}, 0.012f), Segment({-0.56f, 0.28f}, {-0.75f, -0.02f}, 0.012f)),
          Color(0.55f, 0.5f, 0.6f));
  cv.fill(Box({-0.75f, -0.13f}, {0.09f, 0.11f}, 0.02f), kLemon, 0.025f);
  for (int k = 0; k < 3; ++k) {
    const float x = -0.35f + 0.25f * static_cast<float>(k);
    cv.fill(
        [x](Vec2 p) {
          // The steam is not measured as a true distance: the wave's slope, at most 0.54, makes
          // the value grow up to about 1.14 times too fast. The spare room in fill()'s block test
          // covers that; a much steeper wave could lose pieces.
          const float wave = x + 0.06f * std::sin((p.y - 0.35f) * 9);
          return std::max(std::abs(p.x - wave) - 0.035f, std::abs(p.y - 0.6f) - 0.22f);
        },
        Color(1, 1, 1, 0.85f));
  }
  return cv.texture("tea_break");
}

// The ribbon behind the tea break's "Tea break!" line: pink with a white rim and a heart at each
// end, drawn 4:1 so it stands unstretched in a 4:1 box.
std::shared_ptr<eng::Texture> TeaBreakTag(int height) {
  using namespace palette;
  Canvas cv(height * 4, height, Color::clear());
  // The canvas is 8 units wide and 2 high. A corner radius equal to half the pill's height makes
  // its ends full half circles.
  const Sdf pill = Box({0, 0.06f}, {3.82f, 0.8f}, 0.8f);
  cv.fill([pill](Vec2 p) { return pill(p + Vec2(0, 0.1f)); }, Color(0.2f, 0.12f, 0.3f, 0.22f));
  cv.fill(pill, kWhite);
  cv.fill(Box({0, 0.06f}, {3.68f, 0.66f}, 0.66f), [](Vec2 p) { return Mix(Lighter(kPink, 0.25f), kPink, 0.5f - p.y); });
  for (float x : {-3.2f, 3.2f}) cv.fill(Poly(HeartOutline(), 0.3f, {x, 0.04f}), kWhite);
  return cv.texture("tea_break_tag");
}

// The cutting mat under the case: square grid lines (every unit split in ten, every half unit
// stronger) over the mat's own size, and a ruler band along two edges.
std::shared_ptr<eng::Texture> CraftMatTexture(int n) {
  const Vec2 size = kCraftMatHalf * 2.f;
  Canvas cv(n);
  cv.shade([size](Vec2 p) {
    const Vec2 q = (p + 1.f) * 0.5f * size;  // mat units
    const auto line = [](float v, float step, float w) {
      // Distance from v to the nearest multiple of `step`. For v = 0.26 and step 0.1 it is |2.6 -
      // 3| * 0.1 = 0.04.
      const float f = std::abs(v / step - std::round(v / step)) * step;
      // Full strength within w of the line, then a fade over 0.004 mat units so that thin lines do
      // not break up into jagged texels.
      return std::clamp(1 - (f - w) / 0.004f, 0.f, 1.f);
    };
    Color c = Hex(0x3E9C8B);
    c = Mix(c, Hex(0x5FBFAE), std::max(line(q.x, 0.1f, 0.003f), line(q.y, 0.1f, 0.003f)) * 0.8f);
    // Comes after the fine lines because every fifth of those lies on a half-unit line and must be
    // covered by the stronger colour.
    c = Mix(c, Hex(0x8ADBCB), std::max(line(q.x, 0.5f, 0.006f), line(q.y, 0.5f, 0.006f)));
    // The band runs along the left and bottom edges and is mixed in last, so the lines stay
    // faintly visible through it.
    if (q.x < 0.09f || q.y < 0.09f) c = Mix(c, Hex(0x2E7F70), 0.6f);
    return c;
  });
  return cv.texture("craft_mat");
}

}  // namespace

bool HasMotif(std::string_view motif) { return !MakeMotif(motif).empty(); }

std::shared_ptr<eng::Texture> DrawSticker(std::string_view motif, int size) {
  Canvas cv(size);
  Motif m = MakeMotif(motif);
  // An unknown motif is drawn as a star, but the texture keeps the name that was asked for.
  if (m.empty()) m = MakeMotif("star");
  DrawMotif(cv, m, 0.82f, {0, 0}, 0.09f);
  return cv.texture(std::string(motif));
}

// Makes a photo with a clear background opaque: the backdrop gradient at the bottom, a rim around
// what was drawn, the drawing on top. The alpha is copied out first because the texels are
// overwritten as the last loop goes. A photo without texels is left alone.
void LayOnPhotoBackdrop(eng::Texture& photo) {
  const int w = photo.width(), h = photo.height();
  if (w <= 0 || h <= 0) return;
  const std::span<eng::Rgba8> px = photo.mutableTexels();
  // How far each texel is from what was drawn, as a cover: the drawn alpha grown by the rim's
  // width (a square grow, done row-wise then column-wise).
  std::vector<float> drawn(px.size()), rows(px.size()), grown(px.size());
  for (size_t i = 0; i < px.size(); ++i) drawn[i] = static_cast<float>(px[i].a) / 255.f;
  const int k = photo::kRimTexels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float m = 0;
      // Takes the largest cover within k texels along the row; the column pass below then does the
      // same over these results. Together they equal the largest in a square of 2k + 1 texels a
      // side, for far fewer reads than searching the square. The bounds keep the search inside the
      // photo.
      for (int d = std::max(0, x - k); d <= std::min(w - 1, x + k); ++d) m = std::max(m, drawn[size_t(y * w + d)]);
      rows[size_t(y * w + x)] = m;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float m = 0;
      for (int d = std::max(0, y - k); d <= std::min(h - 1, y + k); ++d) m = std::max(m, rows[size_t(d * w + x)]);
      grown[size_t(y * w + x)] = m;
    }
  for (int y = 0; y < h; ++y) {
    // Rows run from the bottom up.
    const Color back = Mix(photo::kBackdropBottom, photo::kBackdropTop, h > 1 ? float(y) / float(h - 1) : 1.f);
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y * w + x);
      const float a = drawn[i];
      // The rim is what growing added. Inside a solid part grown - a is 0 and no rim shows; at a
      // soft edge with a = 0.3 beside a solid texel it is 0.7 of the rim's own alpha.
      const float rim = std::max(0.f, grown[i] - a) * photo::kRim.a;
      Color under = Mix(back, photo::kRim, rim);
      const Color top = eng::toColor(px[i]);
      // The photo's colours are mixed in by the saved alpha, so they are treated as straight, not
      // premultiplied. The line below then makes the texel opaque whatever the mixing did to its
      // alpha.
      under = Mix(under, top, a);
      under.a = 1;
      px[i] = eng::toRgba8(under);
    }
  }
  // The texels were changed directly through the span, so the texture is told that its whole area
  // is new.
  photo.markDirty({0, 0, w, h});
}

void RegisterPictures(eng::Resources& r, const Catalogue& cat, ContentReport& report) {
  constexpr int kIcon = 128;
  // Pictures are drawn when first needed: one run shows few of them, a headless run none.
  // Each drawing captures what it draws by value, as the catalogue may go before it runs.
  const auto later = [](int w, int h, std::function<std::shared_ptr<eng::Texture>()> draw) {
    return eng::Texture::deferred(w, h, std::move(draw));
  };
  const auto square = [&later](int n, std::function<std::shared_ptr<eng::Texture>()> draw) {
    return later(n, n, std::move(draw));
  };
  const auto sprite = [](std::shared_ptr<eng::Texture> t, const std::string& name) {
    // The name is set on the deferred texture at once, so it is known before anything has been
    // drawn.
    t->setName(name);
    auto s = eng::Sprite::fromTexture(std::move(t));
    s->name = name;
    return s;
  };
  const auto icon = [&](const std::string& name, std::shared_ptr<eng::Texture> t) {
    // The first entry to claim an icon name keeps it, and entries without a name are skipped. The
    // texture passed in for a skipped one is simply dropped, which costs little as it has not been
    // drawn.
    if (!name.empty() && !r.has(IconPath(name))) r.add(IconPath(name), sprite(std::move(t), name));
  };
  const auto material = [&](const std::string& name, Color c, std::shared_ptr<eng::Texture> tex = nullptr,
                            std::string shader = "lit") {
    // Unlike `icon`, this does not look for an existing entry before adding.
    if (name.empty()) return;
    auto m = eng::Material::create(std::move(shader));
    m->setName(name);
    m->setMainColor(c);
    if (tex) m->setMainTexture(std::move(tex));
    r.add(MaterialPath(name), m);
  };
  const auto motifOr = [&](const std::string& catalogueName, std::string_view motif) {
    Motif m = MakeMotif(motif);
    if (m.empty()) {
      // Callers run this while building the lambda's captures, so the fallback is reported during
      // registration and the drawing receives a motif that is ready to use.
      report.fallbacks.push_back(catalogueName);
      m = MakeMotif("star");
    }
    return m;
  };

  for (const auto& e : cat.colorData.listColors) {
    icon(e.icon, square(kIcon, [e] { return SprayIcon(e, kIcon); }));
    material(e.material, e.color);
  }
  for (const auto& e : cat.penVRColorData.listColors) {
    icon(e.icon, square(kIcon, [e] { return PenIcon(e, kIcon); }));
    material(e.material, e.color);
  }
  const auto decal = [&](const std::string& name) {
    if (name.empty() || r.has(TexturePath(name))) return;
    std::string drawn = name;
    // The texture is registered under the name the catalogue asked for even when the drawing
    // behind it is the bubbles pattern, so a lookup by that name still succeeds.
    if (!HasDecalPattern(name)) {
      report.fallbacks.push_back(name);
      drawn = "slime_bubbles";
    }
    auto t = square(256, [drawn] { return DecalPattern(drawn, 256); });
    t->setName(drawn);
    r.add(TexturePath(name), t);
  };
  for (const auto& e : cat.slimeData.listColors) {
    icon(e.icon, square(kIcon, [e] { return BlobIcon(e, true, kIcon); }));
    decal(e.slime);
    material(e.material, e.color_1);
    material(e.colorMaterial, e.color_1);
  }
  for (const auto& e : cat.acrylicData.listAcrylics) {
    icon(e.icon, square(kIcon, [e] { return BlobIcon(e, false, kIcon); }));
    decal(e.slime);
    material(e.material, e.color_1);
    material(e.colorMaterial, e.color_1);
  }
  for (const auto& e : cat.gliterColorData.listGlitterColors) {
    icon(e.icon, square(kIcon, [e] { return GlitterIcon(e, kIcon); }));
    material(e.material, e.color, nullptr, "glitter");
    // `material` returns nothing, so the new material is fetched again to set the glitter values.
    // Entries without a material name added none, hence the test.
    if (auto m = FindMaterial(r, e.material)) {
      m->setColor("_Color", e.color);
      m->setVector("_ColorValue", e.colorValue);
    }
  }
  {
    auto flakes = square(kGlitterFlakesSize, [] { return GlitterFlakes(kGlitterFlakesSize); });
    flakes->setName(std::string(kGlitterFlakes));
    flakes->setWrap(eng::TextureWrap::Repeat);
    r.add(TexturePath(kGlitterFlakes), flakes);
  }
  // The lambda keeps just the pointer, which is enough because string literals live as long as the
  // program.
  for (const char* flake : {"dot", "star", "heart", "hexagon"}) {
    const std::string name = std::string("glitter_flake_") + flake;
    r.add(PicturePath(name), sprite(square(64, [flake] { return FlakeTexture(flake, 64); }), name));
  }
  for (const auto& e : cat.stickerData.listStickers) {
    // The motif's name comes from the sticker, or from the icon when the sticker has no name.
    const std::string motif = After(e.sticker.empty() ? e.icon : e.sticker, "sticker_");
    if (!HasMotif(motif)) report.fallbacks.push_back(e.sticker);
    auto tex = square(256, [motif] { return DrawSticker(motif, 256); });
    tex->setName(motif);
    tex->setWrap(eng::TextureWrap::Clamp);
    if (!e.sticker.empty()) r.add(TexturePath(e.sticker), tex);
    // The icon, the sticker and the material share one texture, so the motif is drawn once for all
    // three.
    icon(e.icon, tex);
    material(e.material, palette::kWhite, tex, "unlit-transparent");
  }
  for (const auto& e : cat.icon3DData.listIcon3DDatas)
    icon(e.icon, square(kIcon, [m = motifOr(e.icon, After(e.icon, "icon3d_"))] { return MotifIcon(m, kIcon); }));
  for (const auto& e : cat.keyChamData.listKeyChaims)
    icon(e.icon,
         square(kIcon, [m = motifOr(e.icon, After(e.icon, "keychain_"))] { return MotifIcon(m, kIcon, true); }));
  for (const auto& e : cat.strapDIYData.listCrosses)
    icon(e.icon, square(kIcon, [style = After(e.icon, "strap_")] { return StrapIcon(style, kIcon); }));
  {
    const Color bodies[6] = {palette::kLilac, palette::kPink, palette::kCream,
                             palette::kSky,   palette::kMint, palette::kLemon};
    const Color bubbles[6] = {palette::kLemon, palette::kWhite, palette::kCoral,
                              palette::kPink,  palette::kSky,   Hex(0xC8925C)};
    size_t i = 0;
    for (const auto& e : cat.phoneData.listPhones) {
      // The shape follows from the name, the colours from the position in the list, repeating
      // after six. Reordering the catalogue therefore recolours the icons.
      icon(e.icon, square(kIcon, [shape = PhoneShapeOf(e.icon), body = bodies[i % 6], bubble = bubbles[i % 6]] {
             return PhoneIcon(shape, body, bubble, kIcon);
           }));
      ++i;
    }
  }
  for (const auto& e : cat.pictureData.listPictures) {
    std::vector<Motif> motifs;
    for (size_t k = 0; k < e.coreSprite.size(); ++k) {
      const std::string& core = e.coreSprite[k];
      const Motif m = motifOr(core, After(core, "stencil_"));
      r.add(PicturePath(core), sprite(square(256, [m] { return StencilCore(m, 256); }), core));
      // Frames are matched to cores by position, and a picture may have fewer frames than cores.
      if (k < e.frameSprite.size())
        r.add(PicturePath(e.frameSprite[k]),
              sprite(square(256, [m] { return StencilFrame(m, 256); }), e.frameSprite[k]));
      motifs.push_back(m);
    }
    icon(e.icon, square(kIcon, [motifs, name = e.icon] {
           Canvas cv(kIcon);
           for (size_t k = 0; k < motifs.size(); ++k) {
             // Centres the row of motifs: three give x = -0.62, 0 and 0.62. Every second one is
             // raised by 0.3, so they stand in a zigzag.
             const float x = (static_cast<float>(k) - (static_cast<float>(motifs.size()) - 1) * 0.5f) * 0.62f;
             DrawMotif(cv, motifs[k], 0.3f, {x, static_cast<float>(k % 2) * 0.3f - 0.15f}, 0.06f);
           }
           return cv.texture(name);
         }));
  }
  for (const auto& e : cat.tableData.listTables) {
    auto pattern = SkinPattern(After(e.material.empty() ? e.icon : e.material, "table_"));
    // The test comes before the pattern is captured, so the texture and the icon below both
    // receive a function that can be called.
    if (!pattern) {
      report.fallbacks.push_back(e.material);
      pattern = SkinPattern("oak_wood");
    }
    auto tex = square(512, [pattern, name = e.material] { return PatternTexture(pattern, 512, name); });
    tex->setName(e.material);
    if (!e.material.empty()) r.add(TexturePath(e.material), tex);
    material(e.material, palette::kWhite, tex);
    // The picture repeats every 1.2 units over the 6 x 5 table top.
    if (auto m = FindMaterial(r, e.material)) m->setVector("_MainTex_ST", {5.f, 5.f / 1.2f, 0.f, 0.f});
    icon(e.icon, square(kIcon, [pattern] { return SwatchIcon(pattern, kIcon); }));
  }
  for (const auto& e : cat.dryerData.listDryers) {
    auto pattern = SkinPattern(After(e._dryerObj.empty() ? e.icon : e._dryerObj, "dryer_"));
    if (!pattern) {
      report.fallbacks.push_back(e._dryerObj);
      pattern = SkinPattern("classic_white");
    }
    // \"dryer_mint\" leads to \"dryer_body_mint\", the name under which the skin's material is
    // added.
    const std::string body = "dryer_body_" + After(e._dryerObj, "dryer_");
    auto skin = square(128, [pattern, body] { return PatternTexture(pattern, 128, body); });
    skin->setName(body);
    material(body, palette::kWhite, skin);
    icon(e.icon, square(kIcon, [pattern] { return DryerIcon(pattern, kIcon); }));
  }
  {
    // Mode icons: what each mode is about, on a round badge.
    struct ModeArt {
      const char* name;
      std::function<void(Canvas&)> draw;
    };
    const std::vector<ModeArt> modes = {
        {"mode_spray",
         [](Canvas& cv) {
           ColorDIYObjModel e;
           e.color = palette::kPink;
           // With outline 0 and a single layer this just fills a round badge.
           DrawMotif(cv, {{Circle({0, 0}, 0.9f), palette::kSky}}, 1, {0, 0}, 0);
           auto t = SprayIcon(e, cv.size());
           // Copies texel for texel without scaling, so the icon has to be drawn at the canvas's
           // own size, as the line above does.
           for (int y = 0; y < cv.size(); ++y)
             for (int x = 0; x < cv.size(); ++x) cv.blend(x, y, t->pixel(x, y), 1);
         }},
        {"mode_stencil",
         [](Canvas& cv) {
           DrawMotif(cv, {{Circle({0, 0}, 0.9f), palette::kMint}}, 1, {0, 0}, 0);
           cv.fill(
               [](Vec2 p) {
                 const float d = std::abs(SdPolygon(p / 0.6f, HeartOutline()) * 0.6f) - 0.04f;
                 return d + (std::sin(std::atan2(p.y, p.x) * 16) > 0 ? 0.f : 1.f);
               },
               palette::kWhite);
         }},
        {"mode_popit",
         [](Canvas& cv) {
           DrawMotif(cv, {{Circle({0, 0}, 0.9f), palette::kLilac}}, 1, {0, 0}, 0);
           for (int j = 0; j < 3; ++j)
             for (int i = 0; i < 3; ++i) {
               const Vec2 c{(static_cast<float>(i) - 1) * 0.4f, (static_cast<float>(j) - 1) * 0.4f};
               const Color cols[3] = {palette::kPink, palette::kLemon, palette::kMint};
               cv.fill(Circle(c, 0.16f), cols[(i + j) % 3]);
               cv.fill(Circle(c + Vec2(-0.05f, 0.05f), 0.05f), Color(1, 1, 1, 0.6f));
             }
         }},
        {"mode_marble",
         [](Canvas& cv) {
           cv.fill(Circle({0, 0}, 0.9f), [](Vec2 p) {
             const float v = std::sin((p.x * 2 + std::sin(p.y * 4 + p.x * 2) * 0.8f) * kPi);
             return v > 0.3f ? palette::kSky : (v > -0.3f ? palette::kWhite : palette::kPink);
           });
         }},
        {"mode_slime",
         [](Canvas& cv) {
           DrawMotif(cv, {{Circle({0, 0}, 0.9f), palette::kLemon}}, 1, {0, 0}, 0);
           SlimeModel e;
           e.color_1 = palette::kMint;
           e.color_2 = Lighter(palette::kMint, 0.7f);
           auto t = BlobIcon(e, true, cv.size());
           for (int y = 0; y < cv.size(); ++y)
             for (int x = 0; x < cv.size(); ++x) cv.blend(x, y, t->pixel(x, y), 0.95f);
         }},
        {"mode_galaxy_slime",
         [](Canvas& cv) {
           cv.fill(Circle({0, 0}, 0.9f), SkinPattern("galaxy"));
           SlimeModel e;
           e.color_1 = palette::kLilac;
           e.color_2 = palette::kPink;
           auto t = BlobIcon(e, true, cv.size());
           for (int y = 0; y < cv.size(); ++y)
             for (int x = 0; x < cv.size(); ++x) cv.blend(x, y, t->pixel(x, y), 0.95f);
         }},
    };
    // The map points into `modes`, which must not change or go away while the map is in use.
    std::map<std::string, const ModeArt*, std::less<>> byName;
    for (const auto& m : modes) byName[m.name] = &m;
    for (const auto& e : cat.modeData.listModes) {
      // Tested here as well as in `icon`, so that a name already registered is not reported as a
      // fallback.
      if (e.modeIcon.empty() || r.has(IconPath(e.modeIcon))) continue;
      std::function<void(Canvas&)> draw;
      auto it = byName.find(e.modeIcon);
      if (it == byName.end()) {
        report.fallbacks.push_back(e.modeIcon);
        draw = [](Canvas& cv) { DrawMotif(cv, MakeMotif("star"), 0.9f); };
      } else {
        // The function is copied out of the table, because the drawing may run after `modes` and
        // the map are gone.
        draw = it->second->draw;
      }
      icon(e.modeIcon, square(kIcon, [draw, name = e.modeIcon] {
             Canvas cv(kIcon);
             draw(cv);
             return cv.texture(name);
           }));
    }
  }
  {
    int i = 0;
    for (const auto& e : cat.dailyRewardData.listDailyRewards) {
      // The coins grow by two per day: 1, 3, 5 and so on. CoinPile limits how many are shown.
      const int coins = 1 + i++ * 2;
      icon(e.thumb, square(kIcon, [coins] { return CoinPile(coins, kIcon); }));
    }
  }

  // The UI's own pictures.
  r.add(UiPath("coin"), sprite(square(kIcon, [] { return CoinIcon(kIcon); }), "coin"));
  const auto button = [&](const char* name, Color c) {
    r.add(UiPath(name), sprite(square(256, [c] { return ButtonTexture(c, 256); }), name));
  };
  button("button_green", Hex(0x3BC46B));
  button("button_pink", palette::kPink);
  button("button_blue", Hex(0x3B9BF5));
  button("button_yellow", Hex(0xFFC629));
  // A button that cannot be pressed yet.
  button("button_grey", Hex(0xB8B3C4));
  const auto panel = [&](const char* name, Color c, int n) {
    r.add(UiPath(name), sprite(square(n, [c, n] { return PanelTexture(c, n); }), name));
  };
  r.add(UiPath(photo::kPhotoBackdrop),
        sprite(square(256, [] { return PhotoBackdropTexture(256); }), std::string(photo::kPhotoBackdrop)));
  panel("panel", palette::kCream, 256);
  panel("panel_item", Hex(0xFFE3F1), 128);
  panel("panel_item_selected", palette::kLemon, 128);
  r.add(UiPath("badge_ads"),
        sprite(square(64,
                      [] {
                        Canvas cv(64);
                        cv.fill(Box({0, 0}, {0.9f, 0.6f}, 0.25f), palette::kCoral);
                        cv.fill(Poly({{-0.2f, -0.32f}, {-0.2f, 0.32f}, {0.35f, 0.f}}, 1), palette::kWhite);
                        return cv.texture("badge_ads");
                      }),
               "badge_ads"));
  r.add(UiPath("tick"), sprite(square(64,
                                      [] {
                                        Canvas cv(64);
                                        cv.fill(Circle({0, 0}, 0.9f), Hex(0x3BC46B));
                                        cv.fill(Union(Segment({-0.4f, 0}, {-0.1f, -0.3f}, 0.1f),
                                                      Segment({-0.1f, -0.3f}, {0.45f, 0.35f}, 0.1f)),
                                                palette::kWhite);
                                        return cv.texture("tick");
                                      }),
                               "tick"));
  {
    auto mat = square(512, [] { return CraftMatTexture(512); });
    mat->setName("craft_mat");
    mat->setWrap(eng::TextureWrap::Clamp);
    r.add(TexturePath("craft_mat"), mat);
    material("craft_mat", palette::kWhite, mat);
    // Used without a test because the line above has just added the material.
    FindMaterial(r, "craft_mat")->setFloat("glossiness", 0.15f);
  }
  // The step reaction, the loading overlay and the HUD's step row.
  for (std::string_view name : kEmojiNames) {
    const std::string n(name);
    r.add(PicturePath(n), sprite(square(256, [kind = After(n, "emoji_")] { return EmojiFace(kind, 256); }), n));
  }
  const Color wordColors[6][2] = {{Hex(0xFFB3D9), Hex(0xFF3F8E)}, {Hex(0x9FE8FF), Hex(0x2F7BEA)},
                                  {Hex(0xE2D4FF), Hex(0x8E4FD8)}, {Hex(0xB8F5D9), Hex(0x1FB57D)},
                                  {Hex(0xFFF08A), Hex(0xFF8A2B)}, {Hex(0xFFD0E8), Hex(0xC05BFF)}};
  // The colours are picked by position, so kEmojiTexts must not have more entries than the six
  // rows above.
  for (size_t i = 0; i < kEmojiTexts.size(); ++i) {
    const std::string n(kEmojiTexts[i].name);
    constexpr int kHeight = 160;
    const auto size = WordArtSize(kEmojiTexts[i].text, kHeight);
    if (!size) {
      report.fallbacks.push_back(n);
      eng::logWarning("content: no word-art face at " + WordArtFontFile() + ", " + n + " drawn without letters");
    }
    const std::string word(kEmojiTexts[i].text);
    const Color top = wordColors[i][0], bottom = wordColors[i][1];
    // The size is given now and has to equal what WordArt produces later. Without a face to draw
    // letters with, both use twice the height as the width.
    auto t = later(size ? static_cast<int>(size->x) : kHeight * 2, kHeight,
                   [word, top, bottom] { return WordArt(word, top, bottom, kHeight); });
    t->setName(word);
    r.add(PicturePath(n), sprite(std::move(t), n));
  }
  for (int i = 0; i < kLoadingPictureCount; ++i) {
    const std::string n = "loading_" + std::to_string(i);
    r.add(UiPath(n), sprite(square(256, [i] { return LoadingPicture(i, 256); }), n));
  }
  r.add(UiPath(kTeaBreakPicture),
        sprite(square(256, [] { return TeaBreakPicture(256); }), std::string(kTeaBreakPicture)));
  r.add(UiPath(kTeaBreakTag), sprite(later(96 * 4, 96, [] { return TeaBreakTag(96); }), std::string(kTeaBreakTag)));
  // Relies on the actions being numbered without gaps from 1 up to Acrylic. Where two actions
  // share an icon name, the first one's picture is kept.
  for (int a = 1; a <= static_cast<int>(GameAction::Acrylic); ++a) {
    const std::string n = StepIconName(static_cast<GameAction>(a));
    if (!r.has(UiPath(n))) r.add(UiPath(n), sprite(square(kIcon, [a] { return StepPicture(a, kIcon); }), n));
  }
  // The hand of the pop-it hint: a finger pointing up, pressing, with two marks at its tip.
  r.add(UiPath("hand_press"), sprite(square(128,
                                            [] {
                                              Canvas cv(128);
                                              const Sdf finger = Segment({0, 0.05f}, {0, 0.62f}, 0.15f);
                                              const Sdf palm = Box({0.1f, -0.3f}, {0.4f, 0.36f}, 0.2f);
                                              const Sdf thumb = Segment({-0.28f, -0.2f}, {-0.46f, 0.06f}, 0.12f);
                                              const Sdf hand = Union(Union(finger, palm), thumb);
                                              const Sdf cuff = Box({0.1f, -0.82f}, {0.34f, 0.12f}, 0.05f);
                                              // One ink outline goes around hand and cuff
                                              // together, so no line separates the finger, palm
                                              // and thumb.
                                              cv.fill(Union(hand, cuff), palette::kInk, 0.06f);
                                              cv.fill(hand, Hex(0xFFD9BE));
                                              cv.fill(cuff, palette::kSky);
                                              cv.fill(Union(Segment({-0.3f, 0.72f}, {-0.44f, 0.86f}, 0.04f),
                                                            Segment({0.3f, 0.72f}, {0.44f, 0.86f}, 0.04f)),
                                                      palette::kInk);
                                              return cv.texture("hand_press");
                                            }),
                                     "hand_press"));
  r.add(UiPath("lock"), sprite(square(64,
                                      [] {
                                        Canvas cv(64);
                                        // The shackle is a whole ring; the body drawn over it
                                        // hides the lower part.
                                        cv.fill(Ring({0, 0.25f}, 0.32f, 0.1f), Color(0.55f, 0.55f, 0.65f));
                                        cv.fill(Box({0, -0.3f}, {0.55f, 0.45f}, 0.12f), palette::kLemon);
                                        cv.fill(Circle({0, -0.25f}, 0.1f), palette::kInk);
                                        return cv.texture("lock");
                                      }),
                               "lock"));
}

}  // namespace cc
