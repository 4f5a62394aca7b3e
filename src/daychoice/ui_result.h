#pragma once
// The result screen at the end of a finished case: it pays the coins the play earned, moves the
// day's progress on (which case of the day is done, whether the day is complete, which modes
// unlock next), offers a rewarded ad that pays twice the amount again, saves the record and goes
// home.
//
// The claim's ad may fail or be closed before its reward; the screen then lets the player press
// again ("Ads not ready" on a refusal), so it never leaves them without a way home.
#include <vector>

#include "daychoice/player_coin_controller.h"
#include "daychoice/ui_reciver_item.h"
#include "foundation/callback_list.h"
#include "foundation/data_manager.h"
#include "foundation/enums.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "ui/dialog.h"
#include "ui/show_toas.h"

namespace cc {

class UIResult : public Dialog<UIResult> {
 public:
  eng::Ref<PlayerCoinController> playerCoinController;
  eng::Ref<eng::Button> btnClaim;
  eng::Ref<eng::Button> btnClose;
  eng::Ref<UIReciverItem> uIReciverItem;
  eng::Ref<eng::SceneObject> _coinNormal;  // where the normal reward's coins start
  eng::Ref<eng::SceneObject> _coinX2;      // where the ad reward's coins start
  eng::Ref<eng::Text> _coinEarn;
  eng::Ref<eng::Text> _coinEarnX2;
  eng::Ref<ShowToas> toast;
  eng::Ref<DataManager> dataManager;

  int _coinValue = 0;
  int dayNumber = 0;  // the record's day as read on start
  bool canClick = true;
  TypeCase typeCase = TypeCase::None;

  // What this screen did to the day, for the summary and the scripted player.
  bool caseCounted = false;  // dayComplete moved on
  bool dayAdvanced = false;  // the day was complete

  void OnClaim();
  void OnClose();
  void OnShare() {}
  void UpdateDayComplete();
  void CheckDayComplete();
  void SaveData();

  // The screen's working copy of the record's locked modes: the record's own list until day 4
  // starts, when the screen drops to an empty list of its own (written back only by a claim).
  const std::vector<int>& ListMode() const;
  // A claim's ad is out and has not answered.
  bool ClaimPending() const { return claimPending_; }

 protected:
  void onStart() override;

 private:
  std::vector<int>& ListModeRef();
  void Pay(int amount, const eng::Ref<eng::SceneObject>& from);
  void ClaimAnswered(bool rewarded);
  void ShowToast(const std::string& message);
  eng::Routine InitCoin();
  eng::Routine GoHomeLater();
  eng::Routine RestoreIfUnanswered();

  std::vector<int> ownListMode_;
  bool listModeIsRecord_ = true;
  bool claimPending_ = false;
  CallbackList::Subscription rewardClosed_;
};

}  // namespace cc
