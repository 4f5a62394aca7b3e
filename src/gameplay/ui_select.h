#pragma once
// Item buttons of the in-game panels: each holds one catalogue record, shows its icon, and when
// chosen highlights itself and hands the record's values to the gameplay controller.
//
// For now every item is applied at the tap: items marked for a rewarded ad are applied
// without one until the ads arrive.
#include "foundation/item_models.h"
#include "platform/core/world.h"
#include "platform/tween/ease.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"

namespace cc {

class UISelectBase : public eng::Component {
 public:
  int index = 0;
  eng::Ref<eng::Image> bgImage;
  eng::Ref<eng::SceneObject> bgChoose;  // the highlight frame, the button's first child
  eng::Ref<eng::SceneObject> _iconAds;  // optional
  float scaleUpFactor = 1.24f;
  float scaleUpDuration = 0.2f;
  float scaleDownDuration = 0.25f;
  float delayBetween = 0.08f;
  eng::Ease scaleUpEase = eng::Ease::OutBack;
  eng::Ease scaleDownEase = eng::Ease::InOutSine;

  // In-game buttons.
  eng::Ref<eng::Button> btnSelect;
  int id = -1;
  eng::Vec3 originalScale{1};

  virtual void SetData(const ItemModelBase& model);
  virtual void SpawItem() {}
  virtual void OnChangeColor() {}
  virtual void OnChooseItemShop() {}
  virtual void OnChangeDecal() { OnActive(); }
  virtual void OnActive();
  virtual void OnActionUIInShop();
  virtual void OnDeActive();

  void PlayBounce(eng::Vec3 originalScale);

 protected:
  void onStart() override;
  // The choose operation the button's click runs.
  virtual void Choose() { OnChangeColor(); }
  // Shows the record's icon at the picture's own size.
  void ShowIcon(const std::string& icon, bool resize = true);
};

// The in-game buttons highlight with a bounce.
class UISelectInGame : public UISelectBase {
 public:
  void OnActive() override {
    PlayBounce(originalScale);
    UISelectBase::OnActive();
  }
};

class UISelectColor : public UISelectInGame {
 public:
  using UISelectBase::SetData;
  ColorDIYObjModel _itemModel;
  void SetData(const ColorDIYObjModel& model);
  void OnChangeColor() override;
};

// The colour-mix step's buttons add a colour to the mix.
class UISelectMixColor : public UISelectInGame {
 public:
  using UISelectBase::SetData;
  ColorDIYObjModel _itemModel;
  void SetData(const ColorDIYObjModel& model);
  void OnChangeColor() override;
};

class UISelectSlime : public UISelectInGame {
 public:
  using UISelectBase::SetData;
  SlimeModel _itemModel;
  void SetData(const SlimeModel& model);
  void OnChangeColor() override;
};

class UISelectAcrylic : public UISelectInGame {
 public:
  using UISelectBase::SetData;
  AcrylicModel _itemModel;
  void SetData(const AcrylicModel& model);
  void OnChangeColor() override;
};

class UISelectGlitter : public UISelectInGame {
 public:
  using UISelectBase::SetData;
  GlitterCollorModel _itemModel;
  void SetData(const GlitterCollorModel& model);
  void OnChangeColor() override;
};

class UISelectSticker : public UISelectInGame {
 public:
  using UISelectBase::SetData;
  DecalModel _itemModel;
  void SetData(const DecalModel& model);
  void OnChangeDecal() override;

 protected:
  void Choose() override { OnChangeDecal(); }
};

class UISelectPhone : public UISelectInGame {
 public:
  using UISelectBase::SetData;
  PhoneModel _itemModel;
  void SetData(const PhoneModel& model);
  void SpawPhone();

 protected:
  void Choose() override { SpawPhone(); }
};

}  // namespace cc
