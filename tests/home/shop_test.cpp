// The skin shop as the player meets it: the real "HomeScene" with the shipped content in a
// headless world, its shop and coin buttons, and the shop's own buttons pressed through core
// Input. What is asserted is what the player sees (labels, marks, the toast, the counter) and
// what the save file holds. Rewarded ads come from the sandbox network.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "daychoice/player_coin_controller.h"
#include "foundation/data_manager.h"
#include "foundation/game_storage.h"
#include "foundation/helper_manager.h"
#include "foundation/sc_static.h"
#include "foundation/scene_names.h"
#include "gameplay/game_manager.h"
#include "gameplay/gameplay_templates.h"
#include "gameplay/phone_dont_destroy.h"
#include "home/shop_base.h"
#include "home/ui_shop.h"
#include "platform/assets/assets.h"
#include "platform/core/runner.h"
#include "platform/engine/engine.h"
#include "platform/render/renderers.h"
#include "platform/ui/elements.h"
#include "platform/ui/scroll_view.h"
#include "scenes/scenes.h"
#include "support/ads_rig.h"
#include "support/scene_world.h"
#include "support/taps.h"
#include "support/temp_folder.h"

namespace cc {
namespace {

using Ids = std::vector<int>;

const eng::Resources& ShopContent() {
  static const eng::Resources content = [] {
    Catalogue::Install(test::ShippedCatalogue());
    eng::World drawing;
    eng::loadAssets(drawing.resources(), CASECRAFT_SOURCE_ASSETS);
    RegisterContent(drawing);
    RegisterGameplayTemplates(drawing.resources());
    return drawing.resources();
  }();
  return content;
}

DataPlayer ShopRecord(int coins, Ids lockedTables = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                      Ids lockedDryers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
  DataPlayer d;
  d.dayNumber = 4;
  d.playerCoin = coins;
  d.canShowDailyReward = false;
  // No daily reward waits to open by itself over the shop (the calendar is over).
  d.isCanClaimDailyReward = false;
  d.dayLogin = 7;
  d.listTableMaterial = std::move(lockedTables);
  d.listDryer = std::move(lockedDryers);
  return d;
}

// The home scene with the persistent holders the boot scene makes; "DemoCore" is the real game
// scene only when a test asks for it.
struct ShopWorld {
  static constexpr float kFrame = 1 / 60.f;

  test::TempFolder dir;
  const eng::Resources& content = ShopContent();
  eng::World w;
  eng::Engine engine = eng::installEngine(w);
  std::vector<std::string> moments;

  struct Options {
    bool realGame = false;
    bool ads = false;
    test::AdsRigOptions adsOptions;
  };

  explicit ShopWorld(DataPlayer record, const Options& o) {
    test::PrepareSceneWorld(w, dir.path, std::move(record), content, moments);
    HelperManager::Save();  // the record as the day began
    w.createObject("DataManager").addComponent<DataManager>();
    eng::SceneObject& holder = w.createObject("PhoneDontDestroy");
    holder.addComponent<PhoneDontDestroy>();
    eng::SceneObject& save = w.createObject("_phoneSavePos", &holder);
    save.setActive(false);
    DataManager::instance()->_phoneSavePos = &save;
    RegisterHomeScene(w);
    if (o.realGame) {
      RegisterGameScene(w);
    } else {
      w.registerScene(kGameScene, [](eng::World& world, eng::Scene&) { world.createObject("DemoCoreStandIn"); });
    }
    frame();
    if (o.ads) test::AddAds(w, o.adsOptions);
    w.loadScene(kHomeScene);
    frame();
    frame();
  }
  explicit ShopWorld(DataPlayer record) : ShopWorld(std::move(record), Options{}) {}
  ~ShopWorld() { GameStorage::Close(); }
  ShopWorld(const ShopWorld&) = delete;
  ShopWorld& operator=(const ShopWorld&) = delete;

  void frame() { w.step(kFrame); }
  void advance(double seconds) { eng::advance(w, seconds, kFrame); }
  DataPlayer& record() { return HelperManager::DataPlayer(); }
  nlohmann::json saved() {
    auto stored = GameStorage::Saves()->load(ScStatic::PLAYERDATA);
    return stored ? nlohmann::json(*stored) : nlohmann::json();
  }

  // By name, or by a path from a named object: "TableSkin3Cell/SkinLock".
  eng::SceneObject* Find(const std::string& path) {
    const size_t slash = path.find('/');
    eng::SceneObject* o = w.findByName(path.substr(0, slash));
    return o && slash != std::string::npos ? o->findChild(path.substr(slash + 1)) : o;
  }
  bool Shows(const std::string& name) {
    eng::SceneObject* o = Find(name);
    return o && o->activeInHierarchy();
  }
  std::string TextOf(const std::string& name) {
    eng::SceneObject* o = Find(name);
    const eng::Text* t = o ? o->getComponent<eng::Text>() : nullptr;
    return t ? t->text() : "<no text " + name + ">";
  }
  void Tap(const std::string& name) {
    eng::SceneObject* o = Find(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->activeInHierarchy()) << name << " is not showing";
    test::Tap(engine.input, test::PixelOf(w, *o), [this] { frame(); });
  }
  size_t Count(const std::string& moment) const {
    return static_cast<size_t>(std::count(moments.begin(), moments.end(), moment));
  }
  // Steps until `moment` has come `times` times; false when it did not within `limit` seconds.
  bool WaitFor(const std::string& moment, size_t times = 1, double limit = 6) {
    for (double t = 0; t < limit && Count(moment) < times; t += kFrame) frame();
    return Count(moment) >= times;
  }

  UIShop* shop() { return UIShop::Instance(); }
  // Opens the shop with the home screen's `button` and waits until its table tab has popped in.
  void OpenShop(const std::string& button = "btnShop") {
    const size_t before = Count("shop-table");
    Tap(button);
    ASSERT_TRUE(WaitFor("shop-table", before + 1)) << "the shop's table tab never settled";
  }
  void ShowDryerTab() {
    const size_t before = Count("shop-dryer");
    Tap("btnDryerShop");
    ASSERT_TRUE(WaitFor("shop-dryer", before + 1)) << "the dryer tab never settled";
  }
  // The toast's text while it shows, else "".
  std::string Toast() { return Shows("toast") ? TextOf("toastText") : ""; }
  // What the cell of a skin shows.
  bool Locked(const std::string& cell) { return Shows(cell + "Cell/SkinLock"); }
  bool Owned(const std::string& cell) { return Shows(cell + "Cell/SkinOwned"); }
  bool Chosen(const std::string& cell) { return Shows(cell + "Cell/SkinChosen"); }
};

Ids Without(Ids ids, int id) {
  std::erase(ids, id);
  return ids;
}

Ids SavedList(const nlohmann::json& saved, const char* field) { return saved.at(field).get<Ids>(); }

// ---- unlocking for coins ----

TEST(SkinShop, EachCoinUnlockTakesThePriceRemovesTheSkinFromTheLockedListAndRaisesThePriceBy50) {
  ShopWorld s(ShopRecord(1000));
  const long long spentBefore = CoinsSpentThisRun();
  s.OpenShop();
  EXPECT_EQ(s.TextOf("textCurrentShop"), "TABLE SKIN");
  EXPECT_EQ(s.TextOf("txtShopCoin"), "1000");
  EXPECT_FALSE(s.Shows("btnCoin")) << "the home counter steps aside for the shop's own";

  struct Step {
    int price;
    int coinsAfter;
  };
  Ids locked = s.record().listTableMaterial;
  for (const Step& step : {Step{300, 700}, Step{350, 350}}) {
    SCOPED_TRACE("price " + std::to_string(step.price));
    EXPECT_EQ(s.TextOf("txtShopPrice"), std::to_string(step.price));
    s.Tap("btnBuySkinWithCoin");
    ASSERT_EQ(s.record().listTableMaterial.size(), locked.size() - 1);
    const int unlocked = s.record().currentTableMaterialIndex;
    EXPECT_NE(std::find(locked.begin(), locked.end(), unlocked), locked.end()) << "a skin that was locked";
    locked = Without(locked, unlocked);
    EXPECT_EQ(s.record().listTableMaterial, locked);
    EXPECT_EQ(s.record().playerCoin, step.coinsAfter);
    // The unlock is on disk at once; the price comes off with the next save.
    EXPECT_EQ(SavedList(s.saved(), "listTableMaterial"), locked);
    EXPECT_EQ(s.saved().at("currentTableMaterialIndex"), unlocked);
    EXPECT_EQ(s.saved().at("playerCoin"), step.coinsAfter + step.price);
    EXPECT_EQ(s.TextOf("txtShopPrice"), std::to_string(step.price + 50));

    // The lock springs open, the tick comes and the skin is the chosen one.
    const std::string cell = "TableSkin" + std::to_string(unlocked);
    s.advance(1.2);
    EXPECT_FALSE(s.Locked(cell));
    EXPECT_TRUE(s.Owned(cell));
    EXPECT_TRUE(s.Chosen(cell));
    EXPECT_FALSE(s.Chosen("TableSkin0"));
    EXPECT_EQ(s.TextOf("txtShopCoin"), std::to_string(step.coinsAfter)) << "the counter counted down";
  }
  EXPECT_EQ(CoinsSpentThisRun() - spentBefore, 650) << "the run's spending";
  EXPECT_EQ(s.record().listDryer.size(), 11u) << "the dryer tab's skins stay locked";

  // The dryer tab has its own price; the table tab's price is back when it shows again.
  s.ShowDryerTab();
  EXPECT_EQ(s.TextOf("textCurrentShop"), "DRYER SKIN");
  EXPECT_EQ(s.TextOf("txtShopPrice"), "300");
  s.Tap("btnTableShop");
  s.frame();
  EXPECT_EQ(s.TextOf("txtShopPrice"), "400");

  // Closing saves the deducted purse and brings the home counter back with it.
  s.Tap("btnShopClose");
  s.advance(0.6);
  EXPECT_EQ(UIShop::Instance(), nullptr);
  EXPECT_TRUE(s.Shows("btnCoin"));
  EXPECT_EQ(s.TextOf("txtPlayerCoin"), "350");
  EXPECT_EQ(s.saved().at("playerCoin"), 350);
}

struct PurseCase {
  const char* name;
  int coins;
  bool buys;
};
void PrintTo(const PurseCase& c, std::ostream* os) { *os << c.name; }

class SkinShopPurse : public ::testing::TestWithParam<PurseCase> {};

TEST_P(SkinShopPurse, AShortPurseShowsTheCoinMarkAndBuysNothing) {
  const PurseCase& c = GetParam();
  ShopWorld s(ShopRecord(c.coins));
  const long long spentBefore = CoinsSpentThisRun();
  s.OpenShop();
  EXPECT_EQ(s.Shows("checkCoin"), !c.buys);
  s.Tap("btnBuySkinWithCoin");
  if (c.buys) {
    EXPECT_EQ(s.record().playerCoin, c.coins - 300);
    EXPECT_EQ(s.record().listTableMaterial.size(), 10u);
    EXPECT_EQ(s.TextOf("txtShopPrice"), "350");
    EXPECT_EQ(s.Toast(), "");
    EXPECT_TRUE(s.Shows("checkCoin")) << "0 coins are short of the next price";
  } else {
    EXPECT_EQ(s.Toast(), "not enough money");
    EXPECT_EQ(s.record().playerCoin, c.coins);
    EXPECT_EQ(s.record().listTableMaterial.size(), 11u);
    EXPECT_EQ(s.record().currentTableMaterialIndex, 0);
    EXPECT_EQ(SavedList(s.saved(), "listTableMaterial").size(), 11u);
    EXPECT_EQ(s.TextOf("txtShopPrice"), "300");
    EXPECT_EQ(CoinsSpentThisRun(), spentBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(SkinShop, SkinShopPurse,
                         ::testing::Values(PurseCase{"OneCoinShort", 299, false}, PurseCase{"Broke", 0, false},
                                           PurseCase{"ExactlyThePrice", 300, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SkinShop, TheLastLockedSkinHidesTheBuyButtonsAndNothingIsChargedOnceNoneIsLeft) {
  // One table skin left, and a stray id a hand-edited save may hold: it names no skin.
  ShopWorld s(ShopRecord(5000, {7, 42}));
  const long long spentBefore = CoinsSpentThisRun();
  s.OpenShop();
  EXPECT_EQ(s.TextOf("txtShopPrice"), "800") << "ten of twelve skins owned";
  ASSERT_TRUE(s.Shows("btnBuySkinWithCoin"));
  s.Tap("btnBuySkinWithCoin");
  EXPECT_EQ(s.record().currentTableMaterialIndex, 7);
  EXPECT_EQ(s.record().playerCoin, 4200);
  EXPECT_FALSE(s.Shows("btnBuySkinWithCoin"));
  EXPECT_FALSE(s.Shows("btnBuySkinWithAds"));

  // A press that still reaches the shop (a stale one) charges nothing and unlocks nothing.
  s.shop()->OnBuyWithCoin();
  s.shop()->OnBuyWithAds();
  s.advance(0.5);
  EXPECT_EQ(s.record().playerCoin, 4200);
  EXPECT_EQ(s.record().listTableMaterial, Ids{42});
  EXPECT_EQ(CoinsSpentThisRun() - spentBefore, 800);

  // Every dryer is owned: that tab offers no unlock at all.
  ShopWorld none(ShopRecord(5000, {1}, {}));
  none.OpenShop();
  none.ShowDryerTab();
  EXPECT_FALSE(none.Shows("btnBuySkinWithCoin"));
  EXPECT_FALSE(none.Shows("btnBuySkinWithAds"));
  EXPECT_TRUE(none.Owned("DryerSkin11"));
}

// ---- unlocking by a rewarded ad ----

TEST(SkinShop, AWatchedAdPays100UnlocksASkinAndStillRaisesTheCoinPrice) {
  ShopWorld::Options o;
  o.ads = true;
  ShopWorld s(ShopRecord(40), o);
  s.OpenShop();
  s.ShowDryerTab();
  s.Tap("btnBuySkinWithAds");
  s.Tap("btnBuySkinWithAds");  // a second press while the ad is on its way asks nothing more
  ASSERT_TRUE(test::SettleAds(s.w));
  EXPECT_EQ(test::Sandbox(s.w)->counts(eng::AdFormat::Rewarded).shows, 1);
  s.advance(1.5);
  EXPECT_EQ(s.record().playerCoin, 140);
  EXPECT_EQ(s.record().listDryer.size(), 10u);
  EXPECT_EQ(s.record().listTableMaterial.size(), 11u);
  const int unlocked = s.record().currentDryerIndex;
  EXPECT_NE(unlocked, 0);
  EXPECT_EQ(SavedList(s.saved(), "listDryer"), s.record().listDryer);
  EXPECT_EQ(s.TextOf("txtShopPrice"), "350");
  EXPECT_EQ(s.TextOf("txtShopCoin"), "140") << "the coins flew in";
  EXPECT_TRUE(s.Owned("DryerSkin" + std::to_string(unlocked)));
  EXPECT_TRUE(s.Shows("checkCoin"));
}

struct UnwatchedAd {
  const char* name;
  bool fills, closeEarly;
};
void PrintTo(const UnwatchedAd& c, std::ostream* os) { *os << c.name; }

class SkinShopUnwatchedAd : public ::testing::TestWithParam<UnwatchedAd> {};

TEST_P(SkinShopUnwatchedAd, ChangesNothingAndTheButtonWorksAgain) {
  const UnwatchedAd& c = GetParam();
  ShopWorld::Options o;
  o.ads = true;
  if (!c.fills) o.adsOptions.network.rewarded.fill = 0;
  o.adsOptions.network.rewarded.closeEarly = c.closeEarly;
  ShopWorld s(ShopRecord(40), o);
  s.OpenShop();
  s.Tap("btnBuySkinWithAds");
  std::string toast;
  for (int i = 0; i < 600 && !test::AdsQuiet(s.w); ++i) {
    s.frame();
    if (toast.empty()) toast = s.Toast();
  }
  for (int i = 0; i < 10; ++i) {
    s.frame();
    if (toast.empty()) toast = s.Toast();
  }
  if (!c.fills) {
    EXPECT_EQ(toast, "No internet not connection");
  }
  EXPECT_EQ(s.record().playerCoin, 40);
  EXPECT_EQ(s.record().listTableMaterial.size(), 11u);
  EXPECT_FALSE(s.shop()->AdPending()) << "the ad button answers again";
}

INSTANTIATE_TEST_SUITE_P(SkinShop, SkinShopUnwatchedAd,
                         ::testing::Values(UnwatchedAd{"NoFill", false, false}, UnwatchedAd{"ClosedEarly", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- choosing ----

TEST(SkinShop, ChoosingAnOwnedSkinSavesItALockedOneSaysNotUnlockedAndTheGameSceneShowsTheChoice) {
  ShopWorld::Options o;
  o.realGame = true;
  DataPlayer record =
      ShopRecord(0, Without({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 4), Without({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 2));
  record.dayNumber = 1;  // Play starts the game at once
  ShopWorld s(record, o);
  s.OpenShop("btnCoin");
  EXPECT_TRUE(s.Chosen("TableSkin0"));
  EXPECT_TRUE(s.Owned("TableSkin4"));
  EXPECT_TRUE(s.Locked("TableSkin5"));
  EXPECT_FALSE(s.Owned("TableSkin5"));

  s.Tap("TableSkin5");
  EXPECT_EQ(s.Toast(), "not unlocked");
  EXPECT_EQ(s.record().currentTableMaterialIndex, 0);
  EXPECT_TRUE(s.Chosen("TableSkin0"));

  s.Tap("TableSkin4");
  EXPECT_EQ(s.record().currentTableMaterialIndex, 4);
  EXPECT_EQ(s.saved().at("currentTableMaterialIndex"), 4);
  EXPECT_TRUE(s.Chosen("TableSkin4"));
  EXPECT_FALSE(s.Chosen("TableSkin0"));

  s.ShowDryerTab();
  EXPECT_TRUE(s.Locked("DryerSkin1"));
  s.Tap("DryerSkin2");
  EXPECT_EQ(s.saved().at("currentDryerIndex"), 2);
  s.Tap("btnShopClose");
  s.advance(0.6);
  EXPECT_EQ(s.TextOf("txtPlayerCoin"), "0");

  // From the save file, as the next start of the app reads it: the game's table wears skin 4.
  HelperManager::ResetRecord();
  EXPECT_EQ(s.record().currentTableMaterialIndex, 4);
  s.Tap("playBtn");
  for (int i = 0; i < 240 && !GameManager::Instance(); ++i) s.frame();
  ASSERT_NE(GameManager::Instance(), nullptr);
  s.frame();
  const auto& tables = test::ShippedCatalogue()->tableData.listTables;
  EXPECT_EQ(GameManager::Instance()->wiring._tableMeshRender->material(0),
            FindMaterial(s.w.resources(), tables.at(4).material));
}

// ---- scrolling to the chosen skin ----

struct ScrollCase {
  const char* name;
  int chosenDryer;
  int visibleRows;
  float position;          // 1: the top of the list
  bool shortGrid = false;  // the grid fits its view: the view cannot scroll at all
};
void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class SkinShopScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(SkinShopScroll, TheDryerTabScrollsToTheChosenSkinsRowAndSettles) {
  const ScrollCase& c = GetParam();
  DataPlayer record = ShopRecord(0, {}, {});
  record.currentDryerIndex = c.chosenDryer;
  ShopWorld s(record);
  s.OpenShop();
  UIShop& shop = *s.shop();
  shop._dryerShop->visibleRows = c.visibleRows;
  if (c.shortGrid) shop._dryerShop->content->setSize({shop._dryerShop->content->width(), 200});
  s.ShowDryerTab();
  EXPECT_NEAR(shop._dryerShop->scrollRect->verticalPosition(), c.position, 0.002f);
  EXPECT_TRUE(s.Chosen("DryerSkin" + std::to_string(c.chosenDryer)));
}

INSTANTIATE_TEST_SUITE_P(
    SkinShop, SkinShopScroll,
    ::testing::Values(ScrollCase{"FirstRowStaysAtTheTop", 1, 3, 1}, ScrollCase{"SecondRowGoesToTheBottom", 4, 3, 0},
                      ScrollCase{"LastRowGoesToTheBottom", 11, 3, 0},
                      // All rows in view: nothing to divide by, the top it is, and the scroll ends.
                      ScrollCase{"FourVisibleRowsStayAtTheTop", 11, 4, 1},
                      ScrollCase{"MoreVisibleRowsThanRows", 11, 6, 1},
                      // The bottom is asked for and cannot be reached: the scroll still ends.
                      ScrollCase{"AViewThatCannotScrollStillSettles", 11, 3, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SkinShop, TheTabsSwapTheirLookAndPopTheirSkinsIn) {
  ShopWorld s(ShopRecord(0));
  s.OpenShop();
  const auto sprite = [&s](const char* name) { return s.Find(name)->getComponent<eng::Image>()->sprite(); };
  const auto pink = FindUi(s.content, "button_pink");
  EXPECT_EQ(sprite("btnTableShop"), pink);
  EXPECT_NE(sprite("btnDryerShop"), pink);
  EXPECT_TRUE(s.Shows("TableSkin11Cell"));
  EXPECT_FALSE(s.Shows("DryerSkin0Cell"));
  // Pressing the shown tab's own button switches too.
  s.Tap("btnTableShop");
  ASSERT_TRUE(s.WaitFor("shop-dryer"));
  EXPECT_EQ(sprite("btnDryerShop"), pink);
  EXPECT_NE(sprite("btnTableShop"), pink);
  EXPECT_FALSE(s.Shows("TableSkin0Cell"));
  s.advance(0.3);  // the last pops come back from their swell
  for (int id = 0; id < 12; ++id) {
    eng::SceneObject* cell = s.Find("DryerSkin" + std::to_string(id) + "Cell");
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->activeInHierarchy());
    EXPECT_NEAR(cell->localScale().x, 1, 1e-3f) << "popped in and settled";
  }
  EXPECT_TRUE(s.Locked("DryerSkin5"));
  EXPECT_TRUE(s.Owned("DryerSkin0"));

  // The dimmed area around the panel closes the shop too.
  ASSERT_TRUE(s.Shows("shopCloseZone"));
  test::Tap(s.engine.input, {8, 8}, [&s] { s.frame(); });
  s.advance(0.6);
  EXPECT_EQ(UIShop::Instance(), nullptr);
  EXPECT_TRUE(s.Shows("btnCoin"));
}

}  // namespace
}  // namespace cc
