// Whole days played by the scripted player through the built command: home, the mode dialog,
// every step and its ads, the result and its claim, home again; the saved record is what the day
// rules give for what the ads really paid.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "command_fixture.h"

namespace {

using app::test::CasecraftCommand;
using app::test::Outcome;

struct Days {
  const char* name;
  int days;
  const char* ads;  // the ad sandbox's options ("": its defaults)
  int plays, cases;
  int dayAfter, targetMode;
  std::vector<int> locked;  // the record's list: removals in place, the close never copies
  bool twoPhoneShown;       // the last case was a two-phone day's second phone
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
  if (noAds) EXPECT_EQ(paid, 0);
  else EXPECT_GT(paid, 0);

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
}

INSTANTIATE_TEST_SUITE_P(Autoplay, PlayedDays,
                         ::testing::Values(Days{"3_days", 3, "", 6, 5, 4, 4, {3, 4}, true},
                                           // No ad ever fills: the days go on as when none is ready.
                                           Days{"3_days_no_ads", 3, "--no-ads", 6, 5, 4, 4, {3, 4}, true},
                                           // After day 10 the days 5 to 10 come round again.
                                           Days{"10_days", 10, "", 32, 23, 5, 3, {3, 4}, false}),
                         [](const ::testing::TestParamInfo<Days>& i) { return std::string(i.param.name); });

}  // namespace
