#pragma once
// The line files the service sandboxes keep in the data folder (analytics.jsonl,
// attribution.jsonl): one JSON object a line, appended as the game goes.
//
// Crash safety. The file is opened with O_APPEND and each line goes out in one write() of the
// whole line with its '\n', so a crash of the game loses at most the line being written. At open,
// a file whose last byte is not '\n' (a torn last line) gets a '\n' first: the lines before stay
// whole and the torn one is a single malformed line that readers skip. Lines are not synced to
// the disk one by one; a power cut may lose the last ones, as it would a phone SDK's queue.
//
// Rotation. When a line would take the file past maxBytes, the file is renamed to
// "<stem>.1<ext>" ("analytics.1.jsonl"), replacing an older one, and a new file begins. A line
// longer than maxBytes on its own still goes into an empty file.
//
// Failure. A folder or file that cannot be created or written is reported in the log once (until
// a line goes through again); the line is dropped and the next append tries again.
//
// Not thread-safe: the owner serialises calls.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

// The UTC wall clock the sandboxes stamp their records with; tests put in a fixed one.
using SandboxWallClock = std::function<std::chrono::system_clock::time_point()>;
SandboxWallClock systemWallClock();
// ISO 8601 in UTC with milliseconds: "2026-12-25T22:30:00.123Z".
std::string utcMillisText(std::chrono::system_clock::time_point time);

class JsonlFile {
 public:
  JsonlFile(std::filesystem::path path, uint64_t maxBytes);
  ~JsonlFile();
  JsonlFile(const JsonlFile&) = delete;
  JsonlFile& operator=(const JsonlFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Where the file goes when it is rotated.
  std::filesystem::path rotatedPath() const;
  uint64_t maxBytes() const { return maxBytes_; }

  // Appends `line` (one line of text, no '\n' in it) and its '\n'. False when it could not be
  // written (a line holding '\n' is refused as well).
  bool append(std::string_view line);
  // Closes the file; the next append opens it again.
  void close();

 private:
  bool open();
  void rotate();
  // Logs `what` unless a failure was reported already and nothing has gone through since.
  void fail(const std::string& what);

  std::filesystem::path path_;
  uint64_t maxBytes_;
  int fd_ = -1;
  uint64_t size_ = 0;
  bool failing_ = false;
};

// A line file read back: each line that is a JSON object, in order; the others counted.
struct JsonlContents {
  std::vector<nlohmann::json> records;
  size_t malformed = 0;
};
JsonlContents readJsonl(const std::filesystem::path& path);

}  // namespace eng
