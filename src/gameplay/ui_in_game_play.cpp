/*
 * Drives the in-game screen through a day's steps: it builds the row of step icons, brings up the
 * item panel a step needs and carries a press of the pass button on to the next step. PassAction
 * claims a pass from the GameManager and asks for an interstitial; the answer starts DelayShow,
 * which leaves the old step, has the GameManager pick the next and ends the pass. The GameManager
 * keeps the step index and pass state, while this class keeps the current panel, the step clock
 * and the undo floor.
 */
#include "gameplay/ui_in_game_play.h"

#include <algorithm>
#include <string>

#include "ads/ads_manager.h"
#include "ads/ads_types.h"
#include "ads/game_native_handle.h"
#include "analytics/firebase_log_handle.h"
#include "audio/audio.h"
#include "content/content.h"
#include "daychoice/shops.h"
#include "daychoice/ui_game_action.h"
#include "daychoice/ui_select.h"
#include "daychoice/ui_specal_item.h"
#include "foundation/data_manager.h"
#include "foundation/helper_manager.h"
#include "foundation/sc_static.h"
#include "gameplay/game_manager.h"
#include "gameplay/support_anim_shop.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"
#include "platform/ui/scroll_view.h"
#include "ui/ui_anim_base.h"

namespace cc {

namespace {

void SetActive(const eng::Ref<eng::SceneObject>& o, bool v) {
  if (o) o->setActive(v);
}

template <class C>
void SetActive(const eng::Ref<C>& c, bool v) {
  if (c) c->object().setActive(v);
}

// The progress bar: the fill image's parent.
eng::SceneObject* Bar(const eng::Ref<eng::Image>& fill) { return fill ? fill->object().parent() : nullptr; }

}  // namespace

void UIInGamePlay::onStart() {
  if (GameNativeHandle* native = GameNativeHandle::Instance()) native->_DelayShowCollab();
  dataManager = DataManager::instance();
  startRoutine(DelayLoadShopData());
  const DataPlayer& record = HelperManager::DataPlayer();
  _dayIndex = record.dayNumber;

  // Each callback tests this reference before calling in, so a press does nothing once the
  // reference is empty.
  const eng::Ref<UIInGamePlay> self(this);
  if (btnAcrylic)
    btnAcrylic->setListener(*this, [self] {
      if (self) self->ShowListActylic();
    });
  if (btnReload)
    btnReload->addListener(*this, [self] {
      if (self) self->OnReload();
    });
  // Days after the first begin with the choice of today's mode.
  if (_dayIndex != 1 && showModeDialog) showModeDialog();
  if (btnPass)
    btnPass->setListener(*this, [self] {
      if (self) self->PassAction();
    });

  SetActive(_listBtn, false);
  passMix = true;
  EnableButton(true);
  SetActive(_btnObj, false);
  // Holds only until the next frame, when LoadShopData sets the flag to true whatever the record
  // says.
  isChooseDecal = record.isChooseDecal;
  isChooseKeyChaim = record.isChooseKeyChaim;
  isChooseCrossTrap = record.isChooseCrossTrap;
  ShowHand(false);
  SetActive(_scrollColorBar, false);
  timeStayStep = 0;
  targetIndex = 0;
}

void UIInGamePlay::onFixedStep() {
  // Runs only between StartStepClock and the moment the step is left, so time spent passing a step
  // is not counted.
  if (startTime) timeStayStep += world().time().fixedDelta();
}

// The pulse restarts itself from its own end, so pulsing_ keeps this check from starting another
// sequence on each frame.
void UIInGamePlay::onFrame() {
  // The controller raises isSos at a step's first stroke or drop; the pulse starts then.
  if (isSos && !pulsing_) AnimBtnPass();
}

eng::Routine UIInGamePlay::DelayLoadShopData() {
  co_await eng::nextFrame();
  LoadShopData();
}

void UIInGamePlay::LoadShopData() {
  isChooseDecal = true;
  // Panels the scene does not have are empty references here and are skipped.
  for (const eng::Ref<ShopBase>* shop :
       {&_colorShop, &_glitterShop, &_stickerShop, &_deco3DShop, &_keyChainShop, &_strapShop, &_phoneShop,
        &_mixColorShop, &_slimeShop, &_acrylyShop, &_penVRShop})
    if (*shop) (*shop)->LoadDataShop();
}

void UIInGamePlay::EnableUI() {
  SetActive(_top, true);
  SetActive(_btnObj, true);
}

// The order of the children is the order of the steps: the icon at index i stands for step i,
// which EnableProcess and the two Mark methods rely on.
std::vector<eng::SceneObject*> UIInGamePlay::StepIcons() const {
  return _listAction ? _listAction->children() : std::vector<eng::SceneObject*>{};
}

void UIInGamePlay::ListGameAction(const std::vector<GameAction>* list) {
  SetActive(_top, true);
  for (eng::SceneObject* icon : StepIcons()) icon->destroy();

  // Without the sticker step chosen, a list ending in one loses its first sticker step. The
  // list is the catalogue's own, so this lasts for the run (in practice isChooseDecal is
  // already set by now, so it never happens).
  if (list && !list->empty() && !isChooseDecal && list->back() == GameAction::SecondaryAction) {
    auto& editable = const_cast<std::vector<GameAction>&>(*list);
    editable.erase(std::find(editable.begin(), editable.end(), GameAction::SecondaryAction));
  }

  GameManager* gm = gameManager.get();
  if (gm && _listAction && _gameAction && *_gameAction) {
    for (int i = 0; i < gm->ActionCount(); ++i) {
      eng::SceneObject& icon = world().instantiate(*_gameAction, _listAction.get());
      // A step outside the picture list keeps its icon (the row matches the steps) with no picture.
      const int picture = static_cast<int>(gm->ActionAt(i)) - 1;
      // The picture index is the action's value less one: value 1 takes the first picture, while
      // value 0 gives -1 and fails the range test.
      if (auto* ui = icon.getComponent<UIGameAction>();
          ui && picture >= 0 && picture < static_cast<int>(iconAction.size()))
        ui->SetData(iconAction[static_cast<size_t>(picture)]);
    }
  }
  if (!gm) return;
  EnableProcess(gm->CurrentAction());
  gm->SuportSpawnObj();
  startRoutine(OnShowShop(gm->CurrentAction()));
}

// The highlighted icon follows the controller's own current step, while the bar and the list
// button follow the action at k. ListGameAction passes the current step, so there the two agree.
void UIInGamePlay::EnableProcess(int k) {
  GameManager* gm = gameManager.get();
  isChooseDecal = true;
  if (!gm) return;
  const std::vector<eng::SceneObject*> icons = StepIcons();
  const int current = gm->CurrentAction();
  if (current >= 0 && current < static_cast<int>(icons.size()))
    if (auto* ui = icons[static_cast<size_t>(current)]->getComponent<UIGameAction>()) ui->OnDoAction();
  // Outside the step list there is no action to look up, so the bar and the list button stay as
  // they are.
  if (k < 0 || k >= gm->ActionCount()) return;
  eng::SceneObject* bar = Bar(processAction);
  switch (gm->ActionAt(k)) {
    case GameAction::Drying:
    case GameAction::WaterCotton:
      if (bar) bar->setActive(true);
      UpdateProcess(0);
      break;
    case GameAction::SecondaryAction:
      SetActive(_listBtn, true);
      if (bar) bar->setActive(false);
      break;
    default:
      if (bar) bar->setActive(false);
      break;
  }
}

void UIInGamePlay::UpdateProcess(float v) {
  if (processAction) processAction->setFillAmount(v);
}

void UIInGamePlay::StartStepClock() {
  startTime = true;
  SetActive(_btnObj, true);
}

void UIInGamePlay::ShowButtonBlock(bool v) { SetActive(_btnObj, v); }

void UIInGamePlay::HideProgressBar() {
  if (eng::SceneObject* bar = Bar(processAction)) bar->setActive(false);
}

// Swaps the real pass button with the fake one. EnableBtnPass and the pass itself change only the
// real one, so the fake keeps the state set here.
void UIInGamePlay::EnableButton(bool v) {
  SetActive(btnPass, v);
  SetActive(btnPassFake, !v);
}

void UIInGamePlay::EnableBtnPass() { SetActive(btnPass, true); }
void UIInGamePlay::ShowHand(bool v) {
  SetActive(handObj, v);
  eng::Tweens* tw = world().system<eng::Tweens>();
  if (!handPress || !tw) return;
  // The hand presses down on a bubble and lifts again, over and over, while the hint shows.
  eng::SceneObject& hand = *handPress;
  // The old loop is stopped before the position is touched. The rest position is read once only;
  // reading it again in the middle of a press would take a lowered hand as the new rest and let it
  // sink a little with each call.
  tw->killTarget(&hand);
  if (!handRest_) handRest_ = hand.localPosition();
  hand.setLocalPosition(*handRest_);
  hand.setLocalScale(1);
  if (!v) return;
  const eng::Vec3 down = *handRest_ + eng::Vec3(0, -18, 0);
  // Each move is joined by a scale of the same length, so one cycle lasts 0.22 + 0.3 + 0.45 = 0.97
  // seconds.
  tw->sequence()
      .append(tw->moveLocal(hand, down, 0.22f).ease(eng::Ease::InQuad))
      .join(tw->scale(hand, 0.86f, 0.22f).ease(eng::Ease::InQuad))
      .append(tw->moveLocal(hand, *handRest_, 0.3f).ease(eng::Ease::OutQuad))
      .join(tw->scale(hand, 1.f, 0.3f).ease(eng::Ease::OutQuad))
      .appendInterval(0.45f)
      .loops(eng::kInfiniteLoops);
}
void UIInGamePlay::ShowBtnReload(bool v) { SetActive(btnReload, v); }

void UIInGamePlay::ResetScrollColor() {
  if (!_scrollColorBar) return;
  _scrollColorBar->object().setActive(true);
  _scrollColorBar->setValue(0.2f);
}

float UIInGamePlay::ReturnValueSlider() const { return _scrollColorBar ? _scrollColorBar->value() : 0; }

void UIInGamePlay::OnHideShop() {
  if (!currentShop) return;
  // Read before HideShop, which can change whether the panel is active. A panel that was already
  // off screen has no slide to wait for, so hiddenAt_ keeps its earlier value. For a visible one,
  // a delay of 0.1 and a slide of 0.3 started at time 10 give 10.4.
  const bool onScreen = currentShop->object().activeInHierarchy();
  currentShop->HideShop();
  if (const UIAnimBase* anim = currentShop->object().getComponent<UIAnimBase>(); anim && onScreen)
    hiddenAt_ = world().time().unscaledSinceStart() + anim->delayOut + anim->timeOut;
}

void UIInGamePlay::FakePass() {
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  if (gameManager) gameManager->FakeButton();
}

void UIInGamePlay::PassAction() {
  GameManager* gm = gameManager.get();
  if (!gm) return;
  if (DayEnding()) {
    SetActive(btnPass, false);
    return;
  }
  // One pass per press: a second press (or a stale answer) before this pass is done would skip
  // a step and pay it twice.
  const int serial = gm->BeginPass();
  // The serial ties the later answer or timeout to this press. Zero means the controller began no
  // pass, so nothing below may run.
  if (serial == 0) return;
  eng::logInfo("pass requested on step " + std::to_string(gm->CurrentAction()));
  if (gm->CurrentAction() == gm->ActionCount() - 1) eng::logInfo("last step passed");
  // The strokes made so far are out of undo's reach from the press on.
  targetIndex = gm->CurrentTargetIndex();
  ShowBtnReload(false);

  isSos = false;
  if (supportAnimShop) supportAnimShop->SetScrollView(nullptr);
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  if (eng::SceneObject* bar = Bar(processAction)) bar->setActive(false);

  const eng::Ref<UIInGamePlay> self(this);
  // The ad's result is ignored: shown or refused, the pass goes on and earns 20 coins. AnswerPass
  // decides whether this serial may still be answered, and a rejected one neither moves the step
  // on nor pays.
  const auto answered = [self, serial](bool) {
    GameManager* g = self ? self->gameManager.get() : nullptr;
    if (!g || !g->AnswerPass(serial)) return;
    self->startRoutine(self->DelayShow());
    g->AddEarnCoin(20);
  };
  double wait = 5;
  if (AdsManager* ads = AdsManager::Instance()) {
    wait = ads->settings.timeWaitInter;
    ads->ShowInterstitial(answered, AdPlacements::PassAction);
  } else {
    // Without the ads service the pass goes on as after a refused ad, a frame later.
    world().dispatcher().post([answered] { answered(false); });
  }
  // Two seconds are allowed beyond the ad's own wait. Without the ads service that makes 5 + 2 = 7
  // seconds.
  startRoutine(PassTimeout(serial, wait + 2));
}

// Gives the pass button back when no answer came. An answer does not cancel this routine, so it
// relies on TimeOutPass returning false for a pass that has already been answered.
eng::Routine UIInGamePlay::PassTimeout(int serial, double seconds) {
  // Game time: it stands still while an interstitial is up, however long the player watches.
  co_await eng::waitSeconds(seconds);
  if (gameManager && gameManager->TimeOutPass(serial))
    eng::logWarning("no answer to the pass on step " + std::to_string(gameManager->CurrentAction()) +
                    "; the pass button takes presses again");
}

bool UIInGamePlay::DayEnding() const { return gameManager && gameManager->IsDayEnding(); }

bool UIInGamePlay::PassInFlight() const { return gameManager && gameManager->PassInFlight(); }

int UIInGamePlay::PassesDone() const { return gameManager ? gameManager->PassesDone() : 0; }

// Carries an answered pass to its end: the old step is left, callbackNext runs a frame later, then
// either the next step is set up or the colour dip starts, and half a second after that the pass
// is closed.
eng::Routine UIInGamePlay::DelayShow() {
  GameManager* gm = gameManager.get();
  if (!gm) co_return;
  const float w = LeaveStep(*gm);
  co_await eng::nextFrame();
  if (!gameManager) co_return;
  if (callbackNext) callbackNext();

  // Read after callbackNext has run, so a callback that changes passMix decides which branch is
  // taken.
  if (passMix) {
    co_await eng::waitSeconds(w);
    if (!gameManager) co_return;
    // After the closing branch there is no next step to set up.
    if (!NextStep(*gm)) co_await eng::nextFrame();
  } else {
    // The colour-mix step: the dip, whose end passes the step again.
    FakePass();
  }

  co_await eng::waitSeconds(0.5);
  gm->EndPass();
  // A day that is ending has no further step to pass, so the button stays hidden.
  if (DayEnding()) co_return;
  SetActive(btnPass, true);
}

// Closes the step being passed and returns the seconds DelayShow is to wait before setting up the
// next one.
float UIInGamePlay::LeaveStep(GameManager& gm) {
  // The first test matters: with no current panel and no acrylic panel in the scene, two empty
  // references would match.
  if (currentShop && currentShop == _acrylyShop) {
    gm.HideAcrylicObj();
    SetActive(btnAcrylic, false);
  }
  targetIndex = gm.CurrentTargetIndex();
  ShowBtnReload(false);
  gm.ReleaseStepPaint();
  float w = timeValue;
  // Has to come before the clock is cleared below, because the report reads timeStayStep.
  ReportPassedStep(gm);

  startTime = false;
  timeStayStep = 0;
  SetActive(btnPass, false);
  gm.EnableTool(nullptr);
  // The colour-mix step keeps its tool and skips the end sound and animation here, since the dip
  // is still to come and passes the step again.
  if (passMix) {
    Audio::Play(ScStatic::SFX_END_STEP);
    gm.DetroyTool3D();
    gm.AnimPassAciton();
  } else {
    w = timeSpecalValue;
  }
  OnHideShop();
  return w;
}

// Does more than log: it also tells the controller whether today's mode is the pop-it one and
// hides the list button, so the pass depends on this call even where the analytics do not matter.
void UIInGamePlay::ReportPassedStep(GameManager& gm) {
  const DataPlayer& record = HelperManager::DataPlayer();
  const Catalogue* cat = dataManager && dataManager->catalogue ? dataManager->catalogue.get() : nullptr;
  const int i = gm.CurrentAction();
  std::string stage = NameOf(TypeCase::None), modeName;
  int stepCount = 0;
  if (cat) {
    // Empty catalogue lists leave the defaults in place: the stage is the name of TypeCase::None,
    // the mode name is empty and the step count is 0.
    if (!cat->dayData.listDay.empty())
      stage = NameOf(cat->dayData.GetDay(record.dayNumber).TypeCaseAt(record.dayComplete));
    if (!cat->modeData.listModes.empty()) {
      const ModeModel& m = cat->modeData.Get(record.currentMode);
      gm.SetPopIt(m.modeID == ModeId::kPopIt);
      // The pop-it phone is logged once per run of steps, on the first step, and only after
      // SetPopIt has brought the controller's flag up to date.
      if (gm.IsPopIt() && i == 0) FirebaseLogHandle::LogPhonePopIt(gm.CurrentPhonePopItID());
      modeName = m.modeName;
      stepCount = static_cast<int>(m.actionList.size());
    }
  }
  SetActive(_listBtn, false);
  // An index past the list is reported under a fixed name, since ActionAt has no entry for it.
  const std::string step = i < gm.ActionCount() ? NameOf(gm.ActionAt(i)) : "SpecalStep";
  const std::string shop = currentShop ? currentShop->object().name() : "blurr";
  // Time is reported in blocks of five seconds counted from 1. A stay of 3.9 seconds gives 3 / 5 +
  // 1 = 1, and 12 seconds gives 12 / 5 + 1 = 3, both by integer division.
  const float timeUse = static_cast<float>(static_cast<int>(timeStayStep) / 5 + 1);
  FirebaseLogHandle::LogAllDay(_dayIndex, stage, step, modeName, i, stepCount, shop, timeUse);
}

bool UIInGamePlay::NextStep(GameManager& gm) {
  // The strap step and the day's end both count as closing, so they give false and DelayShow waits
  // one extra frame.
  const GameManager::NextShown shown = gm.PassToNextStep(*this);
  return shown != GameManager::NextShown::StrapStep && shown != GameManager::NextShown::DayEnd;
}

void UIInGamePlay::MarkStepPassed(int i) {
  const std::vector<eng::SceneObject*> icons = StepIcons();
  if (i >= 0 && i < static_cast<int>(icons.size()))
    if (auto* ui = icons[static_cast<size_t>(i)]->getComponent<UIGameAction>()) ui->OnPassAction();
}

void UIInGamePlay::MarkStepCurrent(int i) {
  const std::vector<eng::SceneObject*> icons = StepIcons();
  if (i >= 0 && i < static_cast<int>(icons.size()))
    if (auto* ui = icons[static_cast<size_t>(i)]->getComponent<UIGameAction>()) ui->OnDoAction();
}

void UIInGamePlay::StopStepClock() {
  startTime = false;
  timeStayStep = 0;
}

void UIInGamePlay::ShowStepPanel(int announceStep) { startRoutine(OnShowShop(announceStep)); }

void UIInGamePlay::StartSpecalStep(bool popIt) {
  SetActive(_listBtn, false);
  SetActive(_hideTop, false);
  if (popIt) {
    SetActive(btnPass, false);
    // With no current panel, OnShowShop takes its path for steps without one and hides the scroll
    // hint.
    currentShop.reset();
  } else {
    currentShop = _keyChainShop;
  }
}

void UIInGamePlay::ReturnCameraAfterPopIt() { startRoutine(DelayPopItReturnCamera()); }

void UIInGamePlay::ShowDayEnd() {
  SetActive(btnPass, false);
  // Chosen by position, so reordering this object's children changes what disappears at the end of
  // the day.
  if (object().childCount() > 1) object().child(1)->setActive(false);
  SetActive(bottom, false);
  SetActive(bottomm, false);
  startRoutine(DelayShowResult());
}

// The camera's return is held back three frames, and the controller is tested afterwards because
// it may have gone in the meantime.
eng::Routine UIInGamePlay::DelayPopItReturnCamera() {
  co_await eng::waitFrames(3);
  if (gameManager) gameManager->PopItReturnCamera();
}

eng::Routine UIInGamePlay::DelayShowResult() {
  SetActive(supportAnimShop, false);
  SetActive(bottom, false);
  if (gameManager) gameManager->SetRotatePhone(false);
  co_await eng::nextFrame();
  if (gameManager) gameManager->Congratulation();
}

void UIInGamePlay::OnReload() {
  GameManager* gm = gameManager.get();
  if (!gm) return;
  // targetIndex is the floor for undo, raised at each pass so that earlier steps stay finished.
  // The controller's index is read again after the undo, which hides the button as soon as the
  // floor is reached.
  if (targetIndex < gm->CurrentTargetIndex()) gm->UndoStroke();
  ShowBtnReload(targetIndex < gm->CurrentTargetIndex());
}

// Switches the decoration step between stickers (0), 3D pieces (1) and the pen (any other value).
// Choosing the panel already in use returns early, so its tool is not set up again.
void UIInGamePlay::ChangeShopDecal(int value) {
  GameManager* gm = gameManager.get();
  if (!gm) return;
  const eng::Ref<ShopBase>& chosen = value == 0 ? _stickerShop : value == 1 ? _deco3DShop : _penVRShop;
  // A selector whose panel this scene does not have leaves the step as it is.
  if (!chosen || currentShop == chosen) return;
  // Works on currentShop, so the old panel must be hidden before the new one is assigned.
  OnHideShop();
  currentShop = chosen;
  if (value == 0) {
    gm->DetroyTool3D();
    gm->EnableTool(gm->wiring._paintDecal.get());
  } else if (value == 1) {
    gm->DetroyTool3D();
    gm->EnableTool(nullptr);
  } else {
    // The pen needs both its 3D model and its colour tool; stickers use only the decal tool, and
    // 3D pieces use neither.
    gm->SpawnTool3D(gm->wiring.penVR, false);
    gm->EnableTool(gm->wiring._penColor.get());
  }
  startRoutine(OnShowShop());
  // The first pen entry is applied at once, so the pen does not wait for the player to choose a
  // colour.
  if (value >= 2 && _penVRShop && _penVRShop->shopContent && _penVRShop->shopContent->childCount() > 0)
    if (auto* first = _penVRShop->shopContent->child(0)->getComponent<UISelectBase>()) first->OnChangeColor();
}

namespace {

// Draws the special item of a list: never its first or last entry. Lists too short for that
// have no special item.
template <class List>
int DrawSpecal(eng::World& w, const List& list) {
  // A list of 3 can only give index 1, and a list of 10 gives 1 to 8. The result -1 tells the
  // caller that there is nothing to draw.
  const int n = static_cast<int>(list.size());
  return n < 3 ? -1 : w.random().rangeInclusive(1, n - 2);
}

}  // namespace

void UIInGamePlay::SpecalItemLogic() {
  GameManager* gm = gameManager.get();
  if (gm) gm->ClearSpecalItemChosen();
  cc::UISpecalItem* card = UISpecalItem.get();
  if (!currentShop || (gm && gm->ActionAt(cmmm) == GameAction::DrawAccording)) {
    cmmm += 1;
    if (card) card->EnableItem(false);
    SetActive(_scrollColorBar, false);
    return;
  }
  // Hidden first for whichever panel is up; ResetScrollColor shows it again, set to 0.2, for the
  // colour, slime and acrylic panels only.
  SetActive(_scrollColorBar, false);
  if (card) card->EnableItem(true);
  const Catalogue* cat = dataManager && dataManager->catalogue ? dataManager->catalogue.get() : nullptr;
  if (!cat) return;
  const eng::Resources& res = world().resources();
  // Picks from `list`, shows the icon with `show`; a list with no middle entry hides the card
  // and sets an id no item has (not -1, which items without an id pass).
  const auto pick = [&](const auto& list, void (cc::UISpecalItem::*show)(std::shared_ptr<eng::Sprite>)) {
    const int r = DrawSpecal(world(), list);
    if (r < 0) {
      if (card) card->EnableItem(false);
      if (gm) gm->SetSpecalItemId(-2);
      return;
    }
    if (card) (card->*show)(FindIcon(res, list[static_cast<size_t>(r)].icon));
    // The id is the entry's position in its own list, so it has meaning only together with the
    // panel it was drawn for.
    if (gm) gm->SetSpecalItemId(r);
  };
  // Each panel draws from its own catalogue list and uses the matching card method. The mix panel
  // shares the colour list but does not bring the slider back.
  if (currentShop == _colorShop) {
    ResetScrollColor();
    pick(cat->colorData.listColors, &cc::UISpecalItem::SpecalSpray);
  } else if (currentShop == _slimeShop) {
    ResetScrollColor();
    pick(cat->slimeData.listColors, &cc::UISpecalItem::SpecalSpray);
  } else if (currentShop == _mixColorShop) {
    pick(cat->colorData.listColors, &cc::UISpecalItem::SpecalSpray);
  } else if (currentShop == _glitterShop) {
    pick(cat->gliterColorData.listGlitterColors, &cc::UISpecalItem::SpecalGliter);
  } else if (currentShop == _stickerShop) {
    pick(cat->stickerData.listStickers, &cc::UISpecalItem::SpecalSticker);
  } else if (currentShop == _deco3DShop) {
    pick(cat->icon3DData.listIcon3DDatas, &cc::UISpecalItem::Specal3D);
  } else if (currentShop == _keyChainShop) {
    pick(cat->keyChamData.listKeyChaims, &cc::UISpecalItem::SpecalKeyChaim);
  } else if (currentShop == _strapShop) {
    pick(cat->strapDIYData.listCrosses, &cc::UISpecalItem::SpecalCross);
  } else if (currentShop == _acrylyShop) {
    ResetScrollColor();
    pick(cat->acrylicData.listAcrylics, &cc::UISpecalItem::SpecalAcrylic);
  } else if (currentShop == _penVRShop) {
    pick(cat->penVRColorData.listColors, &cc::UISpecalItem::SpecalPenVR);
  }
  // The phone panel keeps the card as it was.
}

void UIInGamePlay::SpecalPass(bool v) {
  // The flag is recorded even when the scene has no card to show it on.
  specalPassShown = v;
  if (UISpecalItem) UISpecalItem->IconPass(v);
}

void UIInGamePlay::ParticalCorrect(bool v) {
  correctParticlePlaying = v;
  if (UISpecalItem) UISpecalItem->ParitclePlay(v);
}

// One pulse lasts 0.66 + 0.52 + 1.2 + 1.0 = 3.38 seconds and its last callback calls this method
// again. Lowering isSos therefore does not cut a pulse short: the next call sees it, resets the
// scale and clears pulsing_.
void UIInGamePlay::AnimBtnPass() {
  eng::Tweens* tw = world().system<eng::Tweens>();
  if (!isSos || !sos || !tw) {
    pulsing_ = false;
    if (sos) sos->setLocalScale(1);
    return;
  }
  pulsing_ = true;
  eng::SceneObject& o = *sos;
  const eng::Ref<UIInGamePlay> self(this);
  eng::Sequence s = tw->sequence();
  s.append(tw->scale(o, 1.0f, 0.66f).ease(easeSos))
      .append(tw->scale(o, 0.9242005f, 0.52f).ease(easeSos))
      .append(tw->scale(o, 1.123f, 1.2f).ease(easeSos))
      .append(tw->scale(o, 1.0f, 1.0f).ease(easeSos))
      .appendCallback([self] {
        if (self) self->AnimBtnPass();
      });
}

// Slides the acrylic list to x. Zero is its open place, where the scroll hint shows; any other x
// puts it aside, and the button that calls it back takes over.
void UIInGamePlay::AcrylicShopAction(float x) {
  if (eng::Tweens* tw = world().system<eng::Tweens>(); tw && acrylicTrans)
    tw->moveLocalX(*acrylicTrans, x, timeMoveX).ease(ease);
  if (supportAnimShop) supportAnimShop->object().setActive(x == 0);
  startRoutine(DelayAcrylicButton(x));
}

eng::Routine UIInGamePlay::DelayAcrylicButton(float x) {
  // The button changes halfway through the slide: a timeMoveX of 0.4 gives a wait of 0.2 seconds.
  co_await eng::waitSeconds(timeMoveX * 0.5f);
  SetActive(btnAcrylic, x != 0);
}

void UIInGamePlay::ShowListActylic() {
  if (gameManager) gameManager->HideAcrylicObj();
  AcrylicShopAction(0);
}

// Shows the current panel, if there is one, and announces the step once the panels have finished
// moving and no pass is in flight. A negative announceStep shows the panel without announcing
// anything or waiting for either.
eng::Routine UIInGamePlay::OnShowShop(int announceStep) {
  SpecalItemLogic();
  if (!currentShop) {
    if (supportAnimShop) supportAnimShop->SetScrollView(nullptr);
    if (announceStep < 0) co_return;
    // A step without a panel is set up once the last panel has slid away.
    const double left = hiddenAt_ - world().time().unscaledSinceStart();
    // hiddenAt_ is on the unscaled clock, so the remainder is waited in real seconds: 10.4 against
    // a present time of 10.1 leaves 0.3. A wait in game time would be wrong whenever time is
    // scaled.
    if (left > 0) co_await eng::waitRealSeconds(left);
    const eng::Ref<UIInGamePlay> self(this);
    // Also true once this object is gone, so the wait can end instead of asking an empty
    // reference.
    auto passDone = eng::waitUntil([self] { return !self || !self->PassInFlight(); });
    co_await std::move(passDone);
    if (gameManager) gameManager->AnnounceStep(announceStep);
    co_return;
  }
  co_await eng::nextFrame();
  if (!currentShop) {
    // The step passed before its panel came up.
    if (announceStep >= 0 && gameManager) gameManager->AnnounceStep(announceStep);
    co_return;
  }
  currentShop->ShowShop();
  startRoutine(DelayScrollHint());
  if (announceStep < 0) co_return;
  // Announced once the panel has slid into place and the pass that led here is done.
  const UIAnimBase* anim = currentShop->object().getComponent<UIAnimBase>();
  // A panel without a UIAnimBase has no slide to wait for, so the wait is zero.
  co_await eng::waitRealSeconds(anim ? anim->delayIn + anim->timeIn : 0);
  const eng::Ref<UIInGamePlay> self(this);
  auto passDone = eng::waitUntil([self] { return !self || !self->PassInFlight(); });
  co_await std::move(passDone);
  if (gameManager) gameManager->AnnounceStep(announceStep);
}

// Reads currentShop only after the half second, so a panel changed meanwhile gets the hint instead
// of the one that started this routine.
eng::Routine UIInGamePlay::DelayScrollHint() {
  co_await eng::waitSeconds(0.5);
  if (!supportAnimShop) co_return;
  eng::ScrollView* view = nullptr;
  // The scroll view is looked for on the parent of the panel's content. If a link in that chain is
  // missing, view stays null and SetScrollView hides the hint.
  if (currentShop && currentShop->shopContent)
    if (eng::SceneObject* viewport = currentShop->shopContent->parent())
      view = viewport->getComponent<eng::ScrollView>();
  supportAnimShop->SetScrollView(view);
}

}  // namespace cc
