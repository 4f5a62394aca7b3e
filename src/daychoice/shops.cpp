/*
 * Shows and hides a panel through the UIAnimBase on its own object, falling back to plain
 * setActive without one; hiding also does so when the panel is inactive.
 */
#include "daychoice/shops.h"

#include "ui/ui_anim_base.h"

namespace cc {

void ShopBase::HideShop() {
  UIAnimBase* anim = object().getComponent<UIAnimBase>();
  if (!anim || !object().activeInHierarchy()) {
    object().setActive(false);
    return;
  }
  anim->Hide();
}

void ShopBase::ShowShop() {
  if (UIAnimBase* anim = object().getComponent<UIAnimBase>()) {
    anim->Show();
  } else {
    object().setActive(true);
  }
}

const Catalogue* ShopBase::LoadedCatalogue() {
  DataManager* dm = DataManager::instance();
  return dm && dm->catalogue ? dm->catalogue.get() : nullptr;
}

}  // namespace cc
