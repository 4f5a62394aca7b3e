// The game's content: registering every icon, picture, texture, material and template the
// catalogue names, as RegisterContent does before the first scene (pictures are only sized
// then), and drawing every picture, as a run that showed all of them would.
// Run: build/default/bench/bench_content (see docs/BENCHMARKS.md).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/content.h"
#include "foundation/catalogue_files.h"
#include "platform/core/world.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace {

const cc::Catalogue& Shipped() {
  static const cc::CatalogueLoad load = cc::LoadCatalogue(std::filesystem::path(CASECRAFT_SOURCE_ASSETS) / "catalogue");
  return *load.catalogue;
}

void BM_RegisterContent(benchmark::State& state) {
  const cc::Catalogue& catalogue = Shipped();
  for (auto _ : state) {
    eng::World world;
    benchmark::DoNotOptimize(cc::RegisterContent(world, catalogue));
  }
}
BENCHMARK(BM_RegisterContent)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_RegisterAndDrawEveryPicture(benchmark::State& state) {
  const cc::Catalogue& catalogue = Shipped();
  for (auto _ : state) {
    eng::World world;
    cc::RegisterContent(world, catalogue);
    size_t texels = 0;
    world.resources().forEach<eng::Texture>(
        [&](const std::string&, const std::shared_ptr<eng::Texture>& t) { texels += t->texels().size(); });
    world.resources().forEach<eng::Sprite>([&](const std::string&, const std::shared_ptr<eng::Sprite>& s) {
      if (s && s->texture) texels += s->texture->texels().size();
    });
    benchmark::DoNotOptimize(texels);
  }
}
BENCHMARK(BM_RegisterAndDrawEveryPicture)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
