/*
 * Takes the picture's sprite and tint and the caption colour once at start as the enabled look,
 * then rewrites them only when the button's interactable state differs from the last one applied.
 */
#include "ui/disabled_look.h"

#include <utility>

namespace cc {

void DisabledLook::onStart() {
  if (eng::Image* i = image.get()) {
    enabledSprite_ = i->sprite();
    enabledTint_ = i->color();
  }
  if (eng::Text* t = caption.get()) enabledCaption_ = t->color();
  Follow();
}

void DisabledLook::Follow() {
  const eng::Button* b = button.get();
  if (!b) return;
  const int enabled = b->interactable() ? 1 : 0;
  // The initial -1 equals neither state, so the first call that finds a button applies a look.
  if (enabled == shown_) return;
  shown_ = enabled;
  if (eng::Image* i = image.get()) {
    if (enabled) {
      i->setSprite(enabledSprite_);
      i->setColor(enabledTint_);
    } else if (disabledSprite) {
      i->setSprite(disabledSprite);
      i->setColor(enabledTint_);
    } else {
      // Scaled from the saved tint, not the current colour, so repeated disabling does not darken
      // further: red 0.5 gives 0.36 each time.
      const eng::Color c = enabledTint_;
      i->setColor({c.r * disabledTint.r, c.g * disabledTint.g, c.b * disabledTint.b, c.a * disabledTint.a});
    }
  }
  if (eng::Text* t = caption.get()) {
    eng::Color c = enabledCaption_;
    if (!enabled) c.a *= disabledCaptionAlpha;
    t->setColor(c);
  }
}

DisabledLook& AddDisabledLook(eng::Button& button, std::shared_ptr<eng::Sprite> disabledSprite, eng::Text* caption) {
  DisabledLook& look = button.object().addComponent<DisabledLook>();
  look.button = &button;
  look.image = button.object().getComponent<eng::Image>();
  look.caption = caption;
  look.disabledSprite = std::move(disabledSprite);
  return look;
}

}  // namespace cc
