#pragma once
// What the game scene binds to the controller's operations that no code of the controller calls:
//
// ZoomView, on the HUD's zoom button: a press takes a close look at the case (the camera moves
// in to its close anchor while the field of view narrows, the table's decorations step aside, a
// painting tool left over the case goes back to its place, and the case tips back and comes up again, after which the
// finger may turn it); a second press goes back (the field of view as before the look, the case facing the camera, the
// decorations back, the camera to where it was). It sits on the button's holder: the button shows on the listed steps
// only (on the keychain, pop-it and strap steps the case stands aside and the button would cover it), and hiding the
// holder or the button ends the look at once, so no later camera move finds it half done.
//
// ClipEventsToGameManager, on an animated prop: each of the prop's clip events listed in `calls`
// runs its controller operations, in order (the acrylic box: the pen out shows the
// pass button, the pen put back plays the case's step particle).
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/animator.h"
#include "platform/ui/controls.h"

namespace cc {

class GameManager;

class ZoomView : public eng::Component {
 public:
  eng::Ref<GameManager> gameManager;
  eng::Ref<eng::Button> button;             // its own object's when left empty
  eng::Ref<eng::SceneObject> closeAnchor;   // where the camera goes for the look
  eng::Ref<eng::SceneObject> returnAnchor;  // an empty node the camera's pose is kept on meanwhile
  float zoomFieldOfView = 26;

  bool zoomed() const { return zoomed_; }
  void Toggle();

 protected:
  void onStart() override;
  void onFrame() override;
  void onDisable() override;

 private:
  void ZoomIn();
  void ZoomOut(bool moveCamera);
  bool zoomed_ = false;
  bool narrowing_ = false;     // the field of view is still on its way in
  bool rotateBefore_ = false;  // whether the finger turned the case before the look
  float startFieldOfView_ = 30;
};

class ClipEventsToGameManager : public eng::Component, public eng::ClipEventReceiver {
 public:
  using Operation = void (GameManager::*)();
  eng::Ref<GameManager> gameManager;
  std::map<std::string, std::vector<Operation>, std::less<>> calls;

  bool onClipEvent(std::string_view name) override;
};

}  // namespace cc
