// The player record's save: JSON encoding plus the atomic write (temporary file, fsync, rename).
// Run: build/default/bench/bench_save (see docs/BENCHMARKS.md).
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/data_player.h"
#include "foundation/game_storage.h"
#include "foundation/helper_manager.h"

namespace {

struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string t = (std::filesystem::temp_directory_path() / "casecraft-bench-XXXXXX").string();
    path = ::mkdtemp(t.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

void BM_SavePlayerRecord(benchmark::State& state) {
  TempFolder dir;
  cc::GameStorage::Open(dir.path);
  cc::DataPlayer& record = cc::HelperManager::DataPlayer();
  for (auto _ : state) {
    ++record.playerCoin;
    benchmark::DoNotOptimize(cc::HelperManager::Save());
  }
  cc::GameStorage::Close();
}
BENCHMARK(BM_SavePlayerRecord)->Unit(benchmark::kMicrosecond);

// The encoding alone, to tell it apart from the disk.
void BM_EncodePlayerRecord(benchmark::State& state) {
  cc::DataPlayer record;
  for (auto _ : state) {
    ++record.playerCoin;
    auto json = cc::ToJson(record);
    benchmark::DoNotOptimize(json.dump(2));
  }
}
BENCHMARK(BM_EncodePlayerRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
