// Whole days played by the scripted player through the built command: home, the mode dialog,
// every step, the result, home again; the saved record is what the day rules give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_fixture.h"

namespace {

using app::test::CasecraftCommand;
using app::test::Outcome;

struct Days {
  int days, plays, cases;
  int dayAfter, targetMode;
  std::vector<int> locked;  // the record's list: removals in place, the close never copies
  bool twoPhoneShown;       // the last case was a two-phone day's second phone
};

class PlayedDays : public CasecraftCommand, public ::testing::WithParamInterface<Days> {};

TEST_P(PlayedDays, EndAtHomeWithTheRecordTheDayRulesGive) {
  const Days& d = GetParam();
  Outcome r = run("--headless --autoplay-days " + std::to_string(d.days));
  ASSERT_EQ(r.code, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
  const auto s = summary(r);
  EXPECT_EQ(s["scene"], "HomeScene");
  EXPECT_EQ(s["days"], d.days);
  EXPECT_EQ(s["plays"], d.plays) << "a two-phone case is played twice";
  EXPECT_EQ(s["cases"], d.cases);

  const auto saved = nlohmann::json::parse(slurp(dir / "data" / "save.json"), nullptr, false)["Phone_DIY_Data"];
  EXPECT_EQ(saved["dayNumber"], d.dayAfter);
  EXPECT_EQ(saved["dayComplete"], 0);
  EXPECT_EQ(saved["targetModeID"], d.targetMode);
  EXPECT_EQ(saved["listMode"], nlohmann::json(d.locked));
  EXPECT_EQ(saved["isShowTwoPhone"], d.twoPhoneShown);
  EXPECT_EQ(saved["playerCoin"], 20 * s["passes"].get<int>()) << "20 a pass, no claims";
  EXPECT_EQ(saved["isChooseKeyChaim"], true);
  EXPECT_EQ(saved["isChooseCrossTrap"], true);
}

INSTANTIATE_TEST_SUITE_P(Autoplay, PlayedDays,
                         ::testing::Values(Days{3, 6, 5, 4, 4, {3, 4}, true},
                                           // After day 10 the days 5 to 10 come round again.
                                           Days{10, 32, 23, 5, 3, {3, 4}, false}),
                         [](const ::testing::TestParamInfo<Days>& i) { return std::to_string(i.param.days) + "_days"; });

}  // namespace
