#include "home/shop_base.h"

#include <algorithm>
#include <cmath>

#include "home/ui_item_shop.h"

namespace cc {
namespace {

// The grid is laid out for this many skins a tab; the scroll counts its rows from it.
constexpr int kSkinsPerTab = 12;

template <class Button, class List>
void FillSkins(SkinShopPanel& panel, const List& list, const std::function<void(UISkinButton&)>& keep) {
  if (!panel.shopContent || !panel._uiSelect || !*panel._uiSelect) return;
  for (const auto& record : list) {
    eng::SceneObject& o = panel.world().instantiate(*panel._uiSelect, panel.shopContent.get());
    if (Button* b = o.getComponent<Button>()) {
      b->SetData(record);
      keep(*b);
    }
  }
}

}  // namespace

void SkinShopPanel::Keep(UISkinButton& button) { buttons_.emplace_back(&button); }

void TableShop::LoadDataShop() {
  if (const Catalogue* c = LoadedCatalogue())
    FillSkins<UIItemShop>(*this, c->tableData.listTables, [this](UISkinButton& b) { Keep(b); });
}

void DryerShop::LoadDataShop() {
  if (const Catalogue* c = LoadedCatalogue())
    FillSkins<UIDryerShop>(*this, c->dryerData.listDryers, [this](UISkinButton& b) { Keep(b); });
}

float SkinShopPanel::ScrollTarget(int index) const {
  if (columns <= 0) return 1;
  const int totalRows = (kSkinsPerTab + columns - 1) / columns;
  const int row = std::max(index, 0) / columns;
  const int scrollRows = totalRows - visibleRows;
  // Every row fits the view: there is nowhere to scroll but the top.
  if (scrollRows <= 0) return 1;
  return std::clamp(1.0f - static_cast<float>(row) / static_cast<float>(scrollRows), 0.0f, 1.0f);
}

void SkinShopPanel::ScrollToItem(int index) {
  stopRoutine(currentScrollRoutine);
  currentScrollRoutine = {};
  if (!scrollRect) return;
  const float target = ScrollTarget(index);
  if (!canRunRoutines() || scrollSpeed <= 0) {
    scrollRect->setVerticalPosition(target);
    return;
  }
  currentScrollRoutine = startRoutine(Scroll(target));
}

bool SkinShopPanel::IsScrolling() const { return world().routines().isRunning(currentScrollRoutine); }

// On real time: the shop also scrolls while a rewarded ad holds the game's time.
eng::Routine SkinShopPanel::Scroll(float target) {
  const float start = scrollRect ? scrollRect->verticalPosition() : target;
  float elapsed = 0;
  while (scrollRect) {
    if (std::abs(scrollRect->verticalPosition() - target) < 0.001f) {
      scrollRect->setVerticalPosition(target);
      co_return;
    }
    elapsed += world().time().unscaledDelta() * scrollSpeed;
    scrollRect->setVerticalPosition(start + std::clamp(elapsed, 0.0f, 1.0f) * (target - start));
    // A view that cannot reach the target (too short to scroll, or held) would keep this going.
    if (elapsed >= 1) co_return;
    co_await eng::nextFrame();
  }
}

}  // namespace cc
