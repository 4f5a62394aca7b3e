#pragma once
// The home scene's stage director: the music, the girls and their two case slots, the walk-in
// that brings them, and the finished cases that wait in the keeper between scenes.
#include <array>
#include <string>

#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"

namespace cc {

class UIHomePlay;
class PlayerController;
class LoadObject;

class HomeManager : public eng::Component {
 public:
  eng::Ref<UIHomePlay> uiHome;
  eng::Ref<eng::SceneObject> _phoneGirle;               // the phone girls: the group with the two
  std::array<eng::Ref<eng::SceneObject>, 2> listPhone;  // the two case slots
  eng::Ref<PlayerController> _playerController;
  eng::Ref<eng::Animator> animator;     // the character's, while the walk-in runs
  int sosTmp = -1;                      // the girl whose case is kept (DataManager::phoneLoadID), as LoadPhone read it
  eng::Ref<LoadObject> _phoneGirleObj;  // holds a phone case (choice 0)
  eng::Ref<LoadObject> _airGirleObj;    // holds an air-drop case (choice 1)
  int index = 0;
  // The longest the walk-in waits for the character's "irl_go" (to be in it, and halfway through).
  double waitGoLimit = 3;

  // The scene start; runs once (the home scene calls it first, before the character is made).
  void Start();
  // The walk-in: the character walks up, then the girls show their cases one after the other
  // and the choose buttons come.
  void ShowPhoneGirle();
  // The chosen girl (phoneChooseID) lifts her case.
  void CheckPhone();
  void ChoosePhone() { CheckPhone(); }
  // Mounts the kept cases in the girls' hands.
  void LoadPhone();
  // Puts the mounted cases back into the keeper, hidden, before the scene goes.
  void SavePhone();
  // The cases were taken: the girls hold their own cases again.
  void ResetPhoneGirle();
  // Throws the kept cases away once a two-phone day's cases were taken.
  void HidePhone();

 protected:
  void onStart() override { Start(); }

 private:
  eng::Routine ShowPhoneGirlRoutine(std::string state);
  eng::Routine LoadTwoPhones();
  static void Show(const eng::Ref<eng::SceneObject>& o, bool on);
  bool started_ = false;
};

}  // namespace cc
