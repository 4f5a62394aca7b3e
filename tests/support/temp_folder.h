#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/storage/files.h"

namespace cc::test {

struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string t = (std::filesystem::temp_directory_path() / "casecraft-foundation-XXXXXX").string();
    path = ::mkdtemp(t.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(path)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The files whose names start with `prefix`.
  std::vector<std::filesystem::path> filesStartingWith(const std::string& prefix) const {
    std::vector<std::filesystem::path> out;
    for (auto& e : std::filesystem::directory_iterator(path))
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
  }
  void write(const std::string& name, const std::string& text) const {
    ASSERT_TRUE(eng::writeFileAtomic(path / name, text));
  }
  std::string read(const std::string& name) const { return eng::readFile(path / name).value_or(""); }
  nlohmann::json readJson(const std::string& name) const {
    return nlohmann::json::parse(read(name), nullptr, /*allow_exceptions=*/false);
  }
};

}  // namespace cc::test
