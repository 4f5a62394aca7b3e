/*
 * Runs the shop dialog, whose two tabs, table skins and dryer skins, each sell a random locked
 * skin for coins or for a rewarded ad. typeShop names the shown tab and currentCoinCanUnlock holds
 * its price; ShowTab sets both and the buying methods rely on them. Both ways of buying end in
 * UnlockRandomItem, which takes an id off the locked list, selects that skin and saves. The labels
 * and buttons do not follow the data by themselves, so a change of coins, price or locks needs
 * ShowPrice, Have300 or ShowBuyButtons after it.
 */
#include "home/ui_shop.h"

#include <algorithm>
#include <set>

#include "ads/ads_manager.h"
#include "ads/ads_types.h"
#include "analytics/firebase_log_handle.h"
#include "audio/audio.h"
#include "foundation/data_manager.h"
#include "foundation/helper_manager.h"
#include "foundation/sc_static.h"
#include "home/home_routines.h"
#include "home/ui_home_play.h"
#include "platform/core/log.h"

namespace cc {
namespace {

const char* kNotEnoughMoney = "not enough money";
const char* kNotUnlocked = "not unlocked";
const char* kNoAd = "No internet not connection";

// The catalogue's ids of a tab's skins.
std::vector<int> SkinIds(TypeButtonShop shop) {
  std::vector<int> ids;
  const DataManager* dm = DataManager::instance();
  const Catalogue* c = dm && dm->catalogue ? dm->catalogue.get() : nullptr;
  // Without a catalogue the list is empty, so Unlockable finds nothing to sell and PriceOf falls
  // back to the first price.
  if (!c) return ids;
  if (shop == TypeButtonShop::DryerShop) {
    for (const DryerModel& m : c->dryerData.listDryers) ids.push_back(m.itemID);
  } else {
    for (const TableModel& m : c->tableData.listTables) ids.push_back(m.itemID);
  }
  return ids;
}

// The locked skins a tab can still unlock: the record's locked ids that name a skin of the
// catalogue, each once. A stray id in a saved list unlocks nothing, so it is never sold.
std::vector<int> Unlockable(TypeButtonShop shop) {
  const std::vector<int> ids = SkinIds(shop);
  std::vector<int> out;
  std::set<int> seen;
  // Keeps the order of the record's list; insert reports false for a repeated id. With catalogue
  // ids 1, 2, 3 and locked ids 2, 9, 2 the result is just 2.
  for (int id : LockedSkins(shop))
    if (std::find(ids.begin(), ids.end(), id) != ids.end() && seen.insert(id).second) out.push_back(id);
  return out;
}

void SetActive(const eng::Ref<eng::SceneObject>& o, bool on) {
  if (o) o->setActive(on);
}
void SetActive(const eng::Ref<eng::Button>& b, bool on) {
  if (b) b->object().setActive(on);
}

}  // namespace

// Assigns fixed sprites rather than exchanging the current ones, so calling it twice leaves the
// same picture as calling it once.
void UIButtonShop::Swap() {
  if (_bgTarget) _bgTarget->setSprite(shownSprite);
  if (_bgContent) _bgContent->setSprite(otherSprite);
}

// The price grows by one step for each owned skin after the first. With 10 skins and 7 locked, 10
// - 7 - 1 = 2 steps are added to the first price. When no skin is owned the count would be -1,
// which the max turns into 0.
int UIShop::PriceOf(TypeButtonShop shop) {
  const int skins = static_cast<int>(SkinIds(shop).size());
  const int locked = static_cast<int>(Unlockable(shop).size());
  return std::max(skins - locked - 1, 0) * kPriceStep + kFirstPrice;
}

void UIShop::onStart() {
  if (toas && toas->rectToas) toas->rectToas->object().setActive(false);
  // The price has to be set before Have300, which compares the player's coins with it.
  currentCoinCanUnlock = PriceOf(TypeButtonShop::TableShop);
  ShowPrice();
  Have300();
  typeShop = TypeButtonShop::TableShop;

  // Each listener checks this reference before calling the shop, because it may be empty by the
  // time a press arrives.
  const eng::Ref<UIShop> self(this);
  const auto bind = [this, self](const eng::Ref<eng::Button>& b, void (UIShop::*call)()) {
    if (b)
      b->setListener(*this, [self, call] {
        if (self) (self.get()->*call)();
      });
  };
  const auto close = [this](const eng::Ref<eng::Button>& b) {
    if (b) b->setListener(*this, [] { UIShop::Hide(); });
  };
  close(_closeButton);
  close(_closeZoon);
  bind(_btnTableShop, &UIShop::OnSelectShop);
  bind(_btnDryerShop, &UIShop::OnSelectShop);
  bind(btnBuySkinWithCoin, &UIShop::OnBuyWithCoin);
  bind(btnBuySkinWithAds, &UIShop::OnBuyWithAds);

  // Both lists are rebuilt from the panels' buttons after loading; a button of another type fails
  // the cast and is left out.
  uIItemShops.clear();
  uiDryerShops.clear();
  if (_tableShop) {
    _tableShop->LoadDataShop();
    for (const auto& b : _tableShop->Buttons())
      if (auto* item = dynamic_cast<UIItemShop*>(b.get())) uIItemShops.emplace_back(item);
  }
  if (_dryerShop) {
    _dryerShop->LoadDataShop();
    for (const auto& b : _dryerShop->Buttons())
      if (auto* item = dynamic_cast<UIDryerShop*>(b.get())) uiDryerShops.emplace_back(item);
  }

  // Both panels go off first, so ShowTab starts from the same state whatever the template had
  // switched on.
  if (_tableShop) _tableShop->object().setActive(false);
  if (_dryerShop) _dryerShop->object().setActive(false);
  ShowTab(TypeButtonShop::TableShop);
}

// Any value other than DryerShop means the table panel. The result can be null, so callers check
// it.
SkinShopPanel* UIShop::Panel(TypeButtonShop shop) const {
  if (shop == TypeButtonShop::DryerShop) return _dryerShop.get();
  return _tableShop.get();
}

// Switches everything that depends on the tab. The order matters: ShowPrice prints
// currentCoinCanUnlock and ShowBuyButtons reads typeShop, so each value is set before its reader
// runs. settled_ drops here and rises again in AnnounceWhenScrolled.
void UIShop::ShowTab(TypeButtonShop shop) {
  const bool table = shop != TypeButtonShop::DryerShop;
  settled_ = false;
  if (_animManager) _animManager->EnableChildrenOneByOne(table);
  currentCoinCanUnlock = PriceOf(shop);
  ShowPrice();
  typeShop = shop;
  ShowBuyButtons();
  if (textCurrentShop) textCurrentShop->setText(table ? "TABLE SKIN" : "DRYER SKIN");
  const size_t tab = table ? 0 : 1;
  if (tab < uIButtonShops.size() && uIButtonShops[tab]) {
    if (table)
      uIButtonShops[tab]->OnTable();
    else
      uIButtonShops[tab]->OnDryer();
  }
  if (SkinShopPanel* shown = Panel(shop)) shown->ShowShop();
  if (_animManager) return;
  // Without the tab animation the other tab goes at once and the grid scrolls straight away.
  if (SkinShopPanel* other = Panel(table ? TypeButtonShop::DryerShop : TypeButtonShop::TableShop))
    other->object().setActive(false);
  if (table)
    ScrollToItemTableShop(ChosenSkin(shop));
  else
    ScrollToItemDryerShop(ChosenSkin(shop));
}

// Both tab buttons lead here, and the next tab is worked out from typeShop, not from the button
// pressed. Have300 comes last because the new tab brings its own price.
void UIShop::OnSelectShop() {
  if (closing_) return;
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  isTableShop = !isTableShop;
  ShowTab(typeShop == TypeButtonShop::TableShop ? TypeButtonShop::DryerShop : TypeButtonShop::TableShop);
  Have300();
}

void UIShop::ShowPrice() {
  if (_coinValue) _coinValue->setText(std::to_string(currentCoinCanUnlock));
}

// The marker shows only while the coins are below the price; with exactly the price in hand it is
// hidden.
void UIShop::Have300() { SetActive(_checkCoin, HelperManager::DataPlayer().playerCoin < currentCoinCanUnlock); }

void UIShop::ShowBuyButtons() {
  const bool any = !Unlockable(typeShop).empty();
  SetActive(btnBuySkinWithCoin, any);
  SetActive(btnBuySkinWithAds, any);
}

void UIShop::OnBuyWithCoin() {
  if (closing_) return;
  DataPlayer& record = HelperManager::DataPlayer();
  if (record.playerCoin < currentCoinCanUnlock) {
    ShowToast(kNotEnoughMoney);
    return;
  }
  // Every skin of the tab is owned: there is nothing to sell.
  if (Unlockable(typeShop).empty()) return;
  // Keeps the price that was checked against the player's coins, since currentCoinCanUnlock is
  // raised before the method ends.
  const int price = currentCoinCanUnlock;
  const std::string shop = NameOf(typeShop);
  FirebaseLogHandle::LogBuyShop(shop, "coin");
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  OnBuy();
  FirebaseLogHandle::LogUseCurrency(price, shop);
  if (_playerCoinController) _playerCoinController->UpdateCoin(-price);
  SpendCoins(price);
  // One more skin is owned, so the price goes up a step; Have300 then compares the remaining coins
  // with the new price.
  currentCoinCanUnlock += kPriceStep;
  ShowPrice();
  Have300();
}

void UIShop::OnBuyWithAds() {
  // One ad at a time: the flag stays up until AdAnswered or RecoverUnansweredAd lowers it.
  if (closing_ || adPending_) return;
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  if (Unlockable(typeShop).empty()) return;
  AdsManager* ads = AdsManager::Instance();
  if (!ads) {
    ShowToast(kNoAd);
    return;
  }
  // Raised before the ad is requested, so that an answer given during the call itself can still
  // lower it. Raised afterwards, it would stay up and block the button.
  adPending_ = true;
  const eng::Ref<UIShop> self(this);
  // An ad closed before its reward never answers: the button must work again.
  rewardClosed_ = ads->_OnRewardShowComplete.Add([self] {
    if (self && self->adPending_) self->startRoutine(self->RecoverUnansweredAd());
  });
  ads->ShowRewardBasedVideo(
      [self](bool rewarded) {
        if (self) self->AdAnswered(rewarded);
      },
      AdPlacements::AdsUnlockShop);
}

eng::Routine UIShop::RecoverUnansweredAd() {
  // The reward's own answer is queued right behind the close; give it the frame.
  co_await eng::nextFrame();
  // If the answer came within that frame, AdAnswered has already lowered the flag and nothing is
  // left to recover.
  if (!adPending_) co_return;
  adPending_ = false;
  eng::logInfo("[UIShop] the unlock's ad closed without a reward");
}

void UIShop::AdAnswered(bool rewarded) {
  adPending_ = false;
  // The answer is here, so the close listener is dropped and cannot start a recovery for this ad.
  rewardClosed_.reset();
  if (!rewarded) {
    ShowToast(kNoAd);
    return;
  }
  FirebaseLogHandle::LogBuyShop(NameOf(typeShop), "ads");
  FirebaseLogHandle::LogEarnCurrency(kAdReward, "UIShop");
  // The coin award needs the receiver, the coin controller and the button it starts from; if one
  // is missing, the coins go straight into the record.
  if (_uIReciverItem && _playerCoinController && btnBuySkinWithAds) {
    AwardCoins(*_uIReciverItem, btnBuySkinWithAds->object(), *_playerCoinController, kAdReward);
  } else {
    HelperManager::DataPlayer().playerCoin += kAdReward;
  }
  Have300();
  // The ad raises the coin price too: it counts the skins unlocked, however they were.
  if (OnBuy()) {
    // Reached only when a skin was really unlocked. If none was left, OnBuy returns false, the
    // price stays and the coins are the whole reward.
    currentCoinCanUnlock += kPriceStep;
    ShowPrice();
    Have300();
  }
}

bool UIShop::OnBuy() { return UnlockRandomItem(); }

bool UIShop::UnlockRandomItem() {
  const std::vector<int> candidates = Unlockable(typeShop);
  if (candidates.empty()) return false;
  // The upper bound must be exclusive for this index to be valid: three candidates give 0, 1 or 2.
  const int id = candidates[static_cast<size_t>(world().random().range(0, static_cast<int>(candidates.size())))];
  std::vector<int>& list = ListItems();
  // Removes every copy of the id, so a skin listed twice is fully unlocked by one purchase.
  std::erase(list, id);

  SkinShopPanel* panel = Panel(typeShop);
  if (panel) {
    for (const eng::Ref<UISkinButton>& b : panel->Buttons()) {
      if (!b || b->index != id) continue;
      b->OnActionUIInShop();
      // The new skin becomes the chosen one at once, provided the panel has a button for it;
      // without one it is still unlocked and saved.
      ChosenSkin(typeShop) = id;
      panel->ScrollToItem(id);
      b->PlayUnlockShow();
    }
  }
  // Saves after both the locked list and the chosen skin have changed, so the two are stored
  // together.
  HelperManager::Save();
  ShowBuyButtons();
  return true;
}

// Does nothing when no shop exists.
void UIShop::MustBuy() {
  if (UIShop* shop = Instance()) shop->ShowToast(kNotUnlocked);
}

void UIShop::ShowToast(const std::string& message) {
  if (!toas) {
    eng::logInfo("[UIShop] " + message);
    return;
  }
  toas->SetText(message);
  toas->RunActionToas();
}

void UIShop::ScrollToItemTableShop(int index) {
  if (!_tableShop) return;
  _tableShop->ScrollToItem(index);
  // Started after ScrollToItem, because the wait ends at once if the panel is not scrolling yet.
  startRoutine(AnnounceWhenScrolled(eng::Ref<SkinShopPanel>(_tableShop.get()), TypeButtonShop::TableShop));
}

void UIShop::ScrollToItemDryerShop(int index) {
  if (!_dryerShop) return;
  _dryerShop->ScrollToItem(index);
  startRoutine(AnnounceWhenScrolled(eng::Ref<SkinShopPanel>(_dryerShop.get()), TypeButtonShop::DryerShop));
}

eng::Routine UIShop::AnnounceWhenScrolled(eng::Ref<SkinShopPanel> panel, TypeButtonShop shop) {
  eng::WaitAwaiter scrolled = eng::waitUntil([panel] { return !panel || !panel->IsScrolling(); });
  co_await scrolled;
  // The player may have changed tabs during the scroll; the old tab's routine then ends without
  // marking the shop settled or firing its moment.
  if (typeShop != shop) co_return;
  settled_ = true;
  FireHomeMoment(world(), shop == TypeButtonShop::DryerShop ? "shop-dryer" : "shop-table");
}

void UIShop::Hide() {
  UIShop* shop = Instance();
  if (!shop || shop->closing_) return;
  // Set before the rest, so a second press cannot close again, and switching tabs or starting a
  // purchase is refused from here on.
  shop->closing_ = true;
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
  if (UIHomePlay* home = UIHomePlay::instance()) home->OnChangeCoin();
  HelperManager::Save();
  Close();
}

void UIShop::OnBackPressed() {
  // Goes through Hide rather than Close, so the back button also refreshes the home screen's coins
  // and saves.
  if (Cancelable) Hide();
}

}  // namespace cc
