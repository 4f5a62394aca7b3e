/*
 * Drives a card that shows one item's picture at a time. Each Specal call passes its own image
 * slot to Show, which clears iconPass and the card's children, then lights and fits that slot.
 * Show leaves the card's own active state alone, so EnableItem has to switch it on separately.
 */
#include "daychoice/ui_specal_item.h"

#include <algorithm>

#include "platform/render/particles.h"
#include "platform/ui/rect_transform.h"

namespace cc {

void UISpecalItem::EnableItem(bool v) {
  if (specalItem) specalItem->setActive(v);
}

void UISpecalItem::DisEnableIcon() {
  if (!specalItem) return;
  // Switches off direct children only, whichever slot was lit, so Show needn't remember the
  // previous one.
  for (eng::SceneObject* c : specalItem->children()) c->setActive(false);
}

void UISpecalItem::Show(const eng::Ref<eng::Image>& slot, std::shared_ptr<eng::Sprite> icon) {
  IconPass(false);
  // Must come before the slot is activated, or a slot that is a child of the card would be
  // switched off again. A null slot therefore leaves the card blank.
  DisEnableIcon();
  if (!slot) return;
  slot->object().setActive(true);
  slot->setSprite(std::move(icon));
  slot->sizeToSprite();
  // Drawn at its own size, scaled to sit inside the card whatever that size is.
  const auto* pic = slot->object().getComponent<eng::RectTransform>();
  const auto* card = specalItem ? specalItem->getComponent<eng::RectTransform>() : nullptr;
  if (!pic || !card) return;
  const float extent = std::max(pic->width(), pic->height());
  // A 300x200 picture in a 200x240 card gets 0.75 * 200 / 300 = 0.5; a zero extent skips the
  // division and keeps the old scale.
  if (extent > 0) slot->object().setLocalScale(0.75f * std::min(card->width(), card->height()) / extent);
}

void UISpecalItem::SpecalSpray(std::shared_ptr<eng::Sprite> icon) { Show(iconSpray, std::move(icon)); }
void UISpecalItem::SpecalGliter(std::shared_ptr<eng::Sprite> icon) { Show(iconGlitter, std::move(icon)); }
void UISpecalItem::SpecalSticker(std::shared_ptr<eng::Sprite> icon) { Show(iconSticker, std::move(icon)); }
void UISpecalItem::Specal3D(std::shared_ptr<eng::Sprite> icon) { Show(icon3D, std::move(icon)); }
void UISpecalItem::SpecalKeyChaim(std::shared_ptr<eng::Sprite> icon) { Show(iconKeyChaim, std::move(icon)); }
void UISpecalItem::SpecalCross(std::shared_ptr<eng::Sprite> icon) { Show(iconCross, std::move(icon)); }
void UISpecalItem::SpecalAcrylic(std::shared_ptr<eng::Sprite> icon) { Show(iconAcrylic, std::move(icon)); }
void UISpecalItem::SpecalPenVR(std::shared_ptr<eng::Sprite> icon) { Show(iconPenVR, std::move(icon)); }

void UISpecalItem::IconPass(bool v) {
  if (iconPass) iconPass->setActive(v);
}

void UISpecalItem::ParitclePlay(bool v) {
  if (!correctParticle) return;
  if (v) {
    correctParticle->play();
  } else if (correctParticle->isPlaying()) {
    correctParticle->stop();
  }
}

}  // namespace cc
