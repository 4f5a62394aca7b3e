#pragma once
// Files of the per-user data folder.
#include <cstddef>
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
// Above the largest PNG a texture may be (4096 x 4096 texels stored uncompressed).
inline constexpr std::size_t kReadFileMaxBytes = 80u << 20;
// The whole of a regular file (a link is followed only to one) of at most `maxBytes`; nothing for
// anything else (missing, a folder, a FIFO or device, unreadable, too large), so no file can hang
// the caller or exhaust its memory.
std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t maxBytes = kReadFileMaxBytes);

// How a capped read of a JSON file ended.
enum class CappedReadStatus {
  Ok,        // `text` holds the whole file, within both caps (it may still be no valid JSON)
  Missing,   // nothing at the path
  Refused,   // something that is no regular file (a folder, a FIFO, a device, a link to one) or a
             // file that cannot be opened or read: it was not read and must not be written over
  TooLarge,  // a regular file longer than `maxBytes`: damaged
  TooDeep,   // arrays and objects nested deeper than `maxDepth`: damaged
};

struct CappedRead {
  CappedReadStatus status = CappedReadStatus::Missing;
  std::string text;    // the file's bytes when Ok
  std::string reason;  // why not Ok, for the log
};

// Reads a file, guarded so that no file can hang the caller or exhaust its memory: only a
// regular file is opened (links are followed only to one) and it is read up to `maxBytes`
// (TooLarge past that). `reason` says why when the status is not Ok.
CappedRead readFileCapped(const std::filesystem::path& path, std::size_t maxBytes);

// Reads a JSON file, guarded so that no file can hang the caller, exhaust memory or overflow
// the stack of a parser: only a regular file is opened (links are followed only to one), it is
// read up to `maxBytes`, and its nesting is checked by a scan of the brackets outside strings
// (see jsonNestingWithin). Parsing is left to the caller, with its own JSON type and messages.
CappedRead readJsonFileCapped(const std::filesystem::path& path, std::size_t maxBytes, int maxDepth);

// True when no array or object in `text` is nested deeper than `maxDepth` (the outermost one is
// depth 1). Brackets inside strings do not count; the text need not be valid JSON.
bool jsonNestingWithin(std::string_view text, int maxDepth);

// Moves a damaged file aside as "<name>.corrupt-<UTC time stamp>" (never over an existing file)
// and returns where it went; nothing when it could not be moved.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path);
// Copies a file aside under the same kind of name, leaving the file itself in place; where the
// copy went, nothing when it could not be made.
std::optional<std::filesystem::path> copyAside(const std::filesystem::path& path);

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
