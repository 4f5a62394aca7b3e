// The lucky spin as the player meets it: opened from the home screen's button, spun with its
// own button through core Input, on the fixed-step clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "foundation/data_manager.h"
#include "home/ui_home_play.h"
#include "home/ui_lucky_spin.h"
#include "platform/sandbox/sandbox_ad_network.h"
#include "support/ads_rig.h"
#include "support/home_world.h"
#include "ui/menu_manager.h"

namespace cc {
namespace {

using test::HomeSceneWorld;

// The `freeSpin` flag goes into `isSpinning`, which is true while the free spin is still unspent
// and false once a pay-out has used it. The daily reward is switched off here.
DataPlayer Record(int coins, bool freeSpin) {
  DataPlayer d;
  d.dayNumber = 2;
  d.playerCoin = coins;
  d.canShowDailyReward = false;
  d.isSpinning = freeSpin;
  return d;
}

// Opens the dialog from the home screen and lets it pop in.
UILuckySpin& OpenSpin(HomeSceneWorld& h) {
  h.Tap("btnLuckySpin");
  h.advance(0.6);
  EXPECT_NE(UILuckySpin::Instance(), nullptr);
  return *UILuckySpin::Instance();
}

// What the wheel did during one spin, frame by frame.
struct Watched {
  // Keeps the largest distance seen, not the last one, so the final jump to a modulo angle does
  // not erase it.
  double turned = 0;          // degrees, towards smaller angles
  bool restedOnIcon = false;  // stood still on segment 1, 3 or 5 after the turning began
  double seconds = 0;
};

// Presses the button and steps frames until the spin ends or 12 simulated seconds pass, so callers
// check `Spinning()` afterwards to tell the two apart. If the press only asks for an ad, the loop
// does not run and the result stays at its zeros.
Watched SpinAndWatch(HomeSceneWorld& h, UILuckySpin& spin) {
  Watched out;
  const float start = UILuckySpin::Repeat(spin.wheel->localEuler().z, 360);
  h.Tap("btnSpin");
  float last = start;
  int still = 0;
  while (spin.Spinning() && out.seconds < 12) {
    h.frame();
    out.seconds += HomeSceneWorld::kFrame;
    // The angle falls as the wheel turns. From 37.5° to segment 2 (120°) it covers five turns plus
    // 277.5°, or 2077.5°, yet at rest `start - now` is just -82.5.
    const float now = spin.WheelAngle();
    // The turning counts on from the start; the rest at the prize is told modulo whole turns.
    out.turned = std::max(out.turned, static_cast<double>(start - now));
    // Counts consecutive frames that moved less than 0.0001°; one real movement resets it, so a
    // slow pass over a segment is not a rest.
    still = std::fabs(now - last) < 1e-4f ? still + 1 : 0;
    const float a = UILuckySpin::Repeat(now, 360);
    // Segments sit 60° apart, and the modulo folds the last half segment back onto the first:
    // 359.9 / 60 rounds to 6, which becomes 0.
    const int nearest = static_cast<int>(std::lround(a / 60)) % 6;
    // A rest needs at least four still frames within 1° of an odd segment's centre: 180.4° is 0.4°
    // from segment 3 and counts, 150° does not.
    if (still > 3 && nearest % 2 == 1 && std::fabs(a - 60 * std::lround(a / 60)) < 1) out.restedOnIcon = true;
    last = now;
  }
  return out;
}

TEST(LuckySpin, TheWheelComesToRestExactlyOnTheDrawnPrizeAfterFiveToSixTurnsFromAnyAngle) {
  struct Row {
    float startAngle;
    uint64_t seed;
  };
  // The angles cover prize centres (0, 120), icon centres (60, 180), places in between and the
  // edge of the wrap (359.9). The seeds matter as a set, because the check after the loop needs
  // all three prizes drawn.
  const Row rows[] = {{0, 1}, {37.5f, 2}, {180, 3}, {299.5f, 4}, {359.9f, 5}, {120, 6}, {60, 7}, {241, 8}};
  std::set<int> landed;
  for (const Row& row : rows) {
    SCOPED_TRACE("from " + std::to_string(row.startAngle) + "°, seed " + std::to_string(row.seed));
    // A fresh world for each row restores the free spin and the 50 coins.
    HomeSceneWorld h(Record(50, true), test::Date("2026-03-01"));
    h.w.random().setSeed(row.seed);
    UILuckySpin& spin = OpenSpin(h);
    // Set after the dialog is open and before the watcher reads its starting angle.
    spin.wheel->setLocalEuler({0, 0, row.startAngle});

    const Watched seen = SpinAndWatch(h, spin);
    ASSERT_FALSE(spin.Spinning()) << "the spin ends";
    const int target = spin.targetIndex;
    landed.insert(target);
    EXPECT_TRUE(target == 0 || target == 2 || target == 4) << target;
    // Exact on purpose: target 4 must give 240, not something close to it. The angle read back
    // from the transform gets a small tolerance instead.
    EXPECT_EQ(spin.WheelAngle(), 60.0f * static_cast<float>(target));
    EXPECT_NEAR(UILuckySpin::Repeat(spin.wheel->localEuler().z, 360), 60.0f * target, 1e-3);
    EXPECT_GE(seen.turned, 5 * 360 - 0.05);
    EXPECT_LT(seen.turned, 6 * 360);
    EXPECT_FALSE(seen.restedOnIcon);
    EXPECT_GT(seen.seconds, 4.5) << "the turning lasts between 4.5 and 5.4 s, then the wobble and the light";

    // The prize on that segment is paid, with the coins flying to the dialog's counter.
    const int prize = target == 0 ? 200 : target == 2 ? 100 : 150;
    // The record holds the prize as soon as the spin ends; the label is checked only after two
    // more seconds, when the coins have arrived.
    EXPECT_EQ(h.record().playerCoin, 50 + prize);
    EXPECT_EQ(h.saved()["playerCoin"], 50 + prize) << "the pay-out saves";
    EXPECT_EQ(h.saved()["isSpinning"], false);
    h.advance(2);
    EXPECT_EQ(h.TextOf("txtSpinCoin"), std::to_string(50 + prize));
    EXPECT_TRUE(h.Shows("btnSpin"));
    EXPECT_TRUE(h.Shows("btnCloseSpin"));
  }
  // Changing a seed, or how many random numbers are used before the draw, can leave a prize out
  // and fail this line.
  EXPECT_EQ(landed, (std::set<int>{0, 2, 4})) << "the table reaches every prize";
}

TEST(LuckySpin, TheThreeOtherSegmentsShowCatalogueIconsAndNothingSitsOnThemForever) {
  HomeSceneWorld h(Record(0, true), test::Date("2026-03-01"));
  UILuckySpin& spin = OpenSpin(h);
  ASSERT_EQ(spin.listItems.size(), 6u);
  // Odd segments carry icons and even ones coin prizes, the same split the watcher relies on.
  for (int k : {1, 3, 5}) {
    SCOPED_TRACE(k);
    const eng::Image* icon = spin.listItems[static_cast<size_t>(k)]->icon.get();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->object().activeInHierarchy());
    ASSERT_NE(icon->sprite(), nullptr);
    EXPECT_EQ(icon->object().getComponent<eng::RectTransform>()->size(), icon->sprite()->rect.size()) << "its own size";
  }
  for (int k : {0, 2, 4}) EXPECT_FALSE(spin.listItems[static_cast<size_t>(k)]->anim->activeInHierarchy());
}

TEST(LuckySpin, WithNothingInTheCatalogueListsTheirSegmentsStayBareAndTheWheelStillPays) {
  // Static because `DataManager` is handed bare pointers to these lists, which must outlive the
  // world using them.
  static const KeyChaimData noKeychains;
  static const ColorData noColours;
  static const DecalData noStickers;
  HomeSceneWorld h(Record(0, true), test::Date("2026-03-01"), [](HomeSceneWorld&) {
    DataManager* dm = DataManager::instance();
    dm->keyChamData = &noKeychains;
    dm->colorData = &noColours;
    dm->stickerData = &noStickers;
  });
  UILuckySpin& spin = OpenSpin(h);
  for (int k : {1, 3, 5}) EXPECT_FALSE(spin.listItems[static_cast<size_t>(k)]->icon->object().activeInHierarchy()) << k;
  SpinAndWatch(h, spin);
  EXPECT_FALSE(spin.Spinning());
  // No seed is set here, so whichever prize is drawn will do.
  EXPECT_GT(h.record().playerCoin, 0);
}

TEST(LuckySpin, TheFreeSpinIsSpentByThePayOutAndEveryFurtherSpinAsksForARewardedAd) {
  HomeSceneWorld h(Record(0, true), test::Date("2026-03-01"), [](HomeSceneWorld& hw) { test::AddAds(hw.w); });
  UILuckySpin& spin = OpenSpin(h);
  EXPECT_FALSE(h.Shows("SpinAdsBadge")) << "the free spin needs no ad";
  h.Tap("btnSpin");
  EXPECT_TRUE(spin.Spinning()) << "no ad first";
  EXPECT_TRUE(spin.iconAds->activeSelf()) << "the ad mark comes with the start (on the button, hidden meanwhile)";
  EXPECT_FALSE(h.Shows("btnSpin"));
  EXPECT_FALSE(h.Shows("btnCloseSpin"));
  // Meanwhile the area around the dialog does not close it, nor does the back key.
  h.Tap("btnBgCloseSpin");
  h.engine.input.injectBackKey();
  // Longer than the longest turning (5.4 s) plus the wobble and light that follow.
  h.advance(7);
  ASSERT_FALSE(spin.Spinning());
  // The same dialog must still be up, which shows that neither the outside tap nor the back key
  // closed it.
  ASSERT_EQ(UILuckySpin::Instance(), &spin);
  // Kept as a baseline, since the second prize is also drawn and can only be checked as an
  // increase.
  const int afterFree = h.record().playerCoin;
  EXPECT_GT(afterFree, 0);
  EXPECT_FALSE(h.record().isSpinning);
  EXPECT_EQ(test::Sandbox(h.w)->presented(), std::nullopt);
  EXPECT_TRUE(h.Shows("SpinAdsBadge"));

  // The next spin: a rewarded ad for "LuckySpinAds"; once it paid, the wheel turns and pays.
  h.Tap("btnSpin");
  EXPECT_FALSE(spin.Spinning()) << "not before the ad";
  // The frame limit turns an ad that never pays into a failure instead of an endless loop.
  for (int i = 0; i < 600 && !spin.Spinning(); ++i) h.frame();
  ASSERT_TRUE(spin.Spinning()) << "the ad (closing by itself after its countdown) paid";
  h.advance(7);
  EXPECT_FALSE(spin.Spinning());
  EXPECT_GT(h.record().playerCoin, afterFree);
  EXPECT_FALSE(h.record().isSpinning) << "an ad-paid spin leaves it spent too";
  // Free and ad-paid spins share this count.
  EXPECT_EQ(spin.SpinsPaid(), 2);
}

TEST(LuckySpin, AnAdThatIsNotWatchedSpinsNothingAndTheButtonsStay) {
  // With the free spin already spent, the very first press has to go through an ad.
  HomeSceneWorld h(Record(10, false), test::Date("2026-03-01"), [](HomeSceneWorld& hw) {
    test::AdsRigOptions o;
    o.network.format(eng::AdFormat::Rewarded).fill = 0;  // no rewarded ad ever loads
    test::AddAds(hw.w, o);
  });
  UILuckySpin& spin = OpenSpin(h);
  EXPECT_TRUE(h.Shows("SpinAdsBadge"));
  h.Tap("btnSpin");
  EXPECT_TRUE(test::SettleAds(h.w, 30));
  EXPECT_FALSE(spin.Spinning());
  // A request left pending after the refusal would mean the dialog was still waiting for an
  // answer.
  EXPECT_FALSE(spin.AdPending());
  EXPECT_TRUE(h.Shows("btnSpin"));
  EXPECT_TRUE(h.Shows("btnCloseSpin"));
  EXPECT_EQ(h.record().playerCoin, 10);
  EXPECT_EQ(spin.SpinsPaid(), 0);
}

}  // namespace
}  // namespace cc
