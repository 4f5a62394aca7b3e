#pragma once
// The consent form as the game draws it for a consent service that has none of its own (the
// desktop stand-in): a popup above everything, the loading overlay included, with an accept and
// a decline button. It lives for the run (the retry later in the run shows it over any scene),
// hidden until the service asks for it; the answer goes back to the service and the popup hides.
#include <functional>

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

namespace cc {

class ConsentForm : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> content;  // the backdrop and the panel
  eng::Ref<eng::SceneObject> panel;    // pops in
  eng::Ref<eng::Button> acceptBtn;
  eng::Ref<eng::Button> declineBtn;

  // Shows the form; `answered` is called once, with true when the player accepts.
  void Show(std::function<void(bool agreed)> answered);
  bool IsShowing() const { return content && content->activeSelf(); }
  // Puts this form where the consent service looks for one (platform/services/consent.h).
  void RegisterAsDrawer();

 protected:
  void onCreate() override;
  void onStart() override;

 private:
  void Answer(bool agreed);
  std::function<void(bool)> answered_;
};

}  // namespace cc
