/*
 * Fills one step icon and switches its background and passObj together between two looks; unset
 * references are skipped.
 */
#include "daychoice/ui_game_action.h"

namespace cc {

void UIGameAction::SetData(std::shared_ptr<eng::Sprite> icon) {
  if (!iconImage) return;
  iconImage->setSprite(std::move(icon));
  // Must follow setSprite, so the new picture sets the size.
  iconImage->sizeToSprite();
}

void UIGameAction::OnDoAction() {
  if (bgImage) bgImage->setSprite(passBg);
  if (passObj) passObj->setActive(false);
}

void UIGameAction::OnPassAction() {
  if (iconImage) iconImage->setColor(eng::Color::white());
  if (bgImage) bgImage->setSprite(normal);
  if (passObj) passObj->setActive(true);
}

}  // namespace cc
