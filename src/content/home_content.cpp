#include "content/home_content.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/meshes.h"
#include "content/textures.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace cc {

using eng::Color;
using eng::SceneObject;
using eng::Vec2;
using eng::Vec3;

namespace {

// ---- a small painter: signed distances in canvas units, y spanning [-1, 1] ----------------

using Sdf = std::function<float(Vec2)>;

Sdf Circle(Vec2 c, float r) {
  return [=](Vec2 p) { return glm::length(p - c) - r; };
}
Sdf Ellipse(Vec2 c, Vec2 r) {
  // Close enough near the edge for antialiasing.
  return [=](Vec2 p) {
    const Vec2 q = (p - c) / r;
    return (glm::length(q) - 1) * std::min(r.x, r.y);
  };
}
Sdf Box(Vec2 c, Vec2 half, float round = 0) {
  return [=](Vec2 p) {
    const Vec2 d = glm::abs(p - c) - half + round;
    return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.f) - round;
  };
}
Sdf Segment(Vec2 a, Vec2 b, float w) {
  return [=](Vec2 p) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
    return glm::length(pa - ba * h) - w;
  };
}
Sdf Union(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::min(a(p), b(p)); };
}
Sdf Intersect(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::max(a(p), b(p)); };
}
Sdf Above(float y) {
  return [=](Vec2 p) { return y - p.y; };
}

Color Mix(Color a, Color b, float t) { return eng::lerp(a, b, std::clamp(t, 0.f, 1.f)); }
Color Alpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

class Painter {
 public:
  Painter(int width, int height, Color fill = Color::clear())
      : w_(width), h_(height), px_(static_cast<size_t>(width * height), fill) {}
  float aspect() const { return static_cast<float>(w_) / static_cast<float>(h_); }

  void fill(const Sdf& sd, const std::function<Color(Vec2)>& color) {
    const float px = 2.f / static_cast<float>(h_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const Vec2 p{(static_cast<float>(x) + 0.5f) * px - aspect(), (static_cast<float>(y) + 0.5f) * px - 1};
        const float d = sd(p);
        if (d > px) continue;
        blend(x, y, color(p), std::clamp(0.5f - d / px, 0.f, 1.f));
      }
  }
  void fill(const Sdf& sd, Color c) {
    fill(sd, [c](Vec2) { return c; });
  }
  void shade(const std::function<Color(Vec2)>& color) {
    fill([](Vec2) { return -1.f; }, color);
  }

  std::shared_ptr<eng::Texture> texture(const std::string& name) const {
    auto t = eng::Texture::create(w_, h_);
    std::vector<eng::Rgba8> texels(px_.size());
    for (size_t i = 0; i < px_.size(); ++i) texels[i] = eng::toRgba8(px_[i]);
    t->setTexels(texels);
    t->setName(name);
    t->apply();
    return t;
  }

 private:
  void blend(int x, int y, Color c, float coverage) {
    const float a = std::clamp(c.a * coverage, 0.f, 1.f);
    if (a <= 0) return;
    Color& d = px_[static_cast<size_t>(y * w_ + x)];
    const float out = a + d.a * (1 - a);
    d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
    d.a = out;
  }
  int w_, h_;
  std::vector<Color> px_;
};

// ---- backgrounds --------------------------------------------------------------------------

constexpr int kBgWidth = 270, kBgHeight = 480;

void Sparkle(Painter& p, Vec2 c, float r, Color col) {
  p.fill(Union(Box(c, {r, r * 0.22f}, r * 0.2f), Box(c, {r * 0.22f, r}, r * 0.2f)), col);
}

std::shared_ptr<eng::Texture> RoomBackground() {
  Painter p(kBgWidth, kBgHeight);
  const float a = p.aspect();
  // Wall: warm cream rising into pink, with soft vertical stripes.
  p.shade([](Vec2 q) {
    const Color wall = Mix(palette::kCream, Mix(palette::kPink, palette::kCream, 0.55f), (q.y + 0.2f) * 0.8f);
    return std::sin(q.x * 18) > 0.6f ? Mix(wall, palette::kWhite, 0.25f) : wall;
  });
  // Window with sky and a cloud.
  const Vec2 win{-a * 0.45f, 0.5f};
  p.fill(Box(win, {0.3f, 0.26f}, 0.06f), palette::kWhite);
  p.fill(Box(win, {0.25f, 0.21f}, 0.04f),
         [win](Vec2 q) { return Mix(palette::kSky, palette::kWhite, (win.y + 0.21f - q.y) * 1.6f); });
  const Vec2 cloud = win + Vec2(0.08f, 0.08f);
  p.fill(Union(Union(Circle(cloud + Vec2(-0.05f, 0), 0.035f), Circle(cloud + Vec2(0.01f, 0.015f), 0.05f)),
               Box(cloud + Vec2(0, -0.015f), {0.08f, 0.02f}, 0.02f)),
         Alpha(palette::kWhite, 0.95f));
  p.fill(Box(win, {0.012f, 0.21f}), palette::kWhite);
  p.fill(Box(win, {0.25f, 0.012f}), palette::kWhite);
  // A shelf of finished cases on the right.
  const Vec2 shelf{a * 0.5f, 0.3f};
  p.fill(Box(shelf, {0.26f, 0.02f}, 0.01f), Mix(palette::kCoral, palette::kInk, 0.3f));
  const Color cases[3] = {palette::kMint, palette::kLemon, palette::kLilac};
  for (int i = 0; i < 3; ++i)
    p.fill(Box(shelf + Vec2(-0.16f + 0.16f * static_cast<float>(i), 0.09f), {0.05f, 0.08f}, 0.025f), cases[i]);
  // Floor from the skirting board down, and a round rug the figures stand on.
  p.fill(Box({0, -0.6f}, {a + 0.1f, 0.5f}), [](Vec2 q) {
    const Color wood = Mix(palette::kLilac, palette::kCream, 0.35f);
    return std::fmod(std::abs(q.x) * 7 + 10, 1.f) < 0.06f ? Mix(wood, palette::kInk, 0.12f) : wood;
  });
  p.fill(Box({0, -0.1f}, {a + 0.1f, 0.015f}), Alpha(palette::kWhite, 0.8f));
  p.fill(Ellipse({0, -0.38f}, {a * 0.85f, 0.16f}), Mix(palette::kPink, palette::kWhite, 0.35f));
  p.fill(Ellipse({0, -0.38f}, {a * 0.72f, 0.12f}), Mix(palette::kPink, palette::kWhite, 0.55f));
  return p.texture(std::string(kHomeBackground));
}

std::shared_ptr<eng::Texture> StageBackground() {
  Painter p(kBgWidth, kBgHeight);
  const float a = p.aspect();
  p.shade([](Vec2 q) {
    return Mix(Mix(palette::kLilac, palette::kPink, 0.3f), Mix(palette::kInk, palette::kLilac, 0.55f),
               q.y * 0.7f + 0.3f);
  });
  // Two spotlights falling on the stage.
  for (float side : {-1.f, 1.f}) {
    p.fill(
        [side, a](Vec2 q) {
          const Vec2 top{side * a * 0.9f, 1.05f};
          const Vec2 d = q - top;
          const float ang = std::atan2(d.x * -side, -d.y);
          return std::abs(ang - 0.45f) - 0.22f;
        },
        Alpha(palette::kWhite, 0.12f));
  }
  p.fill(Ellipse({0, -0.4f}, {a * 0.95f, 0.2f}), Mix(palette::kLemon, palette::kWhite, 0.4f));
  p.fill(Ellipse({0, -0.38f}, {a * 0.8f, 0.14f}), Mix(palette::kLemon, palette::kWhite, 0.75f));
  const Vec2 stars[] = {{-0.4f, 0.7f}, {0.35f, 0.58f}, {-0.15f, 0.35f}, {0.45f, 0.15f}, {-0.48f, 0.05f}, {0.1f, 0.82f}};
  for (size_t i = 0; i < std::size(stars); ++i)
    Sparkle(p, stars[i], 0.035f + 0.012f * static_cast<float>(i % 3), Alpha(palette::kWhite, 0.85f));
  return p.texture(std::string(kHomeShowBackground));
}

// ---- button icons -------------------------------------------------------------------------

constexpr int kIcon = 96;

std::shared_ptr<eng::Texture> ShopIcon() {
  Painter p(kIcon, kIcon);
  p.fill(Intersect([](Vec2 q) { return std::abs(glm::length(q - Vec2(0, 0.3f)) - 0.28f) - 0.06f; }, Above(0.3f)),
         palette::kInk);
  p.fill(Box({0, -0.25f}, {0.62f, 0.55f}, 0.12f), palette::kPink);
  p.fill(Box({0, -0.05f}, {0.62f, 0.06f}), Mix(palette::kPink, palette::kWhite, 0.5f));
  p.fill(Circle({0, -0.35f}, 0.14f), palette::kWhite);
  return p.texture(std::string(kHomeIconShop));
}

std::shared_ptr<eng::Texture> SpinIcon() {
  Painter p(kIcon, kIcon);
  const Color wedges[6] = {palette::kPink, palette::kLemon, palette::kMint,
                           palette::kSky,  palette::kLilac, palette::kCoral};
  p.fill(Circle({0, 0}, 0.92f), palette::kWhite);
  p.fill(Circle({0, 0}, 0.82f), [&wedges](Vec2 q) {
    const float t = (std::atan2(q.y, q.x) + 3.14159265f) / (2 * 3.14159265f);
    return wedges[std::min(5, static_cast<int>(t * 6))];
  });
  p.fill(Circle({0, 0}, 0.16f), palette::kWhite);
  return p.texture(std::string(kHomeIconSpin));
}

std::shared_ptr<eng::Texture> DailyIcon() {
  Painter p(kIcon, kIcon);
  p.fill(Union(Ellipse({-0.22f, 0.48f}, {0.24f, 0.16f}), Ellipse({0.22f, 0.48f}, {0.24f, 0.16f})), palette::kCoral);
  p.fill(Box({0, -0.3f}, {0.62f, 0.5f}, 0.08f), palette::kMint);
  p.fill(Box({0, 0.28f}, {0.72f, 0.16f}, 0.06f), Mix(palette::kMint, palette::kWhite, 0.3f));
  p.fill(Box({0, -0.05f}, {0.12f, 0.78f}), palette::kCoral);
  return p.texture(std::string(kHomeIconDaily));
}

std::shared_ptr<eng::Texture> PhotoIcon() {
  Painter p(kIcon, kIcon);
  p.fill(Box({-0.3f, 0.48f}, {0.16f, 0.1f}, 0.04f), palette::kInk);
  p.fill(Box({0, -0.05f}, {0.82f, 0.55f}, 0.16f), palette::kSky);
  p.fill(Circle({0, -0.05f}, 0.36f), palette::kWhite);
  p.fill(Circle({0, -0.05f}, 0.24f), palette::kInk);
  p.fill(Circle({-0.08f, 0.03f}, 0.07f), Alpha(palette::kWhite, 0.8f));
  p.fill(Circle({0.58f, 0.3f}, 0.08f), palette::kLemon);
  return p.texture(std::string(kHomeIconPhoto));
}

// ---- figures ------------------------------------------------------------------------------

struct Look {
  std::string name;
  Color skin, hair, dress, accent;
  bool pigtails = false, bun = false;
};

// Part sizes in world units and where they join, feet at y = 0.
constexpr float kLegLength = 0.75f, kBodyTop = 1.5f, kBodyBottom = 0.55f, kShoulder = 0.4f, kArmLength = 0.72f;
// The head's picture is this tall, its pivot (where it sits on the neck) this far up it.
constexpr float kHeadSize = 0.98f, kHeadPivot = 0.12f;
constexpr float kHeadAt = kBodyTop - 0.08f;
// Standing, the arms hang a little away from the dress (degrees).
constexpr float kArmRest = 6;
// The eyes, a picture of their own in front of the head's so that they can blink: their centre
// in the head's canvas units, and how much of the head's canvas one unit of theirs spans.
constexpr float kEyesY = -0.16f, kEyesScale = 0.14f;

// Every part is drawn with a darker rim, lit from the upper left.
Color Rim(Color c) { return Mix(c, palette::kInk, 0.45f); }
Color Lit(Color c) { return Mix(c, palette::kWhite, 0.22f); }
Color Shadow(Color c) { return Mix(c, palette::kInk, 0.2f); }
Sdf Grown(Sdf sd, float by) {
  return [=](Vec2 p) { return sd(p) - by; };
}
// Light on the left of a round part of half-width `half` about x = `cx`, shadow on its right.
std::function<Color(Vec2)> Rounded(Color c, float cx, float half) {
  return [=](Vec2 q) {
    const float t = std::clamp((q.x - cx) / half * 0.5f + 0.5f, 0.f, 1.f);
    return t < 0.5f ? Mix(Lit(c), c, t * 2) : Mix(c, Shadow(c), (t - 0.5f) * 2);
  };
}
// A limb: a capsule from `a` to `b` narrowing from `wa` to `wb`.
Sdf Limb(Vec2 a, Vec2 b, float wa, float wb) {
  return [=](Vec2 p) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
    return glm::length(pa - ba * h) - (wa + (wb - wa) * h);
  };
}
void Outlined(Painter& p, const Sdf& sd, const std::function<Color(Vec2)>& color, Color rim, float width = 0.035f) {
  p.fill(Grown(sd, width), rim);
  p.fill(sd, color);
}
void Outlined(Painter& p, const Sdf& sd, Color color, Color rim, float width = 0.035f) {
  Outlined(
      p, sd, [color](Vec2) { return color; }, rim, width);
}

// A part's picture, drawn the first time it is shown, as the game's other pictures are.
std::shared_ptr<eng::Sprite> Picture(const std::string& name, int width, int height, Vec2 pivot, float texelsPerUnit,
                                     std::function<void(Painter&)> draw) {
  auto t = eng::Texture::deferred(width, height, [name, width, height, draw = std::move(draw)] {
    Painter p(width, height);
    draw(p);
    return p.texture(name);
  });
  t->setName(name);
  auto s = eng::Sprite::fromTexture(std::move(t), pivot, texelsPerUnit);
  s->name = name;
  return s;
}

std::shared_ptr<eng::Sprite> Head(const Look& l) {
  return Picture(l.name + "_head", 192, 192, {0.5f, kHeadPivot}, 192 / kHeadSize, [l](Painter& p) {
    const Sdf hair = Circle({0, 0.02f}, 0.8f);
    // The hair behind, then the ears, the face and the fringe over it.
    Sdf back = hair;
    if (l.pigtails)
      for (float s : {-1.f, 1.f}) back = Union(back, Ellipse({s * 0.74f, -0.22f}, {0.18f, 0.3f}));
    if (l.bun) back = Union(back, Circle({0, 0.76f}, 0.19f));
    Outlined(p, back, Rounded(l.hair, -0.1f, 0.9f), Rim(l.hair));
    for (float s : {-1.f, 1.f}) Outlined(p, Circle({s * 0.6f, -0.16f}, 0.1f), Shadow(l.skin), Rim(l.skin), 0.025f);
    const Sdf face = Ellipse({0, -0.12f}, {0.6f, 0.58f});
    Outlined(
        p, face,
        [l](Vec2 q) {
          // Rounder towards its edge and under the chin.
          const float edge = std::clamp(glm::length((q - Vec2(-0.08f, 0)) / Vec2(0.6f, 0.58f)) - 0.55f, 0.f, 1.f);
          return Mix(Mix(l.skin, palette::kWhite, 0.08f), Shadow(l.skin), edge * 1.6f);
        },
        Rim(l.skin), 0.025f);
    // Fringe: the top of the face, with a scalloped edge, and a shine across the hair.
    p.fill(Intersect(Circle({0, -0.06f}, 0.68f), [](Vec2 q) { return 0.16f + 0.06f * std::cos(q.x * 11) - q.y; }),
           Rounded(l.hair, -0.1f, 0.8f));
    p.fill(Intersect([](Vec2 q) { return std::abs(glm::length(q - Vec2(0, 0.02f)) - 0.62f) - 0.045f; },
                     [](Vec2 q) { return std::max(q.x + 0.05f, 0.3f - q.y); }),
           Alpha(palette::kWhite, 0.3f));
    for (float s : {-1.f, 1.f}) {
      // Brows: a soft arch.
      p.fill(Union(Segment({s * 0.34f, 0.05f}, {s * 0.25f, 0.085f}, 0.02f),
                   Segment({s * 0.25f, 0.085f}, {s * 0.16f, 0.07f}, 0.02f)),
             Rim(l.hair));
      p.fill(Ellipse({s * 0.38f, -0.36f}, {0.11f, 0.07f}), Alpha(palette::kPink, 0.5f));
    }
    p.fill(Circle({-0.02f, -0.27f}, 0.025f), Alpha(Shadow(l.skin), 0.8f));  // the nose
    p.fill(
        [](Vec2 q) {  // the smile: a small open mouth
          return std::max(glm::length((q - Vec2(0, -0.38f)) / Vec2(0.13f, 0.1f)) - 1, q.y + 0.38f) * 0.1f;
        },
        Mix(palette::kCoral, palette::kInk, 0.35f));
    p.fill(Ellipse({0, -0.44f}, {0.06f, 0.03f}), Mix(palette::kCoral, palette::kPink, 0.5f));
    Outlined(p, Box({0.46f, 0.38f}, {0.11f, 0.065f}, 0.05f), l.accent, Rim(l.accent), 0.02f);  // a hair clip
  });
}

// Both eyes, drawn where the head leaves room for them.
std::shared_ptr<eng::Sprite> Eyes(const Look& l) {
  return Picture(l.name + "_eyes", 168, 60, {0.5f, 0.5f}, 60 / (2 * kEyesScale * (kHeadSize / 2)), [l](Painter& p) {
    const float k = 1 / kEyesScale;  // head canvas units to this one's
    for (float s : {-1.f, 1.f}) {
      const Vec2 c{s * 0.24f * k, 0};
      p.fill(Ellipse(c, Vec2(0.075f, 0.1f) * k), [c](Vec2 q) {
        return Mix(Mix(palette::kInk, palette::kSky, 0.35f), palette::kInk, (q.y - c.y) * 0.9f + 0.5f);
      });
      p.fill(Circle(c + Vec2(0.025f, 0.035f) * k, 0.03f * k), palette::kWhite);
      p.fill(Circle(c + Vec2(-0.025f, -0.04f) * k, 0.014f * k), Alpha(palette::kWhite, 0.8f));
      // A lash at the outer corner.
      p.fill(Segment(c + Vec2(s * 0.06f, 0.07f) * k, c + Vec2(s * 0.1f, 0.1f) * k, 0.012f * k), palette::kInk);
    }
  });
}

std::shared_ptr<eng::Sprite> Body(const Look& l) {
  return Picture(l.name + "_body", 160, 160, {0.5f, 0.04f}, 160 / (kBodyTop - kBodyBottom + 0.06f), [l](Painter& p) {
    // A dress widening towards the hem, with a round collar, a sash and buttons.
    const auto halfWidth = [](float y) { return 0.4f + (0.8f - y) * 0.14f; };
    const Sdf dress = [halfWidth](Vec2 q) {
      return std::max(std::abs(q.x) - halfWidth(q.y), std::abs(q.y) - 0.8f) - 0.1f;
    };
    p.fill(Circle({0, 0.84f}, 0.13f), Shadow(l.skin));  // the neck
    Outlined(
        p, dress,
        [l, halfWidth](Vec2 q) {
          const Color c = Mix(l.dress, Shadow(l.dress), (0.3f - q.y) * 0.25f);
          return Rounded(c, -0.1f, halfWidth(q.y) + 0.1f)(q);
        },
        Rim(l.dress));
    p.fill(Intersect(dress, Box({0, -0.78f}, {0.9f, 0.05f})), Lit(Lit(l.dress)));  // the hem's trim
    p.fill(Intersect(dress, Box({0, 0.12f}, {0.9f, 0.07f})), Rounded(l.accent, -0.1f, 0.6f));
    for (float s : {-1.f, 1.f})
      Outlined(p, Ellipse({s * 0.14f, 0.82f}, {0.17f, 0.11f}), Mix(palette::kWhite, palette::kCream, 0.4f),
               Rim(palette::kCream), 0.025f);
    for (float y : {0.5f, 0.34f}) p.fill(Circle({0, y}, 0.04f), Lit(l.accent));
  });
}

std::shared_ptr<eng::Sprite> Arm(const Look& l) {
  return Picture(l.name + "_arm", 56, 176, {0.5f, 0.93f}, 176 / (kArmLength + 0.1f), [l](Painter& p) {
    // A rounded arm narrowing to the wrist, the hand with its thumb, and a puffed sleeve over the
    // shoulder (the pivot, near the picture's top).
    Outlined(p, Limb({0, 0.66f}, {0, -0.58f}, 0.155f, 0.12f), Rounded(l.skin, -0.02f, 0.155f), Rim(l.skin), 0.03f);
    Outlined(p, Union(Circle({0, -0.72f}, 0.155f), Ellipse({0.13f, -0.63f}, {0.065f, 0.095f})),
             Rounded(l.skin, -0.02f, 0.17f), Rim(l.skin), 0.03f);
    Outlined(p, Ellipse({0, 0.68f}, {0.24f, 0.22f}), Rounded(l.dress, -0.04f, 0.24f), Rim(l.dress), 0.03f);
    p.fill(Intersect(Ellipse({0, 0.68f}, {0.24f, 0.22f}), Box({0, 0.5f}, {0.3f, 0.035f})), Lit(Lit(l.dress)));
  });
}

std::shared_ptr<eng::Sprite> Leg(const Look& l) {
  return Picture(l.name + "_leg", 56, 176, {0.5f, 1.f}, 176 / kLegLength, [l](Painter& p) {
    // A rounded leg, a sock and a shoe with a strap, all inside the picture.
    Outlined(p, Limb({0, 0.76f}, {0, -0.6f}, 0.16f, 0.115f), Rounded(l.skin, -0.02f, 0.16f), Rim(l.skin), 0.03f);
    p.fill(Intersect(Limb({0, 0.76f}, {0, -0.6f}, 0.16f, 0.115f), Box({0, -0.6f}, {0.3f, 0.1f})), palette::kWhite);
    const Sdf shoe = Union(Ellipse({0.03f, -0.8f}, {0.2f, 0.12f}), Box({0.01f, -0.86f}, {0.19f, 0.06f}, 0.05f));
    Outlined(
        p, shoe, [l](Vec2 q) { return Mix(Lit(l.accent), Shadow(l.accent), (-0.72f - q.y) * 4 + 0.5f); }, Rim(l.accent),
        0.03f);
    p.fill(Intersect(shoe, Box({0, -0.74f}, {0.3f, 0.025f})), Rim(l.accent));
    p.fill(Ellipse({-0.04f, -0.75f}, {0.06f, 0.025f}), Alpha(palette::kWhite, 0.55f));
  });
}

struct FigureSprites {
  std::shared_ptr<eng::Sprite> head, eyes, body, arm, leg;
};
FigureSprites Sprites(const Look& l) { return {Head(l), Eyes(l), Body(l), Arm(l), Leg(l)}; }

// The figure breathes, sways its head a little and blinks now and then, on an animator of its
// own under the body's, so it goes on whatever the body's state is doing (that one moves the
// whole model, the arms and the legs; this one the dress, the head and the eyes).
constexpr std::string_view kFigureIdle = "breathe";
constexpr float kBreath = 3.2f;

std::shared_ptr<eng::MotionClip> BreatheClip() {
  using eng::TrackProperty;
  eng::MotionTrack body{
      "body", TrackProperty::Scale, {{0, Vec3(1)}, {kBreath / 2, {1.015f, 1.035f, 1}}, {kBreath, Vec3(1)}}, {}};
  const Vec3 head{0, kHeadAt, 0};
  eng::MotionTrack headAt{
      "head", TrackProperty::Position, {{0, head}, {kBreath / 2, head + Vec3(0, 0.034f, 0)}, {kBreath, head}}, {}};
  eng::MotionTrack tilt{
      "head",
      TrackProperty::Euler,
      {{0, {0, 0, -2.5f}}, {kBreath * 0.25f, Vec3(0)}, {kBreath * 0.75f, {0, 0, 2.5f}}, {kBreath, {0, 0, -2.5f}}},
      {}};
  // One blink a breath, a quick close and open.
  const float b = kBreath * 0.7f;
  eng::MotionTrack blink{
      "head/eyes",
      TrackProperty::Scale,
      {{0, Vec3(1)}, {b, Vec3(1)}, {b + 0.07f, {1, 0.1f, 1}}, {b + 0.15f, Vec3(1)}, {kBreath, Vec3(1)}},
      {}};
  auto c = std::make_shared<eng::MotionClip>();
  c->name = std::string(kFigureIdle);
  c->loop = true;
  c->tracks = {body, headAt, tilt, blink};
  c->length = kBreath;
  return c;
}

// The parts under `model`, back to front by a small step towards the camera (the sprites are
// drawn far to near).
struct FigureParts {
  SceneObject* armL;
  SceneObject* armR;
};
FigureParts BuildFigure(SceneObject& model, const FigureSprites& s,
                        const std::shared_ptr<const eng::MotionClip>& idle) {
  eng::World& w = model.world();
  const auto part = [&](const char* name, const std::shared_ptr<eng::Sprite>& sprite, Vec3 at, bool flip = false,
                        SceneObject* parent = nullptr) {
    SceneObject& o = w.createObject(name, parent ? parent : &model);
    o.setLocalPosition(at);
    auto& r = o.addComponent<eng::SpriteRenderer>();
    r.setSprite(sprite);
    r.setFlip(flip, false);
    return &o;
  };
  part("legL", s.leg, {-0.16f, kLegLength, 0.03f}, true);
  part("legR", s.leg, {0.16f, kLegLength, 0.03f});
  part("body", s.body, {0, kBodyBottom, 0.01f});
  SceneObject* head = part("head", s.head, {0, kHeadAt, 0});
  const float headUnit = kHeadSize / 2;
  part("eyes", s.eyes, {0, (kEyesY + 1 - 2 * kHeadPivot) * headUnit, -0.002f}, false, head);
  FigureParts parts;
  parts.armL = part("armL", s.arm, {-kShoulder, kBodyTop - 0.12f, -0.01f});
  parts.armR = part("armR", s.arm, {kShoulder, kBodyTop - 0.12f, -0.01f}, true);
  auto& breathe = model.addComponent<eng::Animator>();
  breathe.addState({std::string(kFigureIdle), idle, 1});
  return parts;
}

eng::MotionTrack Track(std::string path, eng::TrackProperty property, std::vector<eng::Vec3Key> keys) {
  eng::MotionTrack t;
  t.path = std::move(path);
  t.property = property;
  t.keys = std::move(keys);
  return t;
}

// Walking steps from `from` to `to` over `seconds`: a bob every half step, legs and arms swinging.
std::vector<eng::MotionTrack> Walk(Vec3 from, Vec3 to, float seconds, int steps, float armOut = 0) {
  using eng::TrackProperty;
  std::vector<eng::Vec3Key> body, legL, legR, armL, armR;
  const std::string model(kFigureModel);
  for (int i = 0; i <= steps * 2; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(steps * 2);
    const float t = f * seconds;
    const bool last = i == steps * 2;
    body.push_back({t, eng::lerp(from, to, f) + Vec3(0, (i % 2 == 1) ? 0.07f : 0.f, 0)});
    const float swing = last ? 0.f : (i % 4 == 1 ? 18.f : (i % 4 == 3 ? -18.f : 0.f));
    legL.push_back({t, Vec3(0, 0, swing)});
    legR.push_back({t, Vec3(0, 0, -swing)});
    armL.push_back({t, Vec3(0, 0, -kArmRest - swing * 0.8f)});
    armR.push_back({t, Vec3(0, 0, armOut > 0 ? kArmRest + (armOut - kArmRest) * f : kArmRest + swing * 0.8f)});
  }
  return {Track(model, TrackProperty::Position, body), Track(model + "/legL", TrackProperty::Euler, legL),
          Track(model + "/legR", TrackProperty::Euler, legR), Track(model + "/armL", TrackProperty::Euler, armL),
          Track(model + "/armR", TrackProperty::Euler, armR)};
}

std::shared_ptr<eng::MotionClip> Clip(std::string_view name, std::vector<eng::MotionTrack> tracks, float length,
                                      bool loop = false) {
  auto c = std::make_shared<eng::MotionClip>();
  c->name = std::string(name);
  c->tracks = std::move(tracks);
  c->length = length;
  c->loop = loop;
  return c;
}

using MaterialPtr = std::shared_ptr<eng::Material>;
MaterialPtr CaseMaterial(Color c, const std::string& name) {
  auto m = eng::Material::create("lit");
  m->setName(name);
  m->setMainColor(c);
  m->setFloat("glossiness", 0.5f);
  return m;
}

// A small case model under `parent`, its back (+z) turned to the camera (a little turned, so it reads as 3D).
void CaseModel(SceneObject& parent, const char* name, const std::shared_ptr<eng::Mesh>& mesh, MaterialPtr mat,
               float scale) {
  SceneObject& o = parent.world().createObject(name, &parent);
  o.setLocalEuler({0, 200, 0});
  o.setLocalScale(scale);
  auto& r = o.addComponent<eng::MeshRenderer>();
  r.setMesh(mesh);
  r.setMaterials({std::move(mat)});
}

void RegisterTemplate(eng::Resources& r, std::string_view name, std::function<void(SceneObject&)> build) {
  r.add(TemplatePath(name), std::make_shared<eng::Template>(eng::Template{std::string(name), std::move(build)}));
}

void RegisterFigures(eng::Resources& r) {
  using eng::TrackProperty;
  const std::shared_ptr<eng::Mesh> caseMesh = MakePhoneCaseMesh();
  const std::string model(kFigureModel);

  // The character: walks in from the left and stands; then walks up to the front holding out
  // the case (the second half of that walk is when the girls come in); hops when given the
  // finished cases.
  const Look player{"homePlayer", {1.f, 0.84f, 0.7f}, {0.45f, 0.27f, 0.2f}, palette::kCoral, palette::kLemon, false,
                    true};
  const FigureSprites ps = Sprites(player);
  const std::shared_ptr<const eng::MotionClip> breathe = BreatheClip();
  const MaterialPtr playerCase = CaseMaterial(palette::kLemon, "homePlayer_case");
  const auto come = Clip(kStateCome, Walk({-2.4f, 0, 0.2f}, {0, 0, 0}, 1.4f, 4), 1.4f);
  const auto go = Clip(kStateGo, Walk({0, 0, 0}, {0, -0.35f, -1.8f}, 1.6f, 3, 70), 1.6f);
  const auto take = Clip(
      kStateTakePhone,
      {Track(model, TrackProperty::Position,
             {{0, Vec3(0)}, {0.25f, {0, 0.32f, 0}}, {0.5f, Vec3(0)}, {0.75f, {0, 0.32f, 0}}, {1.f, Vec3(0)}}),
       Track(model + "/armL", TrackProperty::Euler,
             {{0, {0, 0, -kArmRest}}, {0.25f, {0, 0, -150}}, {1.f, {0, 0, -150}}}),
       Track(model + "/armR", TrackProperty::Euler, {{0, {0, 0, kArmRest}}, {0.25f, {0, 0, 150}}, {1.f, {0, 0, 150}}})},
      1.f);
  RegisterTemplate(r, kHomePlayer, [=](SceneObject& root) {
    eng::World& w = root.world();
    SceneObject& m = w.createObject(model, &root);
    const FigureParts parts = BuildFigure(m, ps, breathe);
    // The hand at the end of the right arm holds the character's case.
    SceneObject& hand = w.createObject("hand", parts.armR);
    hand.setLocalPosition({0, -kArmLength, -0.04f});
    SceneObject& phonePos = w.createObject(std::string(kPlayerPhonePos), &hand);
    CaseModel(phonePos, "case", caseMesh, playerCase, 0.3f);
    w.createObject(std::string(kPlayerCrossPos), m.findChild("body")).setLocalPosition({0, 0.7f, -0.02f});
    auto& anim = root.addComponent<eng::Animator>();
    anim.addState({std::string(kStateCome), come, 1});
    anim.addState({std::string(kStateGo), go, 1});
    anim.addState({std::string(kStateTakePhone), take, 1});
  });

  // The girls: a gentle sway while they wait; choosing lifts the case and bounces.
  const auto idle =
      Clip(kGirlIdleState, {Track(model, TrackProperty::Euler, {{0, {0, 0, -2}}, {1.f, {0, 0, 2}}, {2.f, {0, 0, -2}}})},
           2.f, true);
  const auto choose = Clip(
      kGirlChooseState,
      {Track(model, TrackProperty::Position,
             {{0, Vec3(0)}, {0.2f, {0, 0.22f, 0}}, {0.4f, Vec3(0)}, {0.6f, {0, 0.22f, 0}}, {0.8f, Vec3(0)}}),
       Track(model + "/_hands", TrackProperty::Position,
             {{0, {0, 1.05f, -0.12f}}, {0.3f, {0, 1.45f, -0.12f}}, {0.8f, {0, 1.45f, -0.12f}}}),
       Track(model + "/armL", TrackProperty::Euler, {{0, {0, 0, 35}}, {0.3f, {0, 0, 110}}, {0.8f, {0, 0, 110}}}),
       Track(model + "/armR", TrackProperty::Euler, {{0, {0, 0, -35}}, {0.3f, {0, 0, -110}}, {0.8f, {0, 0, -110}}})},
      0.8f);
  const auto girl = [&](std::string_view name, const Look& look, Color caseColor) {
    const FigureSprites gs = Sprites(look);
    const MaterialPtr mat = CaseMaterial(caseColor, look.name + "_case");
    RegisterTemplate(r, name, [=](SceneObject& root) {
      eng::World& w = root.world();
      SceneObject& m = w.createObject(model, &root);
      const FigureParts parts = BuildFigure(m, gs, breathe);
      // Arms turned in so the hands meet at the case held in front of the chest.
      parts.armL->setLocalEuler({0, 0, 35});
      parts.armR->setLocalEuler({0, 0, -35});
      SceneObject& hands = w.createObject("_hands", &m);
      hands.setLocalPosition({0, 1.05f, -0.12f});
      SceneObject& mount = w.createObject(std::string(kGirlPhonePos), &hands);
      mount.setLocalEuler({0, 200, 0});  // a mounted case shows its decorated back, a little turned
      mount.setLocalScale(0.42f);
      CaseModel(hands, std::string(kGirlDefaultCase).c_str(), caseMesh, mat, 0.32f);
      auto& anim = root.addComponent<eng::Animator>();
      anim.addState({std::string(kGirlIdleState), idle, 1});
      anim.addState({std::string(kGirlChooseState), choose, 1});
      anim.addTransition({std::string(kGirlChooseState),
                          std::string(kGirlIdleState),
                          {{std::string(kGirlChooseFlag), false}},
                          std::nullopt,
                          0.2f});
    });
  };
  girl(kHomeGirlPhone,
       {"homeGirlPhone", {0.98f, 0.8f, 0.68f}, {0.25f, 0.17f, 0.14f}, palette::kMint, palette::kPink, true},
       palette::kPink);
  girl(kHomeGirlAirDrop,
       {"homeGirlAirDrop", {0.8f, 0.6f, 0.45f}, {0.95f, 0.72f, 0.35f}, palette::kLilac, palette::kSky}, palette::kSky);
}

}  // namespace

void RegisterHomeContent(eng::Resources& r) {
  // Drawn when first shown, as the game's other pictures are.
  const auto ui = [&r](std::string_view name, int width, int height, float texelsPerUnit,
                       std::shared_ptr<eng::Texture> (*draw)()) {
    auto t = eng::Texture::deferred(width, height, draw);
    t->setName(std::string(name));
    auto s = eng::Sprite::fromTexture(std::move(t), {0.5f, 0.5f}, texelsPerUnit);
    s->name = std::string(name);
    r.add(UiPath(name), std::move(s));
  };
  ui(kHomeBackground, kBgWidth, kBgHeight, kBgHeight / 2.f, RoomBackground);
  ui(kHomeShowBackground, kBgWidth, kBgHeight, kBgHeight / 2.f, StageBackground);
  ui(kHomeIconShop, kIcon, kIcon, 100, ShopIcon);
  ui(kHomeIconSpin, kIcon, kIcon, 100, SpinIcon);
  ui(kHomeIconDaily, kIcon, kIcon, 100, DailyIcon);
  ui(kHomeIconPhoto, kIcon, kIcon, 100, PhotoIcon);
  RegisterFigures(r);
}

}  // namespace cc
