// Paint stamps on a 1024 x 1024 paint texture, next to a memory-bandwidth baseline measured in
// the same run. Run: build/<preset>/bench/bench_paint --benchmark_repetitions=5
//   --benchmark_report_aggregates_only=true (see docs/BENCHMARKS.md).
//
// bytes_per_second counts, for every texel a stamp visits, the bytes it must read and write:
// the surface point (12) and normal (12) it reads, and the colour it reads (4) and writes (4).
// visited_ratio is texels visited over texels within the radius (found by testing every
// texel of the map), summed over the stamps measured.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "content/textures.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/paint/decal.h"
#include "platform/paint/gradual_fade.h"
#include "platform/paint/paintable.h"
#include "platform/paint/stamp_kernel.h"
#include "platform/render/renderers.h"

namespace {
using namespace eng;

constexpr int kSize = 1024;
// Stamp centres visited in turn, spread over the sheet so a run of stamps does not stay in one
// cache-warm spot (map and texture together, about 33 MB, are as large as a desktop CPU's
// last-level cache).
constexpr size_t kPoints = 64;
constexpr double kBytesPerTexel = 12 + 12 + 4 + 4;

// A 2 x 2 sheet bowed like the back of a case, texture coordinates over the whole texture.
std::shared_ptr<Mesh> caseSheet(int cells) {
  auto m = std::make_shared<Mesh>();
  std::vector<Vec3> pos;
  std::vector<Vec2> uv;
  std::vector<uint32_t> tri;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(cells),
                  v = static_cast<float>(j) / static_cast<float>(cells);
      const float x = u * 2 - 1, y = v * 2 - 1;
      pos.push_back({x, y, -0.25f * (1 - x * x)});
      uv.push_back({u, v});
    }
  const auto row = static_cast<uint32_t>(cells + 1);
  for (uint32_t j = 0; j < static_cast<uint32_t>(cells); ++j)
    for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
      const uint32_t a = j * row + i, b = a + row, c = b + 1, d = a + 1;
      tri.insert(tri.end(), {a, b, c, a, c, d});
    }
  m->setPositions(std::move(pos));
  m->setUv0(std::move(uv));
  m->setTriangleIndices(std::move(tri));
  m->computeNormals();
  return m;
}

struct Scene {
  World world;
  PaintableTexture* surface = nullptr;
  PaintDecal* decal = nullptr;
  std::vector<Vec3> points;  // stamp centres on the surface, visited in turn

  explicit Scene(float radius) {
    auto& o = world.createObject("case");
    auto& r = o.addComponent<MeshRenderer>();
    r.setMesh(caseSheet(32));
    r.setMaterial(Material::create());
    o.addComponent<PaintableMesh>();
    surface = &o.addComponent<PaintableTexture>(kSize, kSize);
    surface->prepare();
    decal = &world.createObject("spray").addComponent<PaintDecal>();
    decal->radius = radius;
    decal->opacity = 0.5f;
    const auto map = surface->texelMap();
    Random random(42);
    while (points.size() < kPoints) {
      const TexelRun& run = map->runs()[static_cast<size_t>(random.range(0, static_cast<int>(map->runs().size())))];
      const Vec3 p = map->point(run.first + static_cast<size_t>(random.range(0, static_cast<int>(run.count))));
      if (std::abs(p.x) < 1 - radius && std::abs(p.y) < 1 - radius) points.push_back(p);
    }
  }

  size_t inside(size_t i) const {
    const StampGeometry g =
        StampGeometry::make(surface->object().localToWorld(), points[i], decal->worldRadius(), identityQuat());
    return countInside(*surface->texelMap(), g);
  }
};

void runStamps(benchmark::State& state, bool fast, bool shaped, Vec3 scale = Vec3(1), bool blur = false,
               bool patterned = false, std::shared_ptr<Texture> tip = nullptr) {
  setFastStampEnabled(fast);
  const float radius = static_cast<float>(state.range(0)) / 100.0f;
  Scene s(radius);
  s.surface->object().setLocalScale(scale);
  for (Vec3& p : s.points) p *= scale;
  if (shaped) {
    auto soft = Texture::create(64, 64, Color::clear());
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const float d = glm::length(Vec2(x - 31.5f, y - 31.5f)) / 32.0f;
        soft->setPixel(x, y, {1, 1, 1, std::max(0.0f, 1 - d)});
      }
    s.decal->shape = soft;
  }
  if (patterned) {  // a coloured, opaque pattern tiled eight times across the texture
    auto pattern = Texture::create(64, 64);
    Random texels(3);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) pattern->setPixel(x, y, {texels.value(), texels.value(), texels.value(), 1});
    s.decal->tiling = pattern;
    s.decal->tilingScale = {8, 8};
  }
  if (tip) s.decal->shape = std::move(tip);
  if (blur) s.decal->blend = PaintBlend::Blur;
  std::vector<size_t> inside(s.points.size());
  for (size_t i = 0; i < inside.size(); ++i) inside[i] = s.inside(i);

  uint64_t visited = 0, within = 0;
  size_t i = 0;
  Random colours(1);
  for (auto _ : state) {
    s.decal->color = {colours.value(), colours.value(), colours.value(), 1};
    s.decal->stamp(StampPose::facing(s.points[i], {0, 0, -1}), StampKind::Final);
    visited += s.surface->lastStamp().texelsVisited;
    within += inside[i];
    i = (i + 1) % s.points.size();
  }
  benchmark::DoNotOptimize(s.surface->texture()->texels().data());
  state.SetBytesProcessed(static_cast<int64_t>(static_cast<double>(visited) * kBytesPerTexel));
  state.SetItemsProcessed(static_cast<int64_t>(visited));
  state.counters["visited_ratio"] = within ? static_cast<double>(visited) / static_cast<double>(within) : 0;
  state.counters["texels_per_stamp"] =
      benchmark::Counter(static_cast<double>(within), benchmark::Counter::kAvgIterations);
  setFastStampEnabled(true);
}

// A final stamp, plain round decal, normal blend, at radius range(0) / 100 world units.
void BM_Stamp(benchmark::State& state) { runStamps(state, true, false); }
BENCHMARK(BM_Stamp)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

// The same through the portable loop, for comparison.
void BM_StampPortableLoop(benchmark::State& state) { runStamps(state, false, false); }
BENCHMARK(BM_StampPortableLoop)->Arg(20)->Unit(benchmark::kMicrosecond);

// A case stretched along its height (as the game's colour-mix cases are): the distance test
// takes every term of the stretched metric.
void BM_StampStretched(benchmark::State& state) { runStamps(state, true, false, {1, 1.6f, 1}); }
BENCHMARK(BM_StampStretched)->Arg(20)->Unit(benchmark::kMicrosecond);

// A soft round shape texture: the loop that samples the shape per texel.
void BM_StampShaped(benchmark::State& state) { runStamps(state, true, true); }
BENCHMARK(BM_StampShaped)->Arg(20)->Unit(benchmark::kMicrosecond);

// The game's own sticker picture (a motif in its colours, white outline, clear around it, every
// channel varying), at the sticker brush's radius.
void BM_StampSticker(benchmark::State& state) {
  runStamps(state, true, false, Vec3(1), false, false, cc::DrawSticker("heart", 256));
}
BENCHMARK(BM_StampSticker)->Arg(15)->Unit(benchmark::kMicrosecond);

// A pattern laid in texture space: the loop that samples the pattern per texel.
void BM_StampPatterned(benchmark::State& state) { runStamps(state, true, false, Vec3(1), false, true); }
BENCHMARK(BM_StampPatterned)->Arg(20)->Unit(benchmark::kMicrosecond);

// The blur blend (drying, wiping): each texel moves towards the mean of its neighbours.
void BM_StampBlur(benchmark::State& state) { runStamps(state, true, false, Vec3(1), true); }
BENCHMARK(BM_StampBlur)->Arg(20)->Unit(benchmark::kMicrosecond);

// Baseline: memcpy of a 64 MiB buffer, counting the bytes read and written.
void BM_MemcpyBaseline(benchmark::State& state) {
  constexpr size_t kBytes = size_t{64} << 20;
  std::vector<char> from(kBytes, 1), to(kBytes, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(2 * kBytes));
}
BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond);

// Building the texel map of a 1024 x 1024 texture for the sheet (done once per mesh version).
void BM_TexelMapBuild(benchmark::State& state) {
  const auto mesh = caseSheet(32);
  TexelMapSettings settings;
  for (auto _ : state) benchmark::DoNotOptimize(TexelMap::build(*mesh, settings));
}
BENCHMARK(BM_TexelMapBuild)->Unit(benchmark::kMillisecond);

// Taking the sheet's map from the shared cache for a fresh copy of the mesh, as a case loaded
// again does (the content compared in place of a build); map_mib is the map's own size.
void BM_TexelMapCacheHit(benchmark::State& state) {
  const auto mesh = caseSheet(32);
  TexelMapSettings settings;
  TexelMapCache cache;
  const auto map = cache.get(*mesh, settings);
  const Mesh copy = *mesh;
  for (auto _ : state) benchmark::DoNotOptimize(cache.get(copy, settings));
  state.counters["map_mib"] = static_cast<double>(map->bytes()) / (1 << 20);
}
BENCHMARK(BM_TexelMapCacheHit)->Unit(benchmark::kMicrosecond);

// Taking the sheet's map back from its file for a fresh copy of the mesh, as the next day's copy of
// a finished case does once the map left memory (read back, then let go to its file again).
void BM_TexelMapCacheFileRead(benchmark::State& state) {
  const auto mesh = caseSheet(32);
  TexelMapSettings settings;
  TexelMapCache cache(0);
  const size_t mapBytes = cache.get(*mesh, settings)->bytes();
  cache.trim();
  const Mesh copy = *mesh;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.get(copy, settings));
    cache.trim();
  }
  state.counters["map_mib"] = static_cast<double>(mapBytes) / (1 << 20);
  state.counters["reads"] = static_cast<double>(cache.reads());
}
BENCHMARK(BM_TexelMapCacheFileRead)->Unit(benchmark::kMillisecond);

// One pass of a blur fade over the whole texture.
void BM_FadeBlurPass(benchmark::State& state) {
  Scene s(0.2f);
  auto& fade = s.surface->object().addComponent<GradualFade>();
  for (auto _ : state) fade.pass(0.1f);
}
BENCHMARK(BM_FadeBlurPass)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
