#pragma once
// The pop-it phone's gate and burst: GameManager opens the gate for the special step, and each
// popped bubble reports here.
#include "gameplay/game_manager.h"
#include "platform/core/world.h"
#include "platform/render/particles.h"

namespace cc {

class PopItManager : public eng::Component {
 public:
  eng::Ref<eng::ParticleEmitter> popItParticle;  // shares the bubbles' parent space
  bool isCanPopIt = false;
  int popItCount = 0;  // 1 once the first bubble went
  eng::Ref<GameManager> gameManager;

  // A bubble at `localPos` (in the bubbles' parent space) was popped.
  void ChoosePopIt(eng::Vec3 localPos);

 protected:
  void onStart() override;
};

}  // namespace cc
