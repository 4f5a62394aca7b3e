/*
 * Holds the JSON catalogue to its rules from several sides: the shipped files themselves, the
 * renumbering of ids, the refusal of damaged files, and lookups with ids outside the lists. Tests
 * that need altered files copy the shipped ones into a temporary folder, change them there and
 * load that folder. One table of faults, kBroken, feeds both the parameterised loader test and the
 * tests that start the real executable as a child process. MakeBroken turns an entry of that table
 * into a folder on disk, and the loader must then answer with a line that starts with the file's
 * path and goes on with the entry's message.
 */
#include "foundation/catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>

#include "foundation/catalogue_files.h"
#include "foundation/catalogue_rules.h"
#include "foundation/data_player.h"
#include "platform/core/log.h"
#include "support/catalogue.h"
#include "support/temp_folder.h"

namespace cc {
namespace {
namespace fs = std::filesystem;
using nlohmann::ordered_json;
using test::TempFolder;
using ::testing::HasSubstr;

// The tests read this folder or copy from it and make their changes in a TempFolder, so one test's
// edits cannot reach the next.
const fs::path kShipped = test::ShippedCatalogueFolder();

std::shared_ptr<const Catalogue> Shipped() { return test::ShippedCatalogue(); }

TEST(ShippedCatalogue, LoadsWithNoFault) {
  // The error list is checked before ok(), and with EXPECT, so a failing load prints its error
  // lines before the ASSERT ends the test.
  const CatalogueLoad& load = test::ShippedCatalogueLoad();
  EXPECT_THAT(load.errors, ::testing::IsEmpty());
  ASSERT_TRUE(load.ok());
}

template <class T>
int AdLocked(const std::vector<T>& list) {
  // Each comparison adds 0 or 1. The element type only needs a typeUnlock field, which is why this
  // is a template.
  int n = 0;
  for (const auto& item : list) n += item.typeUnlock == TypeUnlock::Ads;
  return n;
}

template <class T>
void ExpectIdsArePositions(const std::vector<T>& list, const char* what) {
  // The entry at index 3 must carry itemID 3. EXPECT goes on after a mismatch, so one run reports
  // each misnumbered entry of the list.
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].itemID, static_cast<int>(i)) << what;
}

// What the screens and steps rely on, checked on the shipped data directly.
TEST(ShippedCatalogue, HoldsWhatThePlayReliesOn) {
  auto c = Shipped();
  ASSERT_TRUE(c);

  // Lists the special item is drawn from (ids 1 to count - 2), each with a few ad-locked items
  // but a free first entry, which a step picks by itself.
  struct Panel {
    const char* name;
    size_t size;
    int ads;
    bool firstIsAds;
  };
  // The parameter is generic because the lists hold different record types. The empty() test comes
  // first since front() on an empty vector is undefined; an empty list then fails the size check
  // below instead of crashing here.
  auto panel = [](const char* name, const auto& list) {
    return Panel{name, list.size(), AdLocked(list), !list.empty() && list.front().typeUnlock == TypeUnlock::Ads};
  };
  for (const Panel& p :
       {panel("spray colours", c->colorData.listColors), panel("pen colours", c->penVRColorData.listColors),
        panel("slimes", c->slimeData.listColors), panel("acrylics", c->acrylicData.listAcrylics),
        panel("glitters", c->gliterColorData.listGlitterColors), panel("3D icons", c->icon3DData.listIcon3DDatas),
        panel("keychains", c->keyChamData.listKeyChaims), panel("straps", c->strapDIYData.listCrosses),
        panel("phones", c->phoneData.listPhones)}) {
    // Three is the smallest count that works: ids 1 to count - 2 leave just id 1 for three
    // entries, and nothing at all for two.
    EXPECT_GE(p.size, 3u) << p.name;
    EXPECT_GE(p.ads, 1) << p.name << " offers nothing for an ad";
    // Doubling the count avoids the rounding of a division: 3 locked of 7 gives 6 <= 7 and passes,
    // 4 of 7 gives 8 and fails. Exactly half still passes.
    EXPECT_LE(p.ads * 2, static_cast<int>(p.size)) << p.name << ": most items should be free";
    EXPECT_FALSE(p.firstIsAds) << p.name;
  }
  // Stickers stay out of the loop above because none of them may be ad-locked, while the loop asks
  // for at least one locked item in each list.
  EXPECT_GE(c->stickerData.listStickers.size(), 3u);
  EXPECT_EQ(AdLocked(c->stickerData.listStickers), 0);

  ExpectIdsArePositions(c->colorData.listColors, "spray colours");
  ExpectIdsArePositions(c->stickerData.listStickers, "stickers");
  ExpectIdsArePositions(c->tableData.listTables, "tables");
  ExpectIdsArePositions(c->dryerData.listDryers, "dryers");
  ExpectIdsArePositions(c->phoneData.listPhones, "phones");

  // The record's locked skins are 1 to 11 and its ad-locked phones 2 and 5.
  EXPECT_EQ(c->tableData.listTables.size(), 12u);
  EXPECT_EQ(c->dryerData.listDryers.size(), 12u);
  // A default-constructed record supplies the ids. The range-for keeps the temporary alive because
  // phoneAds is a member named directly; reached through a function returning a reference, the
  // list could be gone before the first pass. at() throws on an id past the list, which fails the
  // test without reading outside it.
  for (int id : DataPlayer().phoneAds)
    EXPECT_EQ(c->phoneData.listPhones.at(static_cast<size_t>(id)).typeUnlock, TypeUnlock::Ads);
  // Together with the loop above, a total of two means that no phone outside the record's
  // ad-locked ones is locked in the catalogue.
  EXPECT_EQ(AdLocked(c->phoneData.listPhones), 2);

  // The stencil step shows picture record 1.
  ASSERT_GE(c->pictureData.listPictures.size(), 2u);
  EXPECT_FALSE(c->pictureData.listPictures[1].coreSprite.empty());
  EXPECT_EQ(c->pictureData.listPictures[1].frameSprite.size(), c->pictureData.listPictures[1].coreSprite.size());

  ASSERT_EQ(c->dailyRewardData.listDailyRewards.size(), 7u);
  // The literal bound relies on the ASSERT above having stopped the test for a list of another
  // length. Reward days count from 0, unlike the days below.
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(c->dailyRewardData.listDailyRewards[i].dayNumber, static_cast<int>(i));
    EXPECT_EQ(c->dailyRewardData.listDailyRewards[i].gift, TypeGift::Coin);
    EXPECT_GT(c->dailyRewardData.listDailyRewards[i].value, 0);
  }

  ASSERT_EQ(c->dayData.listDay.size(), 10u);
  for (size_t i = 0; i < c->dayData.listDay.size(); ++i) {
    const DayModel& d = c->dayData.listDay[i];
    // Days count from 1, so listDay[0] has dayIndex 1 and listDay[9] has dayIndex 10.
    EXPECT_EQ(d.dayIndex, static_cast<int>(i) + 1);
    EXPECT_FALSE(d.actionPass.empty()) << "day " << d.dayIndex;
    // The two lists run in parallel, one kind for each case of the day, so a difference in length
    // would leave a case without a kind.
    EXPECT_EQ(d.typeCases.size(), d.actionPass.size()) << "day " << d.dayIndex;
    for (TypeCase t : d.typeCases) EXPECT_NE(t, TypeCase::None) << "day " << d.dayIndex;
  }
  EXPECT_EQ(c->dayData.listDay[0].typeCases, std::vector<TypeCase>{TypeCase::SinglePhone}) << "day 1 is one plain case";

  const auto& modes = c->modeData.listModes;
  ASSERT_GE(modes.size(), 6u) << "modes 0 to 4, then the special mode";
  // Collects the steps of all modes together, because a step need not appear in each mode, only in
  // at least one.
  std::set<GameAction> played;
  for (size_t i = 0; i < modes.size(); ++i) {
    EXPECT_EQ(modes[i].modeID, static_cast<int>(i));
    EXPECT_FALSE(modes[i].actionList.empty()) << modes[i].modeName;
    for (GameAction a : modes[i].actionList) {
      EXPECT_NE(a, GameAction::None) << modes[i].modeName;
      played.insert(a);
    }
  }
  // The bound is the value of Acrylic, the highest named step. A step added after it needs a
  // higher bound here, or nothing notices that no mode plays it.
  for (int v = 1; v <= 10; ++v)
    EXPECT_TRUE(played.count(static_cast<GameAction>(v))) << NameOf(static_cast<GameAction>(v));
  EXPECT_EQ(modes[2].actionList.front(), GameAction::ChoosePhone) << "mode 2 is the pop-it mode";
  // The special mode is taken as the last entry and not by a fixed index, so normal modes can be
  // added in front of it.
  const ModeModel& special = modes.back();
  EXPECT_NE(std::find(special.actionList.begin(), special.actionList.end(), GameAction::Slime),
            special.actionList.end())
      << "the special mode is unlocked by the slime-mode flag and uses the slime case";
  // With six modes, ids 0 to 4 pass and 5, the special mode, fails. A negative id becomes a huge
  // number in the cast and fails too.
  for (int id : DataPlayer().listMode)
    EXPECT_LT(static_cast<size_t>(id), modes.size() - 1) << "lockable modes are normal ones";
}

// The authoring renumbering leaves the shipped files exactly as they are: they are numbered and
// formatted as the tool writes them.
TEST(ShippedCatalogue, IsAlreadyAsTheNumberingToolWritesIt) {
  for (const CatalogueFile& file : CatalogueFiles()) {
    SCOPED_TRACE(file.file);
    // An unreadable file turns into empty text, which the parser rejects with an exception on the
    // next line, so a missing file cannot pass unnoticed.
    const std::string text = eng::readFile(kShipped / file.file).value_or("");
    // The ordered type keeps the fields in file order. The plain json type sorts its keys, and the
    // text comparison below would then fail for files that are correct.
    ordered_json document = ordered_json::parse(text);
    // False means the renumbering found nothing to change. The comparison after it covers what
    // this result does not, such as indentation and field order.
    EXPECT_FALSE(ForceDataJson(file, document));
    EXPECT_EQ(FormatCatalogueJson(document), text);
  }
}

TEST(ForceData, RenumbersEveryAsset) {
  Catalogue c;
  c.colorData.listColors.resize(3);
  // The three entries start with an id that is too high, the default one, and a negative one; all
  // must end up as 0, 1 and 2.
  c.colorData.listColors[0].itemID = 5;
  c.colorData.listColors[2].itemID = -1;
  c.stickerData.listStickers.resize(2);
  c.stickerData.listStickers[1].typeUnlock = TypeUnlock::Ads;
  c.stickerData.listStickers[1].itemID = 9;
  c.modeData.listModes.resize(2);
  c.modeData.listModes[1].modeID = 0;
  c.dayData.listDay.resize(3);
  c.modeGameFlowDayData.listModeFollowDay.resize(1);
  c.dailyRewardData.listDailyRewards.resize(2);
  c.dailyRewardData.listDailyRewards[1].gift = TypeGift::Table;
  c.dailyRewardData.listDailyRewards[1].dayNumber = 4;
  // The table skin is the counterpart to the sticker above: both get an ad lock, and only the
  // sticker may lose it.
  c.tableData.listTables.resize(2);
  c.tableData.listTables[1].typeUnlock = TypeUnlock::Ads;

  c.ForceData();
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(c.colorData.listColors[i].itemID, static_cast<int>(i));
  EXPECT_EQ(c.stickerData.listStickers[1].itemID, 1);
  EXPECT_EQ(c.stickerData.listStickers[1].typeUnlock, TypeUnlock::None) << "stickers are never locked";
  EXPECT_EQ(c.modeData.listModes[1].modeID, 1);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(c.dayData.listDay[i].dayIndex, static_cast<int>(i) + 1);
  EXPECT_EQ(c.modeGameFlowDayData.listModeFollowDay[0].dayIndex, 1);
  EXPECT_EQ(c.dailyRewardData.listDailyRewards[1].dayNumber, 1);
  EXPECT_EQ(c.dailyRewardData.listDailyRewards[1].gift, TypeGift::Coin);
  EXPECT_EQ(c.tableData.listTables[1].typeUnlock, TypeUnlock::Ads) << "only stickers lose their lock";
  EXPECT_TRUE(c.pictureData.listPictures.empty()) << "an empty list stays empty";
}

// The tool's renumbering of a file gives what the typed renumbering gives, and keeps every other field.
TEST(ForceData, TheToolsRenumberingMatchesTheAssetsOwn) {
  TempFolder dir;
  for (const CatalogueFile& file : CatalogueFiles()) fs::copy_file(kShipped / file.file, dir.path / file.file);
  // Parses one file of the temporary copy, lets the caller change it and writes it back. The
  // indentation used here does not matter, since the renumbering loop further down rewrites each
  // file in the tool's format.
  auto edit = [&](const char* name, const std::function<void(ordered_json&)>& change) {
    ordered_json d = ordered_json::parse(dir.read(name));
    change(d);
    dir.write(name, d.dump(4));
  };
  // Three different repairs in one list: a wrong id, a lock that stickers may not have, and an id
  // that is absent altogether.
  edit("stickerData.json", [](ordered_json& d) {
    d["listStickers"][3]["itemID"] = 12;
    d["listStickers"][4]["typeUnlock"] = "Ads";
    d["listStickers"][5].erase("itemID");
  });
  // Whole days change places, so day 10's content now stands first with dayIndex 10. Renumbering
  // must set that index to 1 and leave the content where it is, which the typeCases check at the
  // end confirms.
  edit("dayData.json", [](ordered_json& d) { std::swap(d["listDay"][0], d["listDay"][9]); });
  edit("dailyRewardData.json", [](ordered_json& d) { d["listDailyRewards"][2]["gift"] = "Dryer"; });

  // ParseCatalogue accepts the misnumbered files that LoadCatalogue refuses a few lines below, so
  // it is the way to get typed data that still needs renumbering.
  const CatalogueLoad scrambled = ParseCatalogue(dir.path);
  ASSERT_TRUE(scrambled.ok()) << testing::PrintToString(scrambled.errors);
  {
    // The braces limit the log capture to this one load, whose failure is expected.
    eng::LogCapture quiet;
    EXPECT_FALSE(LoadCatalogue(dir.path).ok()) << "the game refuses the files until they are renumbered";
  }
  // A copy is renumbered through the typed route and serves as the reference for the files that
  // take the JSON route below.
  Catalogue expected = *scrambled.catalogue;
  expected.ForceData();

  for (const CatalogueFile& file : CatalogueFiles()) {
    ordered_json d = ordered_json::parse(dir.read(file.file));
    // The result is ignored on purpose: files that were not edited need no change and still go
    // through the formatter like the others.
    ForceDataJson(file, d);
    dir.write(file.file, FormatCatalogueJson(d));
  }
  const CatalogueLoad renumbered = LoadCatalogue(dir.path);
  ASSERT_TRUE(renumbered.ok()) << testing::PrintToString(renumbered.errors);
  EXPECT_EQ(renumbered.catalogue->stickerData.listStickers, expected.stickerData.listStickers);
  EXPECT_EQ(renumbered.catalogue->dayData.listDay, expected.dayData.listDay);
  EXPECT_EQ(renumbered.catalogue->dailyRewardData.listDailyRewards, expected.dailyRewardData.listDailyRewards);
  EXPECT_EQ(renumbered.catalogue->dayData.listDay[0].typeCases, Shipped()->dayData.listDay[9].typeCases);
  EXPECT_EQ(ordered_json::parse(dir.read("stickerData.json"))["listStickers"][5].begin().key(), "itemID")
      << "a missing id is added in front";
}

// A copy of the shipped catalogue with one fault put in.
struct BrokenCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  // BrokenNamed also looks cases up by it.
  const char* name;
  const char* file;
  std::function<void(ordered_json&)> change;  // null: the file is replaced by `text`
  // Used only when `find` and `change` are both null; if this is null as well, the file is
  // removed.
  const char* text;
  const char* message;  // what the fault's line says after the file's path
  // With `find` set, the shipped file's text with its first `find` replaced by `replace` (for
  // faults no JSON value can hold).
  const char* find = nullptr;
  const char* replace = nullptr;
};

// GoogleTest finds this function through the argument's namespace and prints the name in place of
// the struct's raw bytes, so it has to stay in the namespace of BrokenCase.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// Copies all shipped files, then damages one, trying the ways in a fixed order: `find`, then
// `change`, then `text`, then removal. The ASSERT macros only leave this function, so the caller
// carries on after a failure here.
void MakeBroken(const fs::path& folder, const BrokenCase& c) {
  for (const CatalogueFile& file : CatalogueFiles()) fs::copy_file(kShipped / file.file, folder / file.file);
  const fs::path target = folder / c.file;
  if (c.find) {
    // Works on the raw text because a number such as 1e400 does not fit a double, so it could not
    // be put in through a parsed document.
    std::string text = *eng::readFile(target);
    const size_t at = text.find(c.find);
    // Fails when the shipped data no longer contains the wanted text, for instance after a price
    // was changed, and names that text. Only the first match is replaced, so it has to lie in the
    // entry that the case's message names.
    ASSERT_NE(at, std::string::npos) << c.find;
    text.replace(at, std::strlen(c.find), c.replace);
    ASSERT_TRUE(eng::writeFileAtomic(target, text));
    return;
  }
  if (!c.change) {
    if (c.text)
      ASSERT_TRUE(eng::writeFileAtomic(target, c.text));
    else
      fs::remove(target);
    return;
  }
  ordered_json d = ordered_json::parse(*eng::readFile(target));
  c.change(d);
  ASSERT_TRUE(eng::writeFileAtomic(target, d.dump(2)));
}

// A list nested 100,000 levels deep: parsing or printing it one call a level overflows the stack.
const std::string kDeeplyNested = "{\"listModes\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
// Valid JSON, one byte past the size cap.
const std::string kTooLarge = [] {
  // The object takes 18 bytes, so cap + 1 - 18 spaces follow and the total is one past the cap.
  // JSON allows trailing whitespace, which leaves the size as the only fault.
  std::string t = "{\"listTables\": []}";
  return t + std::string(kCatalogueFileMaxBytes + 1 - t.size(), ' ');
}();

// The c_str() pointers lead into the two strings above, which must therefore be defined earlier in
// this file and stay unchanged. The indexes and names in the entries follow the shipped data, so
// reordering a shipped list can mean changing the cases here.
const BrokenCase kBroken[] = {
    {"NestedTooDeep", "modeData.json", nullptr, kDeeplyNested.c_str(), ": nested deeper than 64 levels"},
    {"LargerThanTheCap", "tableData.json", nullptr, kTooLarge.c_str(), ": larger than 4 MiB"},
    {"NumberPastADouble", "modeData.json", nullptr, nullptr, ": listModes[0]: coinUnlock: number out of range",
     "\"coinUnlock\": 150", "\"coinUnlock\": 1e400"},
    {"NegativeNumberPastADoubleInAVector", "slimeData.json", nullptr, nullptr,
     ": listColors[0]: scaleVector[1]: number out of range", "[1.8, 1.8, 1.8]", "[1.8, -1e400, 1.8]"},
    {"NumberPastAFloat", "gliterColorData.json", [](ordered_json& d) { d["listGlitterColors"][1]["blingSize"] = 1e39; },
     nullptr, ": listGlitterColors[1]: blingSize: number out of range"},
    {"VectorComponentPastAFloat", "gliterColorData.json",
     [](ordered_json& d) { d["listGlitterColors"][1]["colorValue"][2] = -1e39; }, nullptr,
     ": listGlitterColors[1]: colorValue: entry 2: number out of range"},
    {"GradientTimePastAFloat", "slimeData.json",
     [](ordered_json& d) { d["listColors"][1]["gradientColor"]["keys"][0][0] = 1e39; }, nullptr,
     ": listColors[1]: gradientColor: gradient keys: number out of range"},
    {"WholeNumberPastAnInt", "modeData.json", [](ordered_json& d) { d["listModes"][3]["coinUnlock"] = 10000000000LL; },
     nullptr, ": listModes[3]: coinUnlock: number out of range"},
    {"WholeNumberWithAnExponentPastAnInt", "dailyRewardData.json",
     [](ordered_json& d) { d["listDailyRewards"][2]["value"] = 1e20; }, nullptr,
     ": listDailyRewards[2]: value: number out of range"},
    {"MalformedFile", "modeData.json", nullptr, "{\"listModes\": [{\"modeID\": 0,", ": not valid JSON"},
    {"MissingFile", "tableData.json", nullptr, nullptr, ": missing or unreadable"},
    {"IdNotItsPosition", "colorData.json", [](ordered_json& d) { d["listColors"][3]["itemID"] = 7; }, nullptr,
     ": listColors[3]: itemID is 7 but must be 3"},
    {"DayIndexNotItsPositionPlusOne", "dayData.json", [](ordered_json& d) { d["listDay"][4]["dayIndex"] = 4; }, nullptr,
     ": listDay[4]: dayIndex is 4 but must be 5"},
    {"EmptyStepList", "modeData.json", [](ordered_json& d) { d["listModes"][1]["actionList"] = ordered_json::array(); },
     nullptr, ": listModes[1]: \"Stencil Art\": actionList is empty"},
    {"NoneStep", "modeData.json", [](ordered_json& d) { d["listModes"][0]["actionList"][1] = "None"; }, nullptr,
     ": listModes[0]: \"Color Spray\": step 1 is None"},
    {"UnknownStep", "modeData.json", [](ordered_json& d) { d["listModes"][4]["actionList"][0] = "Painting"; }, nullptr,
     ": listModes[4]: actionList: entry 0: expected one of None, SprayPaint"},
    {"StepNoModePlays", "modeData.json", [](ordered_json& d) { d["listModes"][3]["actionList"][0] = "Drying"; },
     nullptr, ": no mode plays the step ColorMix"},
    {"PopItModeWithoutItsPhoneStep", "modeData.json",
     [](ordered_json& d) { std::swap(d["listModes"][2]["actionList"][0], d["listModes"][2]["actionList"][1]); },
     nullptr, ": listModes[2]: \"Pop It\": the pop-it mode must start with ChoosePhone"},
    {"CaseKindsShorterThanCases", "dayData.json", [](ordered_json& d) { d["listDay"][4]["typeCases"].erase(2); },
     nullptr, ": listDay[4]: typeCases has 2 entries but actionPass has 3"},
    {"TooFewDays", "dayData.json", [](ordered_json& d) { d["listDay"].erase(9); }, nullptr,
     ": listDay has 9 entries; at least 10"},
    {"TooFewKeychainsForTheSpecialItem", "keyChamData.json",
     [](ordered_json& d) {
       // Keeps the first two entries, whose ids 0 and 1 are still right, so the count is what is
       // wrong: two, one below the minimum.
       d["listKeyChaims"] = ordered_json::array({d["listKeyChaims"][0], d["listKeyChaims"][1]});
     },
     nullptr, ": listKeyChaims has 2 entries; at least 3"},
    {"ElevenTableSkins", "tableData.json", [](ordered_json& d) { d["listTables"].erase(11); }, nullptr,
     ": listTables has 11 entries; exactly 12"},
    {"SixDailyRewards", "dailyRewardData.json", [](ordered_json& d) { d["listDailyRewards"].erase(6); }, nullptr,
     ": listDailyRewards has 6 entries; exactly 7"},
    {"FirstSprayColourAdLocked", "colorData.json", [](ordered_json& d) { d["listColors"][0]["typeUnlock"] = "Ads"; },
     nullptr, ": listColors[0]: the first entry must not be ad-locked"},
    {"PhoneFiveNotAdLocked", "phoneData.json", [](ordered_json& d) { d["listPhones"][5]["typeUnlock"] = "Normal"; },
     nullptr, ": listPhones[5]: must be ad-locked"},
    {"OnePictureRecord", "pictureData.json", [](ordered_json& d) { d["listPictures"].erase(1); }, nullptr,
     ": listPictures has 1 entry; at least 2"},
    {"WrongFieldType", "colorData.json", [](ordered_json& d) { d["listColors"][2]["color"] = 5; }, nullptr,
     ": listColors[2]: color: expected a colour"},
    {"MisspeltField", "keyChamData.json", [](ordered_json& d) { d["listKeyChaims"][1]["scale"] = true; }, nullptr,
     ": listKeyChaims[1]: unknown field \"scale\""},
};

class BrokenCatalogue : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenCatalogue, IsRefusedWithALineNamingTheFileAndTheEntry) {
  TempFolder dir;
  MakeBroken(dir.path, GetParam());
  const CatalogueLoad load = LoadCatalogue(dir.path);
  EXPECT_FALSE(load.ok());
  // Path and message are joined directly, which is why each message starts with a colon. Contains
  // allows further lines, since one fault may break more than one rule, and HasSubstr lets a
  // message give only the start of a line.
  EXPECT_THAT(load.errors, ::testing::Contains(HasSubstr((dir.path / GetParam().file).string() + GetParam().message)));
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenCatalogue, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

// The caps a data file is read within, at their edges.
TEST(CatalogueFileRead, KeepsTheCapsAndCountsOnlyBracketsOutsideStrings) {
  struct Case {
    const char* name;
    std::string text;
    const char* problem;  // null: read
  };
  const std::string nested64 = std::string(64, '[') + std::string(64, ']');
  const std::string nested65 = std::string(65, '[') + std::string(65, ']');
  // Builds 65 objects, each the value of the one around it, with a 1 in the innermost, to show
  // that braces count towards the depth just as square brackets do.
  const std::string objects65 = [] {
    std::string t;
    for (int i = 0; i < 65; ++i) t += "{\"a\": ";
    return t + "1" + std::string(65, '}');
  }();
  // The string cases depend on following escapes. In the escaped-quote case the file holds a
  // backslash and a quote, so the string stays open and the 100 braces are plain characters. In
  // the escaped-backslash case two backslashes form one character, the next quote closes the
  // string, and the brackets after it count: 1 + 65 = 66 levels. The last two cases take 2 bytes
  // for the brackets and fill up with spaces to the cap and to one byte more.
  const Case cases[] = {
      {"SixtyFourLevels", nested64, nullptr},
      {"SixtyFiveLevels", nested65, "nested deeper than 64 levels"},
      {"SixtyFiveObjects", objects65, "nested deeper than 64 levels"},
      {"BracketsInsideAString", "[\"" + std::string(100, '[') + "\"]", nullptr},
      {"EscapedQuoteKeepsTheStringOpen", "[\"\\\"" + std::string(100, '{') + "\"]", nullptr},
      {"EscapedBackslashEndsTheString", "[\"\\\\\"" + nested65 + "]", "nested deeper than 64 levels"},
      {"ExactlyTheSizeCap", "[]" + std::string(kCatalogueFileMaxBytes - 2, ' '), nullptr},
      {"OneBytePastTheSizeCap", "[]" + std::string(kCatalogueFileMaxBytes - 1, ' '), "larger than 4 MiB"},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("data.json", c.text);
    // Declared inside the loop so that a message from one case cannot be taken for that of the
    // next.
    std::string problem;
    const auto text = ReadCatalogueFile(dir.path / "data.json", problem);
    if (c.problem) {
      EXPECT_FALSE(text);
      EXPECT_THAT(problem, HasSubstr(c.problem));
    } else {
      ASSERT_TRUE(text) << problem;
      // The text must come back whole, including the padding spaces of the case that just fits the
      // size cap.
      EXPECT_EQ(*text, c.text);
    }
  }
}

// Something named like a data file that is not a regular file is a fault of the catalogue, not a
// read that waits for a writer forever; a link to a regular file is read.
TEST(CatalogueFileRead, OnlyRegularFilesAreRead) {
  TempFolder dir;
  for (const CatalogueFile& file : CatalogueFiles()) fs::copy_file(kShipped / file.file, dir.path / file.file);
  fs::remove(dir.path / "dayData.json");
  // A plain open of a FIFO for reading blocks until something opens it for writing, and nothing
  // here ever does. The regular file is removed first because mkfifo fails on an existing name.
  ASSERT_EQ(::mkfifo((dir.path / "dayData.json").c_str(), 0600), 0);
  fs::remove(dir.path / "tableData.json");
  fs::create_directory(dir.path / "tableData.json");
  // The real file moves to a name outside the catalogue, and a link takes its old place.
  fs::rename(dir.path / "phoneData.json", dir.path / "phones.json");
  fs::create_symlink(dir.path / "phones.json", dir.path / "phoneData.json");

  const CatalogueLoad load = LoadCatalogue(dir.path);
  EXPECT_FALSE(load.ok());
  // The match is exact: two lines and no more. It shows that the loader goes on after the first
  // bad file and that the linked phone file adds no error.
  EXPECT_THAT(load.errors,
              ::testing::UnorderedElementsAre((dir.path / "dayData.json").string() + ": not a regular file",
                                              (dir.path / "tableData.json").string() + ": not a regular file"));
  std::string problem;
  EXPECT_TRUE(ReadCatalogueFile(dir.path / "phoneData.json", problem)) << problem;
}

// The game itself, installed next to a broken catalogue, refuses to start.
struct RunResult {
  // Stays outside the range of real exit codes, 0 to 255, so it cannot be mistaken for one.
  int exitCode = -1;
  std::string errorOutput;
};

// Runs a copy of the executable from bin under the prefix. No option names the catalogue: the game
// has to find share/casecraft/assets/catalogue under the same prefix, so the caller must fill that
// folder first.
RunResult RunInstalledGame(const fs::path& prefix) {
  fs::create_directories(prefix / "bin");
  fs::copy_file(CASECRAFT_EXE, prefix / "bin" / "casecraft");
  fs::permissions(prefix / "bin" / "casecraft", fs::perms::owner_all);
  const fs::path err = prefix / "stderr.txt";
  // The single quotes keep a path with spaces together in the shell, so the prefix itself must not
  // contain one. Standard error goes to a file that is read back below, and the data folder lies
  // under the prefix, away from any real save.
  const std::string command = "'" + (prefix / "bin" / "casecraft").string() + "' --headless --frames 1 --data-dir '" +
                              (prefix / "data").string() + "' >/dev/null 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  RunResult r;
  // std::system returns a wait status and not the exit code itself, so the code has to be
  // extracted, and that is only valid after a normal exit.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.errorOutput = eng::readFile(err).value_or("");
  return r;
}

// The name must exist in kBroken, because the result of the search is dereferenced without a test
// for the end. The reference points into that static table and stays valid for the whole run.
const BrokenCase& BrokenNamed(std::string_view name) {
  return *std::find_if(std::begin(kBroken), std::end(kBroken), [&](const BrokenCase& c) { return c.name == name; });
}

TEST(GameStart, ABrokenCatalogueStopsTheStartWithExitCodeOne) {
  for (const BrokenCase* c : {&BrokenNamed("MalformedFile"), &BrokenNamed("IdNotItsPosition"),
                              &BrokenNamed("EmptyStepList"), &BrokenNamed("NestedTooDeep")}) {
    SCOPED_TRACE(c->name);
    // A new prefix for each case, so the check for save.json speaks of this run alone.
    TempFolder prefix;
    const fs::path catalogue = prefix.path / "share" / "casecraft" / "assets" / "catalogue";
    fs::create_directories(catalogue);
    MakeBroken(catalogue, *c);
    const RunResult r = RunInstalledGame(prefix.path);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.errorOutput, HasSubstr((catalogue / c->file).string() + c->message));
    EXPECT_FALSE(fs::exists(prefix.path / "data" / "save.json")) << "nothing of the player's is touched";
  }
}

// The counterpart to the test above: the same layout with undamaged files must exit with 0, which
// ties the exit code 1 there to the fault and not to the setup.
TEST(GameStart, StartsWithTheShippedCatalogue) {
  TempFolder prefix;
  const fs::path catalogue = prefix.path / "share" / "casecraft" / "assets" / "catalogue";
  fs::create_directories(catalogue);
  for (const CatalogueFile& file : CatalogueFiles()) fs::copy_file(kShipped / file.file, catalogue / file.file);
  const RunResult r = RunInstalledGame(prefix.path);
  EXPECT_EQ(r.exitCode, 0) << r.errorOutput;
}

TEST(CatalogueLookups, IdsFromTheRecordNeverReadOutsideTheLists) {
  auto c = Shipped();
  ASSERT_TRUE(c);
  // Has to exist before the lookups, because the warning checked further down is logged while they
  // run.
  eng::LogCapture log;
  // One id below the list, one just past the twelve skins, and one far outside. Skins fall back to
  // entry 0, while a phone lookup gives null, which its callers must handle. Comparing addresses
  // shows that the result is the list's own entry and not an equal copy.
  for (int id : {-1, 12, 1000}) {
    EXPECT_EQ(&c->tableData.Get(id), &c->tableData.listTables[0]) << id;
    EXPECT_EQ(&c->dryerData.Get(id), &c->dryerData.listDryers[0]) << id;
    EXPECT_EQ(c->phoneData.Find(id), nullptr) << id;
  }
  EXPECT_EQ(&c->tableData.Get(7), &c->tableData.listTables[7]);
  EXPECT_EQ(&c->modeData.Get(42), &c->modeData.listModes[0]);
  EXPECT_EQ(&c->modeData.Get(2), &c->modeData.listModes[2]);
  // Days are clamped to the nearest end instead of falling back to the first: 0 gives day 1 and 11
  // gives day 10.
  EXPECT_EQ(c->dayData.GetDay(0).dayIndex, 1);
  EXPECT_EQ(c->dayData.GetDay(11).dayIndex, 10);
  EXPECT_EQ(c->dayData.GetDay(3).dayIndex, 3);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "table skin 1000"));

  // TypeCaseAt takes an index from 0, so 2 is the last of three cases and 3 is outside. IsComplete
  // takes a number of finished cases, so 2 is not enough and 3 is.
  const DayModel& day5 = c->dayData.GetDay(5);  // three cases
  EXPECT_EQ(day5.TypeCaseAt(2), TypeCase::SingleAirDrop);
  EXPECT_EQ(day5.TypeCaseAt(3), TypeCase::None);
  EXPECT_EQ(day5.TypeCaseAt(-1), TypeCase::None);
  EXPECT_FALSE(day5.IsComplete(2));
  EXPECT_TRUE(day5.IsComplete(3));
  EXPECT_TRUE(day5.IsComplete(7)) << "a count past the day's cases still ends the day";

  // With no entry 0 to fall back on, the lookups must still return a usable record.
  const Catalogue empty;
  EXPECT_TRUE(empty.tableData.Get(0).material.empty()) << "an empty list gives a blank record, not a crash";
  EXPECT_EQ(empty.dayData.GetDay(1).CaseCount(), 0);
}

TEST(CatalogueEnums, NamesRoundTripAndUnknownValuesReadAsNumbers) {
  // Goes through each value by number, so a value without a name of its own, or two values sharing
  // one, breaks the round trip.
  for (int v = 0; v < EnumCount<GameAction>(); ++v)
    EXPECT_EQ(ParseEnum<GameAction>(NameOf(static_cast<GameAction>(v))), static_cast<GameAction>(v));
  for (int v = 0; v < EnumCount<TypeCase>(); ++v)
    EXPECT_EQ(ParseEnum<TypeCase>(NameOf(static_cast<TypeCase>(v))), static_cast<TypeCase>(v));
  EXPECT_EQ(NameOf(GameAction::DrawAccording), "DrawAccording");
  EXPECT_EQ(NameOf(TypeCase::PhoneAndAirDrop), "PhoneAndAirDrop");
  EXPECT_EQ(NameOf(TypeUnlock::VipUnlock), "VipUnlock");
  EXPECT_EQ(NameOf(TypeGift::Table), "Table");
  // One past the last step: a value without a name reads as its number.
  EXPECT_EQ(NameOf(static_cast<GameAction>(11)), "11");
  // Names are matched with their case, so a lower-case first letter is refused.
  EXPECT_FALSE(ParseEnum<GameAction>("sprayPaint"));
  EXPECT_EQ(static_cast<int>(GameAction::Acrylic), 10);
}

}  // namespace
}  // namespace cc
