#include "home/ui_selec_mode_home.h"

#include <algorithm>
#include <cctype>

#include "ads/ads_loading.h"
#include "ads/ads_manager.h"
#include "ads/ads_types.h"
#include "ads/game_native_handle.h"
#include "audio/audio.h"
#include "content/content.h"
#include "daychoice/player_coin_controller.h"
#include "foundation/helper_manager.h"
#include "foundation/sc_static.h"
#include "gameplay/game_manager.h"
#include "platform/core/log.h"

namespace cc {

namespace {

// The choice gate lives on the controller: open when the scene starts, taken by the one choice
// that starts the day's game.
bool GateOpen() {
  const GameManager* gm = GameManager::Instance();
  return gm && gm->IsChooseMode();
}

bool TakeGate() { return GateOpen() && GameManager::Instance()->TakeModeChoice(); }

void ReopenGate() {
  if (GameManager* gm = GameManager::Instance()) gm->ReturnModeChoice();
}

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

void Rename(const eng::Ref<eng::Button>& b, const std::string& name) {
  if (b) b->object().setName(name);
}

void UndockNativeHome() {
  if (AdNativeGame* native = AdNativeGame::Instance()) native->SetNativeHomeParent(nullptr);
}

}  // namespace

// ---- The card ----

void UISelectMode::SetData(const ModeModel& model, int dayUnLock) {
  modeID = model.modeID;
  targetDay = model.DayUnlock;
  isLock = false;
  if (modeName) modeName->setText(Upper(model.modeName));
  if (!isSpecal) {
    if (!model.modeIcon.empty() && modeImage) modeImage->setSprite(FindIcon(world().resources(), model.modeIcon));
    if (_lockTxt) _lockTxt->setText("Day " + std::to_string(dayUnLock));
  }
  if (targetDay != HelperManager::DataPlayer().targetModeID) {
    if (animator) animator->setEnabled(false);
    if (sos) sos->setActive(false);
  }
  // The scripted player and the tests find the buttons by these names.
  const std::string n = std::to_string(modeID);
  object().setName("Mode" + n);
  Rename(btnSelect, "ModeSelect" + n);
  Rename(btnAds, "ModeAds" + n);
  Rename(btnCoin, "ModeCoin" + n);
}

void UISelectMode::OnLock() {
  if (btnAds) btnAds->object().setActive(true);
  isLock = true;
  if (_modeLock) _modeLock->setActive(true);
  if (animator) animator->setEnabled(false);
  if (sos) sos->setActive(false);
}

void UISelectMode::OnUnlock() {
  if (btnAds) btnAds->object().setActive(false);
  if (_modeLock) _modeLock->setActive(false);
  isLock = false;
}

void UISelectMode::OnUnlockSpecal() {
  isLock = false;
  if (btnAds) btnAds->object().setActive(false);
  if (btnCoin) btnCoin->object().setActive(false);
  if (unlock) unlock->setActive(false);
}

void UISelectMode::onStart() {
  const eng::Ref<UISelectMode> self(this);
  auto bind = [this, &self](const eng::Ref<eng::Button>& b, void (UISelectMode::*action)()) {
    if (b)
      b->setListener(*this, [self, action] {
        if (self) (self.get()->*action)();
      });
  };
  bind(btnSelect, &UISelectMode::OnSelect);
  if (isSpecal) {
    bind(btnCoin, &UISelectMode::OnPlayWithCoin);
    bind(btnAds, &UISelectMode::OnPlayWithAds);
  } else {
    bind(btnAds, &UISelectMode::OnTryIt);
  }
}

void UISelectMode::OnSelect() {
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  if (!GateOpen()) return;
  DataPlayer& record = HelperManager::DataPlayer();
  // Rejected taps leave the gate open, so the player can still choose another mode.
  if (isSpecal && !record.isUnlockSlimeMode) {
    Toast("You must unlock this mode");
    return;
  }
  if (isLock) return;
  TakeGate();
  record.currentMode = modeID;
  OnLoadGame();
}

void UISelectMode::OnPlayWithCoin() {
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  if (!GateOpen()) return;
  DataPlayer& record = HelperManager::DataPlayer();
  // Bought once: it only starts from then on.
  if (record.isUnlockSlimeMode) {
    TakeGate();
    record.currentMode = modeID;
    OnLoadGame();
    return;
  }
  if (record.playerCoin < kSpecalPrice) {
    Toast("not enough money");
    return;
  }
  TakeGate();
  SpendCoins(kSpecalPrice);
  record.isUnlockSlimeMode = true;
  record.currentMode = modeID;
  HelperManager::Save();
  OnLoadGame();
}

void UISelectMode::OnPlayWithAds() {
  if (!TakeGate()) return;
  if (HelperManager::DataPlayer().isUnlockSlimeMode) {
    HelperManager::DataPlayer().currentMode = modeID;
    OnLoadGame();
    return;
  }
  AskAd(Pending::Unlock, AdPlacements::OnUnlcokModeSlime);
}

void UISelectMode::OnTryIt() {
  if (!TakeGate()) return;
  AskAd(Pending::Try, AdPlacements::OnTryModeLock);
}

void UISelectMode::AskAd(Pending what, const char* placement) {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) {
    AdAnswered(what, false);
    return;
  }
  pending_ = what;
  const eng::Ref<UISelectMode> self(this);
  // An ad closed before its reward never answers: the gate must not stay taken.
  adClosed_ = ads->_OnRewardShowComplete.Add([self, what] {
    if (self && self->pending_ == what) self->startRoutine(self->ReopenIfUnanswered(what));
  });
  ads->ShowRewardBasedVideo(
      [self, what](bool rewarded) {
        if (self) self->AdAnswered(what, rewarded);
      },
      placement);
}

eng::Routine UISelectMode::ReopenIfUnanswered(Pending what) {
  // The reward's own answer is queued right behind the close; give it the frame.
  co_await eng::nextFrame();
  if (pending_ != what) co_return;
  pending_ = Pending::None;
  ReopenGate();
  eng::logInfo("mode " + std::to_string(modeID) + ": the ad closed without a reward");
}

void UISelectMode::AdAnswered(Pending what, bool rewarded) {
  // Not asked any more: the ad was given up on and the gate handed back before this answer.
  const bool asked = pending_ == what;
  pending_ = Pending::None;
  adClosed_.reset();
  if (!rewarded) {
    if (!asked) return;
    Toast(what == Pending::Unlock ? "No internet not connection" : "Ads not ready");
    ReopenGate();
    return;
  }
  // A late reward still starts the game unless another choice took the gate meanwhile; an
  // unlock the player watched for is kept either way.
  const bool start = asked || TakeGate();
  DataPlayer& record = HelperManager::DataPlayer();
  if (what == Pending::Unlock) {
    record.isUnlockSlimeMode = true;
    if (start) record.currentMode = modeID;
    HelperManager::Save();
  }
  if (!start) {
    if (what == Pending::Unlock) OnUnlockSpecal();
    eng::logInfo("mode " + std::to_string(modeID) + ": a late reward after another choice starts nothing");
    return;
  }
  if (what == Pending::Unlock) {
    OnLoadGame();
  } else {
    StartTry();
  }
}

void UISelectMode::StartTry() {
  // A try plays once: the mode stays locked and nothing is saved.
  HelperManager::DataPlayer().currentMode = modeID;
  UndockNativeHome();
  if (GameManager* gm = GameManager::Instance()) {
    if (modeID == ModeId::kPopIt) {
      gm->LoadPhonePopIt();
    } else {
      gm->LoadDefaultPhone();
    }
  }
  startRoutine(DelayStart(true));
}

void UISelectMode::OnLoadGame() {
  UndockNativeHome();
  if (GameManager* gm = GameManager::Instance()) gm->LoadDefaultPhone();
  startRoutine(DelayStart(false));
}

eng::Routine UISelectMode::DelayStart(bool tryIt) {
  co_await eng::waitSeconds(0.9);
  GameManager* gm = GameManager::Instance();
  if (gm) {
    if (tryIt) {
      gm->SetStageGameTryIt(modeID);
    } else {
      gm->SetStageGame(modeID);
    }
  }
  UISelecModeHome::Hide();
  if (gm) gm->ActivePhone();
}

void UISelectMode::Toast(const std::string& message) const {
  if (UISelecModeHome* dialog = UISelecModeHome::Instance()) {
    dialog->ShowToast(message);
  } else {
    eng::logInfo("mode dialog: " + message);
  }
}

// ---- The dialog ----

void UISelecModeHome::onStart() {
  dataManager = DataManager::instance();
  startRoutine(BuildGrid());
}

void UISelecModeHome::ShowToast(const std::string& message) {
  if (!uiToast) {
    eng::logInfo("mode dialog: " + message);
    return;
  }
  uiToast->SetText(message);
  uiToast->RunActionToas();
}

const ModeData* UISelecModeHome::Modes() const { return dataManager ? dataManager->modeData : nullptr; }

eng::Routine UISelecModeHome::BuildGrid() {
  modeCount = 0;
  const ModeData* modes = Modes();
  if (!modes || modes->listModes.empty() || !content || !modePrefab) {
    eng::logError("mode dialog: no modes to offer (catalogue or grid missing)");
    co_return;
  }
  tmp = static_cast<int>(modes->listModes.size()) - 1;
  // Rows of two for the normal modes, and one more for the special mode.
  length = tmp % 2 == 0 ? tmp / 2 + 1 : tmp / 2 + 2;
  for (int i = 0; i < length; ++i) world().instantiate(modePrefab, content.get());
  co_await eng::waitSeconds(0.2);
  if (!content) co_return;

  for (eng::SceneObject* row : content->children()) PlaceModes(*row);
  PlaceSpecal();
  co_await eng::waitSeconds(0.2);
  if (!content) co_return;

  if (blankObj) world().instantiate(blankObj, content.get()).setActive(true);
  // The moment a screenshot of the dialog is worth: its grid is built and the loading overlay
  // of the scene change has gone (or a few seconds passed).
  const double until = world().time().unscaledSinceStart() + 8;
  auto overlayGone = eng::waitUntil([this, until] {
    const AdsLoading* overlay = AdsLoading::instance();
    return !overlay || !overlay->IsShowing() || world().time().unscaledSinceStart() > until;
  });
  co_await overlayGone;
  if (GameManager* gm = GameManager::Instance()) gm->FireMoment("mode-dialog");
}

UISelectMode* UISelecModeHome::MakeCard(const eng::Template& tmpl, eng::SceneObject& row, const ModeModel& model) {
  if (!tmpl) return nullptr;
  auto* card = world().instantiate(tmpl, &row).getComponent<UISelectMode>();
  if (!card) {
    eng::logError("mode dialog: the card template \"" + tmpl.name + "\" has no UISelectMode");
    return nullptr;
  }
  card->SetData(model, model.DayUnlock);
  return card;
}

void UISelecModeHome::PlaceModes(eng::SceneObject& row) {
  const ModeData* modes = Modes();
  if (!modes) return;
  const DataPlayer& record = HelperManager::DataPlayer();
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (modeCount >= tmp) return;
    const ModeModel& model = modes->listModes[static_cast<size_t>(modeCount)];
    ++modeCount;
    UISelectMode* card = MakeCard(uiSelectMode, row, model);
    if (!card) continue;
    // The locks of the first days; from day 4 on the list is not read.
    const auto& locked = record.listMode;
    if (record.dayNumber <= 3 && !locked.empty() &&
        std::find(locked.begin(), locked.end(), card->modeID) != locked.end())
      card->OnLock();
  }
}

void UISelecModeHome::PlaceSpecal() {
  const ModeData* modes = Modes();
  if (!modes || modes->listModes.empty() || length < 1 || content->childCount() < static_cast<size_t>(length)) return;
  eng::SceneObject& lastRow = *content->child(static_cast<size_t>(length - 1));
  UISelectMode* card = MakeCard(uiSelectModeSpecal, lastRow, modes->listModes.back());
  if (card && HelperManager::DataPlayer().isUnlockSlimeMode) card->OnUnlockSpecal();
}

std::vector<UISelectMode*> UISelecModeHome::Cards() const {
  return object().getComponentsInChildren<UISelectMode>(true);
}

UISelectMode* UISelecModeHome::Card(int modeID) const {
  for (UISelectMode* card : Cards())
    if (card->modeID == modeID) return card;
  return nullptr;
}

}  // namespace cc
