/*
 * Shows the swatch's colour on its own image and, on a tap, hands both colours to the game
 * manager.
 */
#include "gameplay/obj_color.h"

#include "gameplay/game_manager.h"

namespace cc {

void ObjColor::onStart() {
  image = object().getComponent<eng::Image>();
  btnSelect = object().getComponent<eng::Button>();
  if (btnSelect) {
    const eng::Ref<ObjColor> self(this);
    btnSelect->setListener(*this, [self] {
      // The handle is tested in case the swatch is gone by then.
      if (self) self->SetColor();
    });
  }
  if (image) image->setColor(color);
}

void ObjColor::SetColor() {
  if (GameManager* gm = GameManager::Instance()) gm->ChangeColor(color, startColor);
}

}  // namespace cc
