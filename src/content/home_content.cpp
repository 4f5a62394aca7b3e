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
  std::shared_ptr<eng::Sprite> sprite(const std::string& name, Vec2 pivot, float texelsPerUnit = 100) const {
    auto s = eng::Sprite::fromTexture(texture(name), pivot, texelsPerUnit);
    s->name = name;
    return s;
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

std::shared_ptr<eng::Sprite> Head(const Look& l) {
  Painter p(112, 112);
  p.fill(Circle({0, 0.02f}, 0.84f), l.hair);  // the hair behind
  if (l.pigtails)
    for (float s : {-1.f, 1.f}) p.fill(Ellipse({s * 0.8f, -0.2f}, {0.2f, 0.32f}), l.hair);
  if (l.bun) p.fill(Circle({0, 0.82f}, 0.22f), l.hair);
  p.fill(Circle({0, -0.1f}, 0.62f), l.skin);
  // Bangs: the top of the face, with a scalloped edge.
  p.fill(Intersect(Circle({0, -0.06f}, 0.7f), [](Vec2 q) { return 0.18f + 0.06f * std::cos(q.x * 11) - q.y; }), l.hair);
  for (float s : {-1.f, 1.f}) {
    p.fill(Ellipse({s * 0.24f, -0.16f}, {0.075f, 0.1f}), palette::kInk);
    p.fill(Circle({s * 0.24f + 0.025f, -0.12f}, 0.028f), palette::kWhite);
    p.fill(Circle({s * 0.4f, -0.34f}, 0.1f), Alpha(palette::kPink, 0.55f));
  }
  p.fill(
      [](Vec2 q) {  // the smile: the lower half of a ring
        return std::max(std::abs(glm::length(q - Vec2(0, -0.3f)) - 0.14f) - 0.028f, q.y + 0.3f);
      },
      Mix(palette::kCoral, palette::kInk, 0.35f));
  p.fill(Box({0.46f, 0.36f}, {0.1f, 0.06f}, 0.05f), l.accent);  // a hair clip
  return p.sprite(l.name + "_head", {0.5f, 0.12f}, 112 / 0.98f);
}

std::shared_ptr<eng::Sprite> Body(const Look& l) {
  Painter p(96, 96);
  // A dress widening towards the hem, with a round collar and a pocket.
  p.fill(
      [](Vec2 q) {
        const float halfWidth = 0.42f + (0.8f - q.y) * 0.2f;
        return std::max(std::abs(q.x) - halfWidth, std::abs(q.y) - 0.86f) - 0.1f;
      },
      [l](Vec2 q) { return Mix(l.dress, Mix(l.dress, palette::kInk, 0.25f), (0.3f - q.y) * 0.3f); });
  p.fill(Box({0, -0.7f}, {0.7f, 0.05f}), Mix(l.dress, palette::kWhite, 0.45f));
  p.fill(Intersect(Circle({0, 0.9f}, 0.34f), Above(0.55f)), palette::kWhite);
  p.fill(Circle({0, 0.9f}, 0.18f), l.skin);
  p.fill(Circle({0.3f, -0.2f}, 0.13f), l.accent);
  return p.sprite(l.name + "_body", {0.5f, 0.04f}, 96 / (kBodyTop - kBodyBottom + 0.06f));
}

std::shared_ptr<eng::Sprite> Arm(const Look& l) {
  Painter p(32, 112);
  const float a = p.aspect();
  p.fill(Segment({0, 0.85f}, {0, -0.72f}, a * 0.62f), l.skin);
  p.fill(Intersect(Segment({0, 0.85f}, {0, -0.72f}, a * 0.78f), Above(0.32f)), l.dress);
  p.fill(Circle({0, -0.74f}, a * 0.85f), l.skin);
  return p.sprite(l.name + "_arm", {0.5f, 0.93f}, 112 / (kArmLength + 0.1f));
}

std::shared_ptr<eng::Sprite> Leg(const Look& l) {
  Painter p(32, 112);
  const float a = p.aspect();
  p.fill(Segment({0, 0.9f}, {0, -0.7f}, a * 0.55f), l.skin);
  p.fill(Ellipse({a * 0.25f, -0.82f}, {a * 0.95f, 0.16f}), l.accent);
  return p.sprite(l.name + "_leg", {0.5f, 1.f}, 112 / kLegLength);
}

struct FigureSprites {
  std::shared_ptr<eng::Sprite> head, body, arm, leg;
};

// The parts under `model`, back to front by a small step towards the camera (the sprites are
// drawn far to near). Returns the right arm, which holds things.
struct FigureParts {
  SceneObject* armL;
  SceneObject* armR;
};
FigureParts BuildFigure(SceneObject& model, const FigureSprites& s) {
  eng::World& w = model.world();
  const auto part = [&](const char* name, const std::shared_ptr<eng::Sprite>& sprite, Vec3 at, bool flip = false) {
    SceneObject& o = w.createObject(name, &model);
    o.setLocalPosition(at);
    auto& r = o.addComponent<eng::SpriteRenderer>();
    r.setSprite(sprite);
    r.setFlip(flip, false);
    return &o;
  };
  part("legL", s.leg, {-0.16f, kLegLength, 0.03f}, true);
  part("legR", s.leg, {0.16f, kLegLength, 0.03f});
  part("body", s.body, {0, kBodyBottom, 0.01f});
  part("head", s.head, {0, kBodyTop - 0.08f, 0});
  FigureParts parts;
  parts.armL = part("armL", s.arm, {-kShoulder, kBodyTop - 0.12f, -0.01f});
  parts.armR = part("armR", s.arm, {kShoulder, kBodyTop - 0.12f, -0.01f}, true);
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
    armL.push_back({t, Vec3(0, 0, -swing * 0.8f)});
    armR.push_back({t, Vec3(0, 0, armOut > 0 ? armOut * f : swing * 0.8f)});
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
  const FigureSprites ps{Head(player), Body(player), Arm(player), Leg(player)};
  const MaterialPtr playerCase = CaseMaterial(palette::kLemon, "homePlayer_case");
  const auto come = Clip(kStateCome, Walk({-2.4f, 0, 0.2f}, {0, 0, 0}, 1.4f, 4), 1.4f);
  const auto go = Clip(kStateGo, Walk({0, 0, 0}, {0, -0.35f, -1.8f}, 1.6f, 3, 70), 1.6f);
  const auto take =
      Clip(kStateTakePhone,
           {Track(model, TrackProperty::Position,
                  {{0, Vec3(0)}, {0.25f, {0, 0.32f, 0}}, {0.5f, Vec3(0)}, {0.75f, {0, 0.32f, 0}}, {1.f, Vec3(0)}}),
            Track(model + "/armL", TrackProperty::Euler, {{0, Vec3(0)}, {0.25f, {0, 0, -150}}, {1.f, {0, 0, -150}}}),
            Track(model + "/armR", TrackProperty::Euler, {{0, Vec3(0)}, {0.25f, {0, 0, 150}}, {1.f, {0, 0, 150}}})},
           1.f);
  RegisterTemplate(r, kHomePlayer, [=](SceneObject& root) {
    eng::World& w = root.world();
    SceneObject& m = w.createObject(model, &root);
    const FigureParts parts = BuildFigure(m, ps);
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
    const FigureSprites gs{Head(look), Body(look), Arm(look), Leg(look)};
    const MaterialPtr mat = CaseMaterial(caseColor, look.name + "_case");
    RegisterTemplate(r, name, [=](SceneObject& root) {
      eng::World& w = root.world();
      SceneObject& m = w.createObject(model, &root);
      const FigureParts parts = BuildFigure(m, gs);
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
