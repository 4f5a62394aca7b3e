/*
 * Drives an AnimManager on a small hand-built shop, one simulated frame at a time, and checks how
 * a tab switch plays out. ShopRig stores a player record, builds and wires the objects, then runs
 * one frame. The tests call EnableChildrenOneByOne, with true for the table tab and false for the
 * dryer tab, and read back active flags, item scales, the grid's position and the scroll calls
 * that FakeShop logs.
 */
#include "ui/anim_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/helper_manager.h"
#include "support/ui_test_world.h"

namespace cc {
namespace {
using eng::Vec3;

// Logs each scroll request as text with its index, so a single list comparison checks which method
// was called, with what index, how often and in what order.
struct FakeShop : eng::Component, ShopScrollTarget {
  std::vector<std::string> scrolls;
  void ScrollToItemTableShop(int index) override { scrolls.push_back("table " + std::to_string(index)); }
  void ScrollToItemDryerShop(int index) override { scrolls.push_back("dryer " + std::to_string(index)); }
};

// The shop's two tabs, each a container with a grid of items resting at (0, -20).
struct ShopRig {
  ShopRig() {
    cc::DataPlayer record;
    // The two indexes differ, so a scroll that took the other tab's index would show in the log. 5
    // lies past the three dryer items, which does not matter because FakeShop just records it.
    record.currentTableMaterialIndex = 2;
    record.currentDryerIndex = 5;
    HelperManager::DataPlayer(record);

    eng::SceneObject& hud = ui.w.createObject("Shop");
    hud.addComponent<eng::Canvas>();
    shop = &hud.addComponent<FakeShop>();
    tableTab = &ui.box("TableTab", hud, {700, 900}).object();
    dryerTab = &ui.box("DryerTab", hud, {700, 900}).object();
    tableGrid = &ui.box("TableGrid", *tableTab, {700, 900}, {0, -20}).object();
    dryerGrid = &ui.box("DryerGrid", *dryerTab, {700, 900}, {0, -20}).object();
    for (int i = 0; i < 4; ++i) ui.box("Table" + std::to_string(i), *tableGrid, {150, 150});
    for (int i = 0; i < 3; ++i) ui.box("Dryer" + std::to_string(i), *dryerGrid, {150, 150});
    anim = &hud.addComponent<AnimManager>();
    anim->uiShop = shop;
    anim->_tableShop = tableTab;
    anim->_dryerShop = dryerTab;
    // Crosswise, as the shop is wired: `dryerShop` is the grid shown on the table tab.
    anim->dryerShop = tableGrid;
    anim->tableShop = dryerGrid;
    ui.frame();
  }
  // The record is set through a static call and would outlive the rig, so it is reset before the
  // next test.
  ~ShopRig() { HelperManager::ResetRecord(); }

  // Counts the items' own flags, not their state in the hierarchy, so items on a hidden tab still
  // count if they are switched on themselves.
  static int ActiveItems(const eng::SceneObject& grid) {
    int n = 0;
    for (eng::SceneObject* item : grid.children()) n += item->activeSelf() ? 1 : 0;
    return n;
  }

  test::UiTestWorld ui{false};
  FakeShop* shop = nullptr;
  AnimManager* anim = nullptr;
  eng::SceneObject *tableTab = nullptr, *dryerTab = nullptr, *tableGrid = nullptr, *dryerGrid = nullptr;
};

TEST(AnimManager, ATabSwitchPopsTheTabsItemsInOneByOneThenScrollsToThePlayersItem) {
  ShopRig r;
  // The grid waits 150 below its resting place: -20 - 150 = -170.
  EXPECT_EQ(r.tableGrid->localPosition(), Vec3(0, -170, 0)) << "waits out of sight from start";
  r.anim->EnableChildrenOneByOne(true);
  EXPECT_EQ(ShopRig::ActiveItems(*r.tableGrid), 0);
  EXPECT_EQ(ShopRig::ActiveItems(*r.dryerGrid), 0);

  std::vector<int> shownOverTime;
  float peak = 0;
  float lastItemWhenScrolled = -1;
  for (int frame = 0; frame < 45; ++frame) {
    r.ui.frame();
    shownOverTime.push_back(ShopRig::ActiveItems(*r.tableGrid));
    peak = std::max(peak, r.tableGrid->child(0)->localScale().x);
    // Taken once, on the first frame with a logged scroll; -1 means no scroll has come yet and
    // would fail the check below.
    if (lastItemWhenScrolled < 0 && !r.shop->scrolls.empty())
      lastItemWhenScrolled = r.tableGrid->child(3)->localScale().x;
  }
  EXPECT_TRUE(r.tableTab->activeSelf());
  EXPECT_FALSE(r.dryerTab->activeSelf());
  EXPECT_EQ(shownOverTime.front(), 0) << "after a short wait";
  // Two items appearing in the same frame would skip a count and fail here.
  for (int n = 1; n <= 4; ++n)
    EXPECT_NE(std::find(shownOverTime.begin(), shownOverTime.end(), n), shownOverTime.end()) << "one at a time: " << n;
  EXPECT_GT(peak, 1.1f) << "each item pops past its size";
  EXPECT_GT(lastItemWhenScrolled, 1.15f) << "scrolled once the last item has popped";

  r.ui.advance(1.0);
  for (eng::SceneObject* item : r.tableGrid->children()) EXPECT_FLOAT_EQ(item->localScale().x, 1.0f);
  EXPECT_EQ(r.tableGrid->localPosition(), Vec3(0, -20, 0));
  EXPECT_EQ(r.shop->scrolls, (std::vector<std::string>{"table 2"}));

  r.anim->EnableChildrenOneByOne(false);
  r.ui.advance(1.5);
  EXPECT_FALSE(r.tableTab->activeSelf());
  EXPECT_TRUE(r.dryerTab->activeSelf());
  EXPECT_EQ(ShopRig::ActiveItems(*r.dryerGrid), 3);
  EXPECT_EQ(r.dryerGrid->localPosition(), Vec3(0, -20, 0));
  EXPECT_EQ(r.shop->scrolls, (std::vector<std::string>{"table 2", "dryer 5"}));
}

TEST(AnimManager, ASwitchDuringAnotherTakesOver) {
  ShopRig r;
  r.anim->EnableChildrenOneByOne(true);
  r.ui.advance(0.15);
  r.anim->EnableChildrenOneByOne(false);
  r.ui.advance(1.5);
  // The first switch was still running at 0.15 s; the missing "table 2" shows that its scroll was
  // dropped with it.
  EXPECT_EQ(r.shop->scrolls, (std::vector<std::string>{"dryer 5"}));
  EXPECT_TRUE(r.dryerTab->activeSelf());
  EXPECT_FALSE(r.tableTab->activeSelf());
  EXPECT_EQ(ShopRig::ActiveItems(*r.dryerGrid), 3);
}

}  // namespace
}  // namespace cc
