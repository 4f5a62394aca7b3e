#pragma once
// The skin shop's buttons: one per table skin (UIItemShop) or dryer skin (UIDryerShop). A
// button shows the skin's picture, a lock while the skin is locked, a tick once it is owned and
// the highlight frame while it is the player's chosen skin. Pressing an owned skin makes it the
// chosen one and saves the record; pressing a locked one only says "not unlocked".
#include <memory>
#include <string>

#include "daychoice/ui_select.h"
#include "foundation/item_models.h"
#include "home/shop_base.h"
#include "platform/render/animator.h"
#include "platform/render/sprite.h"

namespace cc {

// The record's locked ids of a tab (the record's own list), and its chosen skin.
std::vector<int>& LockedSkins(TypeButtonShop shop);
int& ChosenSkin(TypeButtonShop shop);
bool IsSkinLocked(TypeButtonShop shop, int id);

class UISkinButton : public UISelectBase {
 public:
  eng::Ref<eng::SceneObject> _lock;    // the lock mark
  eng::Ref<eng::Animator> _animLock;   // its states "normal" and "unlock"
  eng::Ref<eng::SceneObject> _choose;  // the owned mark

  virtual TypeButtonShop Kind() const = 0;
  bool IsLocked() const { return IsSkinLocked(Kind(), index); }

  void OnChooseItemShop() override;
  // The lock opens and the owned mark comes (the skin was just unlocked).
  void PlayUnlockShow();
  bool UnlockShowRunning() const { return showOwed_; }

 protected:
  void onStart() override;
  void onEnable() override;
  void Choose() override { OnChooseItemShop(); }
  // What both kinds do with their record: the picture, the frame, the lock and the owned mark.
  void SetSkin(const ItemModelBase& model, const std::string& icon);
  virtual void ShowOwned(bool owned);

 private:
  eng::Routine UnlockShow();
  void FinishUnlockShow();
  // An unlock show that a tab switch cut short is finished when the button shows again.
  bool showOwed_ = false;
};

class UIItemShop : public UISkinButton {
 public:
  TableModel _tableModel;
  using UISelectBase::SetData;
  void SetData(const TableModel& model);
  TypeButtonShop Kind() const override { return TypeButtonShop::TableShop; }
};

class UIDryerShop : public UISkinButton {
 public:
  DryerModel _dryerModel;
  eng::Ref<eng::Image> BG;
  std::shared_ptr<eng::Sprite> normalBG;    // locked
  std::shared_ptr<eng::Sprite> unlockedBG;  // owned
  using UISelectBase::SetData;
  void SetData(const DryerModel& model);
  TypeButtonShop Kind() const override { return TypeButtonShop::DryerShop; }

 protected:
  void ShowOwned(bool owned) override;
};

}  // namespace cc
