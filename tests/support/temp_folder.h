#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it. It needs
// only the storage layer, so the engine's own tests use it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/files.h"

namespace cc::test {

struct TempFolder {
  std::filesystem::path path;
  // `prefix` starts the folder's name, so a folder left behind says which tests made it.
  explicit TempFolder(std::string_view prefix = "casecraft-test") {
    std::string t = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (const char* made = ::mkdtemp(t.data()))
      path = made;
    else
      ADD_FAILURE() << "no temporary folder " << t;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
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
  // Writes `name` (a bare name or a relative path; its folders are made) and returns its full
  // path, for the code under test that takes one.
  std::filesystem::path write(const std::filesystem::path& name, const std::string& text) const {
    const std::filesystem::path p = path / name;
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    EXPECT_TRUE(eng::writeFileAtomic(p, text)) << p;
    return p;
  }
  std::string read(const std::string& name) const { return eng::readFile(path / name).value_or(""); }
  nlohmann::json readJson(const std::string& name) const {
    return nlohmann::json::parse(read(name), nullptr, /*allow_exceptions=*/false);
  }
};

}  // namespace cc::test
