#pragma once
// The daily reward: a seven-day login calendar opened from the home screen's daily button (and
// by itself at home start while a reward is waiting).
//
// Each card shows "Day N" and its coins. The due card (the record's dayLogin) is highlighted
// while a reward is claimable; claimed cards are greyed with the claimed mark; while nothing is
// claimable the countdown to the next local midnight shows instead of the claim button (it
// stays at "00:00:00" once midnight has passed, until the dialog opens again). Claiming pays
// every card in listCanClaim (the due one and any earlier card never paid) with the flying
// coins, each at most once, and saves.
//
// A new local day makes a reward claimable again (ReArmDailyReward): the home screen and the
// dialog check it when they start. The calendar ends after its seven cards. The dates come from
// the game's clock (foundation/game_clock.h).
#include <memory>
#include <vector>

#include "daychoice/player_coin_controller.h"
#include "daychoice/ui_reciver_item.h"
#include "foundation/date_time.h"
#include "foundation/item_models.h"
#include "platform/core/world.h"
#include "platform/render/sprite.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "ui/dialog.h"

namespace cc {

struct DataPlayer;
class UIDailyReward;

// Sets isCanClaimDailyReward when the calendar has cards left (dayLogin <= 6) and `today` is a
// later local date than the last claim. True when it did.
bool ReArmDailyReward(DataPlayer& record, const DateTime& today);

// The date logic and the countdown.
class DailyRewardVer1 : public eng::Component {
 public:
  bool checkDaily = true;  // a claim now stamps the day
  eng::Ref<eng::Text> countdownText;
  DateTime nextMidnight;

  // Stamps the claim: lastLogin = today, nothing claimable until the next day; saves.
  void ClaimReward();
  // "HH:MM:SS" until `until` from `now`; "00:00:00" once it has passed.
  static std::string Countdown(const DateTime& now, const DateTime& until);

 protected:
  void onStart() override;
  void onFrame() override;
};

// One day card.
class DailyRewardItem : public eng::Component {
 public:
  int dayIndex = 0;
  eng::Ref<eng::Text> _dayTxt, _coinText;
  eng::Ref<eng::SceneObject> _chaimObj;  // the claimed mark
  eng::Ref<eng::SceneObject> coinPos;    // where its coins start flying
  eng::Ref<UIDailyReward> _uiDaily;
  eng::Ref<eng::Button> _clickClaim;
  eng::Ref<eng::Image> bg;
  std::shared_ptr<eng::Sprite> normal, choose;
  eng::Ref<eng::SceneObject> _fakeAinim;  // the due card's highlight
  int targetDay = 0;                      // the record's dayLogin when the card started

  static constexpr const char* kDayColor = "#7AE6FD";
  static constexpr const char* kDueColor = "#B3D75C";
  static constexpr const char* kClaimedTint = "#7D7D7D";

  void SetData(const ItemDailyRewardModel& model);
  // Pays this card (when the calendar and the record still owe it) and marks it claimed.
  void IsClaim();

 protected:
  void onStart() override;

 private:
  void ShowClaimed();
};

class UIDailyReward : public Dialog<UIDailyReward> {
 public:
  std::vector<eng::Ref<DailyRewardItem>> dailyRewardItems;
  std::vector<eng::Ref<DailyRewardItem>> listCanClaim;
  eng::Ref<eng::Button> btnClaim, btnHome, btnCloseZoon;
  eng::Ref<eng::SceneObject> _time;  // the countdown group
  eng::Ref<DailyRewardVer1> _dailyVer1;
  eng::Ref<PlayerCoinController> playerCoinController;
  eng::Ref<UIReciverItem> _uIReciverItem;

  // Button sound, the home screen's daily button and coins brought up to date, then closes.
  static void Hide();
  // The back key closes it the way its close button does (the home coin counter comes back).
  void OnBackPressed() override {
    if (Cancelable) Hide();
  }
  void OnClaim();
  void ClaimCoin(eng::SceneObject& from, int value);

  // Cards paid by this dialog's claims, for the summary.
  int CardsPaid() const { return cardsPaid_; }

 protected:
  void onStart() override;

 private:
  friend class DailyRewardItem;
  eng::Routine AnnounceShown();
  int cardsPaid_ = 0;
};

}  // namespace cc
