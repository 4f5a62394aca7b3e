#pragma once
// The in-game item panels: each fills its strip with one button per record of its catalogue
// list and slides in and out as the HUD shows the panel of the current step.
#include <memory>
#include <string>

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
  // Appends one button per record, each given its record.
  template <class Button, class List>
  void Fill(const List& list);
};

class ColorShop : public ShopBase {
 public:
  void LoadDataShop() override;
};
class MixColorShop : public ShopBase {
 public:
  void LoadDataShop() override;
};
class SlimeShop : public ShopBase {
 public:
  void LoadDataShop() override;
};
class AcylicShop : public ShopBase {
 public:
  void LoadDataShop() override;
};
class GlitterShop : public ShopBase {
 public:
  void LoadDataShop() override;
};
class StickerShop : public ShopBase {
 public:
  void LoadDataShop() override;
};
class PenVRColorShop : public ShopBase {
 public:
  void LoadDataShop() override;
};
class Deco3DShop : public ShopBase {
 public:
  void LoadDataShop() override;
};
class KeyChainShop : public ShopBase {
 public:
  void LoadDataShop() override;
};
class StrapShop : public ShopBase {
 public:
  void LoadDataShop() override;
};
class PhoneShop : public ShopBase {
 public:
  void LoadDataShop() override;
};

template <class Button, class List>
void ShopBase::Fill(const List& list) {
  if (!shopContent || !_uiSelect || !*_uiSelect) return;
  for (const auto& record : list) {
    eng::SceneObject& o = world().instantiate(*_uiSelect, shopContent.get());
    if (Button* b = o.getComponent<Button>()) b->SetData(record);
  }
}

}  // namespace cc
