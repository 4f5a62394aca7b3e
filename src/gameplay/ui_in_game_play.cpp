#include "gameplay/ui_in_game_play.h"

#include <algorithm>
#include <string>

#include "foundation/data_manager.h"
#include "foundation/helper_manager.h"
#include "gameplay/game_manager.h"
#include "gameplay/shops.h"
#include "gameplay/ui_game_action.h"
#include "gameplay/ui_select.h"
#include "platform/core/log.h"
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
  dataManager = DataManager::instance();
  startRoutine(DelayLoadShopData());
  const DataPlayer& record = HelperManager::DataPlayer();
  _dayIndex = record.dayNumber;

  const eng::Ref<UIInGamePlay> self(this);
  if (btnReload)
    btnReload->addListener(*this, [self] {
      if (self) self->OnReload();
    });
  // Days after the first open the mode dialog here; until it exists those days wait on it.
  if (btnPass)
    btnPass->setListener(*this, [self] {
      if (self) self->PassAction();
    });

  SetActive(_listBtn, false);
  passMix = true;
  EnableButton(true);
  SetActive(_btnObj, false);
  isChooseDecal = record.isChooseDecal;
  isChooseKeyChaim = record.isChooseKeyChaim;
  isChooseCrossTrap = record.isChooseCrossTrap;
  ShowHand(false);
  SetActive(_scrollColorBar, false);
  timeStayStep = 0;
  targetIndex = 0;
}

void UIInGamePlay::onFixedStep() {
  if (startTime) timeStayStep += world().time().fixedDelta();
}

eng::Routine UIInGamePlay::DelayLoadShopData() {
  co_await eng::nextFrame();
  LoadShopData();
}

void UIInGamePlay::LoadShopData() {
  isChooseDecal = true;
  for (const eng::Ref<ShopBase>* shop : {&_colorShop, &_glitterShop, &_stickerShop, &_deco3DShop, &_keyChainShop,
                                         &_strapShop, &_phoneShop, &_mixColorShop, &_slimeShop, &_acrylyShop,
                                         &_penVRShop})
    if (*shop) (*shop)->LoadDataShop();
}

void UIInGamePlay::EnableUI() {
  SetActive(_top, true);
  SetActive(_btnObj, true);
}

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
      if (auto* ui = icon.getComponent<UIGameAction>(); ui && picture >= 0 && picture < static_cast<int>(iconAction.size()))
        ui->SetData(iconAction[static_cast<size_t>(picture)]);
    }
  }
  if (!gm) return;
  EnableProcess(gm->currentAction);
  gm->SuportSpawnObj();
  startRoutine(OnShowShop(gm->currentAction));
}

void UIInGamePlay::EnableProcess(int k) {
  GameManager* gm = gameManager.get();
  isChooseDecal = true;
  if (!gm) return;
  const std::vector<eng::SceneObject*> icons = StepIcons();
  if (gm->currentAction >= 0 && gm->currentAction < static_cast<int>(icons.size()))
    if (auto* ui = icons[static_cast<size_t>(gm->currentAction)]->getComponent<UIGameAction>()) ui->OnDoAction();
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

void UIInGamePlay::EnableButton(bool v) {
  SetActive(btnPass, v);
  SetActive(btnPassFake, !v);
}

void UIInGamePlay::EnableBtnPass() { SetActive(btnPass, true); }
void UIInGamePlay::ShowHand(bool v) { SetActive(handObj, v); }
void UIInGamePlay::ShowBtnReload(bool v) { SetActive(btnReload, v); }

void UIInGamePlay::ResetScrollColor() {
  if (!_scrollColorBar) return;
  _scrollColorBar->object().setActive(true);
  _scrollColorBar->setValue(0.2f);
}

float UIInGamePlay::ReturnValueSlider() const { return _scrollColorBar ? _scrollColorBar->value() : 0; }

void UIInGamePlay::OnHideShop() {
  if (currentShop) currentShop->HideShop();
}

void UIInGamePlay::FakePass() {
  if (gameManager) gameManager->FakeButton();
}

void UIInGamePlay::PassAction() {
  // The pass routine (step end, reaction, next step, end of day) arrives with the step passing.
  const int step = gameManager ? gameManager->currentAction : -1;
  eng::logInfo("pass requested on step " + std::to_string(step));
}

void UIInGamePlay::OnReload() {
  GameManager* gm = gameManager.get();
  if (!gm) return;
  if (targetIndex < gm->currentTargetIndex) {
    gm->currentTargetIndex -= 1;
    gm->PrePorcess();
  }
  ShowBtnReload(targetIndex < gm->currentTargetIndex);
}

void UIInGamePlay::ChangeShopDecal(int value) {
  GameManager* gm = gameManager.get();
  if (!gm) return;
  const eng::Ref<ShopBase>& chosen = value == 0 ? _stickerShop : value == 1 ? _deco3DShop : _penVRShop;
  // A selector whose panel this scene does not have leaves the step as it is.
  if (!chosen || currentShop == chosen) return;
  OnHideShop();
  currentShop = chosen;
  if (value == 0) {
    gm->DetroyTool3D();
    gm->EnableTool(gm->_paintDecal.get());
  } else if (value == 1) {
    gm->DetroyTool3D();
    gm->EnableTool(nullptr);
  } else {
    gm->SpawnTool3D(gm->penVR, false);
    gm->EnableTool(gm->_penColor.get());
  }
  startRoutine(OnShowShop());
  if (value >= 2 && _penVRShop && _penVRShop->shopContent && _penVRShop->shopContent->childCount() > 0)
    if (auto* first = _penVRShop->shopContent->child(0)->getComponent<UISelectBase>()) first->OnChangeColor();
}

void UIInGamePlay::SpecalItemLogic() {
  GameManager* gm = gameManager.get();
  if (gm) gm->cmm = false;
  // The card of the day's special item comes with the special items; the brush slider is
  // shown here for the panels whose decal it sizes.
  if (!currentShop || (gm && gm->ActionAt(cmmm) == GameAction::DrawAccording)) {
    cmmm += 1;
    SetActive(_scrollColorBar, false);
    return;
  }
  SetActive(_scrollColorBar, false);
  if (currentShop == _colorShop || currentShop == _slimeShop || currentShop == _acrylyShop) ResetScrollColor();
}

void UIInGamePlay::SpecalPass(bool v) { specalPassShown = v; }

void UIInGamePlay::ParticalCorrect(bool v) { correctParticlePlaying = v; }

eng::Routine UIInGamePlay::OnShowShop(int announceStep) {
  SpecalItemLogic();
  const std::string moment = "step:" + std::to_string(announceStep);
  if (!currentShop) {
    if (announceStep >= 0 && gameManager) gameManager->FireMoment(moment);
    co_return;
  }
  co_await eng::nextFrame();
  if (!currentShop) co_return;
  currentShop->ShowShop();
  if (announceStep < 0) co_return;
  // Announced once the panel has slid into place.
  const UIAnimBase* anim = currentShop->object().getComponent<UIAnimBase>();
  co_await eng::waitRealSeconds(anim ? anim->delayIn + anim->timeIn : 0);
  if (gameManager) gameManager->FireMoment(moment);
}

}  // namespace cc
