#pragma once
// One run of the game after the command line, the data folder and the catalogue are settled:
// the back end for the chosen display, the scenes, the scripted player, screenshots, and the
// summary on standard output. Returns the process's exit code.
#include <filesystem>

#include "app/options.h"

namespace app {

inline constexpr int kExitDone = 0;
inline constexpr int kExitRuntimeError = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitStuck = 3;

// The game starts in "InitScene" with the files of `assetsFolder` and the content in the world's
// resources.
int run(const Options& options, const std::filesystem::path& dataFolder, const std::filesystem::path& assetsFolder);

}  // namespace app
