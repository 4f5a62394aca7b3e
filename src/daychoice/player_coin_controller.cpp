#include "daychoice/player_coin_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "foundation/helper_manager.h"

namespace cc {
namespace {

// A total past the int range would wrap round to a negative purse; it stops at the top instead.
int SaturatedSum(int a, int b) {
  const int64_t sum = static_cast<int64_t>(a) + static_cast<int64_t>(b);
  return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

long long coinsSpent = 0;

}  // namespace

void SpendCoins(int price) {
  if (price <= 0) return;
  int& purse = HelperManager::DataPlayer().playerCoin;
  purse = SaturatedSum(purse, -price);
  coinsSpent += price;
}

long long CoinsSpentThisRun() { return coinsSpent; }

int PlayerCoinController::RoundHalfToEven(double value) {
  const double floor = std::floor(value);
  const double rest = value - floor;
  double rounded = rest < 0.5 ? floor : floor + 1;
  if (rest == 0.5) rounded = std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
  return static_cast<int>(
      std::clamp<double>(rounded, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void PlayerCoinController::onStart() {
  currentCoin = HelperManager::DataPlayer().playerCoin;
  // A count-up begun before the first frame already writes the text; the total would flash.
  if (!CountingUp()) Show(currentCoin);
}

void PlayerCoinController::onEnable() {
  if (!owed_) return;
  Show(*owed_);
  owed_.reset();
}

void PlayerCoinController::UpdateCoin(int value) {
  const int from = HelperManager::DataPlayer().playerCoin;
  const int to = SaturatedSum(from, value);
  // Routines do not start on a hidden counter: it shows the total straight away.
  if (!canRunRoutines()) {
    Show(to);
    return;
  }
  owed_ = to;
  std::erase_if(countUps_, [this](eng::RoutineHandle h) { return !world().routines().isRunning(h); });
  countUps_.push_back(startRoutine(CountUp(from, to)));
}

bool PlayerCoinController::CountingUp() const {
  return std::any_of(countUps_.begin(), countUps_.end(),
                     [this](eng::RoutineHandle h) { return world().routines().isRunning(h); });
}

void PlayerCoinController::ChangeCoinHome() { Show(HelperManager::DataPlayer().playerCoin); }

eng::Routine PlayerCoinController::CountUp(int from, int to) {
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += world().time().delta();
    const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
    Show(RoundHalfToEven(static_cast<double>(from) + (static_cast<double>(to) - from) * static_cast<double>(t)));
    co_await eng::nextFrame();
  }
  Show(to);
  if (owed_ == to) owed_.reset();
}

void PlayerCoinController::Show(int value) {
  if (eng::Text* text = _playerCoin.get()) text->setText(std::to_string(value));
}

}  // namespace cc
