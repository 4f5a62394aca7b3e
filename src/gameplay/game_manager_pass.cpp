// The end of a day's play: the special step's pose and spin, the pop-it gate, the strap rack,
// the end pose, the celebration with its final spin, the result screen and the kept phone.
#include <algorithm>

#include "daychoice/ui_result.h"
#include "foundation/data_manager.h"
#include "gameplay/game_manager.h"
#include "gameplay/phone_controller.h"
#include "gameplay/phone_dont_destroy.h"
#include "gameplay/pop_it_manager.h"
#include "gameplay/script_drag_phone.h"
#include "gameplay/ui_in_game_play.h"
#include "platform/core/log.h"
#include "platform/paint/paintable.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"

namespace cc {

namespace {

// The phone's rotation in the special and end poses, and the camera's.
constexpr eng::Vec3 kPhoneEndEuler{90, 0, 0};
constexpr eng::Vec3 kCameraEndEuler{2.233f, 0, 0};

}  // namespace

void GameManager::MoveToEndPose(std::function<void()> done) {
  eng::Tweens* tw = tweens();
  eng::SceneObject* phone = Phone();
  if (tw && wiring.mainCamera && wiring.camPosition_3) {
    tw->moveLocal(wiring.mainCamera->object(), wiring.camPosition_3->localPosition(), tuning.timeStepSpecal)
        .ease(tuning.ease);
    tw->rotate(wiring.mainCamera->object(), kCameraEndEuler, tuning.timeStepSpecal).ease(tuning.ease);
  }
  if (!tw || !phone) {
    // Nothing to turn: the pose is reached at once.
    if (done) done();
    return;
  }
  if (wiring.phonePos_3)
    tw->moveLocal(*phone, wiring.phonePos_3->localPosition(), tuning.timeStepSpecal).ease(tuning.ease);
  const eng::Ref<GameManager> self(this);
  tw->rotateLocal(*phone, kPhoneEndEuler, tuning.timeStepSpecal).ease(tuning.ease).onComplete([self, done] {
    if (self && done) done();
  });
}

void GameManager::StepSpecal() {
  canRotatePhone = false;
  OnPopIt(true);
  SetUpLighting(false);
  const eng::Ref<GameManager> self(this);
  MoveToEndPose([self] {
    if (!self) return;
    GameManager& gm = *self;
    gm.SpecalLight();
    if (eng::SceneObject* phone = gm.Phone(); phone && gm.wiring._phoneRotate)
      phone->setParent(gm.wiring._phoneRotate.get(), true);
    gm._isRotateSpecalStep = true;
    gm.isRotatePhone = true;
    if (!gm.isPopIt) {
      gm.startRoutine(gm.DelayCanRotate());
    } else {
      gm.isRotatePhone = false;
      gm.startRoutine(gm.DelayCameraMovePopIt());
    }
  });
}

eng::Routine GameManager::DelayCanRotate() {
  co_await eng::waitSeconds(0.5);
  canRotatePhone = true;
  // The special step is a step like the listed ones: it has its number once its pose is reached.
  AnnounceStep(currentAction);
}

eng::Routine GameManager::DelayCameraMovePopIt() {
  co_await eng::waitSeconds(tuning.timeStepSpecal * 0.73);
  eng::Tweens* tw = tweens();
  if (!tw || !wiring.mainCamera || !wiring.camPosition_4) co_return;
  const eng::Ref<GameManager> self(this);
  tw->moveLocal(wiring.mainCamera->object(), wiring.camPosition_4->localPosition(), tuning.timeStepSpecal * 0.8f)
      .ease(tuning.ease)
      .onComplete([self] {
        if (!self) return;
        if (self->wiring.mainCamera) self->wiring.mainCamera->setFieldOfView(42);
        if (self->wiring.uiGamePlay) self->wiring.uiGamePlay->ShowHand(true);
        self->FireMoment("popit");
        self->AnnounceStep(self->currentAction);
      });
}

void GameManager::PopItReturnCamera() {
  eng::Tweens* tw = tweens();
  if (!tw || !wiring.mainCamera || !wiring.camPosition_3) {
    isRotatePhone = true;
    return;
  }
  const eng::Ref<GameManager> self(this);
  tw->moveLocal(wiring.mainCamera->object(), wiring.camPosition_3->localPosition(), tuning.timeStepSpecal * 0.5f)
      .ease(tuning.ease)
      .onComplete([self] {
        if (self) self->isRotatePhone = true;
      });
}

void GameManager::OnPopIt(bool v) {
  eng::SceneObject* phone = Phone();
  if (PopItManager* p = phone ? phone->getComponent<PopItManager>() : nullptr) p->isCanPopIt = v;
}

void GameManager::SpecalLight() {
  if (!wiring.light || !wiring.specalLightPos) return;
  wiring.light->setPosition(wiring.specalLightPos->position());
  wiring.light->setRotation(wiring.specalLightPos->rotation());
}

void GameManager::OnSpawRack() {
  if (_scriptDragPhone) _scriptDragPhone->ReturnRotate();
  if (!wiring._phoneRack || !*wiring._phoneRack) return;
  eng::SceneObject& rack = world().instantiate(*wiring._phoneRack, nullptr);
  if (wiring.phoneRackPos) {
    rack.setPosition(wiring.phoneRackPos->position());
    rack.setRotation(wiring.phoneRackPos->rotation());
  }
  if (_phoneController && _phoneController->_rackPos) rack.setParent(_phoneController->_rackPos.get(), true);
}

GameManager::NextShown GameManager::PassToNextStep(UIInGamePlay& hud) {
  // The step row counts the listed steps; past its end come the special, strap and end steps.
  const int c = static_cast<int>(hud.StepIcons().size());
  const int n = currentAction + 1;
  if (n < c) {
    hud.EnableProcess(n);
  } else if (n > c) {
    return CloseListedSteps(hud);
  }
  ResetDecal();
  hud.MarkStepPassed(currentAction);
  AdvanceStep();
  NextShown shown = NextShown::ListedStep;
  if (hud.OffersSpecalStep() && currentAction == c) {
    shown = NextShown::SpecalStep;
    hud.StopStepClock();
    StepSpecal();
    hud.StartSpecalStep(isPopIt);
  } else if (currentAction < c) {
    hud.MarkStepCurrent(currentAction);
  } else {
    shown = NextShown::EndGame;
    hud.OnHideShop();
    EndGameNormal();
  }
  // After the last step of a day without the special step this only restarts the step clock
  // and shows the last panel again: the current panel is kept.
  SuportSpawnObj();
  hud.ShowStepPanel(currentAction < c ? currentAction : -1);
  return shown;
}

GameManager::NextShown GameManager::CloseListedSteps(UIInGamePlay& hud) {
  if (isPopIt) hud.ReturnCameraAfterPopIt();
  SetRotatePhone(true);
  hud.ShowHand(false);
  if (hud.OffersStrapStep() && hud.CurrentShop() != hud._strapShop) {
    hud.StopStepClock();
    if (isPopIt) OnPopIt(false);
    OnSpawRack();
    hud.SetStepPanel(hud._strapShop);
    SuportSpawnObj();
    // The strap step comes after the special one: numbered after it.
    hud.ShowStepPanel(currentAction + 1);
    ResetDecal();
    return NextShown::StrapStep;
  }
  // From here on the day only ends: no pass is taken any more.
  BeginDayEnd();
  hud.ShowDayEnd();
  ResetDecal();
  return NextShown::DayEnd;
}

void GameManager::EndGameNormal() {
  isDayEnding = true;
  if (_scriptDragPhone) _scriptDragPhone->DisEnableComponent();
  const eng::Ref<GameManager> self(this);
  MoveToEndPose([self] {
    if (self) self->Congratulation();
  });
}

void GameManager::Congratulation() {
  isDayEnding = true;
  if (PhoneController* pc = _phoneController.get()) {
    pc->ReturnParticleRotate();
    pc->DestroyRack();
    pc->Congratulations(true);
    pc->SetParent(nullptr);
  }
  if (eng::SceneObject* phone = Phone(); phone && wiring._phoneRotate)
    phone->setParent(wiring._phoneRotate.get(), true);
  isRotateFinal = true;
  // The case is finished: from here on it is only shown and photographed, so its surfaces let
  // go of their restore points and texel maps before the photo's drawing needs its memory.
  if (phonePos)
    for (eng::PaintableTexture* surface : phonePos->getComponentsInChildren<eng::PaintableTexture>(true))
      surface->releaseWorkingMemory();
}

bool GameManager::Spin(float& elapsed, float duration, float dt) {
  elapsed += dt * 1.05f;
  const float t = duration > 0 ? std::clamp(elapsed / duration, 0.f, 1.f) : 1.f;
  if (wiring._phoneRotate && wiring._phoneRotate->childCount() > 0)
    wiring._phoneRotate->child(0)->setLocalRotation(eng::fromEuler(0, -360 * t, 0));
  if (t < 1) return false;
  // Back under the phone container, where the rest of the game looks for it.
  if (wiring._phoneRotate && wiring._phoneRotate->childCount() > 0 && wiring._phonePos)
    wiring._phoneRotate->child(0)->setParent(wiring._phonePos.get(), true);
  return true;
}

void GameManager::StepSpins(float dt) {
  if (isRotateFinal && Spin(_elapsedTime, tuning._duration, dt)) {
    isRotateFinal = false;
    startRoutine(DelayShowUIResult());
  }
  if (_isRotateSpecalStep && Spin(_elapsedTimeEndStep, tuning._durationEndStep, dt)) _isRotateSpecalStep = false;
}

eng::Routine GameManager::DelayShowUIResult() {
  co_await eng::waitSeconds(0.5);
  if (_phoneController) _phoneController->Congratulations(false);
  co_await eng::nextFrame();
  UIResult::Show();
}

void GameManager::PhoneSave() {
  if (!phonePos) return;
  if (_phoneController) {
    _phoneController->OnDisableDragItemObject();
    _phoneController->OnDisableDragKeyChaim();
  }
  DataManager* dm = DataManager::instance();
  if (dm && dm->_phoneSavePos) {
    phonePos->setParent(dm->_phoneSavePos.get(), true);
  } else {
    eng::logWarning("no keeper for the finished phone");
  }
  phonePos->setActive(false);
  // A kept case is only shown from now on: its restore points and texel maps go.
  for (eng::PaintableTexture* surface : phonePos->getComponentsInChildren<eng::PaintableTexture>(true))
    surface->releaseWorkingMemory();
  if (PhoneDontDestroy* keeper = PhoneDontDestroy::instance()) keeper->_savePhoneToEnd = phonePos;
}

}  // namespace cc
