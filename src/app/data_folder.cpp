/*
 * Clears out what interrupted atomic writes left behind, picking files by the shape of their name
 * and by their age.
 */
#include "app/data_folder.h"

#include <system_error>

namespace app {

namespace fs = std::filesystem;

bool isAtomicWriteTempName(std::string_view name) {
  // At least 13 characters: the dot, one of the file's name, five of infix, six of suffix. This
  // also keeps the subtraction below from wrapping.
  if (name.size() < 1 + 1 + kTempInfix.size() + kTempSuffixLength || name.front() != '.') return false;
  const size_t at = name.size() - kTempSuffixLength - kTempInfix.size();
  return name.substr(at, kTempInfix.size()) == kTempInfix;
}

int removeStaleTempFiles(const fs::path& folder, fs::file_time_type startedAt) {
  int removed = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    std::error_code fileEc;
    if (!isAtomicWriteTempName(e.path().filename().string()) || !e.is_regular_file(fileEc)) continue;
    const fs::file_time_type written = e.last_write_time(fileEc);
    // A file whose time cannot be read is kept.
    if (fileEc || written >= startedAt) continue;
    if (fs::remove(e.path(), fileEc)) ++removed;
  }
  return removed;
}

}  // namespace app
