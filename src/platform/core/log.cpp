/*
 * Sends each message to the active captures and then, if allowed, to stderr. Captures form a
 * linked chain from the innermost outwards, with g_capture as its head. One mutex guards the
 * chain, the threshold and every capture's lines.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {
// A function-local static is built on first use, so logging also works during static
// initialisation of other files.
std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
LogCapture* g_capture = nullptr;
LogLevel g_threshold = LogLevel::Info;
}  // namespace

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Exception:
      return "exception";
  }
  return "?";
}

void setLogThreshold(LogLevel level) {
  std::lock_guard lock(logMutex());
  g_threshold = level;
}

void log(LogLevel level, std::string_view message) {
  std::lock_guard lock(logMutex());
  bool quiet = false;
  // Every capture in the chain records the line, and a single quiet one is enough to keep it off
  // stderr, even if an inner capture is not quiet.
  for (LogCapture* c = g_capture; c; c = c->outer_) {
    c->record(level, message);
    quiet = quiet || c->quiet_;
  }
  if (quiet || level < g_threshold) return;
  // A string_view need not end in a null character, so the length is passed explicitly.
  std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(message.size()), message.data());
}

LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
  std::lock_guard lock(logMutex());
  outer_ = g_capture;
  g_capture = this;
}

LogCapture::~LogCapture() {
  std::lock_guard lock(logMutex());
  // Captures are scoped, so this one is innermost.
  g_capture = outer_;
}

// Takes no lock itself: log() calls it with the mutex held, and locking a std::mutex again on the
// same thread is undefined.
void LogCapture::record(LogLevel level, std::string_view message) { lines_.push_back({level, std::string(message)}); }

// Returns a copy made under the lock, so the caller can walk it while other threads go on logging.
std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(logMutex());
  return lines_;
}

bool LogCapture::contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(logMutex());
  for (const auto& l : lines_)
    if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
  return false;
}

bool LogCapture::contains(std::string_view fragment) const {
  std::lock_guard lock(logMutex());
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

size_t LogCapture::count(LogLevel level) const {
  std::lock_guard lock(logMutex());
  size_t n = 0;
  for (const auto& l : lines_) n += l.level == level;
  return n;
}

void LogCapture::clear() {
  std::lock_guard lock(logMutex());
  lines_.clear();
}

}  // namespace eng
