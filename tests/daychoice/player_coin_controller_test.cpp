// The coin counter as the player reads it: the number on the screen while coins are paid.
#include "daychoice/player_coin_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/game_storage.h"
#include "foundation/helper_manager.h"
#include "support/temp_folder.h"
#include "support/ui_test_world.h"

namespace cc {
namespace {

// Pays coins into a counter and reads its text back: during a count-up, on odd halves, with two
// payments overlapping, while hidden and at the top of the int range. The rig opens storage in a
// temporary folder, sets the player record and steps one frame, which leaves the start total on
// the text. Tests then pay through Pay or call UpdateCoin directly.
struct CounterRig {
  explicit CounterRig(int coins) {
    GameStorage::Open(dir.path);
    DataPlayer record;
    record.playerCoin = coins;
    HelperManager::DataPlayer(record);
    eng::SceneObject& hud = ui.w.createObject("Hud");
    hud.addComponent<eng::Canvas>();
    eng::RectTransform& box = ui.box("txtCoin", hud, {300, 100}, {200, 560});
    text = &box.object().addComponent<eng::Text>();
    text->setText("?");
    counter = &hud.addComponent<PlayerCoinController>();
    counter->_playerCoin = text;
    ui.frame();
  }
  ~CounterRig() { GameStorage::Close(); }

  // As a paying screen does it: the count-up, then the record.
  void Pay(int amount) {
    counter->UpdateCoin(amount);
    HelperManager::DataPlayer().playerCoin += amount;
  }
  // Throws on text that is not a number, such as the "?" the rig starts with.
  int Shown() const { return std::stoi(text->text()); }

  // Declared before the world so that it is destroyed after it; the destructor body has closed the
  // storage before either goes.
  test::TempFolder dir;
  test::UiTestWorld ui{false};
  eng::Text* text = nullptr;
  PlayerCoinController* counter = nullptr;
};

TEST(PlayerCoinController, StartsOnTheRecordsTotalAndShowsItAgainOnRequest) {
  CounterRig r(100);
  EXPECT_EQ(r.text->text(), "100");
  EXPECT_EQ(r.counter->currentCoin, 100);
  HelperManager::DataPlayer().playerCoin = 345;
  r.ui.frame();
  EXPECT_EQ(r.text->text(), "100") << "the counter follows payments, not the record";
  r.counter->ChangeCoinHome();
  EXPECT_EQ(r.text->text(), "345");
}

TEST(PlayerCoinController, CountsUpOverASecondAndEndsOnTheExactTotal) {
  CounterRig r(100);
  r.Pay(60);
  std::vector<int> shown;
  for (int i = 0; i < 72; ++i) {
    r.ui.frame();
    shown.push_back(r.Shown());
  }
  for (size_t i = 1; i < shown.size(); ++i) ASSERT_GE(shown[i], shown[i - 1]) << "frame " << i;
  EXPECT_GT(shown.front(), 100);
  EXPECT_LT(shown.front(), 105);
  // Pay itself takes the first step, so shown[i] follows i + 2 steps of about one coin: shown[29]
  // is near 131, inside the tolerance, and shown[54] near 156.
  EXPECT_NEAR(shown[29], 130, 2) << "halfway after half a second";
  EXPECT_LT(shown[54], 160) << "still counting just before the second is up";
  EXPECT_EQ(r.text->text(), "160");
}

// With a count-up two frames long, the first frame lands exactly halfway, on a half when the
// amount is odd: the half goes to the even neighbour.
TEST(PlayerCoinController, AHalfwayNumberRoundsToTheEvenNeighbour) {
  struct Case {
    int coins, amount;
    const char* halfway;
  };
  // 100 + 5 is halfway at 102.5 and gives 102, 100 + 7 at 103.5 gives 104, and 0 - 3 at -1.5 gives
  // -2. With 60 the halfway number is whole.
  for (const Case& c : {Case{100, 5, "102"}, Case{100, 7, "104"}, Case{100, 1, "100"}, Case{101, 1, "102"},
                        Case{0, -1, "0"}, Case{0, -3, "-2"}, Case{100, 60, "130"}}) {
    SCOPED_TRACE(std::to_string(c.coins) + " + " + std::to_string(c.amount));
    CounterRig r(c.coins);
    r.counter->duration = 2 * test::kFrame;
    r.Pay(c.amount);
    EXPECT_EQ(r.text->text(), c.halfway) << "the first step is taken at once, on the frame's time";
    r.ui.frame();
    EXPECT_EQ(r.Shown(), c.coins + c.amount);
    r.ui.advance(0.1);
    EXPECT_EQ(r.Shown(), c.coins + c.amount);
  }
}

TEST(PlayerCoinController, OfTwoCountUpsAtOnceTheLaterStartedHasTheLastWord) {
  CounterRig r(100);
  r.Pay(60);
  r.ui.advance(0.3);
  r.Pay(40);
  // The first count-up is now 1.05 s old and over, the second only 0.75 s.
  r.ui.advance(0.75);
  EXPECT_GT(r.Shown(), 160) << "the first has ended on 160, the second goes on writing";
  EXPECT_LT(r.Shown(), 200);
  r.ui.advance(0.5);
  EXPECT_EQ(r.text->text(), "200");
}

TEST(PlayerCoinController, ACounterHiddenWhileCountingShowsTheTotalWhenShownAgain) {
  CounterRig r(100);
  r.Pay(60);
  r.ui.advance(0.3);
  r.counter->object().setActive(false);
  r.ui.advance(1.5);
  r.counter->object().setActive(true);
  EXPECT_EQ(r.text->text(), "160");
}

TEST(PlayerCoinController, AHiddenCounterShowsTheNewTotalAtOnce) {
  CounterRig r(100);
  r.counter->object().setActive(false);
  // No frame follows, so the text has to be written during the payment itself.
  r.Pay(60);
  EXPECT_EQ(r.text->text(), "160");
}

TEST(PlayerCoinController, ACountUpPastTheTopOfTheRangeStopsThere) {
  CounterRig r(2147483600);
  // Not through Pay, whose += would overflow the record's int: the sum is 53 past 2147483647.
  r.counter->UpdateCoin(100);
  r.ui.advance(1.2);
  EXPECT_EQ(r.text->text(), "2147483647");
}

}  // namespace
}  // namespace cc
