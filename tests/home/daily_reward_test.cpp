// The daily reward as the player meets it: the home screen opens it by itself while a reward is
// waiting (or its button does), the claim is pressed through core Input, and the days are the
// game clock's local dates, set by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/game_clock.h"
#include "home/ui_daily_reward.h"
#include "home/ui_home_play.h"
#include "support/home_world.h"
#include "ui/menu_manager.h"

namespace cc {
namespace {

using test::Date;
using test::HomeSceneWorld;

constexpr int kPrize[7] = {100, 150, 200, 250, 300, 400, 500};

DataPlayer DailyRecord(int day, int coins = 0) {
  DataPlayer d;
  d.dayNumber = day;
  d.playerCoin = coins;
  d.canShowDailyReward = true;
  return d;
}

bool DialogUp() { return UIDailyReward::Instance() && UIDailyReward::Instance()->object().activeInHierarchy(); }

// Closes the dialog with its close button and lets it go.
void CloseDaily(HomeSceneWorld& h) {
  h.Tap("btnHomeDaily");
  h.advance(0.6);
  EXPECT_FALSE(DialogUp());
}

TEST(DailyReward, ANewPlayersFirstClaimPaysDayOneOnceAndShowsTheCountdown) {
  HomeSceneWorld h(DailyRecord(3, 40), Date("2026-03-01T00:00:01"));
  h.advance(0.6);
  ASSERT_TRUE(DialogUp()) << "a waiting reward opens by itself";
  EXPECT_FALSE(h.Shows("btnCoin")) << "the home counter makes way for the dialog's";
  EXPECT_TRUE(h.Shows("btnClaimDaily"));
  EXPECT_FALSE(h.Shows("_timeDaily"));
  const UIDailyReward& d = *UIDailyReward::Instance();
  const DailyRewardItem& first = *d.dailyRewardItems[0];
  EXPECT_EQ(h.TextOf("DailyDay0"), "Day 1");
  EXPECT_EQ(first.bg->sprite(), first.choose);
  EXPECT_EQ(first._dayTxt->color(), *eng::parseHtmlColor("#B3D75C"));
  EXPECT_EQ(d.dailyRewardItems[1]->_dayTxt->color(), *eng::parseHtmlColor("#7AE6FD"));
  EXPECT_EQ(h.TextOf("DailyCoinText6"), "500");

  h.Tap("btnClaimDaily");
  h.Tap("DailyCardFace0");  // the due card's own press: nothing more to claim
  EXPECT_EQ(h.record().playerCoin, 140);
  EXPECT_EQ(h.record().dayLogin, 1);
  EXPECT_EQ(h.record().listDailyDay, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(h.record().isCanClaimDailyReward);
  EXPECT_EQ(h.record().lastLogin, Date("2026-03-01").Date());
  EXPECT_EQ(h.saved()["playerCoin"], 140) << "the claim saves";
  EXPECT_FALSE(h.Shows("btnClaimDaily"));
  EXPECT_TRUE(h.Shows("_timeDaily"));
  EXPECT_TRUE(h.Shows("DailyClaimed0"));
  EXPECT_EQ(first.bg->color(), *eng::parseHtmlColor("#7D7D7D"));
  h.advance(0.1);
  EXPECT_EQ(h.TextOf("DailyCountdown"), "23:59:59") << "to the next local midnight, one second after the last";
  h.advance(2);
  EXPECT_EQ(h.TextOf("txtDailyCoin"), "140");

  CloseDaily(h);
  EXPECT_TRUE(h.Shows("btnCoin")) << "closing brings the home counter back";
  EXPECT_EQ(h.TextOf("txtPlayerCoin"), "140");
  EXPECT_FALSE(h.Shows("_warningObj"));
}

TEST(DailyReward, TheCountdownStopsAtZeroOncePastMidnight) {
  DataPlayer record = DailyRecord(3);
  record.isCanClaimDailyReward = false;
  record.lastLogin = Date("2026-03-01").Date();
  record.dayLogin = 1;
  record.listDailyDay = {1, 2, 3, 4, 5, 6};
  HomeSceneWorld h(record, Date("2026-03-01T23:59:57"));
  EXPECT_FALSE(DialogUp()) << "nothing waits today";
  h.Tap("btnDaily");
  h.advance(0.1);
  ASSERT_TRUE(DialogUp());
  EXPECT_EQ(h.TextOf("DailyCountdown"), "00:00:03");
  h.advance(5);
  EXPECT_EQ(h.TextOf("DailyCountdown"), "00:00:00");
  h.advance(60);
  EXPECT_EQ(h.TextOf("DailyCountdown"), "00:00:00") << "it stays there until the dialog opens again";
  h.Tap("btnHomeDaily");
  h.advance(0.6);
  h.Tap("btnDaily");
  h.advance(0.6);
  EXPECT_TRUE(h.Shows("btnClaimDaily")) << "now it is the next day";
}

// A week of home visits on the game clock's dates, with a missed day, a visit twice on one day
// and the clock set back: each card is paid once, in order, and the calendar ends after seven.
TEST(DailyReward, AWeekOfDatesPaysEachDueCardOnceThroughMissedDaysAndAClockSetBack) {
  struct Visit {
    const char* date;
    int paidCard;  // -1: nothing to claim on this visit
  };
  const Visit visits[] = {
      {"2026-03-01", 0},  {"2026-03-01T21:00:00", -1},  // the same day again
      {"2026-03-02", 1},  {"2026-03-04", 2},            // 03-03 missed: the next card, nothing lost
      {"2026-03-03", -1},                               // the clock set back before the last claim
      {"2026-03-05", 3},  {"2026-03-06", 4},           {"2026-03-07", 5},
      {"2026-03-09", 6},  {"2026-03-10", -1},  // the calendar is over
  };
  HomeSceneWorld h(DailyRecord(4), Date("2026-03-01"));
  int coins = 0;
  int claims = 0;
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.date);
    GameClock::Set(h.w, Date(v.date));
    h.Visit();
    h.advance(0.6);
    if (v.paidCard < 0) {
      EXPECT_FALSE(DialogUp()) << "it opens by itself only when a reward waits";
      EXPECT_FALSE(h.Shows("_warningObj"));
      h.Tap("btnDaily");
      h.advance(0.6);
      ASSERT_TRUE(DialogUp());
      EXPECT_FALSE(h.Shows("btnClaimDaily"));
      h.Tap("DailyCardFace" + std::to_string(std::min(h.record().dayLogin, 6)));
      EXPECT_EQ(h.record().playerCoin, coins) << "nothing is paid";
      CloseDaily(h);
      continue;
    }
    ASSERT_TRUE(DialogUp());
    EXPECT_TRUE(h.Shows("_warningObj"));
    // The due card's own press claims as well as the claim button.
    h.Tap(claims % 2 == 0 ? "btnClaimDaily" : "DailyCardFace" + std::to_string(v.paidCard));
    ++claims;
    coins += kPrize[v.paidCard];
    EXPECT_EQ(h.record().playerCoin, coins);
    EXPECT_EQ(h.record().dayLogin, v.paidCard + 1);
    EXPECT_EQ(h.saved()["playerCoin"], coins);
    EXPECT_EQ(h.saved()["lastLogin"], Date(v.date).Date().ToString());
    h.advance(2);
    CloseDaily(h);
  }
  EXPECT_TRUE(h.record().listDailyDay.empty());
  EXPECT_EQ(h.record().dayLogin, 7);
}

TEST(DailyReward, AnEarlierCardNeverPaidIsPaidWithTheDueOne) {
  DataPlayer record = DailyRecord(5, 0);
  record.dayLogin = 3;
  record.listDailyDay = {2, 3, 4, 5, 6};  // card 2 was passed over
  record.lastLogin = Date("2026-03-03").Date();
  record.isCanClaimDailyReward = false;
  HomeSceneWorld h(record, Date("2026-03-04"));
  h.advance(0.6);
  ASSERT_TRUE(DialogUp());
  EXPECT_FALSE(h.Shows("DailyClaimed2")) << "not marked while it is owed";
  EXPECT_TRUE(h.Shows("DailyClaimed1"));
  h.Tap("btnClaimDaily");
  EXPECT_EQ(h.record().playerCoin, kPrize[2] + kPrize[3]);
  EXPECT_EQ(h.record().listDailyDay, (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(h.record().dayLogin, 4);
  EXPECT_TRUE(h.Shows("DailyClaimed2"));
  EXPECT_TRUE(h.Shows("DailyClaimed3"));
}

}  // namespace
}  // namespace cc
