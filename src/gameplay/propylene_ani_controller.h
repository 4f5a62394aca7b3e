#pragma once
// The acrylic paint box: hands the pen out (the pen in the box rises, then the real tool
// appears) and slides away when the step is over. Sits next to the box's animator, whose
// events "SupportPenIn" and "SupportPenOut" it answers.
#include <memory>
#include <string_view>

#include "gameplay/game_manager.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"

namespace cc {

class PropyleneAniController : public eng::Component, public eng::ClipEventReceiver {
 public:
  eng::Ref<eng::Animator> animator;
  eng::Ref<eng::MeshRenderer> _penMaterial, _ballMaterial, _boxMaterial;
  eng::Ref<GameManager> gameManager;
  eng::Ref<eng::SceneObject> penObj;  // the pen lying in the box

  // The paint colour of the pen, the ball and the box (each renderer's paint slot, its last).
  void OnChange(std::shared_ptr<eng::Material> pen, std::shared_ptr<eng::Material> ball,
                std::shared_ptr<eng::Material> box);
  void PenIn();
  void PenOut();
  // Animation events.
  void SupportPenIn();
  void SupportPenOut() {}

  bool onClipEvent(std::string_view name) override;

 protected:
  void onStart() override;
};

}  // namespace cc
