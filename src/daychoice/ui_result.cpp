#include "daychoice/ui_result.h"

#include <algorithm>
#include <string>

#include "ads/ads_manager.h"
#include "ads/ads_types.h"
#include "analytics/firebase_log_handle.h"
#include "audio/audio.h"
#include "foundation/helper_manager.h"
#include "foundation/item_models.h"
#include "foundation/sc_static.h"
#include "gameplay/game_manager.h"
#include "platform/core/log.h"

namespace cc {

namespace {

bool IsTwoPhone(TypeCase t) { return t == TypeCase::PhoneAndPhone || t == TypeCase::PhoneAndAirDrop; }

}  // namespace

void UIResult::onStart() {
  // 1. The day's coins and the labels.
  canClick = true;
  GameManager* gm = GameManager::Instance();
  // The case's celebration is over once its result is up.
  if (gm) gm->OnDisableParticleCongratukation();
  _coinValue = gm ? gm->EarnCoin() : 0;
  if (_coinEarn) _coinEarn->setText(std::to_string(_coinValue));
  if (_coinEarnX2) _coinEarnX2->setText(std::to_string(_coinValue * 2));
  dataManager = DataManager::instance();

  // 2. The buttons.
  const eng::Ref<UIResult> self(this);
  if (btnClaim)
    btnClaim->setListener(*this, [self] {
      if (self) self->OnClaim();
    });
  if (btnClose)
    btnClose->setListener(*this, [self] {
      if (self) self->OnClose();
    });
  // 3.-5. The day's progress.
  UpdateDayComplete();
  dayNumber = HelperManager::DataPlayer().dayNumber;
  CheckDayComplete();

  // 6. The normal reward, once the screen has had its first frame.
  startRoutine(InitCoin());
  eng::logInfo("result screen: " + std::to_string(_coinValue) + " coins");
}

void UIResult::UpdateDayComplete() {
  Audio::Play(ScStatic::SFX_Win);
  cc::DataPlayer& dp = HelperManager::DataPlayer();
  DataManager* dm = DataManager::instance();
  typeCase = dm && dm->dayData ? dm->dayData->GetDay(dp.dayNumber).TypeCaseAt(dp.dayComplete) : TypeCase::None;
  if (!IsTwoPhone(typeCase)) {
    dp.dayComplete += 1;
    caseCounted = true;
    return;
  }
  // A two-phone case counts once its second phone is done.
  if (!dm) return;
  dm->specalIndex += 1;
  if (dm->specalIndex >= 2) {
    dp.isShowTwoPhone = true;
    dp.dayComplete += 1;
    dm->specalIndex = 0;
    caseCounted = true;
  }
}

std::vector<int>& UIResult::ListModeRef() {
  return listModeIsRecord_ ? HelperManager::DataPlayer().listMode : ownListMode_;
}

const std::vector<int>& UIResult::ListMode() const { return const_cast<UIResult*>(this)->ListModeRef(); }

void UIResult::CheckDayComplete() {
  cc::DataPlayer& dp = HelperManager::DataPlayer();
  DataManager* dm = DataManager::instance();
  listModeIsRecord_ = true;
  if (dp.dayNumber == 2 && typeCase == TypeCase::SinglePhone) dp.canShowDailyReward = true;
  // A stored count past the day's cases also completes it, so an old save never sticks.
  if (dm && dm->dayData && dm->dayData->GetDay(dayNumber).IsComplete(dp.dayComplete)) {
    dp.dayNumber += 1;
    dp.isSpinning = true;
    FirebaseLogHandle::LogDayFinish(dp.dayNumber);
    dp.dayComplete = 0;
    dayAdvanced = true;
  }
  dp.targetModeID = ModeId::kStencil + (dp.dayNumber - 1) % ModeId::kLockableCount;
  auto removeFirstIfHas = [this](int mode) {
    std::vector<int>& list = ListModeRef();
    if (std::find(list.begin(), list.end(), mode) != list.end()) list.erase(list.begin());
  };
  switch (dp.dayNumber) {
    case 4:
      listModeIsRecord_ = false;
      ownListMode_.clear();
      break;
    case 3:
      dp.isChooseCrossTrap = true;
      if (dp.dayComplete == 1) dp.isChooseDecal = true;
      removeFirstIfHas(ModeId::kPopIt);
      break;
    case 2:
      dp.isChooseKeyChaim = true;
      removeFirstIfHas(ModeId::kStencil);
      break;
    default:
      break;
  }
  // After day 10 the days 5 to 10 come round again.
  if (dp.dayNumber >= 11) dp.dayNumber = 5;
}

void UIResult::Pay(int amount, const eng::Ref<eng::SceneObject>& from) {
  if (uIReciverItem && playerCoinController && from) {
    AwardCoins(*uIReciverItem, *from, *playerCoinController, amount);
  } else {
    HelperManager::DataPlayer().playerCoin += amount;
  }
}

eng::Routine UIResult::InitCoin() {
  co_await eng::endOfFrame();
  FirebaseLogHandle::LogEarnCurrency(_coinValue, "UIResult");
  Pay(_coinValue, _coinNormal);
  // The moment a screenshot of the screen is worth: it has popped in, the reward counted up and
  // the coins have landed (or a few seconds passed).
  co_await eng::waitRealSeconds(1.2);
  const eng::Ref<UIResult> self(this);
  const double until = world().time().unscaledSinceStart() + 4;
  auto landed = eng::waitUntil([self, until] {
    return !self || !self->uIReciverItem || !self->uIReciverItem->object().activeInHierarchy() ||
           self->world().time().unscaledSinceStart() > until;
  });
  co_await std::move(landed);
  // The day that was played: the record has moved on to the next one by now.
  if (GameManager* gm = GameManager::Instance()) gm->FireMoment("result", dayNumber);
}

void UIResult::OnClaim() {
  if (!canClick) return;
  canClick = false;
  AdsManager* ads = AdsManager::Instance();
  if (!ads) {
    ClaimAnswered(false);
    return;
  }
  claimPending_ = true;
  const eng::Ref<UIResult> self(this);
  // A rewarded ad that closes without an answer must not leave both buttons dead.
  rewardClosed_ = ads->_OnRewardShowComplete.Add([self] {
    if (self && self->claimPending_) self->startRoutine(self->RestoreIfUnanswered());
  });
  ads->ShowRewardBasedVideo(
      [self](bool rewarded) {
        if (self) self->ClaimAnswered(rewarded);
      },
      AdPlacements::OnX2Coin);
}

void UIResult::ClaimAnswered(bool rewarded) {
  claimPending_ = false;
  if (!rewarded) {
    canClick = true;
    ShowToast("Ads not ready");
    return;
  }
  canClick = false;  // a reward that comes after an abandoned ad still pays, and then leaves
  FirebaseLogHandle::LogEarnCurrency(_coinValue * 2, "x3_coin");
  Pay(_coinValue * 2, _coinX2);
  SaveData();
}

eng::Routine UIResult::RestoreIfUnanswered() {
  // The reward's own answer is queued right behind the close; give it the frame.
  co_await eng::nextFrame();
  if (!claimPending_) co_return;
  claimPending_ = false;
  canClick = true;
  eng::logInfo("result screen: the claim's ad closed without a reward");
}

void UIResult::ShowToast(const std::string& message) {
  if (!toast) {
    eng::logInfo("result screen: " + message);
    return;
  }
  toast->SetText(message);
  toast->RunActionToas();
}

void UIResult::SaveData() {
  if (IsTwoPhone(typeCase))
    if (GameManager* gm = GameManager::Instance()) gm->PhoneSave();
  if (!listModeIsRecord_) HelperManager::DataPlayer().listMode = ownListMode_;
  HelperManager::Save();
  startRoutine(GoHomeLater());
}

eng::Routine UIResult::GoHomeLater() {
  co_await eng::waitSeconds(2.4);
  HelperManager::OnLoadScene(ScStatic::HOMESCENE);
}

void UIResult::OnClose() {
  if (!canClick) return;
  canClick = false;
  if (IsTwoPhone(typeCase))
    if (GameManager* gm = GameManager::Instance()) gm->PhoneSave();
  HelperManager::Save();
  HelperManager::OnLoadScene(ScStatic::HOMESCENE);
}

}  // namespace cc
