#pragma once
// The skin shop, opened from the home screen's shop and coin buttons: two tabs, "TABLE SKIN" and
// "DRYER SKIN", each a grid of every skin of its kind. The player picks an owned skin to use it,
// and unlocks a random locked one for coins (300, then 50 more for each skin of the tab already
// unlocked) or by watching a rewarded ad, which also pays 100 coins.
//
//   UIShop::Show();   // from the home screen
//   UIShop::Hide();   // the close button and the dimmed area around the panel
//
// Closing shows the home screen's coin counter again and saves the record. An unlock saves the
// record at once (the price comes off the purse right after, and reaches the disk with the next
// save, at the latest when the shop closes).
#include <memory>
#include <string>
#include <vector>

#include "daychoice/player_coin_controller.h"
#include "daychoice/ui_reciver_item.h"
#include "foundation/callback_list.h"
#include "home/shop_base.h"
#include "home/ui_item_shop.h"
#include "platform/render/sprite.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "ui/anim_manager.h"
#include "ui/dialog.h"
#include "ui/show_toas.h"

namespace cc {

// The look of the two tab buttons: the shown tab's button takes the "on" picture, the other one
// the "off" picture.
class UIButtonShop : public eng::Component {
 public:
  eng::Ref<eng::Image> _bgTarget;   // this tab's button
  eng::Ref<eng::Image> _bgContent;  // the other tab's button
  std::shared_ptr<eng::Sprite> shownSprite, otherSprite;

  void OnTable() { Swap(); }
  void OnDryer() { Swap(); }

 private:
  void Swap();
};

class UIShop : public Dialog<UIShop>, public ShopScrollTarget {
 public:
  static constexpr int kFirstPrice = 300;
  static constexpr int kPriceStep = 50;
  static constexpr int kAdReward = 100;

  TypeButtonShop typeShop = TypeButtonShop::TableShop;
  bool isTableShop = true;
  int currentCoinCanUnlock = kFirstPrice;

  std::vector<eng::Ref<UIItemShop>> uIItemShops;
  std::vector<eng::Ref<UIDryerShop>> uiDryerShops;
  eng::Ref<TableShop> _tableShop;
  eng::Ref<DryerShop> _dryerShop;
  eng::Ref<eng::Text> _coinValue;       // the price
  eng::Ref<eng::Text> textCurrentShop;  // the tab's title
  eng::Ref<eng::SceneObject> _checkCoin;
  eng::Ref<eng::Button> btnBuySkinWithCoin, btnBuySkinWithAds;
  eng::Ref<eng::Button> _btnTableShop, _btnDryerShop;
  std::vector<eng::Ref<UIButtonShop>> uIButtonShops;  // 0 table, 1 dryer
  eng::Ref<eng::Button> _closeButton, _closeZoon;
  eng::Ref<ShowToas> toas;
  eng::Ref<PlayerCoinController> _playerCoinController;
  eng::Ref<UIReciverItem> _uIReciverItem;
  eng::Ref<AnimManager> _animManager;

  // Closes the shop: the home screen's counter comes back with the record's coins, and the
  // record is saved.
  static void Hide();

  void OnSelectShop();
  void OnBuyWithCoin();
  void OnBuyWithAds();
  // "not unlocked": a locked skin was pressed.
  static void MustBuy();
  void Have300();
  void ScrollToItemTableShop(int index) override;
  void ScrollToItemDryerShop(int index) override;

  // The record's locked ids of the shown tab (the record's own list).
  std::vector<int>& ListItems() const { return LockedSkins(typeShop); }
  // The coin price of the next unlock in `shop`.
  static int PriceOf(TypeButtonShop shop);
  // The tab's panel has popped its skins in and scrolled to the chosen one.
  bool TabSettled() const { return settled_; }
  // A rewarded ad was asked for and has not answered.
  bool AdPending() const { return adPending_; }

  // The back key closes the shop the way its close button does.
  void OnBackPressed() override;
  // Opened again while it was closing: it stays open and takes presses again.
  void OnDialogBecameVisible() override { closing_ = false; }

 protected:
  void onStart() override;

 private:
  SkinShopPanel* Panel(TypeButtonShop shop) const;
  void ShowTab(TypeButtonShop shop);
  void ShowPrice();
  void ShowBuyButtons();
  void ShowToast(const std::string& message);
  // Unlocks a random locked skin of the shown tab: false (and nothing changes) when none is left.
  bool OnBuy();
  bool UnlockRandomItem();
  void AdAnswered(bool rewarded);
  eng::Routine AnnounceWhenScrolled(eng::Ref<SkinShopPanel> panel, TypeButtonShop shop);
  eng::Routine RecoverUnansweredAd();

  bool closing_ = false;
  bool settled_ = false;
  bool adPending_ = false;
  CallbackList::Subscription rewardClosed_;
};

}  // namespace cc
