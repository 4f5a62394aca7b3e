/*
 * Checks which file names count as temporary files of an atomic write, then runs the clean-up on a
 * real folder whose files are dated around one start time. A file has to pass both the name test
 * and the age test to be removed, and the returned count is compared with what is left on disk.
 */
#include "app/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(DataFolder, TheTemporaryNamesOfAnAtomicWrite) {
  struct Case {
    const char* name;
    bool temp;
  };
  // A match needs a leading dot, some name before ".tmp-" and exactly six characters after it:
  // "abc" has three and "a1B2c3d" seven, so both fail.
  const Case cases[] = {
      {".save.json.tmp-a1B2c3", true},
      {".prefs.json.tmp-XXXXXX", true},
      {".x.tmp-123456", true},
      {"save.json", false},
      {"save.json.tmp-a1B2c3", false},
      {".save.json.tmp-abc", false},
      {".save.json.tmp-a1B2c3d", false},
      {".tmp-a1B2c3", false},
      {".save.json", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isAtomicWriteTempName(c.name), c.temp) << c.name;
}

// Old leftovers of a killed write go; a write under way (newer than the start), the files
// themselves, other names and folders stay.
TEST(DataFolder, StaleTemporaryFilesOlderThanTheStartAreRemoved) {
  const cc::test::TempFolder temp("casecraft-data-folder");
  const fs::path& dir = temp.path;
  const auto start = fs::file_time_type::clock::now();
  auto make = [&](const std::string& name, fs::file_time_type written) {
    std::ofstream(dir / name) << "x";
    // The unnamed stream closes at the end of the line above, so no later flush can overwrite this
    // time.
    fs::last_write_time(dir / name, written);
  };
  make(".save.json.tmp-aaaaaa", start - 1h);
  make(".prefs.json.tmp-bbbbbb", start - 1s);
  make(".save.json.tmp-cccccc", start + 1s);  // this process's own write
  make("save.json", start - 1h);
  make("notes.tmp-dddddd", start - 1h);
  fs::create_directory(dir / ".keep.tmp-eeeeee");
  // Name and age both qualify here, so only being a folder keeps it.
  fs::last_write_time(dir / ".keep.tmp-eeeeee", start - 1h);

  EXPECT_EQ(removeStaleTempFiles(dir, start), 2);
  EXPECT_FALSE(fs::exists(dir / ".save.json.tmp-aaaaaa"));
  EXPECT_FALSE(fs::exists(dir / ".prefs.json.tmp-bbbbbb"));
  for (const char* kept : {".save.json.tmp-cccccc", "save.json", "notes.tmp-dddddd", ".keep.tmp-eeeeee"})
    EXPECT_TRUE(fs::exists(dir / kept)) << kept;
  EXPECT_EQ(removeStaleTempFiles(dir, start), 0);
  EXPECT_EQ(removeStaleTempFiles(dir / "missing", start), 0);
}

}  // namespace
}  // namespace app
