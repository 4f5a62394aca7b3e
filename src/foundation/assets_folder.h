#pragma once
// Where the game's read-only data lives.
#include <filesystem>
#include <optional>

namespace cc {

// The assets folder: `explicitFolder` when given; else, next to an installed executable,
// <prefix>/share/casecraft/assets; else `buildTreeFolder` (the source tree's assets/, for a
// program run from its build folder). Nothing when none of them is a folder.
std::optional<std::filesystem::path> FindAssetsFolder(const std::optional<std::filesystem::path>& explicitFolder,
                                                      const std::filesystem::path& executable,
                                                      const std::optional<std::filesystem::path>& buildTreeFolder);

// This process's executable (from /proc), or `fallback` (argv[0]) when that cannot be read.
std::filesystem::path CurrentExecutable(const std::filesystem::path& fallback);

// The catalogue's data files inside the assets folder.
inline std::filesystem::path CatalogueFolder(const std::filesystem::path& assets) { return assets / "catalogue"; }

}  // namespace cc
