/*
 * Runs a day of phone decorating: a mode picks a list of steps, and SuportSpawnObj looks up the
 * set-up of the step at currentAction and brings in its panel, paint and tool. The opening goes
 * through MoveCamera, OnAnimPhoneStart, OnAnimPhoneEnd and OnOpeningDone; a stage that lacks its
 * objects hands on at once, so the chain still reaches its end. Passing a step is guarded by
 * serial numbers, so a late answer can't count for a newer pass. Phone and tool are instances
 * under their own holders, and the cached references to them are renewed whenever one is replaced.
 */
#include "gameplay/game_manager.h"

#include <functional>

#include "analytics/firebase_log_handle.h"
#include "content/content.h"
#include "daychoice/shops.h"
#include "daychoice/ui_select.h"
#include "foundation/data_manager.h"
#include "foundation/helper_manager.h"
#include "foundation/moment_hook.h"
#include "gameplay/anim_pass_action_manager.h"
#include "gameplay/drag_object.h"
#include "gameplay/game_manager_paint3d.h"
#include "gameplay/painting_rules.h"
#include "gameplay/pencil_material.h"
#include "gameplay/phone_controller.h"
#include "gameplay/pop_it_manager.h"
#include "gameplay/propylene_ani_controller.h"
#include "gameplay/script_drag_phone.h"
#include "gameplay/ui_in_game_play.h"
#include "platform/core/log.h"
#include "platform/paint/paintable.h"
#include "platform/paint/stencil_mask.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"

namespace cc {

namespace {

// Null without a data manager or a loaded catalogue; every caller here tests for it before reading
// a list.
const Catalogue* Cat() {
  DataManager* dm = DataManager::instance();
  return dm && dm->catalogue ? dm->catalogue.get() : nullptr;
}

// A record-derived index into a list: outside the list (a damaged or older save, a catalogue
// update) it falls back to the first entry.
template <class List>
int Clamped(int index, const List& list) {
  // For an empty list the fallback 0 is out of range as well, so callers rule that out before they
  // index with the result.
  return index >= 0 && static_cast<size_t>(index) < list.size() ? index : 0;
}

void ShowObject(const eng::Ref<eng::SceneObject>& o, bool v) {
  if (o) o->setActive(v);
}

}  // namespace

eng::Tweens* GameManager::tweens() const { return world().system<eng::Tweens>(); }

eng::Camera* GameManager::GetMainCamera() const { return wiring.mainCamera.get(); }

int GameManager::ActionCount() const { return _listAction ? static_cast<int>(_listAction->size()) : 0; }

GameAction GameManager::ActionAt(int index) const {
  // Without a list the count is 0, so no index passes the test and the null pointer is not
  // followed.
  return index >= 0 && index < ActionCount() ? (*_listAction)[static_cast<size_t>(index)] : GameAction::None;
}

void GameManager::FireMoment(const std::string& name) const { FireMoment(name, HelperManager::DataPlayer().dayNumber); }

void GameManager::FireMoment(const std::string& name, int day) const { PushDayMoment(world(), name, day); }

void GameManager::AnnounceStep(int step) { startRoutine(AnnounceStepWhenClear(step)); }

eng::Routine GameManager::AnnounceStepWhenClear(int step) {
  // The day the step belongs to, read now: by the time the reaction has gone it is the same.
  const int day = HelperManager::DataPlayer().dayNumber;
  const eng::Ref<GameManager> self(this);
  // The limit is counted in unscaled time, so the game's time scale doesn't stretch it. A reaction
  // that still shows after five seconds no longer holds the moment back.
  const double until = world().time().unscaledSinceStart() + 5;
  auto reactionGone = eng::waitUntil([self, until] {
    if (!self) return true;
    const AnimPassActionManager* reaction = self->wiring.animPassActionManager.get();
    const bool showing = reaction && reaction->anim && reaction->anim->activeInHierarchy();
    return !showing || self->world().time().unscaledSinceStart() > until;
  });
  co_await std::move(reactionGone);
  FireMoment("step:" + std::to_string(step), day);
}

// ---- The pass in flight ----

int GameManager::BeginPass() {
  // One pass at a time: a request made during another pass or at the end of the day gets 0 and
  // changes nothing. Otherwise the number returned ties the later answer or time-out to this pass.
  if (isDayEnding || passInFlight_) return 0;
  passInFlight_ = true;
  return ++passSerial_;
}

// Accepts only the first answer to the pass in flight. If pass 7 is running, AnswerPass(6) is a
// leftover and fails, the first AnswerPass(7) succeeds and a second one fails. The pass stays in
// flight after its answer until EndPass, which keeps BeginPass closed meanwhile.
bool GameManager::AnswerPass(int serial) {
  if (!passInFlight_ || passSerial_ != serial || answeredSerial_ == serial) return false;
  answeredSerial_ = serial;
  return true;
}

// Takes no serial and checks nothing, so it must be called only by whoever got true from
// AnswerPass for the current pass.
void GameManager::EndPass() {
  passInFlight_ = false;
  ++passesDone_;
}

// Drops a pass that nobody has answered; once AnswerPass has succeeded the time-out comes too late
// and returns false. The dropped pass is not added to passesDone_, and a late answer to it fails,
// first because nothing is in flight and then because the next pass has another number.
bool GameManager::TimeOutPass(int serial) {
  if (!passInFlight_ || passSerial_ != serial || answeredSerial_ == serial) return false;
  passInFlight_ = false;
  return true;
}

void GameManager::UndoStroke() {
  // Takes back the count that Reload added when the stroke was released.
  currentTargetIndex -= 1;
  PrePorcess();
}

void GameManager::OnFirstPopIt() {
  AnimHand(false);
  popItCount = 1;
}

bool GameManager::TakeModeChoice() {
  // Tests and clears the flag in one go, so after onStart raises it one caller gets true and
  // repeated calls get false.
  if (!isChooseMode) return false;
  isChooseMode = false;
  return true;
}

// ---- Beginning of the game scene ----

void GameManager::onStart() {
  addTimeActive = false;
  isChooseMode = true;
  canRotatePhone = false;
  earnCoin = 0;
  popItCount = 0;
  isRotatePhone = false;
  isFirstTool = true;
  isPopIt = false;

  // The tool holder stays hidden during the opening; OnOpeningDone or OnMoveMainCamera shows it
  // when called with isFirst.
  ShowObject(wiring._posTool3DObj, false);
  if (wiring._captureCam) wiring._captureCam->object().setActive(false);
  // The scene's paint set-ups are built by now: the tools' painting rules go on them.
  ApplyPaintingRules(world(), wiring.gameManagerPaint3D ? wiring.gameManagerPaint3D->cwHitScreen.get() : nullptr);

  const DataPlayer& record = HelperManager::DataPlayer();
  ApplyTableSkin(record.currentTableMaterialIndex);

  outCam = false;
  if (DataManager* dm = DataManager::instance()) dm->isNotNewOpenShow = true;
  smoothCamera = false;
  inCam = false;
  currentAction = 0;
  if (wiring._cwMask) wiring._cwMask->object().setActive(false);
  indexTexture = 0;
  _listMixColor.clear();

  startRoutine(InitGame());
  // Day 1 always plays the first mode on the plain case, without the mode dialog.
  if (record.dayNumber == 1) {
    LoadPhoneDIY(wiring.phoneDIY);
    MoveCamera(true);
    if (wiring.uiGamePlay) wiring.uiGamePlay->EnableUI();
  }
  isRotateFinal = false;
  _isRotateSpecalStep = false;
  FirebaseLogHandle::LogDayStart(record.dayNumber);
}

eng::Routine GameManager::InitGame() {
  // On day 1 the step list is set only after this wait, while OnOpeningDone hands _listAction to
  // the UI when the opening ends. The camera and phone moves together therefore have to last
  // longer than half a second; keep that in mind when shortening their times.
  co_await eng::waitSeconds(0.5);
  if (HelperManager::DataPlayer().dayNumber == 1) SetStageGame(ModeId::kColorSpray);
}

// A saved index outside the list shows table 0. A name without a material is logged and leaves the
// table as it looks now.
void GameManager::ApplyTableSkin(int index) {
  const Catalogue* cat = Cat();
  if (!wiring._tableMeshRender || !cat || cat->tableData.listTables.empty()) return;
  const auto& tables = cat->tableData.listTables;
  const std::string& name = tables[static_cast<size_t>(Clamped(index, tables))].material;
  if (auto m = FindMaterial(world().resources(), name)) {
    wiring._tableMeshRender->setMaterial(std::move(m), 0);
  } else {
    eng::logError("table skin material \"" + name + "\" is missing");
  }
}

void GameManager::onFixedStep() {
  StepSpins(world().time().fixedDelta());
  // The slider is polled rather than listened to. While the first step runs, a radius written to
  // its brush from elsewhere lasts only until the next fixed step.
  if (wiring.uiGamePlay) ChangeRadius(wiring.uiGamePlay->ReturnValueSlider());
}

// ---- Mode selection ----

void GameManager::LoadDefaultPhone() {
  const int mode = HelperManager::DataPlayer().currentMode;
  if (mode == ModeId::kSlime || mode == ModeId::kGalaxySlime) {
    LoadPhoneDIY(wiring.slimePhoneDIY);
  } else if (mode == ModeId::kPopIt) {
    LoadPhoneDIY(wiring.phonePopItDIY);
  } else if (mode == ModeId::kMarble) {
    LoadPhoneDIY(wiring.marblePhoneDIY);
  } else {
    LoadPhoneDIY(wiring.phoneDIY);
  }
  // The phone waits out of sight until ActivePhone shows it and starts the opening.
  if (phonePos) phonePos->setActive(false);
}

void GameManager::LoadPhonePopIt() {
  LoadPhoneDIY(wiring.phonePopItDIY);
  if (phonePos) phonePos->setActive(false);
}

void GameManager::SetStageGame(int index) {
  const Catalogue* cat = Cat();
  if (!cat || cat->modeData.listModes.empty()) {
    eng::logError("no modes in the catalogue: the day has no steps");
    _listAction = nullptr;
    return;
  }
  const auto& modes = cat->modeData.listModes;
  if (index < 0 || static_cast<size_t>(index) >= modes.size())
    eng::logWarning("mode " + std::to_string(index) + " is not in the catalogue; playing mode 0");
  // This points into the catalogue's own list and is no copy, so the catalogue must stay loaded
  // and its mode list must not be rebuilt while the day is played.
  _listAction = &modes[static_cast<size_t>(Clamped(index, modes))].actionList;
}

void GameManager::SetStageGameTryIt(int index) { SetStageGame(index); }

void GameManager::ActivePhone() {
  if (phonePos) phonePos->setActive(true);
  MoveCamera(true);
}

// ---- Phones ----

eng::SceneObject* GameManager::Phone() const {
  return wiring._phonePos && wiring._phonePos->childCount() > 0 ? wiring._phonePos->child(0) : nullptr;
}

void GameManager::DestroyPhoneReLoad() {
  if (!wiring._phonePos) return;
  for (eng::SceneObject* c : wiring._phonePos->children()) c->destroy();
}

eng::SceneObject* GameManager::ReplacePhone(const std::shared_ptr<eng::Template>& tmpl) {
  // The template is checked before the old phone is destroyed, so a failed load leaves the present
  // phone and the references to it in place.
  if (!tmpl || !*tmpl || !wiring._phonePos) {
    eng::logError("no phone template to load");
    return nullptr;
  }
  DestroyPhoneReLoad();
  eng::SceneObject& phone = world().instantiate(*tmpl, wiring._phonePos.get());
  // phonePos is the phone itself, whereas wiring._phonePos is the holder it hangs under.
  phonePos = &phone;
  return &phone;
}

void GameManager::LoadPhoneDIY(const std::shared_ptr<eng::Template>& tmpl) {
  if (eng::SceneObject* phone = ReplacePhone(tmpl)) SetUpPhone(*phone);
}

// Differs from LoadPhoneDIY in turning the phone to no local rotation and keeping its id. After a
// failed load the former id stays, as the former phone does.
void GameManager::LoadPhone(const std::shared_ptr<eng::Template>& tmpl, int id) {
  eng::SceneObject* phone = ReplacePhone(tmpl);
  if (!phone) return;
  phone->setLocalRotation(eng::identityQuat());
  SetUpPhone(*phone);
  currentPhonePopItID = id;
}

void GameManager::SetUpPhone(eng::SceneObject& obj) {
  _localScaleSave = obj.localScale();
  // Both references are renewed together. A phone without a controller clears them, so EnableCw
  // and ReturnLocalRotate do nothing instead of reaching for the phone that was replaced.
  _phoneController = obj.getComponent<PhoneController>();
  _scriptDragPhone = _phoneController ? _phoneController->_scriptDragPhone : eng::Ref<ScriptDragPhone>();
  // A phone without a pop-it manager leaves the previous one in place.
  if (auto* p = obj.getComponent<PopItManager>()) popItManager = p;
  if (_scriptDragPhone && wiring.uiGamePlay) _scriptDragPhone->uiRaycaster = wiring.uiGamePlay->uiRaycaster;
  _savePos = obj.localPosition();
}

void GameManager::ChangePosPhone() {
  if (eng::SceneObject* phone = Phone()) {
    // The scale and position that SetUpPhone noted are not touched here, so they still describe
    // the phone as it was loaded.
    phone->setLocalScale(0.54f);
    phone->setLocalPosition({0.345f, 0.3f, -0.09f});
  }
}

// ---- Opening ----

void GameManager::MoveCamera(bool isFirst) {
  pos = wiring.camPosition_1;
  eng::Tweens* tw = tweens();
  if (!tw || !wiring.mainCamera || !pos) {
    OnAnimPhoneStart(isFirst);
    return;
  }
  eng::SceneObject& cam = wiring.mainCamera->object();
  // The callback runs after this call has returned, possibly when the manager is already gone, so
  // it holds a Ref and tests it before use.
  const eng::Ref<GameManager> self(this);
  // The move and the turn start together and last equally long, which is why the turn alone
  // carries the callback.
  tw->moveLocal(cam, pos->localPosition(), tuning._timeMoveCam);
  tw->rotate(cam, pos->localEuler(), tuning._timeMoveCam).onComplete([self, isFirst] {
    if (self) self->OnAnimPhoneStart(isFirst);
  });
}

void GameManager::OnAnimPhoneStart(bool isFirst) {
  eng::Tweens* tw = tweens();
  eng::SceneObject* phone = Phone();
  if (!tw || !phone || !wiring.phonePos_2) {
    OnAnimPhoneEnd(isFirst);
    return;
  }
  const eng::Ref<GameManager> self(this);
  eng::Sequence s = tw->sequence();
  // A joined tween runs beside the one before it: the move and the first turn share one
  // timeAnimPhone, the second turn takes another, and the callback follows. With a value of 0.5
  // the stage lasts one second.
  s.append(tw->moveLocal(*phone, wiring.phonePos_2->localPosition(), tuning.timeAnimPhone).ease(eng::Ease::InOutSine))
      .join(tw->rotateLocal(*phone, eng::Vec3(-90, 0, -180), tuning.timeAnimPhone).ease(eng::Ease::InOutSine))
      .append(tw->rotateLocal(*phone, eng::Vec3(450, 270, -90), tuning.timeAnimPhone).ease(eng::Ease::InOutSine))
      .appendCallback([self, isFirst] {
        if (self) self->OnAnimPhoneEnd(isFirst);
      });
}

void GameManager::OnAnimPhoneEnd(bool isFirst) {
  eng::Tweens* tw = tweens();
  const eng::Ref<GameManager> self(this);
  // Both moves run together; the opening is over when the later one ends.
  auto remaining = std::make_shared<int>(2);
  auto done = [self, remaining, isFirst] {
    if (--*remaining == 0 && self) self->OnOpeningDone(isFirst);
  };

  if (tw && wiring.mainCamera && wiring.camPosition_2) {
    eng::SceneObject& cam = wiring.mainCamera->object();
    const float t = tuning.timeAnimPhone * 1.25f;
    eng::Sequence s = tw->sequence();
    s.append(tw->moveLocal(cam, wiring.camPosition_2->localPosition(), t).ease(eng::Ease::InOutSine))
        .join(tw->rotate(cam, wiring.camPosition_2->localEuler(), t).ease(eng::Ease::InOutSine))
        .onComplete(done);
  } else {
    done();
  }

  eng::SceneObject* phone = Phone();
  if (tw && phone && wiring.phonePos_1) {
    eng::Sequence s = tw->sequence();
    s.append(tw->rotateLocal(*phone, eng::identityQuat(), tuning.timeAnimPhone).ease(eng::Ease::InOutSine))
        .join(
            tw->moveLocal(*phone, wiring.phonePos_1->localPosition(), tuning.timeAnimPhone).ease(eng::Ease::InOutSine))
        .onComplete(done);
  } else {
    done();
  }
}

void GameManager::OnOpeningDone(bool isFirst) {
  FireMoment("opening");
  if (isFirst) {
    ShowObject(wiring._posTool3DObj, true);
    if (wiring.uiGamePlay) wiring.uiGamePlay->ListGameAction(_listAction);
    isFirstTool = false;
  }
  // The step particle celebrates work done: it waits for the first passed step rather than
  // sprinkling the blank case as it arrives.
  if (HelperManager::DataPlayer().currentMode == ModeId::kPopIt) SetUpLighting(true);
}

void GameManager::SetUpLighting(bool v) {
  ShowObject(wiring._light_2, v);
  ShowObject(wiring._light_1, !v);
}

// ---- Setting up the current step ----

void GameManager::AutoChoice(const eng::Ref<ShopBase>& panel) {
  // Only the child at index 0 is applied, so the panel's items must already be in place; an empty
  // panel leaves the current choice as it is.
  if (!panel || !panel->shopContent || panel->shopContent->childCount() == 0) return;
  if (auto* first = panel->shopContent->child(0)->getComponent<UISelectBase>()) first->OnChangeColor();
}

// How a step treats the tool in the hand.
enum class GameManager::ToolSpawn { Keep, Remove, Spawn };

// What a step kind brings up, in the order SuportSpawnObj applies it.
struct GameManager::StepSetUp {
  GameAction action;
  eng::Ref<ShopBase> UIInGamePlay::*panel;    // null: the step has no panel
  bool hideStencil;                           // the draw-according frame goes away
  bool slime;                                 // the slime brush's colour steps and particles
  void (GameManager::*special)();             // its own set-up, before the paint and the tool
  bool enableCw;                              // the case takes paint
  bool setsPaint;                             // the paint set-up below becomes the active one
  eng::Ref<eng::SceneObject> Wiring::*paint;  // null: none
  ToolSpawn tool;
  std::shared_ptr<eng::Template> Wiring::*toolTemplate;  // null: the catalogue's dryer
  bool autoChoice;                                       // the panel's first item is applied
};

// The rows hold member pointers, not the objects themselves, so one static table serves for the
// whole run and the wiring is read when a row is applied. The pointer returned stays valid; null
// means that the action has no row.
const GameManager::StepSetUp* GameManager::SetUpOf(GameAction action) {
  using W = Wiring;
  using U = UIInGamePlay;
  using G = GameManager;
  constexpr ToolSpawn Keep = ToolSpawn::Keep, Remove = ToolSpawn::Remove, Spawn = ToolSpawn::Spawn;
  // clang-format off
  static const StepSetUp kSetUps[] = {
    // action                      panel              stencil slime special                  cw     paint? paint              tool    template        auto
    {GameAction::SprayPaint,      &U::_colorShop,    false, false, nullptr,                true,  true,  &W::_paintSpray,   Spawn,  &W::_sprayCan,  true},
    {GameAction::Drying,          nullptr,           false, false, nullptr,                false, true,  &W::_blur,         Spawn,  nullptr,        false},
    {GameAction::AddGlitter,      &U::_glitterShop,  true,  false, nullptr,                false, true,  &W::_paintGlitter, Spawn,  &W::_glitter,   true},
    {GameAction::SecondaryAction, &U::_stickerShop,  false, false, nullptr,                false, true,  nullptr,           Remove, nullptr,        false},
    {GameAction::WaterCotton,     nullptr,           true,  false, nullptr,                false, true,  &W::_blur,         Spawn,  &W::_wetCotton, false},
    {GameAction::DrawAccording,   &U::_colorShop,    false, false, &G::SetUpDrawAccording, true,  true,  &W::_paintSpray,   Spawn,  &W::_sprayCan,  true},
    {GameAction::ColorMix,        &U::_mixColorShop, false, false, &G::SetUpColorMix,      false, false, nullptr,           Keep,   nullptr,        false},
    {GameAction::ChoosePhone,     &U::_phoneShop,    false, false, nullptr,                true,  true,  nullptr,           Keep,   nullptr,        false},
    {GameAction::Slime,           &U::_slimeShop,    false, true,  nullptr,                true,  true,  &W::_paintSlime,   Spawn,  &W::_sprayCan,  true},
    {GameAction::Acrylic,         &U::_acrylyShop,   false, false, &G::Acrylic,            true,  false, nullptr,           Keep,   nullptr,        false},
  };
  // clang-format on
  for (const StepSetUp& row : kSetUps)
    if (row.action == action) return &row;
  return nullptr;
}

void GameManager::SuportSpawnObj() {
  chooseSlime = false;
  UIInGamePlay* ui = wiring.uiGamePlay.get();
  if (ui) ui->StartStepClock();
  if (currentAction < 0 || currentAction >= ActionCount()) return;
  const StepSetUp* row = SetUpOf(ActionAt(currentAction));
  // A step without a row keeps the panel, paint and tool that are there; only the slime flag and
  // the step clock have been set anew.
  if (!row) return;

  if (ui) ui->SetStepPanel(row->panel ? ui->*row->panel : eng::Ref<ShopBase>());
  if (row->hideStencil && wiring._cwMask) wiring._cwMask->object().setActive(false);
  chooseSlime = row->slime;
  if (row->special) (this->*row->special)();
  if (row->enableCw) EnableCw(true);
  // A row that sets the paint but names none switches the active set-up off, as the sticker step
  // does. Rows with setsPaint false leave it alone: ColorMix switches it off in its own set-up,
  // and Acrylic gets its paint later from SpawAcrylicPencil.
  if (row->setsPaint) EnableTool(row->paint ? (wiring.*row->paint).get() : nullptr);
  // Keep matters for ColorMix: its special set-up has just spawned the water tank, and removing or
  // spawning a tool here would destroy it.
  if (row->tool == ToolSpawn::Remove) DetroyTool3D();
  if (row->tool == ToolSpawn::Spawn)
    SpawnTool3D(row->toolTemplate ? wiring.*row->toolTemplate : DryerTemplate(), false);
  // This has to follow the spawn, which resets heyGirl and points it at the new tool's drag
  // component.
  if (row->slime && heyGirl) heyGirl->isSlime = true;
  // The first item is applied last, when this step's paint set-up and tool are in place.
  if (row->autoChoice && ui && row->panel) AutoChoice(ui->*row->panel);
}

std::shared_ptr<eng::Template> GameManager::DryerTemplate() const {
  const Catalogue* cat = Cat();
  if (!cat || cat->dryerData.listDryers.empty()) return nullptr;
  const auto& dryers = cat->dryerData.listDryers;
  const int i = Clamped(HelperManager::DataPlayer().currentDryerIndex, dryers);
  return FindTemplate(world().resources(), dryers[static_cast<size_t>(i)]._dryerObj);
}

void GameManager::SetUpDrawAccording() {
  // ChangePicture shows the picture at this index and then raises it, so the step has to start
  // from 0.
  indexTexture = 0;
  const Catalogue* cat = Cat();
  const int pictures = cat ? static_cast<int>(cat->pictureData.listPictures.size()) : 0;
  randomPictureFill = pictures > 0 ? world().random().range(0, pictures) : 0;
  ChangePicture();
}

void GameManager::SetUpColorMix() {
  // The first pass of this step runs the dip instead of passing.
  if (wiring.uiGamePlay) wiring.uiGamePlay->SetPassMix(false);
  SpawnTool3D(wiring._waterTank, false);
  ChangePosPhone();
  // The ColorMix row leaves the paint alone, so the previous step's set-up is switched off here.
  EnableTool(nullptr);
}

// ---- Tools ----

void GameManager::EnableTool(eng::SceneObject* obj) {
  // The old set-up goes off before the new one comes on. The other way round, choosing the set-up
  // that is already active would leave it switched off.
  if (currentTool) currentTool->setActive(false);
  currentTool = obj;
  if (obj) obj->setActive(true);
}

void GameManager::SpawnTool3D(const std::shared_ptr<eng::Template>& tmpl, bool isCheck) {
  // The old tool and the references to it go before the template is checked, so a step with a
  // missing template ends up with no tool and PrePorcess has nothing to act on.
  DetroyTool3D();
  heyGirl.reset();
  _obj.reset();
  trs.reset();
  if (!tmpl || !*tmpl || !wiring._posTool3DObj) {
    eng::logError("no tool template for this step");
    return;
  }
  eng::SceneObject& tool = world().instantiate(*tmpl, wiring._posTool3DObj.get());
  _obj = &tool;
  trs = &tool;
  if (auto* drag = tool.getComponent<DragObject>()) heyGirl = drag;
  if (auto* marker = tool.getComponent<PaintToolMarker>(); marker && marker->_particle) {
    _particle = marker->_particle;
    if (marker->isParticle_2) _particle2 = marker->_particle2;
  }
  // isCheck is set for the acrylic pen alone, whose pencil gets the acrylic material from the
  // wiring in place of the template's own.
  if (isCheck)
    if (auto* pencil = tool.getComponent<PencilMaterial>()) pencil->ChangeMaterial(wiring.acrylicMaterial);
}

void GameManager::DetroyTool3D() {
  if (!wiring._posTool3DObj) return;
  for (eng::SceneObject* c : wiring._posTool3DObj->children()) c->destroy();
}

// Brings the paint and the pen of the Acrylic step, which its set-up row leaves out.
// HideAcrylicObj later switches the paint off and sends the pen out, but does not destroy the
// tool.
void GameManager::SpawAcrylicPencil() {
  EnableTool(wiring._paintAcrylic.get());
  SpawnTool3D(wiring.acrylicPen, true);
}

void GameManager::HideAcrylicObj() {
  EnableTool(nullptr);
  if (wiring.propyleneAniController) wiring.propyleneAniController->PenOut();
}

void GameManager::PrePorcess() {
  if (!heyGirl) return;
  // The flag must be up before the next press, which then starts from preValue. If a stroke took
  // the progress from 0.3 to 0.5, RevertProcess shows 0.3 right away, while the tool's
  // processValue stays at 0.5 until that press.
  heyGirl->isRevert = true;
  heyGirl->RevertProcess();
}

void GameManager::Reload() {
  // The tool calls this when a stroke that can be undone is released. Despite the name nothing is
  // reloaded: the undo button is offered and the stroke is counted.
  if (wiring.uiGamePlay) wiring.uiGamePlay->ShowBtnReload(true);
  currentTargetIndex += 1;
}

void GameManager::ReleaseStepPaint() {
  for (eng::PaintableTexture* surface : world().findAll<eng::PaintableTexture>(true)) {
    // Clearing these states drops the restore points that strokes have stored, so paint laid
    // before this call can't be taken back any more.
    surface->undoStates().clear();
    surface->releaseScratch();
  }
}

void GameManager::UpdateProcessValue(float v) {
  if (wiring.uiGamePlay) wiring.uiGamePlay->UpdateProcess(v);
}

void GameManager::EnableCw(bool v) {
  if (_phoneController) _phoneController->EnableCwPaint(v);
}

void GameManager::ResetDecal() {
  if (wiring.gameManagerPaint3D && wiring.gameManagerPaint3D->cwHitScreen)
    wiring.gameManagerPaint3D->cwHitScreen->lowerOneShot();
}

void GameManager::ChangeRadius(float v) {
  // Only the first step's brush follows the slider.
  if (currentAction != 0 || ActionCount() == 0) return;
  switch (ActionAt(0)) {
    case GameAction::Acrylic:
      if (wiring.acrylicPaint) wiring.acrylicPaint->radius = v;
      break;
    case GameAction::Slime:
      if (wiring.slimePaint) wiring.slimePaint->radius = v;
      break;
    case GameAction::SprayPaint:
      if (wiring.sprayPaint) wiring.sprayPaint->radius = v;
      break;
    default:
      break;
  }
}

// ---- Draw-according pictures ----

void GameManager::ChangePicture() {
  UIInGamePlay* ui = wiring.uiGamePlay.get();
  const Catalogue* cat = Cat();
  const auto* pictures = cat ? &cat->pictureData.listPictures : nullptr;
  // Record 1 holds the step's pictures; a shorter list uses its last record.
  const PictureModel* record = nullptr;
  if (pictures && !pictures->empty()) record = pictures->size() > 1 ? &(*pictures)[1] : &pictures->back();

  if (record && wiring._cwMask) {
    eng::SceneObject& mask = wiring._cwMask->object();
    mask.setActive(true);
    mask.setLocalScale(mask.localScale() * record->_scale);
  }
  // With two core pictures the calls made at index 0 and 1 show them, and the third call, at index
  // 2, finds none left and passes the step. A list without any passes on the first call.
  if (record && indexTexture >= 0 && indexTexture < static_cast<int>(record->coreSprite.size())) {
    if (ui) ui->EnableButton(false);
    const size_t i = static_cast<size_t>(indexTexture);
    const eng::Resources& res = world().resources();
    if (wiring._cwMask) {
      auto core = FindPicture(res, record->coreSprite[i]);
      wiring._cwMask->texture = core ? core->texture : nullptr;
      // The frame list may be shorter than the core list; the frame shown before then stays. The
      // frame's renderer is expected on the mask's first child.
      if (i < record->frameSprite.size() && wiring._cwMask->object().childCount() > 0)
        if (auto* frame = wiring._cwMask->object().child(0)->getComponent<eng::SpriteRenderer>())
          frame->setSprite(FindPicture(res, record->frameSprite[i]));
    }
  } else {
    // Every picture is done (or there is none to colour): the step passes.
    if (ui) {
      ui->EnableButton(true);
      ui->HideProgressBar();
      ui->PassAction();
    }
  }
  indexTexture += 1;
}

// ---- Bound in the scene ----

void GameManager::EndStepWithParticle() {
  if (_phoneController) _phoneController->ShowAmimParticle();
}

void GameManager::EnableBtnPass() {
  if (wiring.uiGamePlay) wiring.uiGamePlay->EnableBtnPass();
}

void GameManager::OnDisableParticleCongratukation() {
  if (_phoneController) _phoneController->Congratulations(false);
}

void GameManager::ReturnLocalRotate() {
  if (_scriptDragPhone) _scriptDragPhone->ReturnRotate();
}

void GameManager::Acrylic() { ShowObject(wiring.acrylicObj, true); }

void GameManager::EnableTableObj(bool v) {
  for (const auto& o : wiring.tableObject) ShowObject(o, v);
}

bool GameManager::CheckStrap() const {
  if (!_phoneController || !_phoneController->_strapPos) return false;
  // The mount's own "posStrap" marker is not a strap.
  for (const eng::SceneObject* c : _phoneController->_strapPos->children())
    if (c->name() != "posStrap") return true;
  return false;
}

void GameManager::AnimHand(bool v) {
  if (wiring.uiGamePlay) wiring.uiGamePlay->ShowHand(v);
}

// ---- Zoom helpers ----

void GameManager::OnMoveCam() {
  elapsedTime = 0;
  smoothCamera = true;
  outCam = true;
  eng::Tweens* tw = tweens();
  if (!tw || !phonePos) return;
  const eng::Ref<GameManager> self(this);
  // The case dips from where it stands and comes back there (not to a fixed height, which would
  // leave it off its anchor after the look).
  zoomRestY = phonePos->localPosition().y;
  // The turn lasts timeMove and the dip timeRotate, the reverse of what the names suggest. The way
  // back starts when the turn ends, so timeRotate must not exceed timeMove, or the dip and the
  // rise would both be driving the height.
  tw->rotate(*phonePos, eng::Vec3(-75, 180, 0), tuning.timeMove).ease(eng::Ease::InOutSine).onComplete([self] {
    if (!self) return;
    self->outCam = false;
    self->OnMovePhone();
  });
  tw->moveLocalY(*phonePos, zoomRestY - 0.45f, tuning.timeRotate).ease(eng::Ease::InOutSine);
}

void GameManager::OnMovePhone() {
  elapsedTime = 0;
  inCam = true;
  eng::Tweens* tw = tweens();
  if (!tw || !phonePos) return;
  tw->rotate(*phonePos, eng::Vec3(0, 180, 0), tuning.timeMove).ease(eng::Ease::InOutSine);
  // The height was noted by the last OnMoveCam, so one must have run before this, also when the
  // call comes through DelayMovePhone.
  tw->moveLocalY(*phonePos, zoomRestY, tuning.timeRotate).ease(eng::Ease::InOutSine);
}

eng::Routine GameManager::DelayMovePhone() {
  co_await eng::waitSeconds(1);
  OnMovePhone();
}

void GameManager::OnBack() {
  smoothCamera = false;
  inCam = false;
  outCam = false;
  elapsedTime = 0;
  if (wiring.camera) wiring.camera->setFieldOfView(30);
}

void GameManager::SmoothFOV(float start, float end) {
  // Moves on by one frame per call until timeMove is used up; setting elapsedTime to 0 starts it
  // afresh. From 30 to 20 with timeMove 2, half a second gives 30 - 10 * 0.25 = 27.5. The clamp
  // makes the last call land exactly on end, and a timeMove of 0 returns here before the division.
  if (elapsedTime >= tuning.timeMove) return;
  elapsedTime += world().time().delta();
  currentValue = start + (end - start) * eng::clamp01(elapsedTime / tuning.timeMove);
  if (wiring.camera) wiring.camera->setFieldOfView(currentValue);
}

void GameManager::AnimPhoneStart() {
  eng::Tweens* tw = tweens();
  eng::SceneObject* phone = Phone();
  if (!tw || !phone || !wiring.phonePos_2) return;
  // Only the x angle is changed by the turn. The other two are read now, before the move begins,
  // and not when the turn starts.
  const eng::Vec3 e = phone->localEuler();
  eng::Sequence s = tw->sequence();
  s.append(tw->moveLocal(*phone, wiring.phonePos_2->localPosition(), tuning.timeAnimPhone))
      .append(tw->rotateLocal(*phone, eng::Vec3(-90, e.y, e.z), tuning.timeTest));
}

void GameManager::OnMoveMainCamera(eng::SceneObject* anchor, bool isFirst) {
  eng::Tweens* tw = tweens();
  // Unlike in MoveCamera, a missing part ends the matter here: no callback runs, so neither the UI
  // nor the tool holder is switched on.
  if (!tw || !wiring.mainCamera || !anchor) return;
  eng::SceneObject& cam = wiring.mainCamera->object();
  const eng::Ref<GameManager> self(this);
  tw->moveLocal(cam, anchor->localPosition(), tuning._timeMoveCam);
  tw->rotate(cam, anchor->localEuler(), tuning._timeMoveCam).onComplete([self, isFirst] {
    if (!self || !isFirst) return;
    ShowObject(self->wiring._posTool3DObj, true);
    if (self->wiring.uiGamePlay) {
      self->wiring.uiGamePlay->EnableUI();
      self->wiring.uiGamePlay->ListGameAction(self->_listAction);
    }
    self->isFirstTool = false;
  });
}

eng::Routine GameManager::CanRotatePhone() {
  // The flag goes up one frame later, so input handled in the frame that asked for the turning
  // still sees the old value.
  co_await eng::nextFrame();
  isRotatePhone = true;
}

eng::Routine GameManager::ResetPos(eng::Ref<eng::SceneObject> tr) {
  co_await eng::waitFrames(2);
  // The object can be destroyed during either wait, so the reference is tested again after each
  // one.
  if (!tr) co_return;
  tr->setLocalPosition(eng::Vec3(0));
  co_await eng::nextFrame();
  if (!tr) co_return;
  // ResetPoint measures the tool's distance from the camera, so it has to come after the move to
  // the holder's origin. It also sets the tool's progress back to 0.
  if (auto* drag = tr->getComponent<DragObject>()) drag->ResetPoint();
}

}  // namespace cc
