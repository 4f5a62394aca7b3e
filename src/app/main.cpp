// The casecraft command.
#include <csignal>
#include <cstdio>
#include <iostream>

#include "app/options.h"
#include "foundation/catalogue.h"
#include "foundation/catalogue_files.h"
#include "foundation/game_storage.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/core/runner.h"
#include "platform/core/world.h"
#include "platform/storage/files.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  const app::ParseResult parsed = app::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "casecraft: " << parsed.error << "\n" << app::usage();
    return 2;
  }
  const app::Options& opt = parsed.options;
  if (opt.help) {
    std::cout << app::usage();
    return 0;
  }
  if (opt.version) {
    std::cout << "casecraft 0.1.0\n";
    return 0;
  }
  if (!opt.headless) {
    std::cerr << "casecraft: the desktop window is not available in this build yet; run with --headless\n";
    return 2;
  }

  auto folder = eng::resolveDataFolder(opt.dataDir ? std::optional<std::filesystem::path>(*opt.dataDir) : std::nullopt);
  if (!folder) {
    std::cerr << "casecraft: no usable data folder\n";
    return 1;
  }

  const auto assets = eng::findAssetsFolder();
  if (!assets) {
    std::cerr << "casecraft: no assets folder (looked next to the executable, in ../share/casecraft/assets "
                 "and in the source tree)\n";
    return 1;
  }
  const cc::CatalogueLoad catalogue = cc::LoadCatalogue(cc::CatalogueFolder(*assets));
  if (!catalogue.ok()) {
    std::cerr << "casecraft: the catalogue cannot be loaded:\n";
    for (const std::string& e : catalogue.errors) std::cerr << "  " << e << "\n";
    return 1;
  }
  cc::Catalogue::Install(catalogue.catalogue);
  cc::GameStorage::Open(*folder);

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);

  eng::World world;
  world.random().setSeed(opt.seed);
  const eng::HeadlessRun run = eng::runHeadless(world, opt.frames, [] { return g_stop != 0; });
  world.quit();
  std::printf("{\"frames\":%llu,\"simulated_seconds\":%.3f}\n", static_cast<unsigned long long>(run.frames),
              world.time().unscaledSinceStart());
  return 0;
}
