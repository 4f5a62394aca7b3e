/*
 * Reads and writes whole files of player data so that a crash, a damaged file or an odd directory
 * entry costs as little as possible. Writes go to a temporary file that is synced and then renamed
 * over the target. Reads go through readFileCapped, which sorts what it finds into a status;
 * readJsonFileCapped adds a nesting check, and readFile folds each status but Ok into nothing.
 * moveAside and copyAside keep a damaged file under a free name. DataFiles puts a bare-name check
 * in front of these calls.
 */
#include "platform/storage/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace eng {
namespace {
// Call this before anything else that may set errno, or the text describes the wrong failure.
std::string errnoText() { return std::strerror(errno); }

bool syncFolder(const fs::path& folder) {
  // The parent of a bare file name is an empty path, which open would reject; "." means the same
  // folder.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}
}  // namespace

bool writeFileAtomic(const fs::path& path, std::string_view bytes) {
  const fs::path folder = path.parent_path();
  // The temporary sits beside the target because a rename is atomic only within one file system.
  // For "save.json" the pattern is ".save.json.tmp-XXXXXX", and mkstemp overwrites the X's in
  // place, hence the writable string.
  std::string tmpl = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    logError("cannot write " + path.string() + ": " + errnoText());
    return false;
  }
  const fs::path tmp = tmpl;
  // The reason is taken first, since close and remove may change errno.
  auto fail = [&](const std::string& what) {
    const std::string reason = errnoText();
    ::close(fd);
    std::error_code ec;
    fs::remove(tmp, ec);
    logError("cannot write " + path.string() + " (" + what + "): " + reason + "; the old file is kept");
    return false;
  };
  const char* p = bytes.data();
  size_t left = bytes.size();
  // One write may take fewer bytes than asked, so the loop goes on from where it stopped; a signal
  // that interrupts it is only a retry.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write");
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // mkstemp creates the file readable by its owner alone; this gives it the usual mode of a data
  // file.
  if (::fchmod(fd, 0644) != 0) return fail("chmod");
  // The bytes must be on disk before the rename, or a crash could leave the new name pointing at
  // incomplete contents.
  if (::fsync(fd) != 0) return fail("sync");
  if (::close(fd) != 0) {
    fd = -1;
    std::error_code ec;
    fs::remove(tmp, ec);
    logError("cannot write " + path.string() + " (close): " + errnoText() + "; the old file is kept");
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const std::string reason = errnoText();
    std::error_code ec;
    fs::remove(tmp, ec);
    logError("cannot write " + path.string() + " (rename): " + reason + "; the old file is kept");
    return false;
  }
  // The rename itself must reach the disk too.
  syncFolder(folder);
  return true;
}

// Callers that must tell a missing file from a refused or too large one need readFileCapped, as
// the status is lost here.
std::optional<std::string> readFile(const fs::path& path, std::size_t maxBytes) {
  CappedRead read = readFileCapped(path, maxBytes);
  if (read.status != CappedReadStatus::Ok) return std::nullopt;
  return std::move(read.text);
}

namespace {
// "<name>.corrupt-<UTC stamp>", with "-<n>" added until the name is free.
fs::path asideName(const fs::path& path) {
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = path.string() + ".corrupt-" + stamp;
  fs::path target = base;
  std::error_code ec;
  // symlink_status looks at the entry itself, so even a dangling link counts as a taken name. A
  // second file damaged in the same second gets "-1", a third "-2".
  for (int i = 1; fs::exists(fs::symlink_status(target, ec)); ++i) target = base + "-" + std::to_string(i);
  return target;
}
}  // namespace

std::optional<fs::path> moveAside(const fs::path& path) {
  const fs::path target = asideName(path);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    logError("cannot move the damaged file " + path.string() + " aside: " + ec.message());
    return std::nullopt;
  }
  return target;
}

std::optional<fs::path> copyAside(const fs::path& path) {
  const fs::path target = asideName(path);
  std::error_code ec;
  // copy_options::none fails rather than replace a file that appeared in the meantime.
  if (!fs::copy_file(path, target, fs::copy_options::none, ec) || ec) {
    logError("cannot keep a copy of " + path.string() + ": " + (ec ? ec.message() : "not copied"));
    return std::nullopt;
  }
  return target;
}

// Counts open brackets in one pass without recursion, so deep input costs no stack. With maxDepth
// 1, "[1]" passes and "[[1]]" fails at the second bracket. The escaped flag keeps a quote after a
// backslash from ending the string, and a closing bracket at depth 0 is ignored.
bool jsonNestingWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

CappedRead readFileCapped(const fs::path& path, std::size_t maxBytes) {
  CappedRead out;
  auto refuse = [&](std::string why) {
    out.status = CappedReadStatus::Refused;
    out.reason = std::move(why);
    return out;
  };
  std::error_code ec;
  const fs::file_status entry = fs::symlink_status(path, ec);
  // Tested before ec, because a missing path may set the error code too and must come back as
  // Missing, not Refused.
  if (entry.type() == fs::file_type::not_found) return out;  // Missing
  if (ec) return refuse("cannot look at it: " + ec.message());
  if (fs::is_symlink(entry)) {
    const fs::file_status target = fs::status(path, ec);
    if (ec || !fs::is_regular_file(target)) return refuse("a link to no regular file");
  } else if (!fs::is_regular_file(entry)) {
    return refuse(fs::is_directory(entry) ? "a folder, not a file" : "not a regular file");
  }
  // Non-blocking, so a FIFO swapped in after the check cannot hang the open; fstat tells.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return refuse("cannot open it: " + errnoText());
  struct stat st {};
  // Checks the opened file itself, as the path may have come to name something else since the
  // first look.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse("not a regular file");
  }
  auto tooLarge = [&] {
    ::close(fd);
    out.status = CappedReadStatus::TooLarge;
    out.reason = "larger than " + std::to_string(maxBytes) + " bytes";
    return out;
  };
  // Turns away a file already known to be too large before any of it is read.
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge();
  std::string text;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string why = "cannot read it: " + errnoText();
      ::close(fd);
      return refuse(why);
    }
    if (n == 0) break;
    // The size may have grown since fstat: the cap holds for what is actually read.
    if (text.size() + static_cast<size_t>(n) > maxBytes) return tooLarge();
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  out.status = CappedReadStatus::Ok;
  out.text = std::move(text);
  return out;
}

CappedRead readJsonFileCapped(const fs::path& path, std::size_t maxBytes, int maxDepth) {
  CappedRead out = readFileCapped(path, maxBytes);
  // A file that is too deep loses its text, so a caller that overlooks the status has nothing to
  // parse.
  if (out.status == CappedReadStatus::Ok && !jsonNestingWithin(out.text, maxDepth)) {
    out.status = CappedReadStatus::TooDeep;
    out.reason = "nested deeper than " + std::to_string(maxDepth) + " levels";
    out.text.clear();
  }
  return out;
}

// The first source that is set wins, and a variable set to an empty string counts as unset. A
// chosen folder that turns out unusable is an error; the next source is not tried.
std::optional<fs::path> resolveDataFolder(const std::optional<fs::path>& override) {
  fs::path folder;
  if (override) {
    folder = *override;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    folder = fs::path(xdg) / "casecraft";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    folder = fs::path(home) / ".local" / "share" / "casecraft";
  } else {
    logError("no data folder: neither XDG_DATA_HOME nor HOME is set (use --data-dir)");
    return std::nullopt;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    logError("cannot use the data folder " + folder.string() + ": " + (ec ? ec.message() : "not a folder"));
    return std::nullopt;
  }
  // All three rights are needed: writeFileAtomic creates its temporary files inside the folder, so
  // a writable target file alone would not do.
  if (::access(folder.c_str(), R_OK | W_OK | X_OK) != 0) {
    logError("cannot use the data folder " + folder.string() + ": " + errnoText());
    return std::nullopt;
  }
  return folder;
}

// Accepts "a.png" but refuses "", ".", "..", "sub/a.png" and "/a.png". The other methods go
// through here, so a refused name fails in each of them after one log line.
std::optional<fs::path> DataFiles::pathOf(std::string_view name) const {
  const fs::path p(name);
  if (name.empty() || p.has_parent_path() || name == "." || name == ".." || p.is_absolute()) {
    logError("refused data file name \"" + std::string(name) + "\"");
    return std::nullopt;
  }
  return folder_ / p;
}

bool DataFiles::exists(std::string_view name) const {
  auto p = pathOf(name);
  std::error_code ec;
  return p && fs::is_regular_file(*p, ec);
}

std::optional<std::string> DataFiles::read(std::string_view name) const {
  auto p = pathOf(name);
  return p ? readFile(*p) : std::nullopt;
}

bool DataFiles::write(std::string_view name, std::string_view bytes) const {
  auto p = pathOf(name);
  return p && writeFileAtomic(*p, bytes);
}

bool DataFiles::remove(std::string_view name) const {
  auto p = pathOf(name);
  std::error_code ec;
  // Also false when there was no such file, as fs::remove reports whether it removed something.
  return p && fs::remove(*p, ec);
}

}  // namespace eng
