/*
 * Runs the shop's tab switch. EnableChildrenOneByOne hides the items, sends both grids down and
 * starts Switch, which shows one container, raises its grid and waits for Pop before it asks the
 * shop to scroll. The recorded resting positions are the base of every move, and running_ holds
 * the current routine so that a new switch can stop it.
 */
#include "ui/anim_manager.h"

#include <algorithm>

#include "foundation/helper_manager.h"
#include "platform/tween/tweens.h"

namespace cc {
namespace {
void SetActive(const eng::Ref<eng::SceneObject>& o, bool active) {
  if (o) o->setActive(active);
}
}  // namespace

// Also from the first tab switch when that comes before start, so the resting places are read
// before the grids are first moved.
void AnimManager::RecordStartPositions() {
  // A second reading could take a lowered grid for a resting one, and the grids would then sink by
  // another moveDistance.
  if (recorded_) return;
  recorded_ = true;
  if (dryerShop) dryerStartPos = dryerShop->localPosition();
  if (tableShop) tableStartPos = tableShop->localPosition();
}

void AnimManager::onStart() {
  RecordStartPositions();
  const eng::Vec3 down(0, moveDistance, 0);
  if (dryerShop) dryerShop->setLocalPosition(dryerStartPos - down);
  if (tableShop) tableShop->setLocalPosition(tableStartPos - down);
}

void AnimManager::EnableChildrenOneByOne(bool showTable) {
  RecordStartPositions();
  SetActive(_dryerShop, true);
  SetActive(_tableShop, true);
  for (const auto* grid : {&dryerShop, &tableShop})
    if (eng::SceneObject* g = grid->get())
      for (eng::SceneObject* child : g->children()) child->setActive(false);
  if (eng::Tweens* tweens = world().system<eng::Tweens>()) {
    const eng::Vec3 down(0, moveDistance, 0);
    if (dryerShop) tweens->moveLocal(*dryerShop, dryerStartPos - down, moveDuration * 0.8f).ease(moveEase);
    if (tableShop) tweens->moveLocal(*tableShop, tableStartPos - down, moveDuration * 0.8f).ease(moveEase);
  }
  // Stopped before the new start, so the earlier switch cannot go on to scroll to its own tab.
  stopRoutine(running_);
  running_ = startRoutine(Switch(showTable));
}

eng::Routine AnimManager::Switch(bool showTable) {
  co_await eng::waitSeconds(0.05);
  eng::Tweens* tweens = world().system<eng::Tweens>();
  const eng::Ref<eng::SceneObject> grid = showTable ? dryerShop : tableShop;
  const eng::Vec3 rest = showTable ? tableStartPos : dryerStartPos;
  SetActive(_tableShop, showTable);
  SetActive(_dryerShop, !showTable);
  if (tweens && grid) tweens->moveLocal(*grid, rest, moveDuration).ease(moveEase);
  co_await Pop(grid);

  // An empty uiShop, or a component that is no ShopScrollTarget, gives null here and the switch
  // ends without scrolling.
  auto* shop = dynamic_cast<ShopScrollTarget*>(uiShop.get());
  if (!shop) co_return;
  const cc::DataPlayer& player = HelperManager::DataPlayer();
  if (showTable)
    shop->ScrollToItemTableShop(player.currentTableMaterialIndex);
  else
    shop->ScrollToItemDryerShop(player.currentDryerIndex);
}

eng::Routine AnimManager::Pop(eng::Ref<eng::SceneObject> grid) {
  eng::Tweens* tweens = world().system<eng::Tweens>();
  std::vector<eng::Ref<eng::SceneObject>> items;
  // The routine runs over many frames, so it keeps checked references: an item destroyed meanwhile
  // is skipped.
  if (grid)
    for (eng::SceneObject* child : grid->children()) items.emplace_back(child);
  std::vector<eng::Tween> pops;
  // Half the time goes to growing and half to settling: by default 0.125 seconds up to 1.2, then
  // 0.125 back to 1.
  const float half = popDuration * 0.5f;
  for (const auto& item : items) {
    if (!item) continue;
    item->setActive(true);
    item->setLocalScale(0);
    if (tweens) {
      pops.push_back(tweens->scale(*item, popScale, half).ease(popEase).onComplete([tweens, item, half] {
        if (item) tweens->scale(*item, 1.0f, half).ease(eng::Ease::InOutSine);
      }));
    } else {
      item->setLocalScale(1);
    }
    // Spaces the items out: with the default 0.08 the tenth starts about 0.72 seconds after the
    // first.
    co_await eng::waitSeconds(delayBetween);
  }
  // Made before the co_await: g++ 12 mishandles capturing lambdas made inside one.
  eng::WaitAwaiter settled = eng::waitUntil([pops] {
    // Only the growing halves are listed. Tweens no longer active count as done, and an empty list
    // passes at once.
    return std::all_of(pops.begin(), pops.end(), [](const eng::Tween& t) { return !t.isActive() || t.isComplete(); });
  });
  co_await settled;
  co_await eng::endOfFrame();
}

}  // namespace cc
