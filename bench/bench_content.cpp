// Drawing the game's content at start: every icon, picture, texture, material and template the
// catalogue names, as RegisterContent does before the first scene.
// Run: build/default/bench/bench_content (see docs/BENCHMARKS.md).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "content/content.h"
#include "foundation/catalogue_files.h"
#include "platform/core/world.h"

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

}  // namespace

BENCHMARK_MAIN();
