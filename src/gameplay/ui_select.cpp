/*
 * Turns catalogue records into tappable item buttons and passes the chosen record on to the game
 * controller. Each SetData keeps a copy of its record, shows the icon and lets the base store the
 * id and the resting scale. A tap runs the virtual Choose, which leads to the subclass's own
 * action: it highlights the button through OnActive, then resolves the record's asset names and
 * calls the controller. Buttons under one parent form a group, in which highlighting one clears
 * the others.
 */
#include "gameplay/ui_select.h"

#include <algorithm>

#include "content/content.h"
#include "foundation/helper_manager.h"
#include "gameplay/game_manager.h"
#include "platform/tween/tweens.h"

namespace cc {

namespace {

const eng::Resources& Res(const eng::Component& c) { return c.world().resources(); }

}  // namespace

void UISelectBase::SetData(const ItemModelBase& model) {
  if (_iconAds) _iconAds->setActive(model.typeUnlock == TypeUnlock::Ads);
  index = model.itemID;
  id = model.itemID;
  // Read here as well as on start: the step's auto-choice may bounce a button that has not
  // started yet.
  originalScale = object().localScale();
}

void UISelectBase::onStart() {
  originalScale = object().localScale();
  if (btnSelect) {
    const eng::Ref<UISelectBase> self(this);
    // Choose is virtual, so this one handler serves every kind of button: by default it runs
    // OnChangeColor, while stickers and phones override it.
    btnSelect->setListener(*this, [self] {
      if (self) self->Choose();
    });
  }
}

void UISelectBase::ShowIcon(const std::string& icon, bool resize) {
  if (!bgImage) return;
  bgImage->setSprite(FindIcon(Res(*this), icon));
  // The size comes from the sprite, so the new one must be set first.
  if (resize) bgImage->sizeToSprite();
}

// Starts from the scale passed in, not the current one, so repeated taps don't add up. With scale
// 1 and the default settings the button grows to 1.24 in 0.2 s, holds for 0.08 s and settles at
// 1.15 in 0.25 s, where it stays while chosen. Without a tween system it just takes the given
// scale.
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

// Relies on each button's first child being its highlight frame. Siblings copy this button's
// scale: the in-game override calls PlayBounce first, which has just put it back to its resting
// size, so a previously chosen button drops from 1.15 times to normal.
void UISelectBase::OnActive() {
  if (eng::SceneObject* strip = object().parent()) {
    for (eng::SceneObject* button : strip->children()) {
      if (button->childCount() > 0) button->child(0)->setActive(false);
      button->setLocalScale(object().localScale());
    }
  }
  // Must follow the loop, which also hides this button's own frame.
  if (bgChoose) bgChoose->setActive(true);
}

// Differs from OnActive in setting the whole group to scale 1, whatever this button's scale is.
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
  // This overload doesn't override the base one: a call through UISelectBase with a plain
  // ItemModelBase sets only the base fields and leaves the record and icon untouched.
  _itemModel = model;
  ShowIcon(model.icon);
  UISelectBase::SetData(model);
}

void UISelectColor::OnChangeColor() {
  // The highlight shows even when there is no controller to take the colour.
  OnActive();
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  const ColorDIYObjModel& m = _itemModel;
  gm->ChangeColor(m.color, m.particleColor, m.gradientColor, m.randomColor, id);
  gm->OnChangeSprayMaterial(FindMaterial(Res(*this), m.material));
}

// ---- Mix colours ----

void UISelectMixColor::SetData(const ColorDIYObjModel& model) {
  _itemModel = model;
  ShowIcon(model.icon);
  UISelectBase::SetData(model);
}

void UISelectMixColor::OnChangeColor() {
  OnActive();
  if (GameManager* gm = GameManager::Instance()) gm->AddMixColor(_itemModel.color, id);
}

// ---- Slimes ----

void UISelectSlime::SetData(const SlimeModel& model) {
  _itemModel = model;
  ShowIcon(model.icon);
  UISelectBase::SetData(model);
}

void UISelectSlime::OnChangeColor() {
  OnActive();
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  const SlimeModel& m = _itemModel;
  gm->ChangeSlime(m.color_1, m.color_2, FindTexture(Res(*this), m.slime), m.gradient_1, m.gradient_2, m.gradient_3,
                  m.scaleVector, m.gradientColor, m.randomColor, id);
  gm->OnChangeSprayMaterial(FindMaterial(Res(*this), m.material));
}

// ---- Acrylics ----

void UISelectAcrylic::SetData(const AcrylicModel& model) {
  _itemModel = model;
  ShowIcon(model.icon);
  UISelectBase::SetData(model);
}

void UISelectAcrylic::OnChangeColor() {
  OnActive();
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  const AcrylicModel& m = _itemModel;
  gm->ChangeAcrylic(m.color_1, m.color_2, FindTexture(Res(*this), m.slime), m.gradient_1, m.gradient_2, m.gradient_3,
                    m.scaleVector, m.gradientColor, m.randomColor, id);
  const auto material = FindMaterial(Res(*this), m.material);
  // One looked-up material fills all three slots.
  gm->ChangeMaterialBoxAcrylic(material, material, material);
}

// ---- Glitters ----

void UISelectGlitter::SetData(const GlitterCollorModel& model) {
  _itemModel = model;
  ShowIcon(model.icon);
  UISelectBase::SetData(model);
}

void UISelectGlitter::OnChangeColor() {
  OnActive();
  if (GameManager* gm = GameManager::Instance()) gm->ChangeGlitterColor(_itemModel.color, _itemModel.gradient, id);
}

// ---- Stickers ----

void UISelectSticker::SetData(const DecalModel& model) {
  _itemModel = model;
  ShowIcon(model.icon);
  UISelectBase::SetData(model);
}

void UISelectSticker::OnChangeDecal() {
  // The base version calls the virtual OnActive, so the sticker still gets the in-game bounce.
  UISelectBase::OnChangeDecal();  // highlighted at the tap
  if (GameManager* gm = GameManager::Instance())
    gm->Spaw2DFake(FindTexture(Res(*this), _itemModel.sticker), FindMaterial(Res(*this), _itemModel.material), id);
}

// ---- Phones ----

void UISelectPhone::SetData(const PhoneModel& model) {
  _itemModel = model;
  UISelectBase::SetData(model);
  ShowIcon(model.icon, false);
  // Undoes the badge the base set from the unlock type. For phones the player's phoneAds list
  // decides: a phone with itemID 3 marked for ads but absent from the list shows no badge, so this
  // has to run after the base SetData.
  if (_iconAds) _iconAds->setActive(false);
  if (bgChoose) bgChoose->setActive(model.itemID == 0);  // the default phone starts chosen
  const auto& ads = HelperManager::DataPlayer().phoneAds;
  if (_iconAds && std::find(ads.begin(), ads.end(), model.itemID) != ads.end()) _iconAds->setActive(true);
}

void UISelectPhone::SpawPhone() {
  OnActive();
  if (GameManager* gm = GameManager::Instance()) gm->LoadPhone(FindTemplate(Res(*this), _itemModel.phonePrefab), id);
}

}  // namespace cc
