// The mode dialog of days 2 and later in the real game scene, played through its buttons: the
// grid, the day locks and the tries by ad, the special mode's purchase, the suggestion hint, and
// the choice gate that lets exactly one accepted choice start the day's game. Rewarded ads come
// from the sandbox network.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "content/templates.h"
#include "foundation/game_storage.h"
#include "foundation/sc_static.h"
#include "home/ui_selec_mode_home.h"
#include "platform/core/log.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_events.h"
#include "support/hud_helpers.h"
#include "ui/show_toas.h"

namespace cc::test {
namespace {

// The record as the result screens of the earlier days leave it (the list from day 4 on is a
// stale one that must no longer lock anything).
DataPlayer OnDay(int day, int coins = 0) {
  DataPlayer d = GameSceneWorld::Day(day);
  d.targetModeID = ((day - 1) % 4) + 1;
  d.listMode = day == 2 ? std::vector<int>{2, 3, 4} : std::vector<int>{3, 4};
  d.playerCoin = coins;
  return d;
}

eng::Rect ScreenRect(const eng::SceneObject& o) {
  const eng::Rect r = o.getComponent<eng::RectTransform>()->rect();
  const eng::Vec2 a = eng::localToScreen(o, r.min()), b = eng::localToScreen(o, r.max());
  return eng::Rect::fromMinMax(glm::min(a, b), glm::max(a, b));
}

// The game scene of a later day with its mode dialog built and popped in.
struct ModeWorld {
  GameSceneWorld g;
  AdsManager& ads;
  bool opened = false;

  explicit ModeWorld(DataPlayer record, std::shared_ptr<const Catalogue> catalogue = nullptr,
                     const AdsRigOptions& adsOptions = {})
      : g(std::move(record), std::move(catalogue)), ads(AddAds(g, adsOptions)) {
    HelperManager::Save();  // the record as the day began
    opened = g.waitFor("mode-dialog");
    g.advance(0.3);  // the pop-in is over
  }

  UISelecModeHome& dialog() { return *UISelecModeHome::Instance(); }
  UISelectMode& card(int id) {
    UISelectMode* c = dialog().Card(id);
    EXPECT_NE(c, nullptr) << "no card for mode " << id;
    return *c;
  }
  const DataPlayer& record() { return HelperManager::DataPlayer(); }
  nlohmann::json saved() {
    auto stored = GameStorage::Saves()->load(ScStatic::PLAYERDATA);
    return stored ? nlohmann::json(*stored) : nlohmann::json();
  }
  bool gateOpen() { return g.gm().IsChooseMode(); }
  bool nothingStarted() { return !g.gm().Phone() && g.gm().ActionCount() == 0; }
  // The toast's text while it shows, else "".
  std::string toast() {
    ShowToas& t = *dialog().uiToast;
    return t.rectToas->object().activeInHierarchy() ? t.txt->text() : "";
  }
  size_t openings() const { return static_cast<size_t>(std::count(g.moments.begin(), g.moments.end(), "opening")); }
  eng::SandboxAdCounts rewarded() { return Sandbox(g.w)->counts(eng::AdFormat::Rewarded); }

  // Swipes the grid, as a finger would, until `o` is well inside the view (or the grid can go
  // no further).
  void reveal(const eng::SceneObject& o) {
    const eng::SceneObject& view = dialog().scrollView->object();
    const float threshold = g.w.system<eng::UiEvents>()->dragThreshold;
    const eng::Ref<const eng::SceneObject> alive(&o);
    for (int i = 0; i < 8 && alive; ++i) {
      const eng::Rect v = ScreenRect(view);
      const float y = g.pixelOf(o).y;
      constexpr float kMargin = 90;
      if (y >= v.y + kMargin && y <= v.yMax() - kMargin) return;
      // Towards the middle of the view; the first pixels of a swipe only start it.
      float need = std::clamp(v.center().y - y, -v.height * 0.4f, v.height * 0.4f);
      need += need > 0 ? threshold : -threshold;
      const eng::Vec2 from{v.center().x + 150, v.center().y - need / 2};
      g.engine.input.injectPointerDown(from);
      g.frame();
      for (int k = 1; k <= 20; ++k) {
        g.engine.input.injectPointerMove(from + eng::Vec2(0, need * static_cast<float>(k) / 20));
        g.frame();
      }
      for (int k = 0; k < 30; ++k) g.frame();  // held still, so it does not glide on
      g.engine.input.injectPointerUp(from + eng::Vec2(0, need));
      g.frame();
      g.advance(0.5);
      if (std::abs(g.pixelOf(o).y - y) < 1) return;  // at the end of the grid
    }
  }
  // A player's tap on the button named `name`: scrolled into view first, then on a part of it
  // nothing else covers.
  void press(const std::string& name) {
    eng::SceneObject* o = g.w.findByName(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->activeInHierarchy()) << name << " is hidden";
    const eng::Ref<eng::SceneObject> button(o);
    reveal(*o);
    ASSERT_TRUE(button) << name << " went away while the grid scrolled";
    const eng::Rect r = ScreenRect(*o);
    for (eng::Vec2 f : {eng::Vec2{0.5f, 0.5f}, eng::Vec2{0.2f, 0.5f}, eng::Vec2{0.8f, 0.5f}, eng::Vec2{0.5f, 0.8f},
                        eng::Vec2{0.5f, 0.2f}, eng::Vec2{0.15f, 0.85f}}) {
      const eng::Vec2 at = r.min() + f * r.size();
      const auto hit = eng::pickUi(g.w, at);
      if (hit && hit->object && (hit->object->isChildOf(*o) || o->isChildOf(*hit->object))) {
        g.tap(at);
        return;
      }
    }
    ADD_FAILURE() << name << " is nowhere a finger reaches it";
  }

  // The day's game runs mode `id`: its steps, on its phone, once, with the dialog gone.
  void expectPlays(int id, std::string_view phone) {
    ASSERT_TRUE(g.waitFor("step:0", 10)) << "mode " << id << " never started";
    const auto& modes = DataManager::instance()->modeData->listModes;
    EXPECT_EQ(g.gm().ActionList(), &modes.at(static_cast<size_t>(id)).actionList);
    ASSERT_NE(g.gm().Phone(), nullptr);
    EXPECT_EQ(g.gm().Phone()->name(), phone);
    EXPECT_EQ(record().currentMode, id);
    EXPECT_FALSE(g.gm().IsChooseMode());
    EXPECT_EQ(UISelecModeHome::Instance(), nullptr) << "the dialog closed";
    g.advance(1);
    EXPECT_EQ(openings(), 1u) << "one game started";
  }
};

// ---- The grid ----

TEST(ModeDialog, DayOneOpensNoDialog) {
  GameSceneWorld g(GameSceneWorld::Day(1));
  g.advance(1);
  EXPECT_EQ(UISelecModeHome::Instance(), nullptr);
  EXPECT_FALSE(g.happened("mode-dialog"));
}

struct GridCase {
  size_t modes;                  // 0: the shipped list
  std::vector<size_t> rowSizes;  // cards per row; the last row holds the special mode alone
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.modes << " modes"; }

// A catalogue of `n` modes: the shipped normal modes over and over, then the special one.
std::shared_ptr<const Catalogue> WithModes(size_t n) {
  auto c = std::make_shared<Catalogue>(*ShippedCatalogue());
  const auto shipped = c->modeData.listModes;
  c->modeData.listModes.clear();
  for (size_t i = 0; i + 1 < n; ++i) c->modeData.listModes.push_back(shipped[i % (shipped.size() - 1)]);
  c->modeData.listModes.push_back(shipped.back());
  for (size_t i = 0; i < n; ++i) c->modeData.listModes[i].modeID = static_cast<int>(i);
  return c;
}

TEST(ModeDialog, RowsHoldTwoModesAndTheSpecialModeGetsTheLastRow) {
  for (const GridCase& c : {GridCase{0, {2, 2, 1, 1}}, GridCase{9, {2, 2, 2, 2, 1}}, GridCase{8, {2, 2, 2, 1, 1}}}) {
    SCOPED_TRACE(::testing::PrintToString(c));
    ModeWorld m(OnDay(5), c.modes ? WithModes(c.modes) : nullptr);
    ASSERT_TRUE(m.opened);
    const std::vector<eng::SceneObject*> rows = m.dialog().content->children();
    ASSERT_EQ(rows.size(), c.rowSizes.size() + 1) << "the rows and the spacer after them";
    int next = 0;
    for (size_t r = 0; r < c.rowSizes.size(); ++r) {
      const auto cards = rows[r]->getComponentsInChildren<UISelectMode>();
      ASSERT_EQ(cards.size(), c.rowSizes[r]) << "row " << r;
      for (const UISelectMode* card : cards) {
        EXPECT_EQ(card->modeID, next++) << "modes in list order";
        EXPECT_EQ(card->isSpecal, r + 1 == c.rowSizes.size());
        EXPECT_NE(m.g.w.findByName("ModeSelect" + std::to_string(card->modeID)), nullptr);
      }
    }
    EXPECT_TRUE(rows.back()->getComponentsInChildren<UISelectMode>().empty());
    EXPECT_EQ(m.card(next - 1).modeName->text(), "GALAXY SLIME");
  }
}

// ---- Locks and tries ----

struct LockCase {
  int day;
  std::vector<int> locked;
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << "day " << c.day; }

TEST(ModeDialog, TheFirstDaysLockTheRecordsModesAndOfferATry) {
  for (const LockCase& c : {LockCase{2, {2, 3, 4}}, LockCase{3, {3, 4}}, LockCase{4, {}}, LockCase{7, {}}}) {
    SCOPED_TRACE(::testing::PrintToString(c));
    ModeWorld m(OnDay(c.day));
    ASSERT_TRUE(m.opened);
    const auto& modes = DataManager::instance()->modeData->listModes;
    for (int id = 0; id + 1 < static_cast<int>(modes.size()); ++id) {
      SCOPED_TRACE("mode " + std::to_string(id));
      UISelectMode& card = m.card(id);
      const bool locked = std::find(c.locked.begin(), c.locked.end(), id) != c.locked.end();
      EXPECT_EQ(card.isLock, locked);
      EXPECT_EQ(card._modeLock->activeInHierarchy(), locked);
      EXPECT_EQ(card.btnAds->object().activeInHierarchy(), locked) << "the TRY button";
      if (locked) {
        EXPECT_EQ(card._lockTxt->text(), "Day " + std::to_string(modes[static_cast<size_t>(id)].DayUnlock));
      }
    }
    UISelectMode& specal = m.card(5);
    EXPECT_FALSE(specal.isLock);
    EXPECT_TRUE(specal.unlock->activeInHierarchy()) << "the price panel of the unbought special mode";
  }
}

TEST(ModeDialog, RejectedTapsStartNothingAndLeaveTheChoiceOpen) {
  ModeWorld m(OnDay(2));
  ASSERT_TRUE(m.opened);
  m.press("ModeSelect2");  // locked today
  m.g.advance(1.5);
  EXPECT_TRUE(m.nothingStarted());
  EXPECT_TRUE(m.gateOpen());
  EXPECT_EQ(m.toast(), "");

  m.press("ModeSelect5");  // the special mode, not bought
  m.g.advance(0.2);
  EXPECT_EQ(m.toast(), "You must unlock this mode");
  m.g.advance(1.5);
  EXPECT_TRUE(m.nothingStarted());
  EXPECT_TRUE(m.gateOpen());

  // An open mode still starts; a second tap and a try right after it do nothing.
  m.press("ModeSelect1");
  m.press("ModeSelect1");
  m.press("ModeAds3");
  m.g.advance(0.1);
  EXPECT_EQ(m.rewarded().loadsAsked, 0) << "a try after a choice asks no ad";
  m.expectPlays(1, kPhoneDIY);
  EXPECT_EQ(m.record().listMode, (std::vector<int>{2, 3, 4}));
}

// The choice cannot be cancelled: the back key (Escape) leaves it up and starts nothing.
TEST(ModeDialog, TheBackKeyLeavesTheChoiceOpen) {
  ModeWorld m(OnDay(4));
  ASSERT_TRUE(m.opened);
  m.g.engine.input.injectBackKey();
  m.g.advance(1);
  ASSERT_NE(UISelecModeHome::Instance(), nullptr);
  EXPECT_TRUE(m.dialog().object().activeInHierarchy());
  EXPECT_TRUE(m.gateOpen());
  EXPECT_TRUE(m.nothingStarted());
}

TEST(ModeDialog, ATryByAdPlaysTheLockedModeOnceAndSavesNothing) {
  AnalyticsOn analytics;
  eng::LogCapture log;
  AdsRigOptions o;
  o.network.rewarded.loadSeconds = 3;  // the ad takes its time; taps meanwhile must not stack
  ModeWorld m(OnDay(2), nullptr, o);
  ASSERT_TRUE(m.opened);
  const nlohmann::json before = m.saved();
  m.press("ModeAds2");
  m.press("ModeAds2");
  m.press("ModeSelect0");
  ASSERT_FALSE(Sandbox(m.g.w)->presented()) << "the presses came while the ad loaded";
  m.expectPlays(2, kPhonePopItDIY);
  EXPECT_EQ(AdCallPlacements(log, "reward_video"), (std::vector<std::string>{"OnTryModeLock"}));
  EXPECT_EQ(m.rewarded().shows, 1);
  EXPECT_EQ(m.record().listMode, (std::vector<int>{2, 3, 4})) << "still locked for later days";
  EXPECT_EQ(m.saved(), before) << "a try saves nothing";
}

// A rewarded ad that brings no reward.
struct FailedAdCase {
  bool fills;  // false: refused once the tea break is over
  bool closeEarly;
  std::string toast;
};

void PrintTo(const FailedAdCase& c, std::ostream* os) { *os << (c.fills ? "closed early" : "refused"); }

AdsRigOptions Failing(const FailedAdCase& c) {
  AdsRigOptions o;
  if (!c.fills) o.network.rewarded.fill = 0;
  o.network.rewarded.closeEarly = c.closeEarly;
  return o;
}

TEST(ModeDialog, ARefusedOrAbandonedTryGivesTheChoiceBack) {
  AnalyticsOn analytics;
  for (const FailedAdCase& c : {FailedAdCase{false, false, "Ads not ready"}, FailedAdCase{true, true, ""}}) {
    SCOPED_TRACE(::testing::PrintToString(c));
    eng::LogCapture log;
    ModeWorld m(OnDay(3), nullptr, Failing(c));
    ASSERT_TRUE(m.opened);
    m.press("ModeAds3");
    EXPECT_FALSE(m.gateOpen()) << "taken while the ad is on";
    SettleAds(m.g);
    EXPECT_EQ(m.rewarded().shows, c.fills ? 1 : 0);
    EXPECT_EQ(m.toast(), c.toast) << "an ad closed early never answers, so nothing is said";
    EXPECT_TRUE(m.gateOpen());
    m.g.advance(1.5);
    EXPECT_TRUE(m.nothingStarted());
    m.press("ModeSelect2");  // open from day 3 on
    m.expectPlays(2, kPhonePopItDIY);
    EXPECT_EQ(AdCallPlacements(log, "reward_video"), (std::vector<std::string>{"OnTryModeLock"}));
  }
}

// ---- The special mode ----

struct CoinCase {
  int coins;
  int taps;
  int left;
};

void PrintTo(const CoinCase& c, std::ostream* os) { *os << c.coins << " coins, " << c.taps << " taps"; }

TEST(SpecialMode, CoinsBuyItOnceAndStartOneGameHoweverOftenItIsTapped) {
  for (const CoinCase& c : {CoinCase{300, 1, 0}, CoinCase{650, 2, 350}}) {
    SCOPED_TRACE(::testing::PrintToString(c));
    ModeWorld m(OnDay(4, c.coins));
    ASSERT_TRUE(m.opened);
    for (int i = 0; i < c.taps; ++i) m.press("ModeCoin5");
    EXPECT_EQ(m.record().playerCoin, c.left);
    EXPECT_TRUE(m.record().isUnlockSlimeMode);
    EXPECT_EQ(m.saved().value("playerCoin", -1), c.left);
    EXPECT_TRUE(m.saved().value("isUnlockSlimeMode", false));
    EXPECT_EQ(m.toast(), "");
    m.expectPlays(5, kSlimePhoneDIY);
  }
}

TEST(SpecialMode, OnceBoughtItOnlyStarts) {
  DataPlayer d = OnDay(6, 500);
  d.isUnlockSlimeMode = true;
  ModeWorld m(std::move(d));
  ASSERT_TRUE(m.opened);
  UISelectMode& specal = m.card(5);
  EXPECT_FALSE(specal.unlock->activeInHierarchy());
  EXPECT_FALSE(specal.btnCoin->object().activeInHierarchy());
  EXPECT_FALSE(specal.btnAds->object().activeInHierarchy());
  specal.OnPlayWithCoin();  // the coin buy of a mode already bought only starts it
  EXPECT_EQ(m.record().playerCoin, 500);
  m.expectPlays(5, kSlimePhoneDIY);
  EXPECT_EQ(m.record().playerCoin, 500);
}

TEST(SpecialMode, TooFewCoinsBuyNothing) {
  ModeWorld m(OnDay(4, 299));
  ASSERT_TRUE(m.opened);
  const nlohmann::json before = m.saved();
  m.press("ModeCoin5");
  m.g.advance(0.2);
  EXPECT_EQ(m.toast(), "not enough money");
  EXPECT_EQ(m.record().playerCoin, 299);
  EXPECT_FALSE(m.record().isUnlockSlimeMode);
  EXPECT_EQ(m.saved(), before);
  m.g.advance(1.5);
  EXPECT_TRUE(m.nothingStarted());
  m.press("ModeSelect0");
  m.expectPlays(0, kPhoneDIY);
}

struct UnlockAdCase {
  std::string name;
  bool fills, closeEarly;
  bool lateReward;  // the network reports the reward after the ad was closed
  std::string toast;
  bool unlocked;
};

void PrintTo(const UnlockAdCase& c, std::ostream* os) { *os << c.name; }

TEST(SpecialMode, AnAdUnlocksItOnlyWhenItPays) {
  AnalyticsOn analytics;
  for (const UnlockAdCase& c : {UnlockAdCase{"paid", true, false, false, "", true},
                                UnlockAdCase{"refused", false, false, false, "No internet not connection", false},
                                UnlockAdCase{"closed early", true, true, false, "", false},
                                UnlockAdCase{"paid late", true, true, true, "", true}}) {
    SCOPED_TRACE(::testing::PrintToString(c));
    eng::LogCapture log;
    AdsRigOptions o;
    if (!c.fills) o.network.rewarded.fill = 0;
    o.network.rewarded.closeEarly = c.closeEarly;
    ModeWorld m(OnDay(4, 120), nullptr, o);
    ASSERT_TRUE(m.opened);
    m.press("ModeAds5");
    SettleAds(m.g);
    if (c.lateReward) {
      EXPECT_TRUE(m.gateOpen()) << "given back when the ad closed";
      m.ads.ExecuteRewardVideoCallback(true);
      m.g.advance(0.1);
    }
    EXPECT_EQ(AdCallPlacements(log, "reward_video"), (std::vector<std::string>{"OnUnlcokModeSlime"}));
    EXPECT_EQ(m.rewarded().shows, c.fills ? 1 : 0);
    EXPECT_EQ(m.toast(), c.toast);
    EXPECT_EQ(m.record().isUnlockSlimeMode, c.unlocked);
    EXPECT_EQ(m.saved().value("isUnlockSlimeMode", false), c.unlocked);
    EXPECT_EQ(m.record().playerCoin, 120) << "an ad costs no coins";
    if (c.unlocked) {
      m.expectPlays(5, kSlimePhoneDIY);
      continue;
    }
    EXPECT_TRUE(m.gateOpen());
    m.g.advance(1.5);
    EXPECT_TRUE(m.nothingStarted());
    m.press("ModeSelect0");
    m.expectPlays(0, kPhoneDIY);
  }
}

// ---- The suggestion ----

struct HintCase {
  int day;
  int target;
  std::vector<int> hinted;
};

void PrintTo(const HintCase& c, std::ostream* os) { *os << "day " << c.day << ", target " << c.target; }

TEST(ModeDialog, TheHintSitsOnTheModesWhoseDayUnlockIsTheTarget) {
  for (const HintCase& c : {HintCase{5, 1, {0}}, HintCase{2, 2, {1}}, HintCase{3, 3, {2}}, HintCase{8, 4, {3, 4}},
                            HintCase{2, 3, {}} /* the suggested mode is locked today */}) {
    SCOPED_TRACE(::testing::PrintToString(c));
    DataPlayer d = OnDay(c.day);
    d.targetModeID = c.target;
    ModeWorld m(std::move(d));
    ASSERT_TRUE(m.opened);
    for (const UISelectMode* card : m.dialog().Cards()) {
      SCOPED_TRACE("mode " + std::to_string(card->modeID));
      const bool hinted = std::find(c.hinted.begin(), c.hinted.end(), card->modeID) != c.hinted.end();
      EXPECT_EQ(card->sos->activeInHierarchy(), hinted);
      EXPECT_EQ(card->animator->enabled(), hinted);
      const float glow = card->object().findChild("ModeGlow")->localScale().x;
      EXPECT_EQ(glow >= 1.0f, hinted) << "the glow breathes only around the suggestion";
    }
  }
}

}  // namespace
}  // namespace cc::test
