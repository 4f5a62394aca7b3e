#include "daychoice/ui_select.h"

#include <algorithm>

#include "ads/ads_manager.h"
#include "content/content.h"
#include "foundation/helper_manager.h"
#include "gameplay/game_manager.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"

namespace cc {

namespace {

const eng::Resources& Res(const eng::Component& c) { return c.world().resources(); }

// The share of a button's shorter side an item's picture takes.
constexpr float kIconShare = 0.77f;

}  // namespace

void UISelectBase::SetData(const ItemModelBase& model) {
  if (_iconAds) _iconAds->setActive(model.typeUnlock == TypeUnlock::Ads);
  index = model.itemID;
  id = model.itemID;
  typeUnlock = model.typeUnlock;
  // Read here as well as on start: the step's auto-choice may bounce a button that has not
  // started yet.
  originalScale = object().localScale();
}

void UISelectBase::onStart() {
  originalScale = object().localScale();
  if (btnSelect) {
    const eng::Ref<UISelectBase> self(this);
    btnSelect->setListener(*this, [self] {
      if (self) self->Choose();
    });
  }
}

void UISelectBase::ShowIcon(const std::string& icon, bool resize) {
  if (!bgImage) return;
  bgImage->setSprite(FindIcon(Res(*this), icon));
  if (!resize) return;
  bgImage->sizeToSprite();
  // Pictures come in several sizes: each is drawn at its own size, scaled to sit inside the
  // button with the same margin.
  const auto* pic = bgImage->object().getComponent<eng::RectTransform>();
  const auto* frame = object().getComponent<eng::RectTransform>();
  if (!pic || !frame) return;
  const float extent = std::max(pic->width(), pic->height());
  if (extent > 0) bgImage->object().setLocalScale(kIconShare * std::min(frame->width(), frame->height()) / extent);
}

void UISelectBase::ChooseThroughAd(const std::string& placement, std::function<void()> apply) {
  if (typeUnlock != TypeUnlock::Ads) {
    apply();
    return;
  }
  AdsManager* ads = AdsManager::Instance();
  if (!ads) {
    eng::logWarning("no ads to unlock item " + std::to_string(id));
    return;
  }
  const eng::Ref<UISelectBase> self(this);
  ads->ShowRewardBasedVideo(
      [self, apply = std::move(apply)](bool hasReward) {
        // The panel may be gone by the time the ad closes.
        if (hasReward && self) apply();
      },
      placement);
}

void UISelectBase::PlayBounce(eng::Vec3 scale) {
  eng::Tweens* tweens = world().system<eng::Tweens>();
  object().setLocalScale(scale);
  if (!tweens) return;
  tweens->killTarget(object());
  eng::Sequence s = tweens->sequence();
  s.append(tweens->scale(object(), scale * scaleUpFactor, scaleUpDuration).ease(scaleUpEase))
      .appendInterval(delayBetween)
      .append(tweens->scale(object(), scale * 1.15f, scaleDownDuration).ease(scaleDownEase));
}

void UISelectBase::OnActive() {
  if (eng::SceneObject* strip = object().parent()) {
    for (eng::SceneObject* button : strip->children()) {
      if (button->childCount() > 0) button->child(0)->setActive(false);
      button->setLocalScale(object().localScale());
    }
  }
  if (bgChoose) bgChoose->setActive(true);
}

void UISelectBase::OnActionUIInShop() {
  if (eng::SceneObject* strip = object().parent()) {
    for (eng::SceneObject* button : strip->children()) {
      if (button->childCount() > 0) button->child(0)->setActive(false);
      button->setLocalScale(1);
    }
  }
  if (bgChoose) bgChoose->setActive(true);
}

void UISelectBase::OnDeActive() {
  if (bgChoose) bgChoose->setActive(false);
}

// ---- Spray colours ----

void UISelectColor::SetData(const ColorDIYObjModel& model) {
  _itemModel = model;
  ShowIcon(model.icon);
  UISelectBase::SetData(model);
}

void UISelectColor::OnChangeColor() {
  ChooseThroughAd("OnChangeColor", [this] {
    OnActive();
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const ColorDIYObjModel& m = _itemModel;
    gm->ChangeColor(m.color, m.particleColor, m.gradientColor, m.randomColor, id);
    gm->OnChangeSprayMaterial(FindMaterial(Res(*this), m.material));
  });
}

// ---- Pen colours ----

void UISelectPenVRColor::SetData(const ColorDIYObjModel& model) {
  _itemModel = model;
  ShowIcon(model.icon);
  UISelectBase::SetData(model);
}

void UISelectPenVRColor::OnChangeColor() {
  ChooseThroughAd("OnChangeColor", [this] {
    OnActive();
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const ColorDIYObjModel& m = _itemModel;
    const auto material = FindMaterial(Res(*this), m.material);
    gm->ChangerPenVRColorShop(m.color, m.gradientColor, material, m.randomColor, id);
    gm->OnChangerPenVRMaterial(material);
  });
}

// ---- Mix colours ----

void UISelectMixColor::SetData(const ColorDIYObjModel& model) {
  _itemModel = model;
  ShowIcon(model.icon);
  UISelectBase::SetData(model);
}

void UISelectMixColor::OnChangeColor() {
  ChooseThroughAd("OnChangeColor", [this] {
    OnActive();
    if (GameManager* gm = GameManager::Instance()) gm->AddMixColor(_itemModel.color, id);
  });
}

// ---- Slimes ----

void UISelectSlime::SetData(const SlimeModel& model) {
  _itemModel = model;
  ShowIcon(model.icon);
  UISelectBase::SetData(model);
}

void UISelectSlime::OnChangeColor() {
  ChooseThroughAd("OnChangeSlime", [this] {
    OnActive();
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const SlimeModel& m = _itemModel;
    gm->ChangeSlime(m.color_1, m.color_2, FindTexture(Res(*this), m.slime), m.gradient_1, m.gradient_2, m.gradient_3,
                    m.scaleVector, m.gradientColor, m.randomColor, id);
    gm->OnChangeSprayMaterial(FindMaterial(Res(*this), m.material));
  });
}

// ---- Acrylics ----

void UISelectAcrylic::SetData(const AcrylicModel& model) {
  _itemModel = model;
  ShowIcon(model.icon);
  UISelectBase::SetData(model);
}

void UISelectAcrylic::OnChangeColor() {
  ChooseThroughAd("OnChangeAcrylic", [this] {
    OnActive();
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const AcrylicModel& m = _itemModel;
    gm->ChangeAcrylic(m.color_1, m.color_2, FindTexture(Res(*this), m.slime), m.gradient_1, m.gradient_2, m.gradient_3,
                      m.scaleVector, m.gradientColor, m.randomColor, id);
    const auto material = FindMaterial(Res(*this), m.material);
    gm->ChangeMaterialBoxAcrylic(material, material, material);
  });
}

// ---- Glitters ----

void UISelectGlitter::SetData(const GlitterCollorModel& model) {
  _itemModel = model;
  ShowIcon(model.icon);
  UISelectBase::SetData(model);
}

void UISelectGlitter::OnChangeColor() {
  ChooseThroughAd("OnChangeColor", [this] {
    OnActive();
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const GlitterCollorModel& m = _itemModel;
    gm->ChangeGlitterColor(m.color, m.gradient, id);
    gm->OnChangeGlitterMaterial(m.colorValue, m.color, m.colorY, m.hColor, m.sColor, m.blingSize, m.blingDensity,
                                m.blingColor, m.glitterGlossness);
  });
}

// ---- Stickers ----

void UISelectSticker::SetData(const DecalModel& model) {
  _itemModel = model;
  ShowIcon(model.icon);
  UISelectBase::SetData(model);
}

void UISelectSticker::OnChangeDecal() {
  UISelectBase::OnChangeDecal();  // highlighted at the tap, whatever the ad does
  ChooseThroughAd("OnChangeDecal", [this] {
    OnActive();
    if (GameManager* gm = GameManager::Instance())
      gm->Spaw2DFake(FindTexture(Res(*this), _itemModel.sticker), FindMaterial(Res(*this), _itemModel.material), id);
  });
}

// ---- 3D icons, keychains, straps ----

void UISelectIcon3D::SetData(const Icon3DModel& model) {
  _itemModel = model;
  ShowIcon(model.icon);
  if (model.scale) object().setLocalScale(0.55f);  // part of the bounce's resting scale
  UISelectBase::SetData(model);
}

void UISelectIcon3D::SpawItem() {
  ChooseThroughAd("SelectIcon3D", [this] {
    OnActive();
    if (GameManager* gm = GameManager::Instance()) gm->SpawObj(FindTemplate(Res(*this), _itemModel.iconPrefab), id);
  });
}

void UISelectKeyChaim::SetData(const KeyChaimModel& model) {
  _itemModel = model;
  ShowIcon(model.icon);
  if (model.sacle) object().setLocalScale(0.9f);
  UISelectBase::SetData(model);
}

void UISelectKeyChaim::SpawItem() {
  ChooseThroughAd("SelectKeyChaim", [this] {
    OnActive();
    if (GameManager* gm = GameManager::Instance())
      gm->SpawKeyChaim(FindTemplate(Res(*this), _itemModel.itemPrefab), id);
  });
}

void UISelectTrap::SetData(const StrapDIYObjModel& model) {
  _itemModel = model;
  ShowIcon(model.icon);
  UISelectBase::SetData(model);
}

void UISelectTrap::SpawItem() {
  ChooseThroughAd("SelectTrap", [this] {
    OnActive();
    if (GameManager* gm = GameManager::Instance()) gm->SpawTrap(FindTemplate(Res(*this), _itemModel.crossObj), id);
  });
}

// ---- Phones ----

void UISelectPhone::SetData(const PhoneModel& model) {
  _itemModel = model;
  UISelectBase::SetData(model);
  ShowIcon(model.icon, false);
  if (_iconAds) _iconAds->setActive(false);
  if (bgChoose) bgChoose->setActive(model.itemID == 0);  // the default phone starts chosen
  const auto& ads = HelperManager::DataPlayer().phoneAds;
  if (_iconAds && std::find(ads.begin(), ads.end(), model.itemID) != ads.end()) _iconAds->setActive(true);
}

void UISelectPhone::SpawPhone() {
  const auto load = [this] {
    OnActive();
    if (GameManager* gm = GameManager::Instance()) gm->LoadPhone(FindTemplate(Res(*this), _itemModel.phonePrefab), id);
  };
  const auto& ads = HelperManager::DataPlayer().phoneAds;
  // An ad phone asks once; after a paid ad it is the player's for good.
  if (_itemModel.typeUnlock != TypeUnlock::Ads || std::find(ads.begin(), ads.end(), _itemModel.itemID) == ads.end()) {
    load();
    return;
  }
  AdsManager* manager = AdsManager::Instance();
  if (!manager) {
    eng::logWarning("no ads to unlock phone " + std::to_string(id));
    return;
  }
  const eng::Ref<UISelectPhone> self(this);
  manager->ShowRewardBasedVideo(
      [self, load](bool hasReward) {
        if (!hasReward || !self) return;
        if (self->_iconAds) self->_iconAds->setActive(false);
        auto& list = HelperManager::DataPlayer().phoneAds;
        if (!list.empty()) {
          list.erase(std::remove(list.begin(), list.end(), self->_itemModel.itemID), list.end());
          HelperManager::Save();
        }
        load();
      },
      "SpawPhone");
}

}  // namespace cc
