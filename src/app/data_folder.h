#pragma once
// Housekeeping of the data folder at start.
#include <filesystem>
#include <string_view>

namespace app {

// The temporary files an atomic write leaves when the process dies mid-write are named
// ".<file>.tmp-XXXXXX" next to the file (mkstemp's six characters). The storage layer makes
// these names itself and does not export them, so the shape is repeated here; keep the two in
// step.
inline constexpr std::string_view kTempInfix = ".tmp-";
inline constexpr size_t kTempSuffixLength = 6;

// True for a name of that shape: ".save.json.tmp-a1B2c3".
bool isAtomicWriteTempName(std::string_view name);

// Removes the regular files of that shape directly in `folder` last written before `startedAt`
// (a file this process is writing is newer, so it stays). Returns how many were removed;
// a file that cannot be removed is skipped.
int removeStaleTempFiles(const std::filesystem::path& folder, std::filesystem::file_time_type startedAt);

}  // namespace app
