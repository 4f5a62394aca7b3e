#pragma once
// Item buttons of the in-game panels: each holds one catalogue record, shows its icon, and when
// chosen highlights itself and hands the record to the gameplay controller. An item
// marked for a rewarded ad is applied only once the ad has paid, and asks again on every choice.
#include <functional>
#include <string>

#include "foundation/item_models.h"
#include "platform/core/world.h"
#include "platform/tween/ease.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"

namespace cc {

class GameManager;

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
  TypeUnlock typeUnlock = TypeUnlock::None;  // the record's unlock rule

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
  // Only this button of its strip shows its highlight frame; all take `scale`.
  void HighlightInStrip(eng::Vec3 scale);
  // Shows the record's icon at the picture's own size.
  void ShowIcon(const std::string& icon, bool resize = true);
  // Runs `apply` now for a free item; for an ad-locked one asks for the rewarded ad `placement`
  // and runs it only when the ad pays (a refused or early-closed ad, or no ads at all, leave
  // everything as it was).
  void ChooseThroughAd(const std::string& placement, std::function<void()> apply);
};

// The in-game buttons highlight with a bounce.
class UISelectInGame : public UISelectBase {
 public:
  void OnActive() override {
    PlayBounce(originalScale);
    UISelectBase::OnActive();
  }
};

// A button holding one record of `Model`: it shows the record's icon, and its choice hands the
// record to one controller operation through the ad gate.
template <class Model>
class UISelectItem : public UISelectInGame {
 public:
  using UISelectBase::SetData;
  Model _itemModel;
  void SetData(const Model& model) {
    _itemModel = model;
    ShowIcon(model.icon);
    UISelectBase::SetData(model);
  }

 protected:
  using Operation = void (GameManager::*)(const Model&, int);
  // Through the ad gate `placement`: highlights the button and runs `operation` with the record.
  void Apply(const std::string& placement, Operation operation);
};

class UISelectColor : public UISelectItem<ColorDIYObjModel> {
 public:
  void OnChangeColor() override;
};

// The colour-mix step's buttons add a colour to the mix.
class UISelectMixColor : public UISelectItem<ColorDIYObjModel> {
 public:
  void OnChangeColor() override;
};

class UISelectPenVRColor : public UISelectItem<ColorDIYObjModel> {
 public:
  void OnChangeColor() override;
};

class UISelectSlime : public UISelectItem<SlimeModel> {
 public:
  void OnChangeColor() override;
};

class UISelectAcrylic : public UISelectItem<AcrylicModel> {
 public:
  void OnChangeColor() override;
};

class UISelectGlitter : public UISelectItem<GlitterCollorModel> {
 public:
  void OnChangeColor() override;
};

class UISelectSticker : public UISelectItem<DecalModel> {
 public:
  void OnChangeDecal() override;

 protected:
  void Choose() override { OnChangeDecal(); }
};

// 3D icons, keychains and straps go on the phone's mounts.
class UISelectIcon3D : public UISelectItem<Icon3DModel> {
 public:
  using UISelectItem::SetData;
  void SetData(const Icon3DModel& model);
  void SpawItem() override;

 protected:
  void Choose() override { SpawItem(); }
};

class UISelectKeyChaim : public UISelectItem<KeyChaimModel> {
 public:
  using UISelectItem::SetData;
  void SetData(const KeyChaimModel& model);
  void SpawItem() override;

 protected:
  void Choose() override { SpawItem(); }
};

class UISelectTrap : public UISelectItem<StrapDIYObjModel> {
 public:
  void SpawItem() override;

 protected:
  void Choose() override { SpawItem(); }
};

// A phone is the player's once its ad has paid, so its ad gate asks only once.
class UISelectPhone : public UISelectItem<PhoneModel> {
 public:
  using UISelectItem::SetData;
  void SetData(const PhoneModel& model);
  void SpawPhone();

 protected:
  void Choose() override { SpawPhone(); }
};

}  // namespace cc
