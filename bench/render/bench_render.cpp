// Frames per second of the GL ES renderer at 720 × 1280 offscreen.
//   LP_NUM_THREADS=2 build/default/bench/render/bench_render
// Each iteration is one whole frame, waited for (glFinish), so the rate is what a player
// would see without vsync.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "app/test_scene.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/sdl/desktop.h"
#include "platform/ui/canvas.h"
#include "platform/ui/elements.h"

namespace {
using namespace eng;

// A UV sphere of `segments` × `rings` quads: 2 × segments × (rings - 1) triangles.
std::shared_ptr<Mesh> sphere(int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  std::vector<Vec3> pos, nor;
  std::vector<Vec2> uv;
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s <= segments; ++s) {
      const float v = static_cast<float>(r) / static_cast<float>(rings),
                  u = static_cast<float>(s) / static_cast<float>(segments);
      const float theta = v * kPi, phi = u * 2 * kPi;
      const Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      pos.push_back(n);
      nor.push_back(n);
      uv.emplace_back(u, 1 - v);
    }
  std::vector<uint32_t> tri;
  const auto row = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s), b = a + row;
      // Clockwise seen from outside, as the engine's meshes face.
      if (r != 0) tri.insert(tri.end(), {a, a + 1, b});
      if (r != rings - 1) tri.insert(tri.end(), {a + 1, b + 1, b});
    }
  m->setPositions(std::move(pos));
  m->setNormals(std::move(nor));
  m->setUv0(std::move(uv));
  m->setTriangleIndices(std::move(tri));
  return m;
}

std::shared_ptr<Texture> checker(int size) {
  auto t = Texture::create(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      t->setPixel(x, y, ((x / 32 + y / 32) % 2) ? Color{1, 0.6f, 0.7f, 1} : Color{1, 1, 1, 1});
  t->apply();
  return t;
}

struct Bench {
  World world;
  std::unique_ptr<Desktop> desktop;
  explicit Bench(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    DesktopSettings s;
    s.mode = DisplayMode::Offscreen;
    std::string error;
    desktop = Desktop::open(world, s, error);
    if (!desktop) state.SkipWithError(("no offscreen GL context: " + error).c_str());
  }
  void frames(benchmark::State& state, const std::function<void()>& eachFrame = {}) {
    world.step(1 / 60.f);  // first sight: meshes and textures go up once
    desktop->renderer().finish();
    for (auto _ : state) {
      if (eachFrame) eachFrame();
      world.step(1 / 60.f);
      desktop->renderer().finish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = static_cast<double>(desktop->renderer().stats().triangles) /
                                  static_cast<double>(desktop->renderer().stats().frames);
  }
  MeshRenderer& litSphere(int segments, int rings, float radius) {
    SceneObject& cam = world.createObject("camera");
    cam.setTag(Camera::kMainTag);
    cam.setPosition({0, 0, -4});  // the ball covers about 40 % of the screen, as a phone case would
    cam.addComponent<Camera>().setFieldOfView(60);
    SceneObject& sun = world.createObject("sun");
    sun.setEuler({40, -30, 0});
    sun.addComponent<Light>();
    auto& ambient = world.createObject("ambient").addComponent<Light>();
    ambient.setKind(LightKind::Ambient);
    ambient.setIntensity(0.3f);
    SceneObject& o = world.createObject("ball");
    o.setLocalScale(radius);
    auto& r = o.addComponent<MeshRenderer>();
    r.setMesh(sphere(segments, rings));
    auto mat = Material::create("lit");
    mat->setMainTexture(checker(512));
    r.setMaterial(mat);
    return r;
  }
};

// The aim on llvmpipe with two threads: about 90 frames a second.
void BM_LitTexturedMesh8k(benchmark::State& state) {
  Bench b(state);
  if (!b.desktop) return;
  MeshRenderer& ball = b.litSphere(64, 64, 1.2f);
  b.frames(state, [&] { ball.object().rotateLocal(kUp, 1); });
}
BENCHMARK(BM_LitTexturedMesh8k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same ball being painted: a 32 × 32 patch of its 1024 × 1024 texture changes every frame,
// and only that patch goes up.
void BM_PaintedMeshUpload(benchmark::State& state) {
  Bench b(state);
  if (!b.desktop) return;
  MeshRenderer& ball = b.litSphere(64, 64, 1.2f);
  auto tex = checker(1024);
  ball.material()->setMainTexture(tex);
  int frame = 0;
  b.frames(state, [&] {
    const int x0 = (frame * 37) % 992, y0 = (frame * 53) % 992;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) tex->setPixel(x0 + x, y0 + y, {0.2f, 0.5f, 1, 1});
    tex->apply();
    ++frame;
  });
  state.counters["texels_per_frame"] =
      static_cast<double>(b.desktop->renderer().stats().texelsUploaded - 1024 * 1024) / static_cast<double>(frame);
}
BENCHMARK(BM_PaintedMeshUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

// The test scene the command shows: a lit cube, a table, a sprite, particles and a canvas of
// texts and images.
void BM_TestScene(benchmark::State& state) {
  Bench b(state);
  if (!b.desktop) return;
  app::registerTestScene(b.world);
  b.world.loadScene(app::kTestScene);
  b.world.step(1 / 60.f);
  b.frames(state);
}
BENCHMARK(BM_TestScene)->Unit(benchmark::kMillisecond)->UseRealTime();

// A canvas full of text: 40 lines of 30 glyphs.
void BM_TextHeavyCanvas(benchmark::State& state) {
  Bench b(state);
  if (!b.desktop) return;
  b.world.createObject("camera").addComponent<Camera>();
  SceneObject& canvas = b.world.createObject("canvas");
  canvas.addComponent<Canvas>();
  for (int i = 0; i < 40; ++i) {
    SceneObject& line = b.world.createObject("line", &canvas);
    auto& rt = RectTransform::ensure(line);
    rt.setSize({700, 30});
    rt.setAnchoredPosition({0, 600.0f - static_cast<float>(i) * 30});
    auto& t = line.addComponent<Text>();
    t.setText("Line " + std::to_string(i) + ": the quick brown fox jumps");
    t.setFontSize(26);
  }
  b.frames(state);
}
BENCHMARK(BM_TextHeavyCanvas)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frames a screen of stacked full-screen layers costs: a camera's clear and `range(0)`
// full-screen images over it, as a dialog over a dimmed game. `range(1)` 1: the images are
// opaque (full colour, opaque texels), drawn without blending; 0: at 99 % alpha, blended.
void BM_StackedFullScreenLayers(benchmark::State& state) {
  Bench b(state);
  if (!b.desktop) return;
  b.world.createObject("camera").addComponent<Camera>();
  SceneObject& canvas = b.world.createObject("canvas");
  canvas.addComponent<Canvas>();
  auto picture = checker(256);
  const float alpha = state.range(1) ? 1.0f : 0.99f;
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject& layer = b.world.createObject("layer", &canvas);
    auto& rt = RectTransform::ensure(layer);
    rt.setAnchors({0, 0}, {1, 1});
    rt.setSizeDelta({0, 0});
    auto& img = layer.addComponent<Image>();
    img.setSprite(Sprite::fromTexture(picture));
    img.setColor({1, 1, 1, alpha});
  }
  b.frames(state);
}
BENCHMARK(BM_StackedFullScreenLayers)
    ->ArgsProduct({{1, 4}, {0, 1}})
    ->ArgNames({"layers", "opaque"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A frame with nothing but the camera's clear: the ceiling the screens above are measured against.
void BM_ClearOnly(benchmark::State& state) {
  Bench b(state);
  if (!b.desktop) return;
  b.world.createObject("camera").addComponent<Camera>();
  b.frames(state);
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
