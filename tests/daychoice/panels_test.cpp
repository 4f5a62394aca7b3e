// The item panels of a day's play, through their own buttons in the real game scene: what each
// panel lists, the highlight of the chosen item, what choosing it does to the case or the
// brush, and the rewarded ad an ad-locked item asks for first (on the sandbox network).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/game_storage.h"
#include "foundation/sc_static.h"
#include "platform/core/log.h"
#include "platform/render/renderers.h"
#include "support/hud_helpers.h"

namespace cc {
namespace {

using test::GameSceneWorld;
using test::PanelCase;

const Catalogue& Shipped() { return *test::ShippedCatalogue(); }

std::shared_ptr<Catalogue> WithUnlock(const PanelCase& p, size_t i, TypeUnlock u) {
  auto c = std::make_shared<Catalogue>(Shipped());
  p.setUnlock(*c, i, u);
  return c;
}

bool Highlighted(const eng::Ref<ShopBase>& panel, size_t i) {
  const UISelectBase& b = test::ButtonAt(panel, i);
  return b.bgChoose && b.bgChoose->activeSelf();
}

TEST(Panels, EveryPanelListsItsCatalogueEntriesWithTheirIconsAndAdBadges) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  std::vector<PanelCase> panels = test::ItemPanels();
  panels.push_back({"phone",
                    &UIInGamePlay::_phoneShop,
                    [](const Catalogue& c) { return c.phoneData.listPhones.size(); },
                    [](const Catalogue& c, size_t i) { return c.phoneData.listPhones.at(i).icon; },
                    {},
                    "",
                    {},
                    {}});
  ASSERT_EQ(panels.size(), 11u);
  for (const PanelCase& p : panels) {
    SCOPED_TRACE(p.name);
    const eng::Ref<ShopBase>& panel = g.hud().*p.field;
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->shopContent->childCount(), p.count(Shipped()));
    for (size_t i = 0; i < p.count(Shipped()); ++i) {
      const UISelectBase& b = test::ButtonAt(panel, i);
      EXPECT_EQ(b.id, static_cast<int>(i));
      EXPECT_EQ(b.bgImage->sprite(), FindIcon(g.w.resources(), p.icon(Shipped(), i))) << i;
      EXPECT_NE(b.bgImage->sprite(), nullptr) << i;
    }
  }
  // The ad badge marks exactly the ad-locked items; phones carry it only while still owed an ad.
  const auto& colours = Shipped().colorData.listColors;
  for (size_t i = 0; i < colours.size(); ++i)
    EXPECT_EQ(test::ButtonAt(g.hud()._colorShop, i)._iconAds->activeSelf(), colours[i].typeUnlock == TypeUnlock::Ads);
  const auto& owed = HelperManager::DataPlayer().phoneAds;
  for (size_t i = 0; i < Shipped().phoneData.listPhones.size(); ++i)
    EXPECT_EQ(test::ButtonAt(g.hud()._phoneShop, i)._iconAds->activeSelf(),
              std::find(owed.begin(), owed.end(), static_cast<int>(i)) != owed.end());
  // The default phone starts chosen.
  EXPECT_TRUE(Highlighted(g.hud()._phoneShop, 0));
  // The mix-colour panel offers the spray colours.
  EXPECT_EQ(g.hud()._mixColorShop->shopContent->childCount(), colours.size());
}

TEST(Panels, ChoosingAnItemHighlightsItWithABounceAndAppliesIt) {
  for (const PanelCase& p : test::ItemPanels()) {
    SCOPED_TRACE(p.name);
    auto cat = WithUnlock(p, 1, TypeUnlock::Normal);
    GameSceneWorld g(GameSceneWorld::Day(1), cat);
    ASSERT_TRUE(g.waitFor("step:0"));
    const eng::Ref<ShopBase> panel = g.hud().*p.field;
    test::ShowPanel(g, panel);
    const std::string want = p.expected(g, *cat, 1);
    ASSERT_NE(p.shown(g), want);
    const eng::Vec3 rest = test::ButtonAt(panel, 1).originalScale;

    g.tap(test::ItemButtonAt(panel, 1));
    g.advance(0.6);
    EXPECT_EQ(p.shown(g), want);
    EXPECT_TRUE(Highlighted(panel, 1));
    EXPECT_FALSE(Highlighted(panel, 0));
    EXPECT_NEAR(test::ItemButtonAt(panel, 1).localScale().x, rest.x * 1.15f, 1e-4);
    EXPECT_NEAR(test::ItemButtonAt(panel, 2).localScale().x, rest.x, 1e-4);
  }
}

// What a chosen record names by its pictures' and materials' names, found where the step uses it.
struct NamedLookCase {
  const char* name;
  GameAction step;
  eng::Ref<ShopBase> UIInGamePlay::*panel;
  std::function<bool(GameSceneWorld&, const Catalogue&, size_t)> shows;  // item i's look is in place
};

void PrintTo(const NamedLookCase& c, std::ostream* os) { *os << c.name; }

// The spawned tool's renderer: the can's second slot is its colour band.
eng::MeshRenderer* ToolRenderer(GameSceneWorld& g) {
  return g.gm().SpawnedTool() ? g.gm().SpawnedTool()->getComponentInChildren<eng::MeshRenderer>(true) : nullptr;
}
bool BandIs(GameSceneWorld& g, const std::string& material) {
  eng::MeshRenderer* can = ToolRenderer(g);
  return can && can->materialCount() >= 2 && can->material(1) == FindMaterial(g.w.resources(), material);
}

TEST(Panels, AChosenItemPutsTheMaterialsAndPicturesItNamesOnTheBrushAndTheTool) {
  const std::vector<NamedLookCase> cases{
      {"colour", GameAction::SprayPaint, &UIInGamePlay::_colorShop,
       [](GameSceneWorld& g, const Catalogue& c, size_t i) {
         return BandIs(g, c.colorData.listColors.at(i).material);
       }},
      {"slime", GameAction::Slime, &UIInGamePlay::_slimeShop,
       [](GameSceneWorld& g, const Catalogue& c, size_t i) {
         const SlimeModel& m = c.slimeData.listColors.at(i);
         return BandIs(g, m.material) &&
                g.gm().wiring.gameManagerPaint3D->paintSlime_0->tiling == FindTexture(g.w.resources(), m.slime);
       }},
      {"acrylic", GameAction::Acrylic, &UIInGamePlay::_acrylyShop,
       [](GameSceneWorld& g, const Catalogue& c, size_t i) {
         const AcrylicModel& m = c.acrylicData.listAcrylics.at(i);
         return g.gm().wiring.acrylicMaterial == FindMaterial(g.w.resources(), m.material) &&
                g.gm().wiring.gameManagerPaint3D->acrylics[0]->tiling == FindTexture(g.w.resources(), m.slime);
       }},
  };
  for (const NamedLookCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    auto cat = std::make_shared<Catalogue>(Shipped());
    cat->modeData.listModes.at(0).actionList = {c.step, GameAction::Drying};
    GameSceneWorld g(GameSceneWorld::Day(1), cat);
    ASSERT_TRUE(g.waitFor("step:0"));
    const eng::Ref<ShopBase> panel = g.hud().*c.panel;
    test::ShowPanel(g, panel);
    ASSERT_FALSE(c.shows(g, *cat, 2));  // the step started with its first item
    g.tap(test::ItemButtonAt(panel, 2));
    g.advance(0.6);
    EXPECT_TRUE(c.shows(g, *cat, 2));
  }
}

TEST(Panels, TheBounceOvershootsBeforeItSettles) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  ASSERT_TRUE(g.waitFor("step:0"));
  const eng::Ref<ShopBase> panel = g.hud()._colorShop;
  eng::SceneObject& button = test::ItemButtonAt(panel, 2);
  const float rest = test::ButtonAt(panel, 2).originalScale.x;
  g.tap(button);
  float largest = 0;
  for (int i = 0; i < 40; ++i) {
    g.frame();
    largest = std::max(largest, button.localScale().x);
  }
  EXPECT_GT(largest, rest * 1.2f);
  EXPECT_NEAR(button.localScale().x, rest * 1.15f, 1e-4);
}

// What the rewarded ad does, as the sandbox is set up for it.
struct AdCase {
  const char* name;
  bool fills;       // false: no ad to show, refused once the 5 s tea break is over
  bool closeEarly;  // the viewer closes it before the reward: no answer at all
};

int RewardedShown(GameSceneWorld& g) { return test::Sandbox(g.w)->counts(eng::AdFormat::Rewarded).shows; }
int RewardedAsked(GameSceneWorld& g) { return test::Sandbox(g.w)->counts(eng::AdFormat::Rewarded).loadsAsked; }

test::AdsRigOptions Rewarded(const AdCase& a) {
  test::AdsRigOptions o;
  if (!a.fills) o.network.rewarded.fill = 0;
  o.network.rewarded.closeEarly = a.closeEarly;
  return o;
}

TEST(Panels, AnAdLockedItemIsAppliedOnlyWhenTheRewardedAdPays) {
  const AdCase answers[] = {{"pays", true, false}, {"refused", false, false}, {"closed early", true, true}};
  test::AnalyticsOn analytics;
  for (const PanelCase& p : test::ItemPanels()) {
    for (const AdCase& a : answers) {
      SCOPED_TRACE(p.name + std::string(", ad ") + a.name);
      eng::LogCapture log;
      auto cat = WithUnlock(p, 1, TypeUnlock::Ads);
      GameSceneWorld g(GameSceneWorld::Day(1), cat);
      test::AddAds(g, Rewarded(a));
      ASSERT_TRUE(g.waitFor("step:0"));
      const eng::Ref<ShopBase> panel = g.hud().*p.field;
      test::ShowPanel(g, panel);
      EXPECT_TRUE(test::ButtonAt(panel, 1)._iconAds->activeSelf());
      const std::string before = p.shown(g);
      const std::string want = p.expected(g, *cat, 1);

      g.tap(test::ItemButtonAt(panel, 1));
      // Nothing happens at the tap itself: the answer comes in a later frame.
      EXPECT_EQ(p.shown(g), before);
      test::SettleAds(g);
      g.advance(0.3);
      ASSERT_EQ(test::AdCallPlacements(log, "reward_video"), std::vector<std::string>{p.placement});
      EXPECT_EQ(RewardedShown(g), a.fills ? 1 : 0);
      const bool paid = a.fills && !a.closeEarly;
      EXPECT_EQ(p.shown(g), paid ? want : before);
      // A sticker is highlighted at the tap, whatever the ad does.
      EXPECT_EQ(Highlighted(panel, 1), paid || p.name == "sticker");

      // Never remembered as unlocked, and never stuck: the next choice asks again (a chosen
      // acrylic slid its panel away; its button brings it back first).
      if (g.hud().btnAcrylic->object().activeInHierarchy()) {
        g.tap(g.hud().btnAcrylic->object());
        g.advance(0.7);
      }
      g.tap(test::ItemButtonAt(panel, 1));
      test::SettleAds(g);
      EXPECT_EQ(test::AdCallPlacements(log, "reward_video").size(), 2u);
      EXPECT_EQ(RewardedShown(g), a.fills ? 2 : 0);
      if (!paid) {
        EXPECT_EQ(p.shown(g), before);
      }
    }
  }
}

TEST(Panels, AFreeItemNeverAsksForAnAd) {
  GameSceneWorld g(GameSceneWorld::Day(1), WithUnlock(test::ItemPanels()[0], 1, TypeUnlock::Normal));
  test::AddAds(g);
  ASSERT_TRUE(g.waitFor("step:0"));
  g.tap(test::ItemButtonAt(g.hud()._colorShop, 1));
  g.advance(0.3);
  EXPECT_EQ(RewardedAsked(g), 0);
  EXPECT_FALSE(test::Sandbox(g.w)->presented());
  EXPECT_TRUE(Highlighted(g.hud()._colorShop, 1));
}

TEST(Panels, AnAdLockedItemWithNoAdsAtAllIsNotApplied) {
  const PanelCase colour = test::ItemPanels()[0];
  auto cat = WithUnlock(colour, 1, TypeUnlock::Ads);
  GameSceneWorld g(GameSceneWorld::Day(1), cat);
  ASSERT_TRUE(g.waitFor("step:0"));
  const std::string before = colour.shown(g);
  g.tap(test::ItemButtonAt(g.hud()._colorShop, 1));
  g.advance(0.6);
  EXPECT_EQ(colour.shown(g), before);
  EXPECT_FALSE(Highlighted(g.hud()._colorShop, 1));
}

// ---- Phones ----

std::shared_ptr<Catalogue> PhonesWithAds(std::vector<size_t> adPhones) {
  auto c = std::make_shared<Catalogue>(Shipped());
  for (auto& phone : c->phoneData.listPhones) phone.typeUnlock = TypeUnlock::Normal;
  for (size_t i : adPhones) c->phoneData.listPhones.at(i).typeUnlock = TypeUnlock::Ads;
  return c;
}

std::string PhoneName(GameSceneWorld& g) { return g.gm().Phone() ? g.gm().Phone()->name() : "none"; }

std::string PhoneTemplateName(GameSceneWorld& g, const Catalogue& c, size_t i) {
  auto t = FindTemplate(g.w.resources(), c.phoneData.listPhones.at(i).phonePrefab);
  return t ? t->name : "?";
}

TEST(Panels, AnAdPhoneAsksOnceThenStaysUnlockedInTheSavedRecord) {
  ASSERT_GE(Shipped().phoneData.listPhones.size(), 3u);
  test::AnalyticsOn analytics;
  eng::LogCapture log;
  auto cat = PhonesWithAds({2});
  DataPlayer record = GameSceneWorld::Day(1);
  record.phoneAds = {2, 5};
  GameSceneWorld g(record, cat);
  // No rewarded ad to be had at first.
  test::AdsRigOptions o;
  o.network.rewarded.fill = 0;
  test::AddAds(g, o);
  ASSERT_TRUE(g.waitFor("step:0"));
  const eng::Ref<ShopBase> panel = g.hud()._phoneShop;
  test::ShowPanel(g, panel);
  EXPECT_TRUE(test::ButtonAt(panel, 2)._iconAds->activeSelf());
  const std::string plain = PhoneName(g);
  const std::string wanted = PhoneTemplateName(g, *cat, 2);
  ASSERT_NE(plain, wanted);
  auto expectStillOwed = [&] {
    EXPECT_EQ(PhoneName(g), plain);
    EXPECT_EQ(HelperManager::DataPlayer().phoneAds, (std::vector<int>{2, 5}));
    EXPECT_FALSE(Highlighted(panel, 2));
  };

  // Refused: the phone stays, still owed.
  g.tap(test::ItemButtonAt(panel, 2));
  test::SettleAds(g);
  expectStillOwed();

  // Ads fill from now on and the player closes them by hand. Closed before the reward: the
  // phone stays, still owed.
  test::AdsRigOptions closedByHand;
  closedByHand.network.rewarded.autoClose = false;
  std::shared_ptr<eng::SandboxAdNetwork> net = test::SwapNetwork(g.w, closedByHand.network);
  g.tap(test::ItemButtonAt(panel, 2));
  for (int i = 0; i < 30 && !net->presented(); ++i) g.frame();
  ASSERT_TRUE(net->presented());
  ASSERT_FALSE(net->presented()->rewardEarned);
  g.tap(*g.w.findByName("TestAdClose"));
  test::SettleAds(g);
  expectStillOwed();

  // Watched to the reward, then closed: loaded, unlocked for good and saved.
  g.tap(test::ItemButtonAt(panel, 2));
  for (int i = 0; i < 30 && !net->presented(); ++i) g.frame();
  ASSERT_TRUE(net->presented());
  for (int i = 0; i < 120 && !net->presented()->rewardEarned; ++i) g.frame();
  ASSERT_TRUE(net->presented()->rewardEarned);
  g.tap(*g.w.findByName("TestAdClose"));
  test::SettleAds(g);
  EXPECT_EQ(PhoneName(g), wanted);
  EXPECT_EQ(g.gm().CurrentPhonePopItID(), 2);
  EXPECT_TRUE(Highlighted(panel, 2));
  EXPECT_FALSE(test::ButtonAt(panel, 2)._iconAds->activeSelf());
  EXPECT_EQ(HelperManager::DataPlayer().phoneAds, std::vector<int>{5});
  const auto saved = StorageHandler().LoadData<eng::StoredJson>(ScStatic::PLAYERDATA);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(DataPlayerFromJson(*saved).phoneAds, std::vector<int>{5});

  // Another phone, then back to this one: no more ads.
  g.tap(test::ItemButtonAt(panel, 0));
  g.advance(0.4);
  g.tap(test::ItemButtonAt(panel, 2));
  g.advance(0.4);
  EXPECT_EQ(PhoneName(g), wanted);
  EXPECT_FALSE(net->presented());
  EXPECT_EQ(test::AdCallPlacements(log, "reward_video"),
            (std::vector<std::string>{"SpawPhone", "SpawPhone", "SpawPhone"}));
  EXPECT_EQ(net->counts(eng::AdFormat::Rewarded).shows, 2);
}

TEST(Panels, AnAdPhoneNoLongerOwedIsFreeAndUnbadged) {
  auto cat = PhonesWithAds({1});
  DataPlayer record = GameSceneWorld::Day(1);
  record.phoneAds = {};
  GameSceneWorld g(record, cat);
  test::AddAds(g);
  ASSERT_TRUE(g.waitFor("step:0"));
  const eng::Ref<ShopBase> panel = g.hud()._phoneShop;
  test::ShowPanel(g, panel);
  EXPECT_FALSE(test::ButtonAt(panel, 1)._iconAds->activeSelf());
  g.tap(test::ItemButtonAt(panel, 1));
  g.advance(0.4);
  EXPECT_EQ(PhoneName(g), PhoneTemplateName(g, *cat, 1));
  EXPECT_EQ(RewardedAsked(g), 0);
}

}  // namespace
}  // namespace cc
