#pragma once
// What the fuzz targets share: a scratch folder per process and quiet logs.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/log.h"

namespace fuzz {

// A folder of this process's own under the system's temporary folder, made on first use and
// left for the system to clean (libFuzzer ends the process by exit()).
inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path folder = [] {
    std::string t = (std::filesystem::temp_directory_path() / "casecraft-fuzz-XXXXXX").string();
    const char* made = ::mkdtemp(t.data());
    return std::filesystem::path(made ? made : "/tmp");
  }();
  return folder;
}

// An empty folder `name` under the scratch folder, whatever the last input left there.
inline std::filesystem::path FreshFolder(const std::string& name) {
  const std::filesystem::path folder = Scratch() / name;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  return folder;
}

// Replaces `path` with exactly `bytes` (a plain write: the readers, not the writer, are fuzzed).
inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view Bytes(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// Errors about damaged input are expected by the thousand: keep only exceptions.
inline void Quiet() { eng::setLogThreshold(eng::LogLevel::Exception); }

}  // namespace fuzz
