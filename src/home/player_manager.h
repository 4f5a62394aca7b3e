#pragma once
// The character who brings the cases: the scene's PlayerManager makes it from its first template
// at playerPos; PlayerController plays its body (and a worn strap's) states; AnimationController
// chains two of them.
#include <memory>
#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"

namespace cc {

class HomeManager;
class AnimationController;

class PlayerController : public eng::Component {
 public:
  eng::Ref<eng::Animator> playerAnim;     // the body
  eng::Ref<eng::Animator> crossBodyAnim;  // a worn cross-body strap (optional)
  std::string _namePlayAction = "irl_come";
  std::string _nameCrossAction = "irl_come";
  eng::Ref<eng::SceneObject> _phonePos;  // where the character's case sits
  eng::Ref<eng::SceneObject> _crossPos;  // where a strap is mounted
  bool isPlaying = false;
  eng::Ref<AnimationController> animationController;

  // Plays `state` (or _namePlayAction when empty) on the body and sets up the case's pose for
  // the strap, or its plain pose without one.
  void InitPlayer(const std::string& state = "");
  void PlayAnim(const std::string& name);
  void CrossAnim(const std::string& name);
  // Spawns a strap ("cross"): replaces the strap at _crossPos with one made from `strap`.
  void SpawCross(const std::shared_ptr<eng::Template>& strap);

 protected:
  void onStart() override { isPlaying = true; }
};

class AnimationController : public eng::Component {
 public:
  eng::Ref<eng::Animator> animator;
  eng::Ref<PlayerController> playerController;
  bool isPlaying = false;
  std::string currentAnimation;
  // How long each wait for a state may last, in seconds.
  double waitLimit = 3;

  // Once the character's current action has played through, plays `next` through.
  eng::Routine PlayAnimation(std::string next);

 protected:
  void onStart() override;
};

class PlayerManager : public Singleton<PlayerManager> {
 public:
  static PlayerManager* instance() { return Instance(); }

  eng::Ref<eng::SceneObject> playerPos;
  std::vector<std::shared_ptr<eng::Template>> _player;     // the first one is used
  std::vector<std::shared_ptr<eng::Template>> _crossTrap;  // cross-body straps (unused)
  eng::Ref<PlayerController> playerController;
  eng::Ref<HomeManager> homeManager;

  // The scene start; runs once (the home scene calls it in its own order).
  void Start();
  // Shows the finished cases when there are any to show, else makes the character.
  void InitAction();
  // The cases were taken: the character comes back and plays "takephone".
  void TakePhone();
  void SpawNewPlayer();  // spawns the character anew
  eng::Routine InitPlayer();

 protected:
  void onStart() override { Start(); }

 private:
  void CreatePlayer(const std::string& state);
  bool started_ = false;
};

}  // namespace cc
