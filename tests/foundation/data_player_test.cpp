/*
 * Checks how a DateTime is read from text, printed and moved by days, and how a DataPlayer record
 * goes to JSON and back. The record tests share one sample whose fields all differ from their
 * defaults: ToJson turns it into an object, a test may change that object, and DataPlayerFromJson
 * reads it again. The reader answers bad input with a record, not a failure, and tells what went
 * wrong through two optional outputs, a list of messages and a flag for lost values.
 */
#include "foundation/data_player.h"

#include <gtest/gtest.h>

#include "foundation/date_time.h"

namespace cc {
namespace {
using nlohmann::json;

TEST(DateTime, StoredFormRoundTripsAndAnythingElseIsRefused) {
  EXPECT_EQ(DateTime::Min().ToString(), "0001-01-01T00:00:00");
  for (const char* text :
       {"0001-01-01T00:00:00", "2024-02-29T23:59:59", "1970-01-01T00:00:00", "9999-12-31T12:30:05"}) {
    auto d = DateTime::Parse(text);
    ASSERT_TRUE(d) << text;
    EXPECT_EQ(d->ToString(), text);
  }
  // The refused texts break either the calendar (a leap day in a common year, month 13, hour 24,
  // year 0) or the layout (a space for the T, a one-digit month, a zone letter at the end).
  for (const char* bad : {"2023-02-29T00:00:00", "2024-13-01T00:00:00", "2024-01-01 00:00:00", "2024-01-01T24:00:00",
                          "0000-01-01T00:00:00", "2024-1-01T00:00:00", "2024-01-01T00:00:00Z", "", "yesterday"})
    EXPECT_FALSE(DateTime::Parse(bad)) << bad;
}

TEST(DateTime, DayArithmeticCrossesMonthsAndLeapDays) {
  const DateTime d{2024, 2, 28, 18, 30, 0};
  EXPECT_EQ(d.AddDays(1).ToString(), "2024-02-29T18:30:00");
  EXPECT_EQ(d.AddDays(2).ToString(), "2024-03-01T18:30:00");
  EXPECT_EQ(d.Date().ToString(), "2024-02-28T00:00:00");
  // Date() drops the time of day, so one day added to it gives the coming midnight. From 18:30:00
  // that is 5 hours and 30 minutes away, 19800 seconds.
  EXPECT_EQ(d.Date().AddDays(1).TotalSeconds() - d.TotalSeconds(), 5 * 3600 + 30 * 60) << "seconds to midnight";
  EXPECT_LT(DateTime::Min(), d);
  EXPECT_EQ(DateTime::FromTotalSeconds(d.TotalSeconds()), d);
}

// A record with every field away from its default.
DataPlayer Played() {
  DataPlayer d;
  d.currentDayLogin = {2024, 5, 6, 0, 0, 0};
  d.lastLogin = {2024, 5, 5, 0, 0, 0};
  d.isCanClaimDailyReward = false;
  d.canShowDailyReward = true;
  d.playerCoin = 1234;
  d.isPlaySound = false;
  d.isPlayMusic = false;
  d.currentMode = 3;
  d.dayNumber = 7;
  d.dayLogin = 2;
  d.currentTableMaterialIndex = 4;
  d.currentDryerIndex = 6;
  d.levelMode3 = {1, 2, 3};
  d.isHaptic = false;
  d.isEffect = false;
  d.isFlash = false;
  d.isFirstOpen = false;
  d.dayComplete = 1;
  d.isChooseDecal = true;
  d.isChooseKeyChaim = true;
  d.isChooseCrossTrap = true;
  d.isShowTwoPhone = true;
  d.listTableMaterial = {2, 9};
  d.listDryer = {};
  d.phoneAds = {5};
  d.listDailyDay = {2, 3, 4, 5, 6};
  d.isUnlockSlimeMode = true;
  d.listMode = {};
  d.targetModeID = 3;
  d.isSpinning = false;
  return d;
}

TEST(DataPlayerJson, EveryFieldRoundTripsUnderItsName) {
  const DataPlayer played = Played();
  const json stored = ToJson(played);
  const json defaults = ToJson(DataPlayer());
  // The fixed count fails as soon as a field is added to the record, which sends whoever adds it
  // to the sample as well.
  ASSERT_EQ(stored.size(), 30u);
  for (auto it = defaults.begin(); it != defaults.end(); ++it)
    EXPECT_NE(stored[it.key()], it.value())
        << it.key() << " of the sample equals its default, so this test cannot see it";

  EXPECT_EQ(stored["lastLogin"], "2024-05-05T00:00:00");
  EXPECT_EQ(stored["listDryer"], json::array());
  EXPECT_EQ(stored["isSpinning"], false);
  std::vector<std::string> problems;
  EXPECT_EQ(DataPlayerFromJson(stored, &problems), played);
  EXPECT_TRUE(problems.empty());
}

TEST(DataPlayerJson, UnknownMembersAreIgnored) {
  json stored = ToJson(Played());
  stored["addedInALaterVersion"] = {1, 2};
  std::vector<std::string> problems;
  EXPECT_EQ(DataPlayerFromJson(stored, &problems), Played());
  EXPECT_TRUE(problems.empty());
}

// A problem and a loss are two things: each case gives exactly one message, but a missing field
// had no value to lose, so its flag stays false.
TEST(DataPlayerJson, SaysWhetherAStoredValueWasNotTakenOver) {
  const struct {
    const char* what;
    const char* field;
    const char* stored;  // null: the field is left out
    bool lost;
  } cases[] = {
      {"a missing field loses nothing", "playerCoin", nullptr, false},
      {"a mistyped scalar", "playerCoin", "\"640\"", true},
      {"a bad element of an id list", "listMode", "[1, \"2\"]", true},
      {"a bad element of the per-level list", "levelMode3", "[0, -1.5]", true},
      {"a day out of range", "dayNumber", "40", true},
      {"a list that is no array", "phoneAds", "{}", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json stored = ToJson(Played());
    if (c.stored)
      stored[c.field] = json::parse(c.stored);
    else
      stored.erase(c.field);
    // Starting from the opposite of the expected answer shows that the reader sets the flag both
    // ways and does not leave the caller's value standing.
    bool lost = !c.lost;
    std::vector<std::string> problems;
    DataPlayerFromJson(stored, &problems, &lost);
    EXPECT_EQ(lost, c.lost);
    EXPECT_EQ(problems.size(), 1u);
  }
  bool lost = false;
  EXPECT_EQ(DataPlayerFromJson(json::array(), nullptr, &lost), DataPlayer());
  EXPECT_TRUE(lost) << "a stored non-record loses everything it held";
  lost = true;
  DataPlayerFromJson(ToJson(Played()), nullptr, &lost);
  EXPECT_FALSE(lost);
}

}  // namespace
}  // namespace cc
