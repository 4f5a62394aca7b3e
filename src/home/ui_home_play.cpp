/*
 * Sets the home screen up from the player's record and turns its button presses into dialogs or a
 * scene load. Start wires the buttons, CheckData reads the day's case into type, and OnButtonShow
 * turns that into sos, which decides where Play leads. Play without a walk-in and the choose
 * buttons both end in BeginDelayedStart, whose routine saves the mounted cases and loads the game
 * scene. Two flags keep the order: walkIn_ stops a second walk-in, and starting_ blocks the start,
 * shop, spin and daily presses once a load is on its way.
 */
#include "home/ui_home_play.h"

#include <string>

#include "ads/game_native_handle.h"
#include "audio/audio.h"
#include "daychoice/player_coin_controller.h"
#include "foundation/data_manager.h"
#include "foundation/game_clock.h"
#include "foundation/helper_manager.h"
#include "foundation/sc_static.h"
#include "home/home_manager.h"
#include "home/home_routines.h"
#include "home/player_manager.h"
#include "home/ui_daily_reward.h"
#include "home/ui_lucky_spin.h"
#include "home/ui_photo_popup.h"
#include "home/ui_shop.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"

namespace cc {

void UIHomePlay::Show(const eng::Ref<eng::Button>& b, bool on) {
  if (b) b->object().setActive(on);
}

void UIHomePlay::SetBackground(const std::shared_ptr<eng::Sprite>& sprite) {
  if (bgHome && sprite) bgHome->setSprite(sprite);
}

void UIHomePlay::Start() {
  // Both onStart and the home scene call this, so the second call must end here; otherwise it
  // would start another icon tween and could open the daily dialog again.
  if (started_) return;
  started_ = true;
  dataManager = DataManager::instance();
  DataPlayer& record = HelperManager::DataPlayer();
  // A new local day brings a new daily reward.
  ReArmDailyReward(record, GameClock::Today(world()));
  // Reads the claim flag that ReArmDailyReward may just have set; called before it, the badge
  // would miss a reward that came with the new day.
  HaveGiftDaily();

  if (animBtnLuckySpin)
    if (eng::Tweens* tweens = world().system<eng::Tweens>())
      spin_ = tweens->turn(*animBtnLuckySpin, 360, {0, 0, 1}, spinTurnSeconds)
                  .ease(eng::Ease::Linear)
                  .loops(eng::kInfiniteLoops, eng::LoopMode::Restart);

  // From day 3 on the daily reward is offered; the button above was decided before this, so on
  // the first visit of day 3 it shows only from the next visit on.
  if (record.dayNumber > 2) record.canShowDailyReward = true;
  if (dayTxt) dayTxt->setText("Day " + std::to_string(record.dayNumber));

  const auto bind = [this](const eng::Ref<eng::Button>& b, void (UIHomePlay::*call)()) {
    if (b) b->setListener(*this, [this, call] { (this->*call)(); });
  };
  bind(playBtn, &UIHomePlay::OnPlayBtnClick);
  bind(btnPhoto, &UIHomePlay::OnPhoto);
  bind(tapToStartBtn, &UIHomePlay::OnTapToStart);
  Show(tapToStartBtn, false);
  bind(takePhoneBtn, &UIHomePlay::TakePhone);
  bind(btnShop, &UIHomePlay::OnShop);
  bind(btnCoin, &UIHomePlay::OnShop);
  bind(btnLuckySpin, &UIHomePlay::OnLuckySpin);
  bind(btnDaily, &UIHomePlay::OnDailyReward);
  bind(btnBack, &UIHomePlay::OnHome);
  if (btnChoose_1) btnChoose_1->setListener(*this, [this] { ChoosePhone(0); });
  if (btnChoose_2) btnChoose_2->setListener(*this, [this] { ChoosePhone(1); });

  CheckData();
  if (GameNativeHandle* native = GameNativeHandle::Instance()) native->_DelayShowCollab();

  // canShowDailyReward may have changed after the button was decided: on day 3 with the flag still
  // false, HaveGiftDaily hides the button, yet the dialog can open here.
  if (record.canShowDailyReward && record.isCanClaimDailyReward) {
    HideCoins();
    UIDailyReward::Show();
  }
}

void UIHomePlay::HaveGiftDaily() {
  const DataPlayer& record = HelperManager::DataPlayer();
  Show(btnDaily, record.canShowDailyReward);
  if (_warningObj) _warningObj->setActive(record.isCanClaimDailyReward && record.canShowDailyReward);
}

void UIHomePlay::OnChangeCoin() {
  if (!playerCoinController) return;
  playerCoinController->object().setActive(true);
  playerCoinController->ChangeCoinHome();
}

// While isShowTwoPhone is set this returns without calling OnButtonShow, so at scene start sos
// keeps its -1; TakePhone makes that call later. Without day data, type keeps its old value, which
// is None at first.
void UIHomePlay::CheckData() {
  const DataPlayer& record = HelperManager::DataPlayer();
  if (dataManager && dataManager->dayData && !dataManager->dayData->listDay.empty())
    type = dataManager->dayData->GetDay(record.dayNumber).TypeCaseAt(record.dayComplete);
  if (!record.isShowTwoPhone) {
    OnButtonShow();
    return;
  }
  Show(tapToStartBtn, false);
  const bool played = dataManager && dataManager->isNotNewOpenShow;
  if (played) SetBackground(home_2);
  Show(takePhoneBtn, played);
  Show(playBtn, !played);
}

// Works from the type that CheckData stored. Play only tests sos against 0, so 1 and the initial
// -1 lead the same way, to the walk-in.
void UIHomePlay::OnButtonShow() {
  switch (type) {
    case TypeCase::SinglePhone:
      sos = 0;
      break;
    case TypeCase::PhoneAndPhone:
      if (listPhoneUI) listPhoneUI->setActive(true);
      sos = 1;
      break;
    case TypeCase::PhoneAndAirDrop:
      sos = 1;
      break;
    default:
      break;  // a single air-drop case keeps -1: it comes with the walk-in too
  }
}

void UIHomePlay::OnPlayBtnClick() {
  if (starting_ || walkIn_) return;
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  Show(playBtn, false);
  if (sos != 0) {
    OnTapToStart();
    return;
  }
  if (homeManager) homeManager->CheckPhone();
  BeginDelayedStart();
}

// Sets walkIn_ but not starting_: ChoosePhone returns once starting_ is set, and the choice of a
// case is still to come.
void UIHomePlay::OnTapToStart() {
  if (starting_ || walkIn_) return;
  walkIn_ = true;
  for (const eng::Ref<eng::SceneObject>& o : objHide)
    if (o) o->setActive(false);
  if (homeManager) homeManager->ShowPhoneGirle();
  if (_textTop) _textTop->setActive(true);
  SetBackground(home_2);
}

void UIHomePlay::ShowChooseButton(bool value) {
  if (starting_) return;  // a case was chosen: the buttons stay away
  // startID holds the first case picked, or -1 before a pick. With 0, the button for case 1 is
  // offered alone, whatever `value` says; `value` counts while nothing is picked, and a missing
  // dataManager is treated the same way.
  const int start = dataManager ? dataManager->startID : -1;
  switch (start) {
    case 0:
      Show(btnChoose_1, false);
      Show(btnChoose_2, true);
      break;
    case 1:
      Show(btnChoose_1, true);
      Show(btnChoose_2, false);
      break;
    case -1:
      Show(btnChoose_1, value);
      Show(btnChoose_2, value);
      break;
    default:
      break;
  }
}

void UIHomePlay::ChoosePhone(int id) {
  if (starting_) return;
  if (dataManager) {
    // The first pick is kept: choosing 0 and later 1 leaves startID at 0 while the other two ids
    // become 1.
    if (dataManager->startID == -1) dataManager->startID = id;
    dataManager->phoneChooseID = id;
    dataManager->phoneLoadID = id;
  }
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  Show(playBtn, false);
  Show(btnChoose_1, false);
  Show(btnChoose_2, false);
  if (homeManager) homeManager->CheckPhone();
  BeginDelayedStart();
}

void UIHomePlay::BeginDelayedStart() {
  if (starting_) return;
  // Set before the routine starts, so a second press during the 0.69 s wait cannot start another
  // load. Nothing in this class clears it again.
  starting_ = true;
  startRoutine(DelayStart());
}

eng::Routine UIHomePlay::DelayStart() {
  co_await eng::waitSeconds(startDelay);
  if (homeManager) homeManager->SavePhone();
  LoadHomeTarget(gameScene);
}

void UIHomePlay::OnHome() {
  if (starting_) return;
  // Shares its flag with the game start, so the way home and a delayed start cannot both load a
  // scene.
  starting_ = true;
  // Mounted cases belong to the keeper: they would go down with this scene.
  if (homeManager) homeManager->SavePhone();
  LoadHomeTarget(kHomeScene);
}

void UIHomePlay::TakePhone() {
  if (starting_) return;
  // Back to "nothing picked", so the next ShowChooseButton(true) offers both cases again.
  if (dataManager) dataManager->startID = -1;
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  if (homeManager) {
    homeManager->ResetPhoneGirle();
    if (homeManager->_phoneGirle) homeManager->_phoneGirle->setActive(false);
  }
  Show(takePhoneBtn, false);
  Show(playBtn, true);
  SetBackground(home_1);
  if (PlayerManager* players = PlayerManager::instance()) players->TakePhone();
  if (homeManager) homeManager->SavePhone();
  // Play is offered again, so sos must be worked out now; CheckData skipped this while
  // isShowTwoPhone was set.
  OnButtonShow();
  if (homeManager) homeManager->HidePhone();
}

void UIHomePlay::OnShop() {
  if (starting_) return;
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  // The shop counts the coins itself; the home counter comes back when it closes.
  if (playerCoinController) playerCoinController->object().setActive(false);
  UIShop::Show();
}

void UIHomePlay::HideCoins() {
  if (playerCoinController) playerCoinController->object().setActive(false);
}

void UIHomePlay::OnLuckySpin() {
  if (starting_) return;
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  HideCoins();
  UILuckySpin::Show();
}

void UIHomePlay::OnDailyReward() {
  if (starting_) return;
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  HideCoins();
  UIDailyReward::Show();
}

void UIHomePlay::OnPhoto() { UIPhotoPopup::Show(); }

}  // namespace cc
