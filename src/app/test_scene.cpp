/*
 * Builds a small scene in code: a camera, lights, a table, a cube, a star, a particle fountain and
 * a canvas with texts, a ring and a button. Registering only hands the build function to the
 * world, which runs it when the scene is loaded. After that three components keep it moving: one
 * turns the cube, one fills the ring, and one answers the button by recolouring the cube and
 * rewriting the label. The textures are computed pixel by pixel, so the scene sets up no image
 * files.
 */
#include "app/test_scene.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/physics/collider.h"
#include "platform/physics/pointer.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"

namespace app {
namespace {

using eng::Color;
using eng::Vec2;
using eng::Vec3;

struct NamedColour {
  const char* name;
  Color color;
};
// Entry 0 is what build() gives the cube and the label at the start, so ColourChanger counts on
// from there. A new entry needs the array size changed too.
const std::array<NamedColour, 5> kPalette{{{"coral", {0.98f, 0.50f, 0.45f, 1}},
                                           {"mint", {0.45f, 0.88f, 0.70f, 1}},
                                           {"sky", {0.45f, 0.65f, 0.98f, 1}},
                                           {"lemon", {0.98f, 0.90f, 0.40f, 1}},
                                           {"lilac", {0.78f, 0.60f, 0.95f, 1}}}};

// Turns its object about y on game time, so a paused game holds it still; a drag turns it by hand.
class Turntable : public eng::Component, public eng::PointerHandler {
 public:
  // At 20 degrees a second a full turn takes 18 seconds of game time.
  float degreesPerSecond = 20;

 protected:
  void onFrame() override {
    // The automatic turn stops while the pointer holds the object, or it would add to the drag.
    if (!held_)
      object().setLocalRotation(eng::angleAxis(degreesPerSecond * world().time().delta(), eng::kUp) *
                                object().localRotation());
  }
  void onPointerPress(const eng::PointerEvent& e) override {
    held_ = true;
    // The press position is the base of the first drag step; without it that step would measure
    // from the end of an earlier drag and the cube would jump.
    last_ = e.position;
  }
  void onPointerDrag(const eng::PointerEvent& e) override {
    // Each event turns by the movement since the one before: 50 units to the right give -50 * 0.4
    // = -20 degrees. The new turn is multiplied on the left, so it goes about the parent's up axis
    // even if the object is tilted.
    const float dx = e.position.x - last_.x;
    last_ = e.position;
    object().setLocalRotation(eng::angleAxis(-dx * 0.4f, eng::kUp) * object().localRotation());
  }
  void onPointerRelease(const eng::PointerEvent&) override { held_ = false; }

 private:
  bool held_ = false;
  Vec2 last_{0};
};

// The ring in the corner fills once every four seconds of game time.
class FillingRing : public eng::Component {
 protected:
  // At 5 seconds 5 / 4 = 1.25, and fmod leaves a fill of 0.25.
  void onFrame() override {
    if (auto* img = object().getComponent<eng::Image>())
      img->setFillAmount(static_cast<float>(std::fmod(world().time().sinceStart() / 4.0, 1.0)));
  }
};

// The button's work: the next colour of the palette on the cube, and the label says which.
class ColourChanger : public eng::Component {
 public:
  eng::Ref<eng::MeshRenderer> cube;
  eng::Ref<eng::Text> label;
  int clicks = 0;

  void next() {
    // Counted before the lookup, so the first click gives entry 1, mint, and not the coral already
    // shown. The fifth click gives 5 % 5 = 0, coral again.
    ++clicks;
    const NamedColour& c = kPalette[static_cast<size_t>(clicks) % kPalette.size()];
    if (cube) cube->ownMaterial()->setMainColor(c.color);
    if (label) label->setText(std::string("Colour: ") + c.name);
  }

 protected:
  void onStart() override {
    // The listener goes on the Button of the same object; without one there, clicks do nothing.
    if (auto* b = object().getComponent<eng::Button>()) b->setListener(*this, [this] { next(); });
  }
};

std::shared_ptr<eng::Texture> checkerTexture() {
  constexpr int kSize = 256, kCell = 32;
  auto t = eng::Texture::create(kSize, kSize);
  t->setName("checker");
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Integer division gives the cell, eight to a side. Pixel (10, 10) is in cell (0, 0), sum 0,
      // so grey; pixel (40, 10) is in cell (1, 0), sum 1, so white.
      const bool dark = ((x / kCell) + (y / kCell)) % 2 == 0;
      // A frame six pixels wide, tested before the cells below so that it covers them.
      const bool edge = x < 6 || y < 6 || x >= kSize - 6 || y >= kSize - 6;
      t->setPixel(x, y,
                  edge   ? Color{0.35f, 0.25f, 0.45f, 1}
                  : dark ? Color{0.82f, 0.82f, 0.86f, 1}
                         : Color{1, 1, 1, 1});
    }
  t->apply();
  return t;
}

std::shared_ptr<eng::Texture> starTexture() {
  constexpr int kSize = 128;
  auto t = eng::Texture::create(kSize, kSize);
  t->setName("star");
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Pixel centres mapped to -1..1 with the middle of the texture at 0: column 0 gives about
      // -0.992 and column 127 about 0.992.
      const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1,
                  dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      // The 2.5 below gives five points, since |cos(2.5a)| peaks every 72 degrees: at 0 degrees
      // the rim is 0.9, and at 36 degrees, where the cosine is 0, it is 0.45.
      const float a = std::atan2(dx, dy);  // 0 at the top
      // A five-pointed star: the rim swings between the inner and outer radius.
      const float rim = 0.45f + 0.45f * std::pow(std::abs(std::cos(a * 2.5f)), 3.0f);
      // Alpha rises from 0 to 1 over 1/40 of the radius inside the rim, which smooths the edge:
      // with a rim of 0.9, r = 0.88 gives 0.8.
      const float cover = std::clamp((rim - r) * 40.0f, 0.0f, 1.0f);
      t->setPixel(x, y, {1, 0.84f, 0.25f, cover});
    }
  t->apply();
  return t;
}

// A round, soft-edged dot for the filling ring.
std::shared_ptr<eng::Texture> discTexture() {
  constexpr int kSize = 64;
  auto t = eng::Texture::create(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1,
                  dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      // Full alpha up to r of about 0.958 (1 - 1/24), then a ramp down to 0 at r = 1; the corners
      // beyond that are clamped to 0.
      t->setPixel(x, y, {1, 1, 1, std::clamp((1 - r) * 24, 0.0f, 1.0f)});
    }
  t->apply();
  return t;
}

// One point serves as both anchors, and the position is an offset from it: the title's {0.5, 1}
// with {0, -130} lies 130 below the middle of the top edge.
eng::RectTransform& place(eng::SceneObject& o, Vec2 anchor, Vec2 size, Vec2 position) {
  auto& rt = eng::RectTransform::ensure(o);
  rt.setAnchors(anchor, anchor);
  rt.setSize(size);
  rt.setAnchoredPosition(position);
  return rt;
}

// Makes the child object and its text but does not place it; callers pass the result's object() to
// place().
eng::Text& text(eng::World& w, eng::SceneObject& parent, const std::string& name, const std::string& s, float size,
                Color color) {
  eng::SceneObject& o = w.createObject(name, &parent);
  auto& t = o.addComponent<eng::Text>();
  t.setText(s);
  t.setFontSize(size);
  t.setColor(color);
  return t;
}

// The order matters at the end: the cube and the label must exist before the button's
// ColourChanger is given pointers to them.
void build(eng::World& w, eng::Scene&) {
  eng::SceneObject& camObject = w.createObject("Main Camera");
  camObject.setTag(eng::Camera::kMainTag);
  camObject.setPosition({0, 2.2f, -8});
  camObject.setEuler({12, 0, 0});
  auto& cam = camObject.addComponent<eng::Camera>();
  cam.setFieldOfView(50);
  cam.setClearColor({0.96f, 0.91f, 0.98f, 1});

  eng::SceneObject& sun = w.createObject("Sun");
  sun.setEuler({45, -30, 0});
  sun.addComponent<eng::Light>().setIntensity(0.75f);
  auto& ambient = w.createObject("Ambient").addComponent<eng::Light>();
  ambient.setKind(eng::LightKind::Ambient);
  ambient.setIntensity(0.4f);

  eng::SceneObject& table = w.createObject("Table");
  // The table top lies at -0.8, half the cube's 1.6 below the cube's centre at 0, so the cube
  // rests on it. The quad is turned 90 degrees about x to lie flat.
  table.setPosition({0, -0.8f, 0.5f});
  table.setEuler({90, 0, 0});
  auto& tableRenderer = table.addComponent<eng::MeshRenderer>();
  tableRenderer.setMesh(eng::Mesh::makeQuad({9, 6}));
  auto tableMaterial = eng::Material::create("lit");
  tableMaterial->setMainColor({0.93f, 0.78f, 0.86f, 1});
  tableRenderer.setMaterial(tableMaterial);

  eng::SceneObject& cubeObject = w.createObject(kTestCube);
  cubeObject.setPosition({0, 0, 0.3f});
  cubeObject.setEuler({0, 30, 0});
  auto& cube = cubeObject.addComponent<eng::MeshRenderer>();
  cube.setMesh(eng::Mesh::makeCube(1.6f));
  auto cubeMaterial = eng::Material::create("lit");
  cubeMaterial->setMainTexture(checkerTexture());
  cubeMaterial->setMainColor(kPalette[0].color);
  cube.setMaterial(cubeMaterial);
  // The same size as the mesh, so presses land where the cube is seen. Change both together.
  cubeObject.addComponent<eng::BoxCollider>().size = Vec3(1.6f);
  cubeObject.addComponent<Turntable>();

  eng::SceneObject& star = w.createObject("Star");
  star.setPosition({-1.35f, 2.0f, 0.5f});
  star.addComponent<eng::SpriteRenderer>().setSprite(eng::Sprite::fromTexture(starTexture(), {0.5f, 0.5f}, 128));

  eng::SceneObject& fountain = w.createObject("Sparkles");
  fountain.setPosition({1.45f, -0.8f, -0.4f});
  fountain.setEuler({-90, 0, 0});
  auto& sparks = fountain.addComponent<eng::ParticleEmitter>();
  sparks.settings.rate = 40;
  sparks.settings.lifetime = {1.2f, 1.8f};
  sparks.settings.startSpeed = {1.6f, 2.6f};
  sparks.settings.startSize = {0.08f, 0.18f};
  sparks.settings.gravity = 0.15f;
  sparks.settings.coneAngle = 18;
  sparks.settings.radius = 0.15f;
  sparks.settings.space = eng::ParticleSpace::World;
  sparks.setStartColor({1, 0.45f, 0.7f, 1}, {0.4f, 0.8f, 1, 1});
  // The colour keys stay white and only alpha changes: full until 60% of the life, then down to 0.
  // A spark that lives 1.5 seconds starts to fade at 0.9.
  sparks.setColorOverLifetime(eng::Gradient({{Color::white(), 0}, {Color::white(), 1}}, {{1, 0}, {1, 0.6f}, {0, 1}}));

  eng::SceneObject& canvasObject = w.createObject("Canvas");
  canvasObject.addComponent<eng::Canvas>();
  eng::SceneObject& safe = w.createObject("SafeArea", &canvasObject);
  safe.addComponent<eng::SafeAreaPanel>();

  const Color ink{0.30f, 0.18f, 0.42f, 1};
  eng::Text& title = text(w, safe, "Title", "CaseCraft", 96, ink);
  place(title.object(), {0.5f, 1}, {680, 120}, {0, -130});
  eng::Text& subtitle = text(w, safe, "Subtitle", "desktop back end: test scene", 32, {0.45f, 0.35f, 0.55f, 1});
  place(subtitle.object(), {0.5f, 1}, {680, 50}, {0, -215});

  eng::SceneObject& ring = w.createObject("Ring", &safe);
  place(ring, {1, 1}, {80, 80}, {-70, -290});
  auto& ringImage = ring.addComponent<eng::Image>();
  ringImage.setSprite(eng::Sprite::fromTexture(discTexture()));
  ringImage.setColor({0.62f, 0.45f, 0.85f, 1});
  ringImage.setKind(eng::ImageKind::Filled);
  ringImage.setFillDirection(eng::FillDirection::Radial);
  // The ring is only for show and must not take presses.
  ringImage.setTakesPresses(false);
  ring.addComponent<FillingRing>();

  eng::Text& label = text(w, safe, kTestLabel, std::string("Colour: ") + kPalette[0].name, 40, ink);
  place(label.object(), {0.5f, 0}, {680, 60}, {0, 300});

  eng::SceneObject& button = w.createObject(kTestButton, &safe);
  place(button, {0.5f, 0}, {440, 120}, {0, 170});
  button.addComponent<eng::Image>().setColor({0.86f, 0.36f, 0.55f, 1});
  button.addComponent<eng::Button>();
  auto& changer = button.addComponent<ColourChanger>();
  // Without these two references a click would still be counted but would change nothing on
  // screen.
  changer.cube = &cube;
  changer.label = &label;
  eng::Text& caption = text(w, button, "Caption", "Change colour", 44, Color::white());
  place(caption.object(), {0.5f, 0.5f}, {440, 120}, {0, 0});
}

}  // namespace

void registerTestScene(eng::World& world) { world.registerScene(kTestScene, build); }

}  // namespace app
