/*
 * Runs the saving and loading of the player record against real files in a temporary folder.
 * GameStorage holds the open folder, and HelperManager keeps one record in memory, which it fills
 * from the key Phone_DIY_Data in save.json or from the defaults, and writes back on Save(). Most
 * tests put a file in place, restart, read the record, and then compare memory, disk and log. The
 * rule behind the damage tests is that stored data the game can't use is copied or moved aside
 * before anything is written over it. The last tests cover single keys, preferences and scene
 * loading through the same helpers.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "foundation/game_storage.h"
#include "foundation/helper_manager.h"
#include "foundation/sc_static.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "support/temp_folder.h"

namespace cc {
namespace {
using eng::LogCapture;
using eng::LogLevel;
using nlohmann::json;
using test::TempFolder;

// Each test is a run of the game on its own data folder; Restart() is quitting and starting again.
class PlayerStorage : public ::testing::Test {
 protected:
  // The open folder is shared through static calls, so each test opens its own and closes it
  // again. TearDown runs before the members are destroyed, so the storage is closed while `dir`
  // still exists.
  void SetUp() override { GameStorage::Open(dir.path); }
  void TearDown() override { GameStorage::Close(); }
  // Closing does not save the record, so after this call the game knows only what had already
  // reached the disk.
  void Restart() {
    GameStorage::Close();
    GameStorage::Open(dir.path);
  }
  // Reads the file itself and not the record in memory, so a test can tell what was saved from
  // what was merely changed.
  json StoredRecord() const { return dir.readJson("save.json")["Phone_DIY_Data"]; }

  TempFolder dir;
};

// The defaults as the save file must show them, written out independently of the code.
const json kDefaults = json::parse(R"({
  "currentDayLogin": "0001-01-01T00:00:00", "lastLogin": "0001-01-01T00:00:00",
  "isCanClaimDailyReward": true, "canShowDailyReward": false, "playerCoin": 0,
  "isPlaySound": true, "isPlayMusic": true, "currentMode": 0, "dayNumber": 1, "dayLogin": 0,
  "currentTableMaterialIndex": 0, "currentDryerIndex": 0, "levelMode3": [0, 0, 0, 0, 0, 0, 0, 0],
  "isHaptic": true, "isEffect": true, "isFlash": true, "isFirstOpen": true, "dayComplete": 0,
  "isChooseDecal": false, "isChooseKeyChaim": false, "isChooseCrossTrap": false, "isShowTwoPhone": false,
  "listTableMaterial": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11], "listDryer": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11],
  "phoneAds": [2, 5], "listDailyDay": [0, 1, 2, 3, 4, 5, 6], "isUnlockSlimeMode": false,
  "listMode": [1, 2, 3, 4], "targetModeID": 1, "isSpinning": true
})");

// A failed ASSERT leaves only this helper; the calling test goes on.
void ExpectSameFields(const json& stored, const json& expected) {
  ASSERT_TRUE(stored.is_object()) << stored;
  for (auto it = expected.begin(); it != expected.end(); ++it) {
    // This check must come before the lookup below, because operator[] on a const json object may
    // not be used with a key that is absent.
    ASSERT_TRUE(stored.contains(it.key())) << it.key() << " is not stored";
    EXPECT_EQ(stored[it.key()], it.value()) << it.key();
  }
  // The loop sees only the expected names, so a surplus field in the file shows up just in this
  // count.
  EXPECT_EQ(stored.size(), expected.size()) << stored;
}

TEST_F(PlayerStorage, FirstStartSavesExactlyTheDefaults) {
  // Opening the storage writes nothing; the file first appears when the record is read.
  EXPECT_TRUE(dir.files().empty());
  const DataPlayer& record = HelperManager::DataPlayer();
  EXPECT_EQ(record, DataPlayer());
  ASSERT_TRUE(dir.readJson("save.json").contains("Phone_DIY_Data")) << "saved at once, before any Save()";
  ExpectSameFields(StoredRecord(), kDefaults);

  // The file lists the fields in their declared order, so a person reading it finds them as documented.
  const auto ordered = eng::StoredJson::parse(dir.read("save.json"))["Phone_DIY_Data"];
  // nlohmann's plain json sorts its keys by name, so the order in the file can only be checked on
  // a parse that keeps it, as `ordered` does.
  std::vector<std::string> names;
  for (auto it = ordered.begin(); it != ordered.end(); ++it) names.push_back(it.key());
  const std::vector<std::string> declared = {"currentDayLogin",
                                             "lastLogin",
                                             "isCanClaimDailyReward",
                                             "canShowDailyReward",
                                             "playerCoin",
                                             "isPlaySound",
                                             "isPlayMusic",
                                             "currentMode",
                                             "dayNumber",
                                             "dayLogin",
                                             "currentTableMaterialIndex",
                                             "currentDryerIndex",
                                             "levelMode3",
                                             "isHaptic",
                                             "isEffect",
                                             "isFlash",
                                             "isFirstOpen",
                                             "dayComplete",
                                             "isChooseDecal",
                                             "isChooseKeyChaim",
                                             "isChooseCrossTrap",
                                             "isShowTwoPhone",
                                             "listTableMaterial",
                                             "listDryer",
                                             "phoneAds",
                                             "listDailyDay",
                                             "isUnlockSlimeMode",
                                             "listMode",
                                             "targetModeID",
                                             "isSpinning"};
  EXPECT_EQ(names, declared);
}

// Save() has to make the record itself when nobody has read it yet; otherwise there would be
// nothing to write on a first run.
TEST_F(PlayerStorage, SaveBeforeAnyReadStoresTheDefaults) {
  EXPECT_TRUE(HelperManager::Save());
  ExpectSameFields(StoredRecord(), kDefaults);
}

TEST_F(PlayerStorage, ReadsShareOneRecordAndReplacingItKeepsThatInstance) {
  DataPlayer& first = HelperManager::DataPlayer();
  DataPlayer& second = HelperManager::DataPlayer();
  EXPECT_EQ(&first, &second);
  first.playerCoin = 40;
  EXPECT_EQ(second.playerCoin, 40);

  DataPlayer other;
  other.dayNumber = 4;
  // The new values are copied into the existing record instead of putting another object in its
  // place. That is why `first` now shows day 4, and why its 40 coins are back at the default 0
  // that `other` carries.
  HelperManager::DataPlayer(other);
  EXPECT_EQ(&HelperManager::DataPlayer(), &first) << "a reference held before the write stays valid";
  EXPECT_EQ(first.dayNumber, 4);
  EXPECT_EQ(first.playerCoin, 0);
  // The stored day is still 1 because the first read had put the defaults on disk.
  EXPECT_EQ(StoredRecord()["dayNumber"], 1) << "replacing the record saves nothing";
}

TEST_F(PlayerStorage, OnlySavedChangesSurviveARestart) {
  HelperManager::DataPlayer().playerCoin = 500;
  Restart();
  EXPECT_EQ(HelperManager::DataPlayer().playerCoin, 0) << "nothing saves on quit";

  HelperManager::DataPlayer().playerCoin = 320;
  HelperManager::DataPlayer().lastLogin = {2024, 3, 5, 0, 0, 0};
  ASSERT_TRUE(HelperManager::Save());
  Restart();
  EXPECT_EQ(HelperManager::DataPlayer().playerCoin, 320);
  EXPECT_EQ(HelperManager::DataPlayer().lastLogin.ToString(), "2024-03-05T00:00:00");
  EXPECT_EQ(StoredRecord()["lastLogin"], "2024-03-05T00:00:00");
}

TEST_F(PlayerStorage, DamagedSaveFileIsKeptAsideAndTheGameStartsFromTheDefaults) {
  // The text breaks off before its closing braces, so the file as a whole can't be parsed and no
  // single key can be rescued from it.
  const std::string garbage = "{\"Phone_DIY_Data\": {\"playerCoin\": 90";
  dir.write("save.json", garbage);
  // The capture starts before the restart so that messages from opening the storage are caught as
  // well as those from the first read.
  LogCapture log;
  Restart();
  EXPECT_EQ(HelperManager::DataPlayer(), DataPlayer());
  const auto aside = dir.filesStartingWith("save.json.corrupt-");
  ASSERT_EQ(aside.size(), 1u) << testing::PrintToString(dir.files());
  EXPECT_EQ(eng::readFile(aside[0]), garbage) << "the damaged file is still on disk, unchanged";
  EXPECT_TRUE(log.contains(aside[0].filename().string())) << "the log says where it went";
  ExpectSameFields(StoredRecord(), kDefaults);
}

// Unlike a file that can't be parsed, this one is valid JSON with one unusable value. Only that
// value is put aside, in a file named after its key, and the rest of the store stays in use.
TEST_F(PlayerStorage, StoredValueThatIsNoRecordIsKeptAsideBeforeTheFreshRecordIsSaved) {
  for (const char* value : {"[1, 2, 3]", "\"coins\"", "42", "null"}) {
    SCOPED_TRACE(value);
    // Clears the save file and the copies left by the round before, so that the count of one below
    // belongs to this value alone.
    for (const auto& old : dir.filesStartingWith("save.json")) std::filesystem::remove(old);
    dir.write("save.json", std::string("{\"Phone_DIY_Data\": ") + value + ", \"otherKey\": 7}");
    LogCapture log;
    Restart();
    EXPECT_EQ(HelperManager::DataPlayer(), DataPlayer());
    const auto aside = dir.filesStartingWith("save.json.Phone_DIY_Data.corrupt-");
    ASSERT_EQ(aside.size(), 1u) << testing::PrintToString(dir.files());
    // Both sides are compared as parsed JSON, so the copy may be laid out differently from the
    // text that was written.
    EXPECT_EQ(json::parse(*eng::readFile(aside[0])), json::parse(value));
    EXPECT_TRUE(log.contains(LogLevel::Warning, aside[0].string()));
    ExpectSameFields(StoredRecord(), kDefaults);
    EXPECT_EQ(dir.readJson("save.json")["otherKey"], 7) << "the store's other keys are kept";
  }
}

TEST_F(PlayerStorage, KeptAsideFilesAreNeverOverwritten) {
  for (int i = 0; i < 3; ++i) {
    // Each round stores a different value, [0], [1] and [2], so the contents show whether a later
    // copy replaced an earlier one. The rounds follow each other at once, so a file name built
    // from a coarse time alone would not be enough to keep them apart.
    dir.write("save.json", "{\"Phone_DIY_Data\": [" + std::to_string(i) + "]}");
    LogCapture quiet;
    Restart();
    HelperManager::DataPlayer();
  }
  const auto aside = dir.filesStartingWith("save.json.Phone_DIY_Data.corrupt-");
  ASSERT_EQ(aside.size(), 3u);
  std::set<std::string> kept;
  for (const auto& p : aside) kept.insert(*eng::readFile(p));
  EXPECT_EQ(kept.size(), 3u) << "each damaged record has its own file";
}

// One fault in an otherwise good record. When only part of a list is bad, `loaded` gives the part
// that is kept; when it is null, the whole field is expected to fall back.
struct FieldFault {
  const char* field;
  const char* stored;            // JSON text; null: the field is left out
  const char* loaded = nullptr;  // JSON text of what is loaded; null: the field's default
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FieldFault; without it a failure would print the raw bytes of the struct.
void PrintTo(const FieldFault& f, std::ostream* os) { *os << f.field << " = " << (f.stored ? f.stored : "(missing)"); }

// "playerCoin_12_5", "dayNumber_missing": the field, then the stored text's letters and digits.
std::string FieldFaultName(const FieldFault& f) {
  // Test names may hold only letters, digits and underscores and must differ within the suite.
  // Signs and punctuation are lost here, so two faults of one field such as 1 and -1 would get the
  // same name and could not stand side by side.
  std::string name = std::string(f.field) + "_";
  if (!f.stored) return name + "missing";
  // A run of other characters becomes one underscore. For listDryer with [1, "x"] the bracket adds
  // nothing after the first underscore, then come 1, one underscore for the comma, space and
  // quote, x, and a last underscore that is removed below: listDryer_1_x.
  for (const char* c = f.stored; *c; ++c) {
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // can have.
    if (std::isalnum(static_cast<unsigned char>(*c)))
      name += *c;
    else if (name.back() != '_')
      name += '_';
  }
  if (name.back() == '_') name.pop_back();
  return name;
}

// Joins the storage fixture with a parameter, so every fault runs on a fresh folder of its own.
class MistypedField : public PlayerStorage, public ::testing::WithParamInterface<FieldFault> {};

TEST_P(MistypedField, TakesItsDefaultIsLoggedEveryOtherFieldIsKeptAndTheFileIsCopiedBeforeASave) {
  // A played record: every field away from its default.
  const json played = json::parse(R"({
    "currentDayLogin": "2024-05-06T00:00:00", "lastLogin": "2024-05-05T00:00:00",
    "isCanClaimDailyReward": false, "canShowDailyReward": true, "playerCoin": 1234,
    "isPlaySound": false, "isPlayMusic": false, "currentMode": 3, "dayNumber": 7, "dayLogin": 2,
    "currentTableMaterialIndex": 4, "currentDryerIndex": 6, "levelMode3": [1, 2, 3],
    "isHaptic": false, "isEffect": false, "isFlash": false, "isFirstOpen": false, "dayComplete": 1,
    "isChooseDecal": true, "isChooseKeyChaim": true, "isChooseCrossTrap": true, "isShowTwoPhone": true,
    "listTableMaterial": [2, 9], "listDryer": [], "phoneAds": [5], "listDailyDay": [2, 3, 4, 5, 6],
    "isUnlockSlimeMode": true, "listMode": [], "targetModeID": 3, "isSpinning": false
  })");
  const FieldFault& fault = GetParam();
  // Exactly one field is changed or removed, so any other difference after loading is damage done
  // by the loader.
  json stored = played;
  if (fault.stored)
    stored[fault.field] = json::parse(fault.stored);
  else
    stored.erase(fault.field);
  // The double braces give an object with one member and not an array, because nlohmann's json
  // reads a list of pairs that begin with a string as an object.
  dir.write("save.json", json{{"Phone_DIY_Data", stored}}.dump());

  LogCapture log;
  Restart();
  HelperManager::DataPlayer();
  json expected = played;
  // For levelMode3 stored as [1, true, 3] the expected value is the given [1, 0, 3]; for
  // playerCoin stored as 12.5 none is given, so the default 0 is expected.
  expected[fault.field] = fault.loaded ? json::parse(fault.loaded) : kDefaults[fault.field];
  ExpectSameFields(ToJson(HelperManager::DataPlayer()), expected);
  EXPECT_TRUE(log.contains(LogLevel::Warning, fault.field));
  if (fault.stored) {
    // dump() writes without spaces, so the log is searched for [1,"x"] and not for the text as it
    // stands in the case.
    EXPECT_TRUE(log.contains(LogLevel::Warning, json::parse(fault.stored).dump())) << "what was found is in the log";
  }
  EXPECT_EQ(StoredRecord(), stored) << "loading alone rewrites nothing";

  // Saving over a value the game could not read first keeps the file as it was, once; a missing
  // field loses nothing, so nothing is kept for it.
  const std::string original = dir.read("save.json");
  ASSERT_TRUE(HelperManager::Save());
  // The second save finds a file that is already in order. It must not make another copy, which
  // the count of one below would show.
  ASSERT_TRUE(HelperManager::Save());
  ExpectSameFields(StoredRecord(), expected);
  const auto kept = dir.filesStartingWith("save.json.corrupt-");
  if (fault.stored) {
    ASSERT_EQ(kept.size(), 1u) << testing::PrintToString(dir.files());
    EXPECT_EQ(eng::readFile(kept[0]), original) << "the copy is the file as it was, byte for byte";
    EXPECT_TRUE(log.contains(LogLevel::Warning, kept[0].string()));
  } else {
    EXPECT_TRUE(kept.empty()) << testing::PrintToString(dir.files());
  }
}

// Some faults would look right if they were merely converted: 4294967296 is 2 to the power of 32
// and wraps to 0 in a 32-bit integer, the default of playerCoin, and 1 would turn into true, the
// default of isPlaySound. For these the warning in the log is what proves that the value was
// refused. The date 2024-02-30 is well formed but no such day exists.
INSTANTIATE_TEST_SUITE_P(Fields, MistypedField,
                         ::testing::Values(FieldFault{"playerCoin", "\"lots\""}, FieldFault{"playerCoin", "12.5"},
                                           FieldFault{"playerCoin", "4294967296"}, FieldFault{"isPlaySound", "1"},
                                           FieldFault{"phoneAds", "5"},
                                           // One bad element costs only itself: dropped from an id
                                           // list, its place's default in the per-level list.
                                           FieldFault{"listDryer", "[1, \"x\"]", "[1]"},
                                           FieldFault{"listTableMaterial", "[2, \"x\", 3.5, null, 9]", "[2, 9]"},
                                           FieldFault{"listDailyDay", "[[2], 3, 4294967296]", "[3]"},
                                           FieldFault{"levelMode3", "[1, true, 3]", "[1, 0, 3]"},
                                           FieldFault{"lastLogin", "\"yesterday\""},
                                           FieldFault{"currentDayLogin", "\"2024-02-30T00:00:00\""},
                                           FieldFault{"dayNumber", nullptr}, FieldFault{"isSpinning", nullptr}),
                         [](const auto& info) { return FieldFaultName(info.param); });

TEST_F(PlayerStorage, DayNumberOutsideTheTenDaysIsBroughtIntoRangeOnLoad) {
  // Days below 1 become 1 and days above 10 become 10, while 6 passes unchanged. Only the first
  // element names std::pair; the braced ones take their type from it.
  for (auto [stored, loaded] : {std::pair{0, 1}, {-3, 1}, {11, 10}, {99, 10}, {6, 6}}) {
    SCOPED_TRACE(stored);
    json record = kDefaults;
    record["dayNumber"] = stored;
    // A neighbouring field away from its default shows that an out-of-range day does not throw
    // away the rest of the record.
    record["dayComplete"] = 2;
    dir.write("save.json", json{{"Phone_DIY_Data", record}}.dump());
    LogCapture log;
    Restart();
    EXPECT_EQ(HelperManager::DataPlayer().dayNumber, loaded);
    EXPECT_EQ(HelperManager::DataPlayer().dayComplete, 2);
    // A warning is wanted only when the value was changed, so day 6 has to load without one.
    EXPECT_EQ(log.contains(LogLevel::Warning, "dayNumber"), stored != loaded);
  }
}

TEST_F(PlayerStorage, AFailedSaveReportsFalseIsLoggedAndCounted) {
  // The count is static and outlives a single test, so it is cleared before use and again at the
  // end.
  HelperManager::ResetFailedSaves();
  HelperManager::DataPlayer().playerCoin = 9;
  std::filesystem::remove_all(dir.path);  // the data folder went away under the game
  LogCapture log;
  EXPECT_FALSE(HelperManager::Save());
  EXPECT_TRUE(log.contains(LogLevel::Error, "save.json"));
  EXPECT_FALSE(HelperManager::Save());
  EXPECT_EQ(HelperManager::FailedSaves(), 2);
  std::filesystem::create_directories(dir.path);
  // The record stayed in memory through both failures, so once the folder is back the 9 coins
  // reach the disk after all.
  EXPECT_TRUE(HelperManager::Save()) << "the next save tries again";
  EXPECT_EQ(HelperManager::FailedSaves(), 2) << "a good save does not undo the count";
  EXPECT_EQ(StoredRecord()["playerCoin"], 9);
  HelperManager::ResetFailedSaves();
  EXPECT_EQ(HelperManager::FailedSaves(), 0);
}

TEST_F(PlayerStorage, AnUnreadableSaveFileIsNeverSavedOverAndTheGameGoesOnFresh) {
  // A folder in the file's place: unreadable for root too.
  GameStorage::Close();
  std::filesystem::create_directory(dir.path / "save.json");
  // The file inside serves as proof at the end: if the folder had been moved, replaced or emptied,
  // its text would no longer be found there.
  ASSERT_TRUE(eng::writeFileAtomic(dir.path / "save.json" / "inside", "kept"));
  HelperManager::ResetFailedSaves();
  LogCapture log;
  GameStorage::Open(dir.path);
  EXPECT_EQ(HelperManager::DataPlayer(), DataPlayer()) << "a fresh record in memory";
  HelperManager::DataPlayer().playerCoin = 30;
  EXPECT_FALSE(HelperManager::Save());
  EXPECT_FALSE(HelperManager::Save());
  EXPECT_EQ(HelperManager::FailedSaves(), 2);
  EXPECT_EQ(HelperManager::DataPlayer().playerCoin, 30);
  EXPECT_TRUE(log.contains(LogLevel::Error, (dir.path / "save.json").string()));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path / "save.json"));
  EXPECT_EQ(eng::readFile(dir.path / "save.json" / "inside"), "kept");
  // The dot at the end of the prefix leaves out save.json itself, so this looks only for copies or
  // leftovers beside it.
  EXPECT_TRUE(dir.filesStartingWith("save.json.").empty()) << testing::PrintToString(dir.files());
  HelperManager::ResetFailedSaves();
}

TEST_F(PlayerStorage, DeeplyNestedFilesAreKeptAsideAndTheGameStartsFresh) {
  GameStorage::Close();
  // Every bracket is closed, so this is valid JSON and only its depth can be the reason to refuse
  // it. Code that calls itself once per level could run out of stack on 100000 levels.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  dir.write("save.json", "{\"Phone_DIY_Data\": " + deep + "}");
  dir.write("prefs.json", "{\"SelectAge\": " + deep + "}");
  LogCapture log;
  GameStorage::Open(dir.path);
  EXPECT_EQ(HelperManager::DataPlayer(), DataPlayer());
  // The preferences live in a file of their own and fall back separately; -1 is what an unanswered
  // one reads as.
  EXPECT_EQ(GameStorage::GetPref(PrefKeys::SelectAge), -1);
  for (const char* name : {"save.json", "prefs.json"}) {
    const auto aside = dir.filesStartingWith(std::string(name) + ".corrupt-");
    ASSERT_EQ(aside.size(), 1u) << name;
    EXPECT_TRUE(log.contains(LogLevel::Warning, aside[0].string()));
  }
  ExpectSameFields(StoredRecord(), kDefaults);
}

TEST_F(PlayerStorage, StorageHandlerKeysAndPreferences) {
  const StorageHandler storage;
  // As used here, IsExitKey tells whether a key is stored. Neither asking for an absent key nor
  // deleting it may create a file.
  EXPECT_FALSE(storage.IsExitKey("extra"));
  storage.DeleteKey("extra");  // absent: nothing happens
  EXPECT_TRUE(dir.files().empty());
  ASSERT_TRUE(storage.SaveData("extra", std::vector<int>{3, 4}));
  EXPECT_EQ(storage.LoadData<std::vector<int>>("extra"), (std::vector<int>{3, 4}));
  {
    LogCapture log;
    // A mismatch of type gives an empty result and an error in the log, so a caller has to test
    // the result before using it.
    EXPECT_FALSE(storage.LoadData<std::string>("extra")) << "a value of another type reads as nothing";
    EXPECT_TRUE(log.contains(LogLevel::Error, "extra"));
  }
  storage.DeleteKey("extra");
  EXPECT_FALSE(storage.IsExitKey("extra"));

  EXPECT_EQ(GameStorage::GetPref(PrefKeys::SelectMode), PrefKeys::kNotAnswered);
  // A preference is written by SetPref itself: the restart follows with no Save() between, and the
  // answer is still there.
  EXPECT_TRUE(GameStorage::SetPref(PrefKeys::SelectAge, 3));
  Restart();
  EXPECT_EQ(GameStorage::GetPref(PrefKeys::SelectAge), 3);
  EXPECT_EQ(GameStorage::GetPref(PrefKeys::SelectMode), -1);
  EXPECT_EQ(dir.readJson("prefs.json")["SelectAge"], 3);
}

TEST(HelperManagerScenes, OnLoadSceneLoadsTheNamedSceneAtTheFramesLoadPoint) {
  eng::World world;
  world.registerScene(ScStatic::HOMESCENE, [](eng::World& w, eng::Scene&) { w.createObject("home"); });
  // No world is passed, so the helper finds the running one by itself. The call only asks for the
  // scene; the step below carries out the load.
  HelperManager::OnLoadScene(ScStatic::HOMESCENE);
  world.step(0.02f);
  ASSERT_NE(world.activeScene(), nullptr);
  EXPECT_EQ(world.activeScene()->name(), "HomeScene");
  EXPECT_NE(world.findByName("home"), nullptr);

  LogCapture log;
  HelperManager::OnLoadScene("NoSuchScene");
  world.step(0.02f);
  // An unknown name must leave the current scene running, so a wrong name costs an error message
  // and not the screen.
  EXPECT_EQ(world.activeScene()->name(), "HomeScene");
  EXPECT_TRUE(log.contains(LogLevel::Error, "NoSuchScene"));
}

}  // namespace
}  // namespace cc
