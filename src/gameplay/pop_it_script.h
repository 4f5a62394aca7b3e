#pragma once
// One pop-it bubble: pressed while the gate is open it squashes, rebounds and goes.
#include "gameplay/pop_it_manager.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/pointer.h"

namespace cc {

class PopItScript : public eng::Component, public eng::PointerHandler {
 public:
  eng::Ref<PopItManager> popItManager;
  eng::Ref<eng::MeshCollider> meshCollider;  // taken on start
  eng::Vec3 originalScale{1};                // taken on start
  bool isPopped = false;

  eng::Routine PopAnimation();
  void OnPopIt();

 protected:
  void onStart() override;
  void onPointerPress(const eng::PointerEvent&) override;

 private:
  // Scales from `from` to `to` times the original scale over `seconds`, a frame at a time.
  eng::Routine Blend(float from, float to, float seconds);
};

}  // namespace cc
