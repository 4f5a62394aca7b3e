/*
 * Decides at scene start whether the finished cases are shown or a character is made, and plays
 * the character's states. PlayerManager replaces whatever stands at playerPos, hands the new
 * PlayerController to the home manager and then calls InitPlayer on it. PlayerController and
 * AnimationController find each other as components of the same object.
 */
#include "home/player_manager.h"

#include "foundation/data_manager.h"
#include "foundation/helper_manager.h"
#include "home/home_manager.h"
#include "home/home_routines.h"
#include "platform/core/log.h"

namespace cc {

// ---- PlayerController ----

void PlayerController::InitPlayer(const std::string& state) {
  PlayAnim(state.empty() ? _namePlayAction : state);
  animationController = object().getComponent<AnimationController>();
  if (!_phonePos) return;
  // The pose follows crossBodyAnim as it is at this moment, so a strap spawned later needs another
  // InitPlayer to get its pose.
  if (crossBodyAnim) {
    _phonePos->setLocalPosition({0.01f, 0.07f, 0.028f});
    _phonePos->setLocalEuler({0, -40, 30});
    _phonePos->setLocalScale(1.08f);
    CrossAnim(_nameCrossAction);
  } else {
    _phonePos->setLocalPosition(eng::Vec3(0));
    _phonePos->setLocalEuler(eng::Vec3(0));
    _phonePos->setLocalScale(1.f);
  }
}

void PlayerController::PlayAnim(const std::string& name) {
  if (playerAnim) playerAnim->play(name);
}

void PlayerController::CrossAnim(const std::string& name) {
  if (crossBodyAnim) crossBodyAnim->play(name);
}

void PlayerController::SpawCross(const std::shared_ptr<eng::Template>& strap) {
  if (!_crossPos || !strap || !*strap) return;
  for (eng::SceneObject* c : _crossPos->children()) c->destroy();
  eng::SceneObject& made = world().instantiate(*strap, _crossPos.get());
  // The strap's animator is looked for on the first child of the spawned object, not on its root.
  // Without one, crossBodyAnim becomes null and the plain pose applies.
  eng::SceneObject* first = made.childCount() > 0 ? made.child(0) : nullptr;
  crossBodyAnim = first ? first->getComponent<eng::Animator>() : nullptr;
}

// ---- AnimationController ----

void AnimationController::onStart() {
  playerController = object().getComponent<PlayerController>();
  isPlaying = false;
}

eng::Routine AnimationController::PlayAnimation(std::string next) {
  co_await eng::nextFrame();
  eng::Ref<eng::Animator> anim = animator;
  const std::string first = playerController ? playerController->_namePlayAction : std::string();
  // Each predicate keeps its own copy of the animator and the state name, because it is polled
  // over later frames. A missing animator counts as done, and a normalized time of 1 is the end of
  // one pass.
  const auto playedThrough = [anim](std::string state) {
    return [anim, state] { return !anim || (anim->isInState(state) && anim->normalizedTime() >= 1); };
  };
  // Each of the two waits gets the full waitLimit, so at 3 seconds the routine takes about 6 at
  // the longest.
  eng::Routine firstDone = WaitAtMost(playedThrough(first), waitLimit);
  co_await std::move(firstDone);
  if (!anim) co_return;
  anim->play(next);
  currentAnimation = next;
  eng::Routine nextDone = WaitAtMost(playedThrough(next), waitLimit);
  co_await std::move(nextDone);
}

// ---- PlayerManager ----

void PlayerManager::Start() {
  if (started_) return;
  started_ = true;
  InitAction();
}

void PlayerManager::InitAction() {
  DataPlayer& record = HelperManager::DataPlayer();
  DataManager* dm = DataManager::instance();
  eng::SceneObject* keeper = dm ? dm->_phoneSavePos.get() : nullptr;
  if (record.isShowTwoPhone && keeper && keeper->childCount() > 0) {
    if (homeManager) {
      homeManager->LoadPhone();
      if (homeManager->_phoneGirle) homeManager->_phoneGirle->setActive(true);
    }
    // No character is made on this path, so playerController is not set here.
    return;
  }
  // A flag left up with an empty keeper is dropped, otherwise HomeManager::LoadPhone would later
  // take its two-case path.
  record.isShowTwoPhone = false;
  CreatePlayer("");
}

void PlayerManager::CreatePlayer(const std::string& state) {
  if (!playerPos) return;
  for (eng::SceneObject* c : playerPos->children()) c->destroy();
  if (_player.empty() || !_player.front() || !*_player.front()) {
    eng::logWarning("the home scene has no character template");
    return;
  }
  eng::SceneObject& made = world().instantiate(*_player.front(), playerPos.get());
  playerController = made.getComponent<PlayerController>();
  // HomeManager::ShowPhoneGirle reads the animator and sets the action through this reference, so
  // it must follow each new character.
  if (homeManager) homeManager->_playerController = playerController;
  if (playerController) playerController->InitPlayer(state);
}

void PlayerManager::TakePhone() { CreatePlayer("takephone"); }

void PlayerManager::SpawNewPlayer() {
  // Only the action's name changes here. It is played by the next InitPlayer that gets an empty
  // state.
  if (playerController) playerController->_namePlayAction = "irl_go";
}

eng::Routine PlayerManager::InitPlayer() {
  co_await eng::endOfFrame();
  if (playerController) playerController->InitPlayer();
}

}  // namespace cc
