// The casecraft command: options, the data folder, the catalogue, then the run (run.h).
#include <filesystem>
#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/data_folder.h"
#include "app/options.h"
#include "app/run.h"
#include "foundation/catalogue.h"
#include "foundation/catalogue_files.h"
#include "foundation/game_storage.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/storage/files.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Large buffers (texel maps and their building, pictures, photos) come from the system and go
  // back to it when freed. Left to itself, the allocator raises its threshold after the first
  // large free and serves later large buffers from a heap it rarely gives back, so a long run
  // grew day by day. Smaller ones, such as the driver's buffers of every frame, stay on the heap.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 20);
#endif
  // Temporary files older than this are left by a process that died mid-write.
  const auto startedAt = std::filesystem::file_time_type::clock::now();
  const app::ParseResult parsed = app::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "casecraft: " << parsed.error << "\n" << app::usage();
    return app::kExitUsage;
  }
  const app::Options& opt = parsed.options;
  if (opt.help) {
    std::cout << app::usage();
    return app::kExitDone;
  }
  if (opt.version) {
    std::cout << "casecraft 0.1.0\n";
    return app::kExitDone;
  }

  auto folder = eng::resolveDataFolder(opt.dataDir ? std::optional<std::filesystem::path>(*opt.dataDir) : std::nullopt);
  if (!folder) {
    std::cerr << "casecraft: no usable data folder\n";
    return app::kExitRuntimeError;
  }

  // Said only when there were some: a quiet start keeps a settings error the first line said.
  if (const int stale = app::removeStaleTempFiles(*folder, startedAt); stale > 0)
    eng::logInfo("data folder " + folder->string() + ": " + std::to_string(stale) +
                 " stale temporary file(s) of killed writes removed");

  const auto assets = eng::findAssetsFolder();
  if (!assets) {
    std::cerr << "casecraft: no assets folder (looked next to the executable, in ../share/casecraft/assets "
                 "and in the source tree)\n";
    return app::kExitRuntimeError;
  }
  const cc::CatalogueLoad catalogue = cc::LoadCatalogue(cc::CatalogueFolder(*assets));
  if (!catalogue.ok()) {
    std::cerr << "casecraft: the catalogue cannot be loaded:\n";
    for (const std::string& e : catalogue.errors) std::cerr << "  " << e << "\n";
    return app::kExitRuntimeError;
  }
  cc::Catalogue::Install(catalogue.catalogue);
  cc::GameStorage::Open(*folder);

  return app::run(opt, *folder, *assets);
}
