/*
 * Picks the folder the game reads its data from, and finds the running program's own path, from
 * which an installed assets folder is worked out.
 */
#include "foundation/assets_folder.h"

namespace cc {
namespace fs = std::filesystem;

std::optional<fs::path> FindAssetsFolder(const std::optional<fs::path>& explicitFolder, const fs::path& executable,
                                         const std::optional<fs::path>& buildTreeFolder) {
  std::error_code ec;
  if (explicitFolder) {
    // A given folder that is no directory ends the search, so a mistyped path is not hidden by
    // other data.
    if (fs::is_directory(*explicitFolder, ec)) return *explicitFolder;
    return std::nullopt;
  }
  if (!executable.empty()) {
    // Two parents up: /usr/bin/game leads to /usr/share/casecraft/assets.
    const fs::path installed = executable.parent_path().parent_path() / "share" / "casecraft" / "assets";
    if (fs::is_directory(installed, ec)) return installed;
  }
  if (buildTreeFolder && fs::is_directory(*buildTreeFolder, ec)) return *buildTreeFolder;
  return std::nullopt;
}

fs::path CurrentExecutable(const fs::path& fallback) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self;
  return fs::absolute(fallback, ec);
}

}  // namespace cc
