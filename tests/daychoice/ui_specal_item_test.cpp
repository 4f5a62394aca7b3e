// The special-item card: the item of the current panel the day asks for (never the first or
// last of its list), its pass mark once exactly that item is applied through the panel, and
// lists too short to have one.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/render/particles.h"
#include "support/hud_helpers.h"

namespace cc {
namespace {

using test::GameSceneWorld;
using test::PanelCase;

const Catalogue& SpecialItemShipped() { return *test::ShippedCatalogue(); }

// The card's icon slots that show.
std::vector<eng::Image*> ShownSlots(UISpecalItem& card) {
  std::vector<eng::Image*> out;
  for (eng::Ref<eng::Image>* slot : {&card.iconSpray, &card.iconGlitter, &card.iconSticker, &card.icon3D,
                                     &card.iconKeyChaim, &card.iconCross, &card.iconAcrylic, &card.iconPenVR})
    if (*slot && (*slot)->object().activeSelf()) out.push_back(slot->get());
  return out;
}

TEST(SpecialItem, IsDrawnFromTheCurrentPanelButNeverItsFirstOrLastEntry) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  UIInGamePlay& hud = g.hud();
  UISpecalItem& card = *hud.UISpecalItem;
  for (const PanelCase& p : test::ItemPanels()) {
    SCOPED_TRACE(p.name);
    const int n = static_cast<int>(p.count(SpecialItemShipped()));
    ASSERT_GE(n, 4);
    std::set<int> drawn;
    for (int k = 0; k < 400; ++k) {
      hud.SetStepPanel(hud.*p.field);
      hud.SpecalItemLogic();
      const int id = g.gm().SpecalItemId();
      ASSERT_GE(id, 1);
      ASSERT_LE(id, n - 2);
      drawn.insert(id);
      ASSERT_TRUE(card.specalItem->activeSelf());
      const std::vector<eng::Image*> shown = ShownSlots(card);
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0]->sprite(), FindIcon(g.w.resources(), p.icon(SpecialItemShipped(), static_cast<size_t>(id))));
    }
    // Every middle entry can come up.
    EXPECT_EQ(static_cast<int>(drawn.size()), n - 2);
  }
}

TEST(SpecialItem, TheCardShowsThePassMarkExactlyWhileThatItemIsApplied) {
  for (const PanelCase& p : test::ItemPanels()) {
    SCOPED_TRACE(p.name);
    GameSceneWorld g(GameSceneWorld::Day(1));
    ASSERT_TRUE(g.waitFor("step:0"));
    UIInGamePlay& hud = g.hud();
    UISpecalItem& card = *hud.UISpecalItem;
    const eng::Ref<ShopBase> panel = hud.*p.field;
    test::ShowPanel(g, panel);
    // The special item of this panel, kept among the first buttons the strip shows.
    do {
      hud.SpecalItemLogic();
    } while (g.gm().SpecalItemId() > 2);
    const size_t special = static_cast<size_t>(g.gm().SpecalItemId());
    const size_t other = special == 1 ? 2 : 1;
    // Both may be ad-locked in the shipped catalogue: the sandbox's rewarded ads pay.
    test::AddAds(g);
    EXPECT_FALSE(card.iconPass->activeSelf());

    g.tap(test::ItemButtonAt(panel, special));
    test::SettleAds(g);
    g.advance(0.4);
    EXPECT_TRUE(card.iconPass->activeSelf());
    g.tap(test::ItemButtonAt(panel, other));
    test::SettleAds(g);
    g.advance(0.4);
    EXPECT_FALSE(card.iconPass->activeSelf());
    g.tap(test::ItemButtonAt(panel, special));
    test::SettleAds(g);
    g.advance(0.4);
    EXPECT_TRUE(card.iconPass->activeSelf());
  }
}

TEST(SpecialItem, ItemsOnThePhoneCelebrateAMatch) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  UIInGamePlay& hud = g.hud();
  UISpecalItem& card = *hud.UISpecalItem;
  const eng::Ref<ShopBase> panel = hud._deco3DShop;
  test::ShowPanel(g, panel);
  do {
    hud.SpecalItemLogic();
  } while (g.gm().SpecalItemId() > 2);
  test::AddAds(g);  // its rewarded ads pay, should the items be ad-locked
  const size_t special = static_cast<size_t>(g.gm().SpecalItemId());
  g.tap(test::ItemButtonAt(panel, special));
  test::SettleAds(g);
  g.advance(0.2);
  EXPECT_TRUE(card.correctParticle->isPlaying());
  g.tap(test::ItemButtonAt(panel, special == 1 ? 2 : 1));
  test::SettleAds(g);
  g.advance(0.2);
  EXPECT_FALSE(card.correctParticle->isPlaying());
}

TEST(SpecialItem, ANewSpecialItemHidesThePreviousSlotAndPassMark) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  UIInGamePlay& hud = g.hud();
  UISpecalItem& card = *hud.UISpecalItem;
  hud.SetStepPanel(hud._glitterShop);
  hud.SpecalItemLogic();
  hud.SpecalPass(true);
  ASSERT_TRUE(card.iconPass->activeSelf());
  ASSERT_EQ(ShownSlots(card), std::vector<eng::Image*>{card.iconGlitter.get()});
  hud.SetStepPanel(hud._stickerShop);
  hud.SpecalItemLogic();
  EXPECT_FALSE(card.iconPass->activeSelf());
  EXPECT_EQ(ShownSlots(card), std::vector<eng::Image*>{card.iconSticker.get()});
}

TEST(SpecialItem, AListTooShortForAMiddleEntryHasNoSpecialItem) {
  for (size_t keep : {0u, 1u, 2u}) {
    SCOPED_TRACE(std::to_string(keep) + " colours");
    auto cat = std::make_shared<Catalogue>(SpecialItemShipped());
    cat->colorData.listColors.resize(keep);
    GameSceneWorld g(GameSceneWorld::Day(1), cat);
    ASSERT_TRUE(g.waitFor("step:0"));
    UIInGamePlay& hud = g.hud();
    EXPECT_FALSE(hud.UISpecalItem->specalItem->activeSelf());
    EXPECT_EQ(g.gm().SpecalItemId(), -2);
    // No colour of the panel, nor the plain swatch colour with no id, matches.
    for (size_t i = 0; i < keep; ++i) {
      g.tap(test::ItemButtonAt(hud._colorShop, i));
      g.advance(0.3);
      EXPECT_FALSE(hud.UISpecalItem->iconPass->activeSelf()) << i;
    }
    EXPECT_FALSE(g.gm().IsSpecalItem(-1));
  }
}

TEST(SpecialItem, APictureStepShowsNoCardAndThePhonePanelKeepsIt) {
  auto cat = std::make_shared<Catalogue>(SpecialItemShipped());
  cat->modeData.listModes.at(0).actionList = {GameAction::DrawAccording, GameAction::ChoosePhone};
  GameSceneWorld g(GameSceneWorld::Day(1), cat);
  ASSERT_TRUE(g.waitFor("step:0"));
  UIInGamePlay& hud = g.hud();
  EXPECT_FALSE(hud.UISpecalItem->specalItem->activeSelf());
  EXPECT_EQ(hud.SpecalStepCounter(), 1);
  // The phone panel shows the card with whatever it showed before, the special id unchanged.
  hud.SetStepPanel(hud._colorShop);
  hud.SpecalItemLogic();
  const int id = g.gm().SpecalItemId();
  eng::Image* shown = ShownSlots(*hud.UISpecalItem).at(0);
  hud.SetStepPanel(hud._phoneShop);
  hud.SpecalItemLogic();
  EXPECT_TRUE(hud.UISpecalItem->specalItem->activeSelf());
  EXPECT_EQ(g.gm().SpecalItemId(), id);
  EXPECT_EQ(ShownSlots(*hud.UISpecalItem), std::vector<eng::Image*>{shown});
}

}  // namespace
}  // namespace cc
