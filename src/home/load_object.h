#pragma once
// One girl of the home scene, and the case she holds: her own case (objPrefab), or a finished
// case taken from the keeper (DataManager::_phoneSavePos) and mounted in her hands (phonePos).
#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"
#include "platform/render/particles.h"

namespace cc {

class LoadObject : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> phonePos;   // where a kept case is mounted
  eng::Ref<eng::SceneObject> objPrefab;  // her own case, shown while none is mounted
  eng::Ref<eng::Animator> animator;      // bools "choosePhone", "newPhone"; state "phoneChoose"
  eng::Ref<eng::SceneObject> _obj;       // the mounted case

  // Mounts child `i` of the keeper in her hands (at scale 0.75); nothing when there is no such child.
  void LoadPhone(int i);
  // Throws the mounted cases away and shows her own case again.
  void ResetPhone();
  // Raises "choosePhone" when nothing is mounted.
  void CheckPhoneNew();
  // At the end of the frame: "newPhone" exactly when nothing is mounted.
  eng::Routine DelayTime();

  bool HasMountedPhone() const { return phonePos && phonePos->childCount() > 0; }
  void SetBool(const char* name, bool value);

 protected:
  void onStart() override;
};

// PhoneGirleController: the phone girls' group; showing it is done by the home manager.
class PhoneGirleController : public eng::Component {
 public:
  eng::Ref<eng::Animator> _anim;
  eng::Ref<eng::ParticleEmitter> _particle;
  void ShowPhoneGirle() {}  // shows the girls (the home manager does it)
};

}  // namespace cc
