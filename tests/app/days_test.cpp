// Whole days played by the scripted player through the built command: home, the mode dialog,
// every step and its ads, the result and its claim, home again; the saved record is what the day
// rules give for what the ads really paid.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "analytics_report_lib.h"
#include "command_fixture.h"

namespace {

using app::test::CasecraftCommand;
using app::test::Outcome;
namespace fs = std::filesystem;

struct Days {
  const char* name;
  int days;
  const char* ads;  // the ad sandbox's options ("": its defaults)
  int plays, cases;
  int dayAfter, targetMode;
  std::vector<int> locked;  // the record's list: removals in place, the close never copies
  bool twoPhoneShown;       // the last case was a two-phone day's second phone
  bool report = false;      // the analytics report reads the days' analytics.jsonl too
  friend void PrintTo(const Days& d, std::ostream* os) { *os << d.name; }
};

class PlayedDays : public CasecraftCommand, public ::testing::WithParamInterface<Days> {};

TEST_P(PlayedDays, EndAtHomeWithTheRecordTheDayRulesGiveForWhatTheAdsPaid) {
  const Days& d = GetParam();
  const bool noAds = std::string(d.ads) == "--no-ads";
  Outcome r = run("--headless --autoplay-days " + std::to_string(d.days) + " " + d.ads);
  ASSERT_EQ(r.code, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
  const auto s = summary(r);
  EXPECT_EQ(s["scene"], "HomeScene");
  EXPECT_EQ(s["days"], d.days);
  EXPECT_EQ(s["plays"], d.plays) << "a two-phone case is played twice";
  EXPECT_EQ(s["cases"], d.cases);

  // What the ads did. Every test ad that came up was closed by the player's press.
  const auto& shown = s["ads_shown"];
  const int allShown = shown["interstitial"].get<int>() + shown["rewarded"].get<int>() + shown["app-open"].get<int>();
  EXPECT_EQ(s["ads_closed"], allShown);
  if (noAds) {
    EXPECT_EQ(allShown, 0) << s.dump();
  } else {
    EXPECT_GT(shown["interstitial"].get<int>(), 0) << "interstitials after passes";
    EXPECT_NE(r.err.find("scripted player: a test ad is up over DemoCore"), std::string::npos);
    EXPECT_NE(r.err.find("scripted player: closed the test interstitial"), std::string::npos);
  }
  EXPECT_EQ(r.err.find("no answer to the pass"), std::string::npos) << "every pass got its ad's answer";

  // The coins: 20 a pass, and a claim pays twice its play's coins again only when its ad paid.
  ASSERT_EQ(s["results"].size(), static_cast<size_t>(d.plays));
  int passes = 0, coins = 0, paid = 0;
  bool claimPaidOnDay4 = false;
  for (const auto& result : s["results"]) {
    const int p = result["passes"];
    passes += p;
    const bool claimed = result["claim"] == "paid";
    EXPECT_NE(result["claim"], "none") << "the player asks for every claim";
    coins += 20 * p * (claimed ? 3 : 1);
    paid += claimed;
    claimPaidOnDay4 |= claimed && result["day"] == 4;
  }
  EXPECT_EQ(passes, s["passes"]);
  EXPECT_EQ(paid, s["ads_rewarded"]) << "one claim for each reward the sandbox paid";
  if (noAds)
    EXPECT_EQ(paid, 0);
  else
    EXPECT_GT(paid, 0);

  const auto saved = nlohmann::json::parse(slurp(dir / "data" / "save.json"), nullptr, false)["Phone_DIY_Data"];
  EXPECT_EQ(saved["dayNumber"], d.dayAfter);
  EXPECT_EQ(saved["dayComplete"], 0);
  EXPECT_EQ(saved["targetModeID"], d.targetMode);
  // A paid claim on day 4 writes the result screen's own empty list back.
  EXPECT_EQ(saved["listMode"], claimPaidOnDay4 ? nlohmann::json::array() : nlohmann::json(d.locked));
  EXPECT_EQ(saved["isShowTwoPhone"], d.twoPhoneShown);
  EXPECT_EQ(saved["playerCoin"], coins);
  EXPECT_EQ(s["coins"], coins);
  EXPECT_EQ(saved["isChooseKeyChaim"], true);
  EXPECT_EQ(saved["isChooseCrossTrap"], true);

  // The analytics report over what the days wrote: a start for every play, a finish for every
  // day and a step event for every pass.
  if (d.report) {
    const fs::path file = dir / "data" / "analytics.jsonl";
    std::ostringstream text, err;
    EXPECT_EQ(cc::report::RunCommand({file.string()}, text, err), 0) << err.str();
    EXPECT_NE(text.str().find("Day funnel"), std::string::npos) << text.str();
    const cc::report::Report report = cc::report::BuildReport({file});
    EXPECT_EQ(report.malformed, 0) << "every line is one the report reads";
    EXPECT_EQ(report.players, std::vector<std::string>{slurp(dir / "data" / "device-id")}) << "one install";
    int64_t started = 0, finished = 0, steps = 0;
    for (const auto& [key, funnel] : report.funnel) {
      started += funnel.started;
      finished += funnel.finished;
      for (const auto& [index, events] : funnel.steps) steps += events;
    }
    EXPECT_EQ(started, s["plays"]) << text.str();
    EXPECT_EQ(finished, s["days"]) << text.str();
    EXPECT_EQ(steps, s["passes"]) << text.str();
    EXPECT_EQ(report.unmatchedFinishes, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Autoplay, PlayedDays,
                         ::testing::Values(Days{"3_days", 3, "", 6, 5, 4, 4, {3, 4}, true, true},
                                           // No ad ever fills: the days go on as when none is ready.
                                           Days{"3_days_no_ads", 3, "--no-ads", 6, 5, 4, 4, {3, 4}, true},
                                           // After day 10 the days 5 to 10 come round again.
                                           Days{"10_days", 10, "", 32, 23, 5, 3, {3, 4}, false}),
                         [](const ::testing::TestParamInfo<Days>& i) { return std::string(i.param.name); });

// Asked for the slime modes, the player takes them in turn in each day's mode dialog: the
// locked slime mode tried by its rewarded ad on days 2 and 3, the special one bought once (with
// coins when they reach its price, else by its ad) and chosen from then on. Every step of those
// modes is played, and the record is what the day rules give.
TEST_F(CasecraftCommand, TheModesAskedForArePlayedTriedByAdOrBoughtAsAPlayerWould) {
  std::ofstream(dir / "rewarded.json") << R"({"rewarded": {"fill": 1, "countdownSeconds": 2}})";
  Outcome r = run("--headless --autoplay-days 3 --autoplay-modes 4,5 --seed 1 --ads-config '" +
                  (dir / "rewarded.json").string() + "'");
  ASSERT_EQ(r.code, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
  const auto s = summary(r);
  EXPECT_EQ(s["scene"], "HomeScene");
  EXPECT_EQ(s["days"], 3);
  EXPECT_EQ(s["plays"], 6);
  EXPECT_EQ(s["cases"], 5);
  // Day 1 plays the first mode without the dialog; then one dialog a play.
  std::vector<int> modes;
  int coins = 0;
  bool claimPaidOnDay4 = false;
  for (const auto& result : s["results"]) {
    modes.push_back(result["mode"]);
    coins += 20 * result["passes"].get<int>() * (result["claim"] == "paid" ? 3 : 1);
    claimPaidOnDay4 |= result["claim"] == "paid" && result["day"] == 4;
  }
  EXPECT_EQ(modes, (std::vector<int>{0, 4, 5, 4, 5, 4}));
  for (const char* line :
       {"played mode 4 (Slime)", "played mode 5 (Galaxy Slime)", "tries by an ad mode 4", "chooses mode 5",
        "step 0 (Slime) done", "step 2 (Acrylic) done", "step 3 (Acrylic) done", "step 1 (AddGlitter) done"})
    EXPECT_NE(r.err.find(std::string("scripted player: ") + line), std::string::npos) << line;
  EXPECT_EQ(r.err.find("cannot be had"), std::string::npos);
  // The acrylic pen was carried over the case each time.
  for (size_t at = r.err.find("(Acrylic) done, "); at != std::string::npos; at = r.err.find("(Acrylic) done, ", at + 1))
    EXPECT_NE(r.err.substr(at + 16, 2), "0 ") << r.err.substr(at, 60);

  const bool withCoins = r.err.find("scripted player: buys with coins mode 5") != std::string::npos;
  EXPECT_NE(withCoins, r.err.find("scripted player: unlocks by an ad mode 5") != std::string::npos);
  if (withCoins) coins -= 300;
  EXPECT_EQ(s["coins_spent"], withCoins ? 300 : 0);
  const auto saved = nlohmann::json::parse(slurp(dir / "data" / "save.json"), nullptr, false)["Phone_DIY_Data"];
  EXPECT_EQ(saved["isUnlockSlimeMode"], true);
  EXPECT_EQ(saved["dayNumber"], 4);
  EXPECT_EQ(saved["dayComplete"], 0);
  EXPECT_EQ(saved["targetModeID"], 4);
  // A try leaves its mode locked; a paid claim on day 4 writes the result screen's own empty list back.
  EXPECT_EQ(saved["listMode"], claimPaidOnDay4 ? nlohmann::json::array() : nlohmann::json({3, 4}));
  EXPECT_EQ(saved["playerCoin"], coins);
  EXPECT_EQ(s["coins"], coins);
}

// With the extras the player also uses each home visit's free spin and claims each new date's
// daily reward, and buys a table skin whenever its coins reach the price; the game's clock starts
// on the given date and moves on a date with every day.
// What the record holds agrees with what the summary counted and the prizes paid.
TEST_F(CasecraftCommand, TheExtrasSpendEachDaysFreeSpinClaimEachNewDatesDailyRewardAndBuySkins) {
  Outcome r = run("--headless --autoplay-days 4 --autoplay-extras --seed 1 --clock-start 2026-03-01");
  ASSERT_EQ(r.code, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
  const auto s = summary(r);
  EXPECT_EQ(s["days"], 4);
  // Day 1 starts in the game; every day completed after it brings a home visit with a free spin,
  // but the last one, where the run ends.
  EXPECT_EQ(s["spins"], 3);
  const int cards = s["daily_cards"];
  EXPECT_GE(cards, 2) << "the reward comes on the days after day 2's single case, one a date";
  EXPECT_LE(cards, 4);

  constexpr int kPrize[7] = {100, 150, 200, 250, 300, 400, 500};
  int coins = 0;
  for (const auto& result : s["results"])
    coins += 20 * result["passes"].get<int>() * (result["claim"] == "paid" ? 3 : 1);
  for (int i = 0; i < cards; ++i) coins += kPrize[i];
  // The spins' prizes, as the wheel paid them.
  int spins = 0;
  for (size_t at = r.err.find("lucky spin: segment "); at != std::string::npos;
       at = r.err.find("lucky spin: segment ", at + 1)) {
    const size_t paid = r.err.find(" paid ", at);
    coins += std::stoi(r.err.substr(paid + 6));
    ++spins;
  }
  EXPECT_EQ(spins, 3);
  // Table skins bought with coins: 300, then 50 more each.
  const int skins = s["skins_bought"];
  EXPECT_GE(skins, 1) << "four days earn the price of a skin";
  int spent = 0;
  for (int i = 0; i < skins; ++i) spent += 300 + 50 * i;
  EXPECT_EQ(s["coins_spent"], spent);
  coins -= spent;

  const auto saved = nlohmann::json::parse(slurp(dir / "data" / "save.json"), nullptr, false)["Phone_DIY_Data"];
  EXPECT_EQ(saved["playerCoin"], coins);
  EXPECT_EQ(s["coins"], coins);
  EXPECT_EQ(saved["listTableMaterial"].size(), static_cast<size_t>(11 - skins));
  EXPECT_EQ(saved["dayLogin"], cards);
  EXPECT_EQ(saved["listDailyDay"].size(), static_cast<size_t>(7 - cards));
  EXPECT_EQ(saved["isSpinning"], true) << "the last day's spin is left for the next visit";
  EXPECT_GE(saved["lastLogin"].get<std::string>(), "2026-03-02T00:00:00");
  EXPECT_LE(saved["lastLogin"].get<std::string>(), "2026-03-05T00:00:00");
}

}  // namespace
