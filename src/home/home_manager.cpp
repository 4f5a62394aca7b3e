/*
 * Moves finished cases between the keeper in DataManager and the hands of two LoadObjects, and
 * times when the girls and the choose buttons appear. A case changes hands by being reparented, so
 * it is never in the keeper and in a hand at once. The record's isShowTwoPhone decides whether one
 * case or two are mounted, and HidePhone clears it again. SavePhone has to run while the girls
 * still hold their cases.
 */
#include "home/home_manager.h"

#include "audio/audio.h"
#include "foundation/data_manager.h"
#include "foundation/helper_manager.h"
#include "foundation/sc_static.h"
#include "home/home_routines.h"
#include "home/load_object.h"
#include "home/player_manager.h"
#include "home/ui_home_play.h"

namespace cc {

void HomeManager::Show(const eng::Ref<eng::SceneObject>& o, bool on) {
  if (o) o->setActive(on);
}

void HomeManager::Start() {
  // HomeScene and the component's own onStart both get here. Without the flag the second call
  // would hide the group again after LoadPhone had shown it.
  if (started_) return;
  started_ = true;
  Audio::PlayBackgroundMusic(ScStatic::MUSIC_HOME);
  Show(_phoneGirle, false);
  Show(listPhone[0], false);
  Show(listPhone[1], false);
}

void HomeManager::ShowPhoneGirle() {
  if (_playerController) _playerController->_namePlayAction = "irl_go";
  Audio::Play(ScStatic::SFX_SHOW_PHOME);
  animator = _playerController ? _playerController->playerAnim : eng::Ref<eng::Animator>();
  startRoutine(ShowPhoneGirlRoutine("irl_go"));
}

eng::Routine HomeManager::ShowPhoneGirlRoutine(std::string state) {
  co_await eng::nextFrame();
  // The waits below hold this copy, so a later change of the animator member cannot switch them to
  // another character.
  const eng::Ref<eng::Animator> anim = animator;
  if (anim) anim->play(state);
  // Both waits share one limit: a character whose animator never gets there (or never gets
  // halfway) still brings the girls and the choose buttons.
  const double limit = waitGoLimit;
  // With a limit of 3, a first wait of 1 second leaves 2 for the second. If the first used
  // everything, the second ends at its first check.
  const double until = world().time().sinceStart() + limit;
  eng::Routine inState = WaitAtMost([anim, state] { return !anim || anim->isInState(state); }, limit);
  co_await std::move(inState);
  const double left = until - world().time().sinceStart();
  eng::Routine halfway =
      WaitAtMost([anim, state] { return !anim || !anim->isInState(state) || anim->normalizedTime() >= 0.5f; }, left);
  co_await std::move(halfway);

  LoadPhone();
  // LoadPhone returns before showing the group when the keeper is empty, so it is shown here as
  // well.
  Show(_phoneGirle, true);
  Show(listPhone[0], true);
  co_await eng::waitSeconds(0.6);
  Show(listPhone[1], true);
  co_await eng::waitSeconds(1);
  if (uiHome) uiHome->ShowChooseButton(true);
}

void HomeManager::CheckPhone() {
  DataManager* dm = DataManager::instance();
  // Id 0 selects _phoneGirleObj, and a missing DataManager counts as 0.
  const int chosen = dm ? dm->phoneChooseID : 0;
  LoadObject* girl = chosen != 0 ? _airGirleObj.get() : _phoneGirleObj.get();
  if (girl && girl->animator) {
    girl->animator->setParameter("choosePhone", true);
    girl->animator->fadeTo("phoneChoose", 0.1f);
  }
  ++index;
  if (dm) dm->phoneChooseID = -1;
}

void HomeManager::LoadPhone() {
  DataManager* dm = DataManager::instance();
  if (!dm) return;
  sosTmp = dm->phoneLoadID;
  eng::SceneObject* keeper = dm->_phoneSavePos.get();
  if (!keeper || keeper->childCount() == 0) return;
  if (HelperManager::DataPlayer().isShowTwoPhone) {
    startRoutine(LoadTwoPhones());
  } else if (sosTmp == 0) {
    if (_phoneGirleObj) _phoneGirleObj->LoadPhone(0);
  } else if (sosTmp == 1) {
    if (_airGirleObj) _airGirleObj->LoadPhone(0);
  }
  Show(_phoneGirle, true);
}

eng::Routine HomeManager::LoadTwoPhones() {
  DataManager* dm = DataManager::instance();
  const bool phoneFirst = dm && dm->startID == 0;
  const eng::Ref<LoadObject> first = phoneFirst ? _phoneGirleObj : _airGirleObj;
  const eng::Ref<LoadObject> second = phoneFirst ? _airGirleObj : _phoneGirleObj;
  // Mounting takes the case out of the keeper, so child 0 is a different case for the second girl.
  // With startID 0, the first kept case goes to _phoneGirleObj and the next to _airGirleObj.
  if (first) first->LoadPhone(0);
  co_await eng::nextFrame();
  if (second) second->LoadPhone(0);
  co_await eng::nextFrame();
  if (_phoneGirleObj && _phoneGirleObj->object().parent()) _phoneGirleObj->object().parent()->setActive(true);
  co_await eng::waitSeconds(0.6);
  if (_airGirleObj && _airGirleObj->object().parent()) _airGirleObj->object().parent()->setActive(true);
}

void HomeManager::SavePhone() {
  DataManager* dm = DataManager::instance();
  eng::SceneObject* keeper = dm ? dm->_phoneSavePos.get() : nullptr;
  for (const eng::Ref<LoadObject>& girl : {_phoneGirleObj, _airGirleObj}) {
    if (!girl) continue;
    girl->SetBool("choosePhone", false);
    // Without a keeper the case stays in her hands.
    if (!girl->HasMountedPhone() || !keeper) continue;
    eng::SceneObject* phone = girl->phonePos->child(0);
    phone->setActive(false);
    phone->setParent(keeper, true);
  }
}

void HomeManager::ResetPhoneGirle() {
  Audio::Play(ScStatic::SFX_TAKE_PHOME);
  if (_phoneGirleObj) _phoneGirleObj->ResetPhone();
  if (_airGirleObj) _airGirleObj->ResetPhone();
}

void HomeManager::HidePhone() {
  DataPlayer& record = HelperManager::DataPlayer();
  // Cases kept while the flag is down are left in the keeper.
  if (!record.isShowTwoPhone) return;
  DataManager* dm = DataManager::instance();
  if (eng::SceneObject* keeper = dm ? dm->_phoneSavePos.get() : nullptr)
    for (eng::SceneObject* c : keeper->children()) c->destroy();
  record.isShowTwoPhone = false;
}

}  // namespace cc
