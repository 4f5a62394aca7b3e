// The skin shop as the home scene's menu manager builds it: the tab's title, the coins, the two
// tab buttons, a grid of skins per tab in a scroll view (three across, three rows in view), the
// two ways to unlock a skin, and a toast.
#include "scenes/shop_dialog.h"

#include <memory>
#include <string>

#include "audio/audio.h"
#include "content/content.h"
#include "content/textures.h"
#include "daychoice/player_coin_controller.h"
#include "daychoice/ui_reciver_item.h"
#include "foundation/data_manager.h"
#include "home/shop_base.h"
#include "home/ui_item_shop.h"
#include "home/ui_shop.h"
#include "platform/render/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_view.h"
#include "scenes/ui_builders.h"
#include "ui/anim_manager.h"
#include "ui/show_toas.h"

namespace cc {

using namespace build;
using eng::Color;
using eng::SceneObject;
using eng::Vec2;

namespace {

constexpr float kCell = 196;
constexpr float kGap = 14;
constexpr int kColumns = 3;
constexpr int kVisibleRows = 3;
constexpr float kGridPad = 8;
constexpr float kGridWidth = kColumns * kCell + (kColumns - 1) * kGap;
// Three rows and a peek of the next, so the grid reads as one that scrolls.
constexpr float kViewHeight = kVisibleRows * kCell + kVisibleRows * kGap + 2 * kGridPad + 60;
constexpr int kFlyingCoins = 10;

// Moves a button's caption right, to make room for the picture on its left.
void ShiftCaption(eng::Button& b, float x) {
  // Narrowed by twice the shift, so the caption's box still ends at the button's right edge.
  if (SceneObject* caption = b.object().findChild(b.object().name() + "Caption")) {
    eng::RectTransform& rt = eng::RectTransform::ensure(*caption);
    rt.setWidth(rt.width() - 2 * x);
    rt.setAnchoredPosition({x, 0});
  }
}

// The lock springs open: a little swell, then it shrinks away.
eng::Animator& LockAnimator(SceneObject& lock) {
  auto normal = std::make_shared<eng::MotionClip>();
  normal->name = "normal";
  normal->tracks.push_back({"", eng::TrackProperty::Scale, {{0, eng::Vec3(1)}}, {}});
  auto open = std::make_shared<eng::MotionClip>();
  open->name = "unlock";
  open->tracks.push_back(
      {"", eng::TrackProperty::Scale, {{0, eng::Vec3(1)}, {0.1f, eng::Vec3(1.25f)}, {0.3f, eng::Vec3(0)}}, {}});
  auto& anim = lock.addComponent<eng::Animator>();
  anim.setUnscaledTime(true);
  anim.addState({"normal", normal, 1});
  anim.addState({"unlock", open, 1});
  return anim;
}

// What both skin buttons share: the frame (first child), the face that takes the press, the
// skin's picture, the lock and the owned tick.
void SkinCell(SceneObject& root, const eng::Resources& r, UISkinButton& b, eng::Image*& face) {
  eng::World& w = root.world();
  eng::RectTransform::ensure(root).setSize({kCell, kCell});
  SceneObject& frame = Stretch(w, "SkinChosen", root).object();
  Picture(frame, FindUi(r, "panel_item_selected"), palette::kCoral);
  frame.setActive(false);
  b.bgChoose = &frame;

  eng::RectTransform& faceBox = Ui(w, "SkinSelect", root, {kCell - 16, kCell - 16});
  face = &Picture(faceBox.object(), FindUi(r, "panel_item"), Color::white(), true);
  b.btnSelect = &AddButton(faceBox.object());

  eng::Image& icon = Picture(Ui(w, "SkinIcon", root, {150, 150}).object(), nullptr);
  icon.setPreserveAspect(true);
  b.bgImage = &icon;

  SceneObject& ads = Ui(w, "SkinAds", root, {56, 38}, {-62, 66}).object();
  Picture(ads, FindUi(r, "badge_ads"));
  ads.setActive(false);
  b._iconAds = &ads;

  SceneObject& lock = Ui(w, "SkinLock", root, {kCell - 16, kCell - 16}).object();
  Picture(lock, FindUi(r, "panel_item"), Alpha(palette::kInk, 0.55f));
  Picture(Ui(w, "SkinLockIcon", lock, {84, 84}).object(), FindUi(r, "lock")).setPreserveAspect(true);
  lock.setActive(false);
  b._lock = &lock;
  b._animLock = &LockAnimator(lock);

  SceneObject& owned = Ui(w, "SkinOwned", root, {52, 52}, {66, -66}).object();
  Picture(owned, FindUi(r, "tick"));
  b._choose = &owned;
}

eng::Template TableCellTemplate(const eng::Resources& r) {
  return {"TableSkinCell", [&r](SceneObject& root) {
            auto& b = root.addComponent<UIItemShop>();
            eng::Image* face = nullptr;
            SkinCell(root, r, b, face);
          }};
}

eng::Template DryerCellTemplate(const eng::Resources& r) {
  return {"DryerSkinCell", [&r](SceneObject& root) {
            auto& b = root.addComponent<UIDryerShop>();
            eng::Image* face = nullptr;
            SkinCell(root, r, b, face);
            b.BG = face;
            b.normalBG = FindUi(r, "panel");
            b.unlockedBG = FindUi(r, "panel_item");
          }};
}

// The number of skins a tab shows, for the height of its grid.
int SkinCount(bool table) {
  const DataManager* dm = DataManager::instance();
  if (!dm || !dm->catalogue) return 0;
  return static_cast<int>(table ? dm->catalogue->tableData.listTables.size()
                                : dm->catalogue->dryerData.listDryers.size());
}

// One tab: its panel, the scroll view and the grid the buttons go in. The grid sits inside the
// scroll view's content, so the tab animation can move it without the view pulling it back.
template <class Panel>
Panel& Tab(eng::World& w, SceneObject& parent, const std::string& name, bool table, eng::Template cell) {
  eng::RectTransform& box = Ui(w, name, parent, {kGridWidth + 24, kViewHeight}, {0, 296 - kViewHeight / 2});
  Panel& panel = box.object().addComponent<Panel>();
  panel.columns = kColumns;
  panel.visibleRows = kVisibleRows;
  panel._uiSelect = std::make_shared<eng::Template>(std::move(cell));

  eng::RectTransform& view = Stretch(w, name + "View", box.object());
  Picture(view.object(), nullptr, Color::clear(), true);
  view.object().addComponent<eng::RectClip>();
  const int rows = (SkinCount(table) + kColumns - 1) / kColumns;
  const float height =
      static_cast<float>(rows) * kCell + static_cast<float>(std::max(rows - 1, 0)) * kGap + 2 * kGridPad;
  eng::RectTransform& content =
      Ui(w, name + "Content", view.object(), {kGridWidth, height}, {0, 0}, {0.5f, 1}, {0.5f, 1});
  auto& scroll = view.object().addComponent<eng::ScrollView>();
  scroll.content = &content;
  panel.scrollRect = &scroll;
  panel.content = &content;

  eng::RectTransform& grid = Ui(w, name + "Grid", content.object(), {kGridWidth, height});
  auto& layout = grid.object().addComponent<eng::GridLayout>();
  layout.cellSize = {kCell, kCell};
  layout.cellSpacing = {kGap, kGap};
  layout.columns = kColumns;
  layout.padding = {0, 0, kGridPad, kGridPad};
  panel.shopContent = &grid.object();
  return panel;
}

eng::Button& TabButton(eng::World& w, SceneObject& parent, const std::string& name, const eng::Resources& r,
                       const std::string& caption, float x) {
  return LabelledButton(w, parent, name, FindUi(r, "button_blue"), caption, {300, 92}, {x, 350}, 40);
}

}  // namespace

eng::Template ShopDialogTemplate(const eng::Resources& r) {
  return {
      "UIShop", [&r](SceneObject& root) {
        eng::World& w = root.world();
        // The canvas is the dialog's own object, so the menu manager draws it above the home screen.
        root.addComponent<eng::Canvas>();
        eng::Button& closeZone = DimmedCloseZone(w, "shopCloseZone", root);

        eng::RectTransform& panel = Ui(w, "Panel", root, {680, 1200});
        SceneObject& p = panel.object();
        Picture(p, FindUi(r, "panel"), Color::white(), true);
        eng::Text& title = Label(w, p, "textCurrentShop", "TABLE SKIN", 52, palette::kInk, {480, 64}, {0, 496});
        eng::Button& close =
            LabelledButton(w, p, "btnShopClose", FindUi(r, "button_pink"), "X", {84, 84}, {292, 540}, 44);

        // The player's coins, counting down as a skin is bought and up as an ad pays.
        const CoinCounterParts coinCounter = CoinCounter(w, r, p, "shopCoin", "txtShopCoin", {0, 430});
        PlayerCoinController& counter = coinCounter.counter;

        // The tabs: the shown one's button is pink.
        eng::Button& tableTab = TabButton(w, p, "btnTableShop", r, "Table", -158);
        eng::Button& dryerTab = TabButton(w, p, "btnDryerShop", r, "Dryer", 158);
        auto* tableImage = tableTab.object().getComponent<eng::Image>();
        auto* dryerImage = dryerTab.object().getComponent<eng::Image>();
        auto& tableLook = tableTab.object().addComponent<UIButtonShop>();
        tableLook._bgTarget = tableImage;
        tableLook._bgContent = dryerImage;
        auto& dryerLook = dryerTab.object().addComponent<UIButtonShop>();
        dryerLook._bgTarget = dryerImage;
        dryerLook._bgContent = tableImage;
        for (UIButtonShop* look : {&tableLook, &dryerLook}) {
          look->shownSprite = FindUi(r, "button_pink");
          look->otherSprite = FindUi(r, "button_blue");
        }

        TableShop& tables = Tab<TableShop>(w, p, "TableShopPanel", true, TableCellTemplate(r));
        DryerShop& dryers = Tab<DryerShop>(w, p, "DryerShopPanel", false, DryerCellTemplate(r));

        // Unlocking: the coin price, or a rewarded ad.
        eng::Button& buyCoin =
            LabelledButton(w, p, "btnBuySkinWithCoin", FindUi(r, "button_yellow"), "", {300, 110}, {-158, -480}, 44);
        Picture(Ui(w, "buyCoinIcon", buyCoin.object(), {62, 62}, {-86, 0}).object(), FindUi(r, "coin"));
        eng::Text& price = Label(w, buyCoin.object(), "txtShopPrice", "300", 48, palette::kWhite, {180, 80}, {34, 0});
        // Dims the coin button while the purse is short of the price (it still answers a press).
        eng::RectTransform& check = Stretch(w, "checkCoin", buyCoin.object());
        Picture(check.object(), FindUi(r, "button_yellow"), Alpha(palette::kInk, 0.45f));
        eng::Button& buyAds =
            LabelledButton(w, p, "btnBuySkinWithAds", FindUi(r, "button_green"), "FREE", {300, 110}, {158, -480}, 44);
        ShiftCaption(buyAds, 30);
        Picture(Ui(w, "buyAdsBadge", buyAds.object(), {66, 46}, {-90, 0}).object(), FindUi(r, "badge_ads"));

        eng::RectTransform& toastBox = Ui(w, "toast", root, {560, 96}, {0, -400});
        Picture(toastBox.object(), FindUi(r, "panel_item"));
        eng::Text& toastText = Label(w, toastBox.object(), "toastText", "", 38, palette::kInk, {540, 90});
        toastBox.object().setActive(false);
        auto& toast = p.addComponent<ShowToas>();
        toast.rectToas = &toastBox;
        toast.txt = &toastText;

        UIReciverItem& coins = MakeCoinLayer(root, coinCounter.icon, kFlyingCoins);

        UIShop& dialog = root.addComponent<UIShop>();
        auto& anim = root.addComponent<AnimManager>();
        anim.uiShop = &dialog;
        anim._tableShop = &tables.object();
        anim._dryerShop = &dryers.object();
        // Crosswise, as the tab animation expects: `dryerShop` is the grid it pops on the table tab.
        anim.dryerShop = tables.shopContent;
        anim.tableShop = dryers.shopContent;

        dialog.ObjAnim = &p;
        dialog._tableShop = &tables;
        dialog._dryerShop = &dryers;
        dialog._coinValue = &price;
        dialog.textCurrentShop = &title;
        dialog._checkCoin = &check.object();
        dialog.btnBuySkinWithCoin = &buyCoin;
        dialog.btnBuySkinWithAds = &buyAds;
        dialog._btnTableShop = &tableTab;
        dialog._btnDryerShop = &dryerTab;
        dialog.uIButtonShops = {&tableLook, &dryerLook};
        dialog._closeButton = &close;
        dialog._closeZoon = &closeZone;
        dialog.toas = &toast;
        dialog._playerCoinController = &counter;
        dialog._uIReciverItem = &coins;
        dialog._animManager = &anim;
      }};
}

}  // namespace cc
