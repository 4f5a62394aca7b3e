#include "platform/sandbox/jsonl_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

std::string errnoText(int error) { return std::strerror(error); }

// Writes all of `bytes`: one write() normally; the rest only after a short write.
bool writeAll(int fd, std::string_view bytes, int& error) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

SandboxWallClock systemWallClock() {
  return [] { return std::chrono::system_clock::now(); };
}

std::string utcMillisText(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto ms = floor<milliseconds>(time.time_since_epoch()).count();
  // Floor division, so times before 1970 keep a millisecond part in 0..999.
  int64_t secs = ms / 1000, milli = ms % 1000;
  if (milli < 0) {
    milli += 1000;
    secs -= 1;
  }
  const std::time_t whole = static_cast<std::time_t>(secs);
  std::tm utc{};
  gmtime_r(&whole, &utc);
  char text[48];
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(milli));
  return text;
}

JsonlFile::JsonlFile(fs::path path, uint64_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {}

JsonlFile::~JsonlFile() { close(); }

fs::path JsonlFile::rotatedPath() const {
  return path_.parent_path() / (path_.stem().string() + ".1" + path_.extension().string());
}

void JsonlFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

void JsonlFile::fail(const std::string& what) {
  if (!failing_) logError("cannot write " + path_.string() + ": " + what + "; lines are dropped until it can");
  failing_ = true;
}

bool JsonlFile::open() {
  if (fd_ >= 0) return true;
  const fs::path folder = path_.parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) {
      fail("the folder cannot be made (" + ec.message() + ")");
      return false;
    }
  }
  const int fd = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    fail(errnoText(errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    fail(errnoText(error));
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    fail("not a plain file");
    return false;
  }
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > 0) {
    // A crash in the middle of a line left it without its '\n': close it off, so the next line
    // starts on a line of its own.
    char last = '\n';
    int error = 0;
    if (::pread(fd, &last, 1, static_cast<off_t>(size - 1)) != 1) {
      error = errno;
      ::close(fd);
      fail("cannot read its end (" + errnoText(error) + ")");
      return false;
    }
    if (last != '\n') {
      if (!writeAll(fd, "\n", error)) {
        ::close(fd);
        fail(errnoText(error));
        return false;
      }
      ++size;
    }
  }
  fd_ = fd;
  size_ = size;
  return true;
}

void JsonlFile::rotate() {
  close();
  std::error_code ec;
  fs::rename(path_, rotatedPath(), ec);
  // When the rename fails the lines go on into the same file: better too long than lost.
  if (ec) logError("cannot rotate " + path_.string() + ": " + ec.message());
}

bool JsonlFile::append(std::string_view line) {
  if (line.find('\n') != std::string_view::npos) {
    logError("a line for " + path_.string() + " holds a line break; it is dropped");
    return false;
  }
  if (!open()) return false;
  const uint64_t bytes = line.size() + 1;
  if (size_ > 0 && size_ + bytes > maxBytes_) {
    rotate();
    if (!open()) return false;
  }
  std::string whole;
  whole.reserve(line.size() + 1);
  whole.append(line);
  whole.push_back('\n');
  int error = 0;
  if (!writeAll(fd_, whole, error)) {
    // Part of the line may be in the file: reopening closes it off before the next line.
    close();
    fail(errnoText(error));
    return false;
  }
  size_ += bytes;
  failing_ = false;
  return true;
}

JsonlContents readJsonl(const fs::path& path) {
  JsonlContents out;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    nlohmann::json record = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (record.is_object())
      out.records.push_back(std::move(record));
    else
      ++out.malformed;
  }
  return out;
}

}  // namespace eng
