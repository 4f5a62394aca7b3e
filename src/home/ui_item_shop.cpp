/*
 * Draws the shop's skin buttons from the player's record and writes the chosen skin back to it.
 * LockedSkins and ChosenSkin return references into the record, picked by Kind, so one base class
 * serves both tabs and an assignment changes the record itself. SetData leads to SetSkin, which
 * sets the whole look; PlayUnlockShow later moves a button to its owned look in timed steps.
 */
#include "home/ui_item_shop.h"

#include <algorithm>
#include <string>

#include "audio/audio.h"
#include "content/content.h"
#include "foundation/helper_manager.h"
#include "foundation/sc_static.h"
#include "home/ui_shop.h"

namespace cc {

std::vector<int>& LockedSkins(TypeButtonShop shop) {
  DataPlayer& record = HelperManager::DataPlayer();
  return shop == TypeButtonShop::DryerShop ? record.listDryer : record.listTableMaterial;
}

int& ChosenSkin(TypeButtonShop shop) {
  DataPlayer& record = HelperManager::DataPlayer();
  return shop == TypeButtonShop::DryerShop ? record.currentDryerIndex : record.currentTableMaterialIndex;
}

// The list names what is locked, so an id missing from it counts as owned and an empty list means
// the whole tab is owned.
bool IsSkinLocked(TypeButtonShop shop, int id) {
  const std::vector<int>& locked = LockedSkins(shop);
  return std::find(locked.begin(), locked.end(), id) != locked.end();
}

void UISkinButton::onStart() {
  UISelectBase::onStart();
  if (_animLock) _animLock->play("normal");
}

void UISkinButton::onEnable() {
  if (showOwed_) FinishUnlockShow();
}

void UISkinButton::SetSkin(const ItemModelBase& model, const std::string& icon) {
  UISelectBase::SetData(model);
  // Named by skin, so each can be found: "TableSkin3" is the button of table skin 3.
  const std::string name = (Kind() == TypeButtonShop::DryerShop ? "DryerSkin" : "TableSkin") + std::to_string(index);
  object().setName(name + "Cell");
  if (btnSelect) btnSelect->object().setName(name);
  ShowIcon(icon, false);
  if (bgChoose) bgChoose->setActive(model.itemID == ChosenSkin(Kind()));
  if (_lock) _lock->setActive(false);
  ShowOwned(true);
  if (IsLocked()) {
    if (_lock) _lock->setActive(true);
    ShowOwned(false);
  }
}

void UISkinButton::ShowOwned(bool owned) {
  if (_choose) _choose->setActive(owned);
}

void UISkinButton::OnChooseItemShop() {
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  if (IsLocked()) {
    UIShop::MustBuy();
    return;
  }
  OnActionUIInShop();
  ChosenSkin(Kind()) = index;
  HelperManager::Save();
}

void UISkinButton::PlayUnlockShow() {
  // Set before the routine starts: if the button is disabled half-way, onEnable finds the show
  // still owed and puts the final look in place.
  showOwed_ = true;
  if (canRunRoutines()) {
    startRoutine(UnlockShow());
  } else {
    FinishUnlockShow();
  }
}

// The owned mark comes after 0.46 s (0.36 + 0.1) and the lock goes after 0.71 s.
eng::Routine UISkinButton::UnlockShow() {
  co_await eng::waitSeconds(0.36);
  if (_animLock) _animLock->play("unlock");
  co_await eng::waitSeconds(0.1);
  ShowOwned(true);
  co_await eng::waitSeconds(0.25);  // the lock has sprung open and gone
  FinishUnlockShow();
  co_await eng::nextFrame();
}

void UISkinButton::FinishUnlockShow() {
  showOwed_ = false;
  ShowOwned(true);
  if (_lock) _lock->setActive(false);
}

void UIItemShop::SetData(const TableModel& model) {
  _tableModel = model;
  SetSkin(model, model.icon);
}

void UIDryerShop::SetData(const DryerModel& model) {
  _dryerModel = model;
  SetSkin(model, model.icon);
}

void UIDryerShop::ShowOwned(bool owned) {
  UISkinButton::ShowOwned(owned);
  if (BG) BG->setSprite(owned ? unlockedBG : normalBG);
}

}  // namespace cc
