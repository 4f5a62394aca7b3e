#pragma once
// The coin counter of a coin-paying screen (result, shop, lucky spin, daily reward): shows the
// record's coins and counts up to a new total when coins are paid.
//
//   counter.UpdateCoin(amount);                     // from the record's total to total + amount
//   HelperManager::DataPlayer().playerCoin += amount;  // the caller adds it right after
//
// A count-up steps once per frame on game time over `duration` seconds, rounding halves to the
// even neighbour, and ends on the exact total. Count-ups started while another runs go on side
// by side; the text shows whichever wrote last.
#include <optional>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "platform/ui/elements.h"

namespace cc {

// Takes `price` coins off the record's purse and adds them to the coins spent in this run of the
// app (the run's summary reads them). The caller has checked the purse holds them.
void SpendCoins(int price);
// Coins spent by every purchase since the process started.
long long CoinsSpentThisRun();

class PlayerCoinController : public eng::Component {
 public:
  eng::Ref<eng::Text> _playerCoin;
  float duration = 1;   // seconds per count-up
  int currentCoin = 0;  // the record's total when the counter started

  // Counts from the record's playerCoin to playerCoin + value (read before the caller adds it).
  void UpdateCoin(int value);
  // Shows the record's total at once.
  void ChangeCoinHome();

  // The number shown, as the player reads it.
  static int RoundHalfToEven(double value);

 protected:
  void onStart() override;
  void onEnable() override;

 private:
  eng::Routine CountUp(int from, int to);
  void Show(int value);

  bool CountingUp() const;

  std::vector<eng::RoutineHandle> countUps_;
  // The total of the newest count-up, until it has shown it: a counter hidden in the middle of a
  // count-up shows that total when it is shown again, not the number it stopped at.
  std::optional<int> owed_;
};

}  // namespace cc
