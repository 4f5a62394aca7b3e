// The soak's checker: a folder the game's own store wrote reads clean with its progress; a torn
// file, a repaired record, a bad preference or a copy kept aside is reported; the folder itself is
// never changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/sc_static.h"
#include "platform/storage/stores.h"
#include "save_check_lib.h"
#include "support/temp_folder.h"

namespace cc::savecheck {
namespace {
namespace fs = std::filesystem;
using cc::test::TempFolder;

// Binary mode keeps "\n" as one byte on every platform, so text read back in binary compares
// equal. Opening truncates an existing file, and the temporary stream closes at the end of the
// statement, so the bytes are out before anything reads them.
void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// The record as the game stores it, through its own store.
std::string SavedRecordText(int day, int coins) {
  TempFolder folder("save-check-record");
  DataPlayer record;
  record.dayNumber = day;
  record.playerCoin = coins;
  // The temporary store is destroyed at the end of this statement, before the file is opened for
  // reading.
  eng::SaveStore(folder.path).save(ScStatic::PLAYERDATA, ToJson(record));
  std::ifstream in(folder.path / "save.json", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SaveCheck, AFolderTheGameWroteReadsCleanWithItsProgress) {
  TempFolder folder("save-check");
  Write(folder.path / "save.json", SavedRecordText(4, 640));
  eng::PrefsStore(folder.path).setInt("Age", 12);
  const Result r = CheckDataFolder(folder.path);
  EXPECT_TRUE(r.ok()) << Describe(r);
  // An ASSERT, because the lines below dereference the record and must not run without one.
  ASSERT_TRUE(r.record);
  EXPECT_EQ(r.record->dayNumber, 4);
  EXPECT_EQ(r.record->playerCoin, 640);
  // The day and coins come from SavedRecordText(4, 640); dayComplete was never set, so 0 is the
  // record's default.
  EXPECT_EQ(Describe(r), "ok day=4 dayComplete=0 coins=640 save=1 prefs=1");
}

TEST(SaveCheck, AnEmptyFolderIsCleanAndHasNoRecord) {
  TempFolder folder("save-check");
  const Result r = CheckDataFolder(folder.path);
  EXPECT_TRUE(r.ok());
  EXPECT_FALSE(r.record);
  // With no record the summary drops the day and coin fields, and absent files count as 0 rather
  // than as problems.
  EXPECT_EQ(Describe(r), "ok save=0 prefs=0");
}

struct Damage {
  const char* name;
  const char* file;
  std::string text;  // replaces `file`; the other data file is a clean one
  // Matched as a substring of the Describe text, so a case can give only the part that matters,
  // such as "kept aside: save.json.corrupt-" without the rest of the name.
  const char* reported;
};

class SaveCheckDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(SaveCheckDamage, IsReportedAndTheFolderIsLeftAsItWas) {
  const Damage& d = GetParam();
  TempFolder folder("save-check");
  Write(folder.path / "save.json", SavedRecordText(3, 90));
  Write(folder.path / "prefs.json", "{\"Age\": 12}\n");
  // Must come after the two clean writes. For save.json or prefs.json it overwrites the clean
  // copy; for any other name it adds a third file beside two clean ones, so that file alone must
  // cause the report.
  Write(folder.path / d.file, d.text);
  // Listed after the last write, so any difference later comes from the check itself.
  const std::vector<std::string> before = folder.files();

  const Result r = CheckDataFolder(folder.path);
  EXPECT_FALSE(r.ok());
  EXPECT_NE(Describe(r).find(d.reported), std::string::npos) << Describe(r);
  EXPECT_EQ(folder.files(), before);
  // The listing alone could miss a rewrite in place, so the damaged file's contents are compared
  // too.
  std::ifstream in(folder.path / d.file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), d.text);
}

// Torn cases are cut short and do not parse, while the mistyped ones are valid JSON with a string
// where a number belongs. Each name becomes part of a test name, so it must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveCheckDamage,
    ::testing::Values(
        Damage{"TornSave", "save.json", SavedRecordText(3, 90).substr(0, 40), "move it aside"},
        Damage{"EmptySave", "save.json", "", "move it aside"},
        Damage{"NoRecord", "save.json", "{\"other\": 1}\n", "no player record"},
        Damage{"MistypedField", "save.json",
               "{\"" + std::string(ScStatic::PLAYERDATA) + "\": {\"dayNumber\": \"four\"}}\n", "dayNumber"},
        Damage{"TornPrefs", "prefs.json", "{\"Age\": 1", "prefs.json: the game would move it aside"},
        Damage{"PrefNotWhole", "prefs.json", "{\"Age\": \"twelve\"}\n", "\"Age\" is not a whole number"},
        Damage{"SaveKeptAside", "save.json.corrupt-20260101T000000Z", "{}", "kept aside: save.json.corrupt-"},
        Damage{"PrefsBackup", "prefs.json.bak", "{}", "kept aside: prefs.json.bak"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cc::savecheck
