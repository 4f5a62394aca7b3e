// Real pixels from the GL ES renderer, drawn through SDL's offscreen driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/sdl/offscreen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/elements.h"

namespace eng {
namespace {

using test::near;

constexpr Color kSky{0.1f, 0.2f, 0.3f, 1};
const Rgba8 kSkyPixel = toRgba8(kSky);

struct GlRender : test::OffscreenWorld {
  Camera* camera = nullptr;

  // A perspective camera at z = -5 looking down +z at the origin, drawing into a target.
  Camera& perspectiveCamera(int size = 128) {
    SceneObject& o = world.createObject("camera");
    o.setPosition({0, 0, -5});
    camera = &o.addComponent<Camera>();
    camera->setClearColor(kSky);
    camera->setTargetTexture(Texture::create(size, size));
    return *camera;
  }
  // An orthographic camera whose square target shows exactly x, y in [-1, 1] at z = 0.
  Camera& flatCamera(int size) {
    SceneObject& o = world.createObject("camera");
    o.setPosition({0, 0, -1});
    camera = &o.addComponent<Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(1);
    camera->setClearColor(kSky);
    camera->setTargetTexture(Texture::create(size, size));
    return *camera;
  }
  MeshRenderer& meshObject(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, Vec3 at = Vec3(0)) {
    SceneObject& o = world.createObject("mesh");
    o.setPosition(at);
    auto& r = o.addComponent<MeshRenderer>();
    r.setMesh(std::move(mesh));
    r.setMaterial(std::move(material));
    return r;
  }
  Light& light(LightKind kind, Color color, float intensity, Vec3 euler = Vec3(0)) {
    SceneObject& o = world.createObject("light");
    o.setEuler(euler);
    auto& l = o.addComponent<Light>();
    l.setKind(kind);
    l.setColor(color);
    l.setIntensity(intensity);
    return l;
  }
  Rgba8 at(int x, int y) const { return camera->targetTexture()->texel(x, y); }
  bool draw() { return camera->render(); }
};

// The cube's face towards the camera has its normal along -z; a directional light pointing
// along +z hits it square on.
TEST_F(GlRender, MaterialColoursComeOutAsTheirShadersLightThem) {
  struct Case {
    const char* name;
    const char* shader;
    bool lights;
    float lightTilt;  // degrees about y
    Rgba8 want;
  };
  const Color base{0.8f, 0.4f, 0.2f, 1};
  const Case cases[] = {
      // ambient 0.25 + direct 0.5 × cos(tilt)
      {"lit, light square on", "lit", true, 0, toRgba8({0.8f * 0.75f, 0.4f * 0.75f, 0.2f * 0.75f, 1})},
      {"lit, light at 60 degrees", "lit", true, 60, toRgba8({0.8f * 0.5f, 0.4f * 0.5f, 0.2f * 0.5f, 1})},
      {"unlit ignores the lights", "unlit", true, 0, toRgba8(base)},
      {"lit without any light shows its colour", "lit", false, 0, toRgba8(base)},
      {"an unknown shader name is lit", "phone-case", true, 0, toRgba8({0.8f * 0.75f, 0.4f * 0.75f, 0.2f * 0.75f, 1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World fresh;
    Engine e = installEngine(fresh);
    e.render.setBackend(renderer);
    SceneObject& camObject = fresh.createObject("camera");
    camObject.setPosition({0, 0, -5});
    auto& cam = camObject.addComponent<Camera>();
    cam.setTargetTexture(Texture::create(64, 64));
    auto material = Material::create(c.shader);
    material->setMainColor(base);
    auto& mr = fresh.createObject("cube").addComponent<MeshRenderer>();
    mr.setMesh(Mesh::makeCube(2));
    mr.setMaterial(material);
    if (c.lights) {
      SceneObject& sun = fresh.createObject("sun");
      sun.setEuler({0, c.lightTilt, 0});
      sun.addComponent<Light>().setIntensity(0.5f);
      auto& ambient = fresh.createObject("ambient").addComponent<Light>();
      ambient.setKind(LightKind::Ambient);
      ambient.setIntensity(0.25f);
    }
    ASSERT_TRUE(cam.render());
    EXPECT_TRUE(near(cam.targetTexture()->texel(32, 32), c.want));
    EXPECT_TRUE(near(cam.targetTexture()->texel(1, 1), toRgba8(cam.clearColor())))
        << "the corner shows the clear colour";
    e.render.setBackend(nullptr);
  }
}

// What the renderer draws lines up with Camera::worldToScreen, which pointer picking uses:
// right is right and up is up in the engine's left-handed axes.
TEST_F(GlRender, AnObjectIsDrawnWhereTheCameraSaysItIs) {
  perspectiveCamera(128);
  auto red = Material::create("unlit");
  red->setMainColor({1, 0, 0, 1});
  for (Vec3 p : {Vec3(1.2f, -0.7f, 2), Vec3(-1.5f, 1.1f, 1), Vec3(0.4f, 1.4f, 0)}) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y << ", " << p.z);
    MeshRenderer& cube = meshObject(Mesh::makeCube(0.3f), red, p);
    ASSERT_TRUE(draw());
    const Vec3 s = camera->worldToScreen(p);
    EXPECT_TRUE(near(at(int(s.x), int(s.y)), {255, 0, 0, 255}));
    // The mirror image through the centre is empty sky.
    EXPECT_TRUE(near(at(127 - int(s.x), 127 - int(s.y)), kSkyPixel));
    world.destroyImmediate(cube.object());
  }
}

TEST_F(GlRender, ACameraDrawsIntoItsTextureOnDemandEvenWhileInactive) {
  Camera& cam = perspectiveCamera(64);
  auto green = Material::create("unlit");
  green->setMainColor({0, 1, 0, 1});
  meshObject(Mesh::makeCube(2), green);
  cam.object().setActive(false);
  const uint64_t before = cam.targetTexture()->version();
  ASSERT_TRUE(cam.render());
  EXPECT_GT(cam.targetTexture()->version(), before) << "the read-back is applied";
  EXPECT_TRUE(near(at(32, 32), {0, 255, 0, 255}));
  EXPECT_EQ(renderer->stats().cameraRenders, 1u);

  // Headless: stepping the world draws no frames.
  world.step(1 / 60.f);
  EXPECT_EQ(renderer->stats().frames, 0u);
}

TEST_F(GlRender, EachSubMeshDrawsWithItsOwnMaterialSlot) {
  flatCamera(32);
  auto mesh = std::make_shared<Mesh>();
  mesh->setPositions({{-1, -1, 0}, {-1, 1, 0}, {0, 1, 0}, {0, -1, 0}, {1, 1, 0}, {1, -1, 0}});
  mesh->setTriangleIndices({0, 1, 2, 0, 2, 3}, 0);  // left half
  mesh->setTriangleIndices({3, 2, 4, 3, 4, 5}, 1);  // right half
  auto left = Material::create("unlit"), right = Material::create("unlit");
  left->setMainColor({1, 0, 0, 1});
  right->setColor("_Color", {0, 0, 1, 1});
  MeshRenderer& r = meshObject(mesh, left);
  r.setMaterial(right, 1);
  ASSERT_TRUE(draw());
  EXPECT_TRUE(near(at(8, 16), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(24, 16), {0, 0, 255, 255})) << "\"_Color\" is the colour too";
}

// Clockwise corners are a triangle's front, as the engine's meshes are made.
TEST_F(GlRender, BackFacesAreLeftOutUnlessTheMaterialSaysOtherwise) {
  flatCamera(8);
  struct Case {
    const char* name;
    float turn;  // degrees about y: 180 shows the quad's back
    std::optional<float> cull;
    bool drawn;
    float scaleX = 1;  // -1 mirrors the quad, which keeps its front towards the camera
  };
  const Case cases[] = {
      {"front", 0, std::nullopt, true},         {"back", 180, std::nullopt, false},
      {"back, both sides", 180, 0.0f, true},    {"front, fronts culled", 0, 1.0f, false},
      {"back, fronts culled", 180, 1.0f, true}, {"mirrored front", 0, std::nullopt, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = Material::create("unlit");
    m->setMainColor({1, 0, 1, 1});
    if (c.cull) m->setFloat("_Cull", *c.cull);
    MeshRenderer& quad = meshObject(Mesh::makeQuad({2, 2}), m);
    quad.object().setEuler({0, c.turn, 0});
    quad.object().setLocalScale({c.scaleX, 1, 1});
    ASSERT_TRUE(draw());
    EXPECT_TRUE(near(at(4, 4), c.drawn ? Rgba8{255, 0, 255, 255} : kSkyPixel));
    world.destroyImmediate(quad.object());
  }
}

// A 16 × 16 texture on a quad that fills a 16 × 16 target: texel (x, y) lands on pixel (x, y).
struct TexturedQuad : GlRender {
  std::shared_ptr<Texture> texture = Texture::create(16, 16, {1, 1, 1, 1});
  std::shared_ptr<Material> material = Material::create("unlit");
  void SetUp() override {
    GlRender::SetUp();
    if (IsSkipped()) return;
    flatCamera(16);
    texture->setFilter(TextureFilter::Point);
    texture->apply();  // a new texture's fill is published like any write
    material->setTexture("_MainTex", texture);
    meshObject(Mesh::makeQuad({2, 2}), material);
  }
};

TEST_F(TexturedQuad, OnlyTheChangedRegionOfATextureIsUploadedAgain) {
  ASSERT_TRUE(draw());
  const uint64_t first = renderer->stats().texelsUploaded;
  EXPECT_GE(first, 16u * 16u) << "first sight: the whole texture";
  EXPECT_TRUE(near(at(5, 9), {255, 255, 255, 255}));

  texture->setPixel(5, 9, {1, 0, 0, 1});
  texture->setPixel(6, 10, {0, 0, 1, 1});
  texture->apply();
  ASSERT_TRUE(draw());
  EXPECT_EQ(renderer->stats().texelsUploaded - first, 4u) << "the 2 × 2 rectangle around the two writes";
  EXPECT_TRUE(near(at(5, 9), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(6, 10), {0, 0, 255, 255}));
  EXPECT_TRUE(near(at(4, 9), {255, 255, 255, 255}));

  texture->setPixel(0, 0, {0, 0, 0, 1});  // written but not applied: not shown yet
  const uint64_t second = renderer->stats().texelsUploaded;
  ASSERT_TRUE(draw());
  EXPECT_EQ(renderer->stats().texelsUploaded, second);
  EXPECT_TRUE(near(at(0, 0), {255, 255, 255, 255}));
}

// A renderer that lets go of its context after each camera render (a headless day's photo)
// draws the same picture every time, and each render starts afresh: the whole texture is
// uploaded again, with the writes made since.
TEST_F(TexturedQuad, ARendererThatLetsGoAfterEachRenderDrawsTheSamePictureAgain) {
  renderer->setReleaseAfterCameraRenders(true);
  ASSERT_TRUE(draw());
  const std::vector<Rgba8> kept(camera->targetTexture()->texels().begin(), camera->targetTexture()->texels().end());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const uint64_t before = renderer->stats().texelsUploaded;
    ASSERT_TRUE(draw());
    EXPECT_EQ(renderer->stats().texelsUploaded - before, 16u * 16u) << "a fresh context: all of it";
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), camera->targetTexture()->texels().begin()));
  }
  texture->setPixel(5, 9, {1, 0, 0, 1});
  texture->apply();
  ASSERT_TRUE(draw());
  EXPECT_TRUE(near(at(5, 9), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(4, 9), {255, 255, 255, 255}));
}

TEST_F(TexturedQuad, WrapAndFilterModesAndTilingApply) {
  // Left half red, right half blue; tiled twice across the quad.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) texture->setPixel(x, y, x < 8 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
  texture->apply();
  material->setVector("_MainTex_ST", {2, 1, 0, 0});

  texture->setWrap(TextureWrap::Repeat);
  ASSERT_TRUE(draw());
  EXPECT_TRUE(near(at(1, 8), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(9, 8), {255, 0, 0, 255})) << "the second copy starts red again";

  texture->setWrap(TextureWrap::Clamp);
  ASSERT_TRUE(draw());
  EXPECT_TRUE(near(at(9, 8), {0, 0, 255, 255})) << "clamped: the right edge's blue stretches on";

  // Magnified twice: the last pixel column samples a quarter of the way from red to blue.
  material->setVector("_MainTex_ST", {0.5f, 1, 0, 0});
  texture->setFilter(TextureFilter::Bilinear);
  ASSERT_TRUE(draw());
  EXPECT_TRUE(near(at(15, 8), {191, 0, 64, 255}, 4)) << "bilinear filtering blends across the seam";
  texture->setFilter(TextureFilter::Point);
  ASSERT_TRUE(draw());
  EXPECT_TRUE(near(at(15, 8), {255, 0, 0, 255}));
}

TEST_F(TexturedQuad, TheWaterTankDrawsItsNumberedCirclesFromTheOutsideIn) {
  material->setShader("circles");
  material->setMainTexture(nullptr);
  material->setTexture("_MainTex", nullptr);
  material->setColor("_Color", {1, 1, 1, 1});
  material->setColor("_Circle1Color", {1, 0, 0, 1});
  material->setColor("_Circle2Color", {0, 1, 0, 1});
  material->setColor("_Circle3Color", {0, 0, 1, 1});
  material->setFloat("_CircleNumber", 3);
  ASSERT_TRUE(draw());
  EXPECT_TRUE(near(at(8, 8), {0, 0, 255, 255})) << "the last circle in the middle";
  EXPECT_TRUE(near(at(8, 3), {0, 255, 0, 255}));
  EXPECT_TRUE(near(at(8, 0), {255, 0, 0, 255})) << "the first circle outermost";
  EXPECT_TRUE(near(at(0, 0), {255, 255, 255, 255})) << "outside the disc, the plain colour";

  material->setFloat("_CircleNumber", 1);
  ASSERT_TRUE(draw());
  EXPECT_TRUE(near(at(8, 8), {255, 0, 0, 255})) << "one circle fills the disc";
}

TEST_F(TexturedQuad, GlitterSparklesInItsVectorColourOverItsBase) {
  material->setShader("glitter");
  material->setTexture("_MainTex", nullptr);
  material->setVector("_Color", {0, 0, 1, 1});
  material->setColor("_ColorValue", {1, 1, 0, 1});
  material->setVector("_VectorColor", {1, 1, 0, 1});
  material->setFloat("_GlitterDensity", 16);
  ASSERT_TRUE(draw());
  int base = 0, sparkles = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const Rgba8 p = at(x, y);
      if (near(p, {0, 0, 255, 255}))
        ++base;
      else if (p.r > 40 && p.g > 40)
        ++sparkles;
    }
  EXPECT_GT(base, 100);
  EXPECT_GT(sparkles, 5);
}

// The left half of the texture is marked (alpha 0), the right half is not; the shader's cells
// are one texel each. A light shining straight at the quad from the camera's side.
TEST_F(TexturedQuad, MarkedTexelsGlintUnderTheLightAndTheRestStayPlainAndOpaque) {
  material->setShader("lit-sparkle");
  material->setFloat("_SparkleCells", 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) texture->setPixel(x, y, {0.3f, 0.3f, 0.3f, x < 8 ? 0.f : 1.f});
  texture->apply();
  light(LightKind::Ambient, Color::white(), 0.5f);
  Light& key = light(LightKind::Directional, Color::white(), 0.5f);
  // Which marked pixels glint; the unmarked ones all show the plain lit colour.
  const auto glints = [&] {
    const Rgba8 plain = at(15, 15);
    std::vector<bool> lit;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const Rgba8 p = at(x, y);
        EXPECT_EQ(p.a, 255) << x << ", " << y << ": the mark is not coverage";
        if (x >= 8) {
          EXPECT_TRUE(near(p, plain)) << x << ", " << y;
        }
        lit.push_back(x < 8 && p.r > plain.r + 40);
      }
    return lit;
  };
  ASSERT_TRUE(draw());
  EXPECT_TRUE(near(at(15, 15), {77, 77, 77, 255}));
  const std::vector<bool> first = glints();
  const auto count = [](const std::vector<bool>& v) { return std::count(v.begin(), v.end(), true); };
  EXPECT_GT(count(first), 4) << "some cells mirror the light into the camera";
  EXPECT_LT(count(first), 8 * 16) << "and not all of them";

  // The light turns: other cells flash.
  key.object().setEuler({25, -20, 0});
  ASSERT_TRUE(draw());
  EXPECT_NE(glints(), first);
}

TEST_F(GlRender, BlendedMeshesSpritesAndParticlesDrawOverTheOpaqueScene) {
  perspectiveCamera(128);
  auto white = Material::create("unlit");
  white->setMainColor({1, 1, 1, 1});
  meshObject(Mesh::makeQuad({20, 20}), white, {0, 0, 5});  // a white wall behind everything

  auto glass = Material::create("unlit");
  glass->setMainColor({1, 0, 0, 0.5f});
  meshObject(Mesh::makeQuad({1, 1}), glass, {-1.5f, 1.5f, 0});

  auto stamp = Texture::create(4, 4, {0, 1, 0, 1});
  SceneObject& s = world.createObject("sprite");
  s.setPosition({1.5f, 1.5f, 0});
  s.addComponent<SpriteRenderer>().setSprite(Sprite::fromTexture(stamp, {0.5f, 0.5f}, 4));  // 1 × 1 unit

  SceneObject& fx = world.createObject("sparks");
  fx.setPosition({0, -1.5f, 0});
  auto& emitter = fx.addComponent<ParticleEmitter>();
  emitter.settings.startSpeed = 0;
  emitter.settings.startSize = 1;
  emitter.settings.rate = 0;
  emitter.settings.bursts = {{0, 5}};
  emitter.settings.radius = 0;
  emitter.setStartColor({0, 0, 1, 1});
  world.step(1 / 60.f);
  ASSERT_GT(emitter.particleCount(), 0u);

  ASSERT_TRUE(draw());
  auto pixelOf = [&](Vec3 p) {
    const Vec3 sp = camera->worldToScreen(p);
    return at(int(sp.x), int(sp.y));
  };
  EXPECT_TRUE(near(pixelOf({-1.5f, 1.5f, 0}), {255, 128, 128, 255}, 4)) << "half red over white";
  EXPECT_TRUE(near(pixelOf({1.5f, 1.5f, 0}), {0, 255, 0, 255})) << "the sprite";
  EXPECT_TRUE(near(pixelOf({0, -1.5f, 0}), {0, 0, 255, 255}, 6)) << "the middle of the particle disc";
  EXPECT_TRUE(near(pixelOf({0, 1.5f, 0}), {255, 255, 255, 255})) << "the wall between them";
}

// UI: full-screen overlays drawn over a camera's picture, captured at the device size.
struct UiRender : GlRender {
  SceneObject* canvas(int order) {
    SceneObject& o = world.createObject("canvas");
    o.addComponent<Canvas>().setSortingOrder(order);
    return &o;
  }
  Image& image(SceneObject& parent, Color c, Vec2 size, Vec2 at = Vec2(0)) {
    SceneObject& o = world.createObject("image", &parent);
    RectTransform::ensure(o).setSize(size);
    RectTransform::ensure(o).setAnchoredPosition(at);
    auto& img = o.addComponent<Image>();
    img.setColor(c);
    return img;
  }
  std::shared_ptr<Texture> shot() {
    refreshCanvases(world);
    return renderer->capture(world);
  }
};

TEST_F(UiRender, CanvasesDrawOverTheSceneBySortingOrderAndFadeWithTheirGroups) {
  SceneObject& camObject = world.createObject("camera");
  camObject.addComponent<Camera>().setClearColor(kSky);
  SceneObject* front = canvas(5);
  SceneObject* back = canvas(1);
  image(*front, {1, 0, 0, 1}, {200, 200}, {-100, 0});
  image(*back, {0, 0, 1, 1}, {200, 200}, {0, 0});  // overlaps the red one's right half
  Image& faded = image(*back, {0, 1, 0, 1}, {100, 100}, {0, 400});
  faded.object().addComponent<CanvasGroup>().setAlpha(0.5f);

  auto s = shot();
  ASSERT_TRUE(s);
  ASSERT_EQ(s->width(), 720);
  ASSERT_EQ(s->height(), 1280);
  EXPECT_TRUE(near(s->texel(360 - 50, 640), {255, 0, 0, 255})) << "the higher order is in front";
  EXPECT_TRUE(near(s->texel(360 + 50, 640), {0, 0, 255, 255}));
  EXPECT_TRUE(near(s->texel(360, 640 + 400), {13, 153, 38, 255}, 4)) << "half green over the sky";
  EXPECT_TRUE(near(s->texel(20, 20), kSkyPixel)) << "the camera's picture under the UI";
}

// A headless renderer makes the UI's programs with the context that first draws a quad, and
// again once a camera render has let go of its context (a day's photo, then a screenshot).
TEST_F(UiRender, TheUiIsDrawnAgainAfterACameraRenderLetGoOfTheContext) {
  renderer->setReleaseAfterCameraRenders(true);
  Camera& cam = world.createObject("camera").addComponent<Camera>();
  cam.setClearColor(kSky);
  image(*canvas(1), {1, 0, 0, 1}, {200, 200});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    cam.setTargetTexture(Texture::create(8, 8));
    ASSERT_TRUE(cam.render());
    EXPECT_TRUE(near(cam.targetTexture()->texel(4, 4), kSkyPixel));
    cam.setTargetTexture(nullptr);
    auto s = shot();
    ASSERT_TRUE(s);
    EXPECT_TRUE(near(s->texel(360, 640), {255, 0, 0, 255}));
    EXPECT_TRUE(near(s->texel(20, 20), kSkyPixel));
  }
}

// What an opaque full-screen picture hides is not drawn at all, and the screen shows the same:
// the picture and what lies in front of it. Anything less than opaque, whole-screen and upright
// leaves the scene behind drawn.
TEST_F(UiRender, AnOpaqueFullScreenPictureHidesTheSceneAndTheLayersBehindIt) {
  SceneObject& camObject = world.createObject("camera");
  camObject.addComponent<Camera>().setClearColor(kSky);
  image(*canvas(1), {0, 0, 1, 1}, {100, 100}, {0, -400});  // behind the cover
  image(*canvas(5), {1, 0, 0, 1}, {100, 100}, {0, 400});   // in front of it
  const Color cover{0.5f, 0.6f, 0.7f, 1};
  auto holed = Texture::create(4, 4, Color::white());
  holed->setPixel(1, 1, {1, 1, 1, 0});
  holed->apply();
  struct Case {
    const char* name;
    float alpha;
    Vec2 size;
    float turn;  // degrees about the screen's normal
    std::shared_ptr<Texture> texture;
    bool hides;
  };
  const Case cases[] = {
      {"opaque, the whole screen", 1, {720, 1280}, 0, nullptr, true},
      {"larger than the screen", 1, {800, 1400}, 0, nullptr, true},
      {"opaque texels", 1, {720, 1280}, 0, Texture::create(4, 4, Color::white()), true},
      {"a texel not opaque", 1, {720, 1280}, 0, holed, false},
      {"nearly opaque", 0.99f, {720, 1280}, 0, nullptr, false},
      {"a pixel short", 1, {718, 1280}, 0, nullptr, false},
      {"turned", 1, {800, 1400}, 1, nullptr, false},
  };
  SceneObject* middle = canvas(3);
  image(*middle, {0, 1, 0, 1}, {100, 100}, {0, -200});  // in the cover's layer, before it
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Image& img = image(*middle, {cover.r, cover.g, cover.b, k.alpha}, k.size);
    img.object().setEuler({0, 0, k.turn});
    if (k.texture) img.setSprite(Sprite::fromTexture(k.texture));
    Image& over = image(*middle, {1, 1, 0, 1}, {100, 100}, {0, 200});  // later in the cover's layer
    const uint64_t before = renderer->stats().coveredFrames;
    auto s = shot();
    ASSERT_TRUE(s);
    EXPECT_EQ(renderer->stats().coveredFrames - before, k.hides ? 1u : 0u);
    EXPECT_TRUE(near(s->texel(360, 640 + 400), {255, 0, 0, 255})) << "the layer in front";
    EXPECT_TRUE(near(s->texel(360, 640 + 200), {255, 255, 0, 255})) << "drawn after the cover in its layer";
    if (k.hides) {
      EXPECT_EQ(s->texel(360, 640), toRgba8(cover));
      EXPECT_EQ(s->texel(360, 640 - 400), toRgba8(cover)) << "the layer behind is covered";
      EXPECT_EQ(s->texel(360, 640 - 200), toRgba8(cover)) << "so is what its layer drew first";
      EXPECT_EQ(s->texel(0, 0), toRgba8(cover));
    }
    world.destroyImmediate(img.object());
    world.destroyImmediate(over.object());
  }
}

// A picture drawn in code is held once: the renderer's copy, its texels drawn again only when
// read. One the game has written to keeps its texels, as a paint texture must.
TEST_F(UiRender, APictureDrawnInCodeKeepsOnlyTheRenderersCopy) {
  world.createObject("camera").addComponent<Camera>().setClearColor(kSky);
  int draws = 0;
  auto picture = Texture::deferred(8, 8, [&draws] {
    ++draws;
    return Texture::create(8, 8, Color(1, 0.5f, 0, 1));
  });
  auto painted = Texture::deferred(8, 8, [] { return Texture::create(8, 8, Color(0, 0, 1, 1)); });
  painted->setPixel(0, 0, Color::white());
  painted->apply();
  SceneObject* c = canvas(0);
  image(*c, Color::white(), {100, 100}, {-200, 0}).setSprite(Sprite::fromTexture(picture));
  image(*c, Color::white(), {100, 100}, {200, 0}).setSprite(Sprite::fromTexture(painted));
  for (int frame = 0; frame < 2; ++frame) {
    auto s = shot();
    ASSERT_TRUE(s);
    EXPECT_TRUE(near(s->texel(360 - 200, 640), {255, 128, 0, 255})) << frame;
    EXPECT_TRUE(near(s->texel(360 + 200, 640 + 20), {0, 0, 255, 255})) << frame;
  }
  EXPECT_EQ(draws, 1) << "drawn once, for the upload";
  EXPECT_FALSE(picture->drawn()) << "its texels went once the renderer had its copy";
  EXPECT_TRUE(painted->drawn());
  EXPECT_EQ(picture->texel(3, 3), toRgba8(Color(1, 0.5f, 0, 1)));
  EXPECT_EQ(draws, 2) << "a read draws it again";
}

TEST_F(UiRender, FilledImagesShowTheirShare) {
  struct Case {
    const char* name;
    FillDirection direction;
    float amount;
    bool fromEnd;
    std::vector<Vec2> filled, empty;  // offsets from the image's centre
  };
  const Case cases[] = {
      {"horizontal half", FillDirection::Horizontal, 0.5f, false, {{-50, 0}}, {{50, 0}}},
      {"horizontal half from the end", FillDirection::Horizontal, 0.5f, true, {{50, 0}}, {{-50, 0}}},
      {"vertical quarter", FillDirection::Vertical, 0.25f, false, {{0, -80}}, {{0, -30}, {0, 50}}},
      {"radial quarter: clockwise from the top",
       FillDirection::Radial,
       0.25f,
       false,
       {{50, 50}},
       {{-50, 50}, {50, -50}, {-50, -50}}},
      {"radial three quarters", FillDirection::Radial, 0.75f, false, {{50, 50}, {50, -50}, {-50, -50}}, {{-50, 50}}},
      {"radial quarter from the end", FillDirection::Radial, 0.25f, true, {{-50, 50}}, {{50, 50}}},
  };
  SceneObject* c = canvas(0);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Image& img = image(*c, {1, 1, 0, 1}, {200, 200});
    img.setKind(ImageKind::Filled);
    img.setFillDirection(k.direction);
    img.setFillAmount(k.amount);
    img.setFillFromEnd(k.fromEnd);
    auto s = shot();
    ASSERT_TRUE(s);
    for (Vec2 p : k.filled)
      EXPECT_TRUE(near(s->texel(360 + int(p.x), 640 + int(p.y)), {255, 255, 0, 255})) << p.x << "," << p.y;
    for (Vec2 p : k.empty)
      EXPECT_TRUE(near(s->texel(360 + int(p.x), 640 + int(p.y)), {0, 0, 0, 255})) << p.x << "," << p.y;
    world.destroyImmediate(img.object());
  }
}

// Text in DejaVu Sans: the ink of "HHH" sits inside its box where the alignment puts it, with
// the face's capital height.
TEST_F(UiRender, TextInkLandsWhereItsBoxAndAlignmentPutIt) {
  SceneObject* c = canvas(0);
  image(*c, {1, 1, 1, 1}, {720, 1280});
  SceneObject& o = world.createObject("label", c);
  auto& rt = RectTransform::ensure(o);
  rt.setSize({600, 200});
  rt.setAnchoredPosition({0, 300});
  auto& text = o.addComponent<Text>();
  text.setText("HHH");
  text.setFontSize(100);
  text.setColor({0, 0, 0, 1});

  struct Case {
    TextAlign align;
    float centreX;  // of the ink, from the screen's centre
  };
  for (Case k : {Case{TextAlign::Center, 0}, Case{TextAlign::Left, -300 + 110}, Case{TextAlign::Right, 300 - 110}}) {
    SCOPED_TRACE(static_cast<int>(k.align));
    text.setAlignment(k.align);
    auto s = shot();
    ASSERT_TRUE(s);
    int x0 = 10000, x1 = -1, y0 = 10000, y1 = -1;
    for (int y = 0; y < s->height(); ++y)
      for (int x = 0; x < s->width(); ++x)
        if (s->texel(x, y).r < 128) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    ASSERT_GE(x1, 0) << "no ink at all";
    // Three capital H at 100 px: about 220 px wide and 73 px tall (DejaVu's capitals are 0.73 em).
    EXPECT_NEAR(x1 - x0, 220, 25);
    EXPECT_NEAR(y1 - y0, 73, 4);
    EXPECT_NEAR((x0 + x1) / 2.0, 360 + k.centreX, 20);
    EXPECT_NEAR((y0 + y1) / 2.0, 640 + 300, 25) << "vertically centred in its box";
    EXPECT_TRUE(near(s->texel(360, 640), {255, 255, 255, 255})) << "no ink outside the box";
  }
}

TEST_F(UiRender, TheCaptureFollowsTheDeviceSize) {
  world.device().screenWidth = 300;
  world.device().screenHeight = 200;
  auto s = shot();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width(), 300);
  EXPECT_EQ(s->height(), 200);
  EXPECT_FALSE(s->encodePng().empty());
}

}  // namespace
}  // namespace eng
