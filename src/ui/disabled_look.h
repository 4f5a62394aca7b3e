#pragma once
// A button that cannot be pressed looks it: while its button is not interactable its picture
// shows `disabledSprite` (greyed by `disabledTint` when there is none) and its caption fades.
// The look follows the button every frame, whoever changes it.
#include <memory>

#include "platform/core/world.h"
#include "platform/render/sprite.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"

namespace cc {

class DisabledLook : public eng::Component {
 public:
  eng::Ref<eng::Button> button;
  eng::Ref<eng::Image> image;
  eng::Ref<eng::Text> caption;  // optional
  std::shared_ptr<eng::Sprite> disabledSprite;
  eng::Color disabledTint{0.72f, 0.72f, 0.74f, 1};
  float disabledCaptionAlpha = 0.75f;

  // The look now: true while it shows the button as pressable.
  bool looksEnabled() const { return shown_ != 0; }

 protected:
  void onStart() override;
  void onLateFrame() override { Follow(); }

 private:
  void Follow();

  int shown_ = -1;  // -1 before the first look
  std::shared_ptr<eng::Sprite> enabledSprite_;
  eng::Color enabledTint_ = eng::Color::white();
  eng::Color enabledCaption_ = eng::Color::white();
};

// Puts a disabled look on `button` (its picture is the Image on the button's object).
DisabledLook& AddDisabledLook(eng::Button& button, std::shared_ptr<eng::Sprite> disabledSprite,
                              eng::Text* caption = nullptr);

}  // namespace cc
