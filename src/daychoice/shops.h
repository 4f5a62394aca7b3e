#pragma once
// The in-game item panels: each fills its strip with one button per record of its catalogue
// list and slides in and out as the HUD shows the panel of the current step.
#include <memory>
#include <string>

#include "daychoice/ui_select.h"
#include "foundation/data_manager.h"
#include "platform/core/world.h"

namespace cc {

class ShopBase : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> shopContent;  // the strip the buttons are spawned under
  std::string actionContent;
  // Builds one button of this panel's kind.
  std::shared_ptr<eng::Template> _uiSelect;

  virtual void LoadDataShop() { HideShop(); }
  // A panel that was never on screen is just switched off; one on screen slides away.
  virtual void HideShop();
  virtual void ShowShop();

 protected:
  // The data manager's catalogue; null without one.
  static const Catalogue* LoadedCatalogue();
  // Appends one button per record, each given its record.
  template <class Button, class List>
  void Fill(const List& list);
};

// A panel of one catalogue list, (catalogue.*asset).*list, with one `Button` per record; loading
// fills the strip and leaves the panel hidden until its step.
template <class Button, auto asset, auto list>
class ItemShop : public ShopBase {
 public:
  void LoadDataShop() override {
    if (const Catalogue* c = LoadedCatalogue()) Fill<Button>((c->*asset).*list);
    HideShop();
  }
};

class ColorShop : public ItemShop<UISelectColor, &Catalogue::colorData, &ColorData::listColors> {};
// The colour-mix step offers the spray colours.
class MixColorShop : public ItemShop<UISelectMixColor, &Catalogue::colorData, &ColorData::listColors> {};
class SlimeShop : public ItemShop<UISelectSlime, &Catalogue::slimeData, &SlimeData::listColors> {};
class AcylicShop : public ItemShop<UISelectAcrylic, &Catalogue::acrylicData, &AcrylicData::listAcrylics> {};
class GlitterShop
    : public ItemShop<UISelectGlitter, &Catalogue::gliterColorData, &GlitterColorData::listGlitterColors> {};
class StickerShop : public ItemShop<UISelectSticker, &Catalogue::stickerData, &DecalData::listStickers> {};
class PenVRColorShop : public ItemShop<UISelectPenVRColor, &Catalogue::penVRColorData, &ColorData::listColors> {};
class Deco3DShop : public ItemShop<UISelectIcon3D, &Catalogue::icon3DData, &Icon3DData::listIcon3DDatas> {};
class KeyChainShop : public ItemShop<UISelectKeyChaim, &Catalogue::keyChamData, &KeyChaimData::listKeyChaims> {};
class StrapShop : public ItemShop<UISelectTrap, &Catalogue::strapDIYData, &CrossBodyStrapDIYData::listCrosses> {};
class PhoneShop : public ItemShop<UISelectPhone, &Catalogue::phoneData, &PhoneData::listPhones> {};

template <class Button, class List>
void ShopBase::Fill(const List& list) {
  if (!shopContent || !_uiSelect || !*_uiSelect) return;
  for (const auto& record : list) {
    eng::SceneObject& o = world().instantiate(*_uiSelect, shopContent.get());
    if (Button* b = o.getComponent<Button>()) b->SetData(record);
  }
}

}  // namespace cc
