#include "platform/storage/files.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace eng {
namespace {
std::string errnoText() { return std::strerror(errno); }

bool syncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}
}  // namespace

bool writeFileAtomic(const fs::path& path, std::string_view bytes) {
  const fs::path folder = path.parent_path();
  std::string tmpl = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    logError("cannot write " + path.string() + ": " + errnoText());
    return false;
  }
  const fs::path tmp = tmpl;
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
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write");
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fchmod(fd, 0644) != 0) return fail("chmod");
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

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

std::optional<fs::path> moveAside(const fs::path& path) {
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = path.string() + ".corrupt-" + stamp;
  fs::path target = base;
  for (int i = 1; fs::exists(target); ++i) target = base + "-" + std::to_string(i);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    logError("cannot move the damaged file " + path.string() + " aside: " + ec.message());
    return std::nullopt;
  }
  return target;
}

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
  if (::access(folder.c_str(), R_OK | W_OK | X_OK) != 0) {
    logError("cannot use the data folder " + folder.string() + ": " + errnoText());
    return std::nullopt;
  }
  return folder;
}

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
  return p && fs::remove(*p, ec);
}

}  // namespace eng
