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

void UISelectBase::HighlightInStrip(eng::Vec3 scale) {
  // Every button of the strip drops its frame (its first child) and takes `scale`.
  if (eng::SceneObject* strip = object().parent()) {
    for (eng::SceneObject* button : strip->children()) {
      if (button->childCount() > 0) button->child(0)->setActive(false);
      button->setLocalScale(scale);
    }
  }
  if (bgChoose) bgChoose->setActive(true);
}

void UISelectBase::OnActive() { HighlightInStrip(object().localScale()); }

void UISelectBase::OnActionUIInShop() { HighlightInStrip(eng::Vec3(1)); }

void UISelectBase::OnDeActive() {
  if (bgChoose) bgChoose->setActive(false);
}

template <class Model>
void UISelectItem<Model>::Apply(const std::string& placement, Operation operation) {
  ChooseThroughAd(placement, [this, operation] {
    OnActive();
    if (GameManager* gm = GameManager::Instance()) (gm->*operation)(_itemModel, id);
  });
}

void UISelectColor::OnChangeColor() { Apply("OnChangeColor", &GameManager::ChangeColor); }

void UISelectPenVRColor::OnChangeColor() { Apply("OnChangeColor", &GameManager::ChangerPenVRColorShop); }

void UISelectMixColor::OnChangeColor() { Apply("OnChangeColor", &GameManager::AddMixColor); }

void UISelectSlime::OnChangeColor() { Apply("OnChangeSlime", &GameManager::ChangeSlime); }

void UISelectAcrylic::OnChangeColor() { Apply("OnChangeAcrylic", &GameManager::ChangeAcrylic); }

void UISelectGlitter::OnChangeColor() { Apply("OnChangeColor", &GameManager::ChangeGlitterColor); }

void UISelectSticker::OnChangeDecal() {
  UISelectBase::OnChangeDecal();  // highlighted at the tap, whatever the ad does
  Apply("OnChangeDecal", &GameManager::Spaw2DFake);
}

// Some pictures sit smaller in their button: part of the bounce's resting scale.
void UISelectIcon3D::SetData(const Icon3DModel& model) {
  if (model.scale) object().setLocalScale(0.55f);
  UISelectItem::SetData(model);
}

void UISelectIcon3D::SpawItem() { Apply("SelectIcon3D", &GameManager::SpawObj); }

void UISelectKeyChaim::SetData(const KeyChaimModel& model) {
  if (model.sacle) object().setLocalScale(0.9f);
  UISelectItem::SetData(model);
}

void UISelectKeyChaim::SpawItem() { Apply("SelectKeyChaim", &GameManager::SpawKeyChaim); }

void UISelectTrap::SpawItem() { Apply("SelectTrap", &GameManager::SpawTrap); }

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
    if (GameManager* gm = GameManager::Instance()) gm->LoadPhone(_itemModel, id);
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
