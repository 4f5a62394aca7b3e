#pragma once
// Levelled diagnostics. Lines go to stderr; tests install a capture to read what was said.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error, Exception };

const char* logLevelName(LogLevel level);

void log(LogLevel level, std::string_view message);
inline void logInfo(std::string_view m) { log(LogLevel::Info, m); }
inline void logWarning(std::string_view m) { log(LogLevel::Warning, m); }
inline void logError(std::string_view m) { log(LogLevel::Error, m); }
inline void logException(std::string_view m) { log(LogLevel::Exception, m); }

// Lines below this level are not printed (captures still see every line).
void setLogThreshold(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

// Records every line said while it lives; nests. Printing to stderr is kept unless `quiet`.
// Safe to use from several threads: lines from other threads are recorded under a lock.
class LogCapture {
 public:
  explicit LogCapture(bool quiet = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  // True when some line at `level` contains `fragment`.
  bool contains(LogLevel level, std::string_view fragment) const;
  bool contains(std::string_view fragment) const;
  size_t count(LogLevel level) const;
  void clear();

 private:
  friend void log(LogLevel, std::string_view);
  void record(LogLevel level, std::string_view message);
  LogCapture* outer_;
  bool quiet_;
  std::vector<LogLine> lines_;
};

}  // namespace eng
