#pragma once
// Files of the per-user data folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Writes `bytes` so that a crash or a full disk never leaves a torn file: a temporary file in
// the same folder is written, flushed and synced, then renamed over `path`. On any failure the
// old file is untouched, the temporary is removed, the reason is logged, and false comes back.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);
std::optional<std::string> readFile(const std::filesystem::path& path);

// Moves a damaged file aside as "<name>.corrupt-<UTC time stamp>" (never over an existing file)
// and returns where it went; nothing when it could not be moved.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path);

// The per-user data folder: `override` when given, else $XDG_DATA_HOME/casecraft, else
// ~/.local/share/casecraft. Created when missing; nothing (after logging why) when it cannot be
// created or written.
std::optional<std::filesystem::path> resolveDataFolder(const std::optional<std::filesystem::path>& override);

// Plain files inside the data folder, by bare file name ("capturedImage0.png"). Names with a
// folder part or that leave the folder are refused.
class DataFiles {
 public:
  explicit DataFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}
  const std::filesystem::path& folder() const { return folder_; }
  bool exists(std::string_view name) const;
  std::optional<std::string> read(std::string_view name) const;
  bool write(std::string_view name, std::string_view bytes) const;
  bool remove(std::string_view name) const;
  std::optional<std::filesystem::path> pathOf(std::string_view name) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace eng
