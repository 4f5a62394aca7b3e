/*
 * Mounts a case from the keeper under phonePos or brings back the girl's own, and mirrors that in
 * her animator's bools. What phonePos holds is the only test of whether a case is mounted.
 */
#include "home/load_object.h"

#include "foundation/data_manager.h"

namespace cc {

void LoadObject::onStart() { SetBool("choosePhone", false); }

void LoadObject::SetBool(const char* name, bool value) {
  if (animator) animator->setParameter(name, value);
}

void LoadObject::LoadPhone(int i) {
  DataManager* dm = DataManager::instance();
  eng::SceneObject* keeper = dm ? dm->_phoneSavePos.get() : nullptr;
  // All checks come before the first change, so a failed call leaves her own case showing.
  if (!keeper || i < 0 || static_cast<size_t>(i) >= keeper->childCount() || !phonePos) return;
  if (objPrefab) objPrefab->setActive(false);
  eng::SceneObject* phone = keeper->child(static_cast<size_t>(i));
  _obj = phone;
  phone->setActive(true);
  // The keeper loses this child, so its later children move down one index.
  phone->setParent(phonePos.get(), false);
  phone->setLocalPosition(eng::Vec3(0));
  phone->setLocalEuler(eng::Vec3(0));
  phone->setLocalScale(0.75f);
  SetBool("newPhone", false);
}

void LoadObject::ResetPhone() {
  if (phonePos)
    for (eng::SceneObject* c : phonePos->children()) c->destroy();
  if (objPrefab) objPrefab->setActive(true);
}

void LoadObject::CheckPhoneNew() {
  if (!HasMountedPhone()) SetBool("choosePhone", true);
}

eng::Routine LoadObject::DelayTime() {
  co_await eng::endOfFrame();
  SetBool("newPhone", !HasMountedPhone());
}

}  // namespace cc
