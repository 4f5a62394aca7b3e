#include "daychoice/shops.h"

#include "daychoice/ui_select.h"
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

namespace {

const Catalogue* Data() {
  DataManager* dm = DataManager::instance();
  return dm && dm->catalogue ? dm->catalogue.get() : nullptr;
}

}  // namespace

void ColorShop::LoadDataShop() {
  if (const Catalogue* c = Data()) Fill<UISelectColor>(c->colorData.listColors);
  HideShop();
}

void MixColorShop::LoadDataShop() {
  if (const Catalogue* c = Data()) Fill<UISelectMixColor>(c->colorData.listColors);
  HideShop();
}

void SlimeShop::LoadDataShop() {
  if (const Catalogue* c = Data()) Fill<UISelectSlime>(c->slimeData.listColors);
  HideShop();
}

void AcylicShop::LoadDataShop() {
  if (const Catalogue* c = Data()) Fill<UISelectAcrylic>(c->acrylicData.listAcrylics);
  HideShop();
}

void GlitterShop::LoadDataShop() {
  if (const Catalogue* c = Data()) Fill<UISelectGlitter>(c->gliterColorData.listGlitterColors);
  HideShop();
}

void StickerShop::LoadDataShop() {
  if (const Catalogue* c = Data()) Fill<UISelectSticker>(c->stickerData.listStickers);
  HideShop();
}

void PenVRColorShop::LoadDataShop() {
  if (const Catalogue* c = Data()) Fill<UISelectPenVRColor>(c->penVRColorData.listColors);
  HideShop();
}

void Deco3DShop::LoadDataShop() {
  if (const Catalogue* c = Data()) Fill<UISelectIcon3D>(c->icon3DData.listIcon3DDatas);
  HideShop();
}

void KeyChainShop::LoadDataShop() {
  if (const Catalogue* c = Data()) Fill<UISelectKeyChaim>(c->keyChamData.listKeyChaims);
  HideShop();
}

void StrapShop::LoadDataShop() {
  if (const Catalogue* c = Data()) Fill<UISelectTrap>(c->strapDIYData.listCrosses);
  HideShop();
}

void PhoneShop::LoadDataShop() {
  if (const Catalogue* c = Data()) Fill<UISelectPhone>(c->phoneData.listPhones);
  HideShop();
}

}  // namespace cc
