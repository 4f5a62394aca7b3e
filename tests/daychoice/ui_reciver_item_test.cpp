// The flying coins of a paying screen, frame by frame as the player sees and hears them.
#include "daychoice/ui_reciver_item.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "daychoice/player_coin_controller.h"
#include "foundation/game_storage.h"
#include "foundation/helper_manager.h"
#include "platform/assets/assets.h"
#include "platform/core/math.h"
#include "support/temp_folder.h"
#include "support/ui_test_world.h"

namespace cc {
namespace {
using eng::Vec3;
using test::kFrame;

// Flies coins from a paying button to the counter's icon and checks when and where each one
// appears and lands, what is heard, when the layer hides and what an award does to the record and
// the text. CoinRig builds the canvas, the counter and the coin layer. Most tests activate the
// layer, call RunAnim and then Watch, which steps the frames and refills the tracks and tallies
// that the checks read. AwardCoins starts the layer and the count-up in one call, so its tests
// only step time afterwards.
constexpr int kCoins = 4;

// What happened to one coin, in seconds after the run began.
struct CoinTrack {
  // -1 means it has not happened. Watch notes its first frame as kFrame, not 0, so a check for
  // more than 0 tells a real time from a missing one.
  double appearedAt = -1;
  double landedAt = -1;
  Vec3 appearedWhere{0};
  float closestToIcon = 1e9f;
};

struct CoinRig {
  CoinRig() {
    GameStorage::Open(dir.path);
    DataPlayer record;
    record.playerCoin = 100;
    HelperManager::DataPlayer(record);
    // Puts 100 in the save file, which the award test later reads back to show that paying left
    // the file alone.
    HelperManager::Save();
    eng::loadAssets(ui.w.resources(), std::filesystem::path(CASECRAFT_SOURCE_ASSETS));

    eng::SceneObject& canvas = ui.w.createObject("Result");
    canvas.addComponent<eng::Canvas>();
    icon = &ui.box("coinIcon", canvas, {80, 80}, {200, 560}).object();
    claim = &ui.box("btnClaim", canvas, {240, 120}, {0, -300}).object();
    eng::SceneObject& txt = ui.box("txtCoin", canvas, {200, 80}, {300, 560}).object();
    text = &txt.addComponent<eng::Text>();
    counter = &canvas.addComponent<PlayerCoinController>();
    counter->_playerCoin = text;

    fx = &icon->addComponent<eng::ParticleEmitter>();
    fx->settings.playOnStart = false;
    fx->settings.looping = false;
    fx->settings.duration = 0.01f;
    fx->settings.rate = 0;
    // Sparks must be gone before the next landing, or Watch cannot tell two bursts apart. Coins
    // start 0.15 s apart and their waits differ by at most 0.1 s, so landings are at least about
    // 0.05 s apart, longer than this lifetime.
    fx->settings.lifetime = 0.03f;
    fx->settings.bursts = {{0, 3}};

    layer = &MakeCoinLayer(canvas, *icon, kCoins);
    layer->dataReciverItems[0].fx = fx;
    ui.frame();
  }
  ~CoinRig() { GameStorage::Close(); }

  eng::SceneObject& Coin(int i) const { return *layer->dataReciverItems[0].listObj[static_cast<size_t>(i)]; }

  // Steps `seconds` and notes what each coin, the layer, the sound and the sparkle did.
  void Watch(double seconds) {
    // Each call starts afresh and counts time from its own first frame. A coin already up at that
    // moment gets a landing time but no appearing time.
    tracks.assign(kCoins, {});
    landedWhere.clear();
    coinAudibleAtLanding.clear();
    coinEverAudible = false;
    sparkBursts = 0;
    layerHiddenAt = -1;
    const Vec3 target = icon->position();
    for (int f = 1; f <= static_cast<int>(seconds / kFrame); ++f) {
      // Appearing and landing are read from the change in a coin's active state across one frame,
      // so the state is noted before the step.
      std::vector<bool> before;
      for (int i = 0; i < kCoins; ++i) before.push_back(Coin(i).activeSelf());
      const size_t sparksBefore = fx->particleCount();
      ui.frame();
      const double now = f * kFrame;
      for (int i = 0; i < kCoins; ++i) {
        CoinTrack& t = tracks[static_cast<size_t>(i)];
        eng::SceneObject& coin = Coin(i);
        if (!before[static_cast<size_t>(i)] && coin.activeSelf() && t.appearedAt < 0) {
          t.appearedAt = now;
          t.appearedWhere = coin.position();
        }
        if (coin.activeSelf()) t.closestToIcon = std::min(t.closestToIcon, glm::length(coin.position() - target));
        // A second landing would overwrite landedAt but add another entry to landedWhere, so the
        // size of that list shows whether a coin landed twice.
        if (before[static_cast<size_t>(i)] && !coin.activeSelf()) {
          t.landedAt = now;
          landedWhere.push_back(coin.localPosition());
          coinAudibleAtLanding.push_back(Audio::IsSoundPlaying("coin"));
        }
      }
      if (Audio::IsSoundPlaying("coin")) coinEverAudible = true;
      if (sparksBefore == 0 && fx->particleCount() > 0) ++sparkBursts;
      if (layerHiddenAt < 0 && !layer->object().activeSelf()) layerHiddenAt = now;
    }
  }
  // A coin that never landed pulls this down to -1, so check the landings before relying on it.
  double FirstLanding() const {
    double t = 1e9;
    for (const CoinTrack& c : tracks) t = std::min(t, c.landedAt);
    return t;
  }
  double LastLanding() const {
    double t = -1;
    for (const CoinTrack& c : tracks) t = std::max(t, c.landedAt);
    return t;
  }

  test::TempFolder dir;
  test::UiTestWorld ui{false};
  eng::SceneObject* icon = nullptr;
  eng::SceneObject* claim = nullptr;
  eng::Text* text = nullptr;
  PlayerCoinController* counter = nullptr;
  eng::ParticleEmitter* fx = nullptr;
  UIReciverItem* layer = nullptr;

  std::vector<CoinTrack> tracks;
  std::vector<Vec3> landedWhere;
  std::vector<bool> coinAudibleAtLanding;
  bool coinEverAudible = false;
  int sparkBursts = 0;
  double layerHiddenAt = -1;
};

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(UIReciverItem, CoinsComeUpOneByOneFlyToTheCounterAndTheLayerGoesAfterTheLast) {
  CoinRig r;
  r.layer->object().setActive(true);
  r.layer->SetTargetStartCoinPoint(r.claim);
  r.layer->RunAnim();
  EXPECT_EQ(r.layer->_Index, kCoins);
  for (int i = 0; i < kCoins; ++i) EXPECT_FALSE(r.Coin(i).activeSelf()) << "hidden until its turn";
  r.Watch(3);

  for (int i = 0; i < kCoins; ++i) {
    SCOPED_TRACE("coin " + std::to_string(i));
    const CoinTrack& t = r.tracks[static_cast<size_t>(i)];
    ASSERT_GT(t.appearedAt, 0);
    // Coins are due at 0.15, 0.30, 0.45 and 0.60 s. Watch sees them only at frame ends, hence the
    // one-frame tolerance with a little extra for rounding.
    EXPECT_NEAR(t.appearedAt, (i + 1) * 0.15, 1.01 * kFrame);
    ExpectNear(t.appearedWhere, r.claim->position());
    EXPECT_LT(t.closestToIcon, 0.05f * glm::length(r.claim->position() - r.icon->position())) << "reaches the icon";
    ASSERT_GT(t.landedAt, t.appearedAt);
    // Its pop, then a wait of 0.1 to 0.2 s, then the flight.
    EXPECT_GE(t.landedAt - t.appearedAt, 0.15 + 0.1 + 0.25 - 1.01 * kFrame);
    // That is 0.5 to 0.6 s in all, so the last coin, up at 0.6 s, lands 1.1 to 1.2 s into the run.
    EXPECT_LE(t.landedAt - t.appearedAt, 0.15 + 0.2 + 0.25 + 1.01 * kFrame);
    EXPECT_FALSE(r.Coin(i).activeSelf());
    ExpectNear(r.Coin(i).localPosition(), Vec3(0));
  }
  // Noted in the landing frame itself, so a coin is back at its local zero as soon as it is
  // hidden, not merely by the end of the run.
  for (const Vec3& p : r.landedWhere) ExpectNear(p, Vec3(0));
  EXPECT_EQ(r.sparkBursts, kCoins) << "the sparkle plays at each landing";

  // The first coin lands by 0.75 s and the last no sooner than 1.1 s. Without such a gap, a hiding
  // timed from an earlier landing could pass for one timed from the last.
  ASSERT_GT(r.LastLanding() - r.FirstLanding(), 0.3) << "the fixture needs coins landing well apart";
  ASSERT_GT(r.layerHiddenAt, 0);
  EXPECT_NEAR(r.layerHiddenAt - r.LastLanding(), 0.25, 1.01 * kFrame) << "a quarter second after the last coin";
  EXPECT_TRUE(r.layer->IsReturn);
}

TEST(UIReciverItem, CoinsStartAtTheGivenPointOrAtTheWorldOrigin) {
  struct Case {
    const char* what;
    bool withStart;
  };
  for (const Case& c : {Case{"from the claim button", true}, Case{"with no start point", false}}) {
    SCOPED_TRACE(c.what);
    CoinRig r;
    r.layer->object().setActive(true);
    r.layer->SetTargetStartCoinPoint(c.withStart ? r.claim : nullptr);
    r.layer->RunAnim();
    // Long enough for all four to appear, the last at 0.6 s; landings do not matter here.
    r.Watch(0.8);
    const Vec3 expected = c.withStart ? r.claim->position() : Vec3(0);
    for (const CoinTrack& t : r.tracks) {
      ASSERT_GT(t.appearedAt, 0);
      ExpectNear(t.appearedWhere, expected);
    }
  }
}

// "coin" is heard at every gold landing (a clink still ringing covers the next); other kinds
// land silently.
TEST(UIReciverItem, GoldCoinsClinkAsTheyLandOtherKindsLandSilently) {
  for (ResourceType kind : {ResourceType::Gold, ResourceType::Star, ResourceType::Diamond, ResourceType::None}) {
    const bool gold = kind == ResourceType::Gold;
    SCOPED_TRACE(static_cast<int>(kind));
    CoinRig r;
    r.layer->dataReciverItems[0].resourceType = kind;
    r.layer->object().setActive(true);
    r.layer->RunAnim();
    r.Watch(2);
    // Without this, an empty list would let the loop below pass unchecked.
    ASSERT_EQ(r.coinAudibleAtLanding.size(), static_cast<size_t>(kCoins));
    for (bool audible : r.coinAudibleAtLanding) EXPECT_EQ(audible, gold);
    EXPECT_EQ(r.coinEverAudible, gold);
  }
}

TEST(UIReciverItem, ALayerWithNoCoinsHidesByItself) {
  CoinRig r;
  r.layer->dataReciverItems[0].listObj.clear();
  r.layer->object().setActive(true);
  r.layer->RunAnim();
  // The same quarter second applies, counted from the start of the run: still up at 0.2 s, gone by
  // 0.3 s.
  r.ui.advance(0.2);
  EXPECT_TRUE(r.layer->object().activeSelf());
  r.ui.advance(0.1);
  EXPECT_FALSE(r.layer->object().activeSelf());
}

TEST(UIReciverItem, ARunStartedAgainMidFlightLandsEachCoinOnce) {
  CoinRig r;
  r.layer->object().setActive(true);
  r.layer->RunAnim();
  // Coins 0 and 1 are up by now, coin 2 is due at 0.45 s and none has landed. Steps left over from
  // this run must not act on the second one, or coins would land at the wrong time or twice.
  r.ui.advance(0.4);
  r.layer->RunAnim();
  r.Watch(3);
  for (const CoinTrack& t : r.tracks) EXPECT_GT(t.landedAt, 0);
  EXPECT_EQ(r.landedWhere.size(), static_cast<size_t>(kCoins));
  ASSERT_GT(r.layerHiddenAt, 0);
  EXPECT_NEAR(r.layerHiddenAt - r.LastLanding(), 0.25, 1.01 * kFrame);
}

TEST(UIReciverItem, ANewRunWhileTheLayerIsAboutToHideKeepsItUpForTheNewCoins) {
  CoinRig r;
  r.layer->object().setActive(true);
  r.layer->RunAnim();
  r.Watch(3);
  const double hidAfter = r.layerHiddenAt - r.LastLanding();
  ASSERT_GT(hidAfter, 0.2);
  // Once more, landing the coins and then starting again in the quarter second before the hiding.
  r.layer->object().setActive(true);
  r.layer->RunAnim();
  r.Watch(1.2);
  ASSERT_GT(r.LastLanding(), 0);
  // About 1.3 s into the run: the coins are down by 1.2 s, and the hiding is due no sooner than
  // 1.35 s. If it still fired after the next RunAnim, the layer would vanish before the new coins
  // land.
  r.ui.advance(0.1);
  ASSERT_TRUE(r.layer->object().activeSelf());
  r.layer->RunAnim();
  r.Watch(3);
  for (const CoinTrack& t : r.tracks) EXPECT_GT(t.landedAt, 0) << "every coin of the new run is seen landing";
  ASSERT_GT(r.layerHiddenAt, 0);
  EXPECT_NEAR(r.layerHiddenAt - r.LastLanding(), 0.25, 1.01 * kFrame);
}

TEST(UIReciverItem, AwardingCoinsPutsThemInTheRecordAtOnceAndOnTheCounterWhenTheCountEnds) {
  CoinRig r;
  EXPECT_EQ(r.text->text(), "100");
  AwardCoins(*r.layer, *r.claim, *r.counter, 60);
  EXPECT_EQ(HelperManager::DataPlayer().playerCoin, 160);
  EXPECT_TRUE(r.layer->object().activeSelf());
  EXPECT_EQ(r.layer->targetStart.get(), r.claim);
  EXPECT_EQ(r.dir.readJson("save.json")["Phone_DIY_Data"]["playerCoin"], 100) << "paying does not save";

  // Halfway through the one-second count. The next 0.7 s takes it past the end, and 1.5 s more
  // passes the layer's hiding, due by about 1.45 s.
  r.Watch(0.5);
  EXPECT_NE(r.text->text(), "160");
  EXPECT_NE(r.text->text(), "100");
  r.Watch(0.7);
  EXPECT_EQ(r.text->text(), "160");
  r.ui.advance(1.5);
  EXPECT_FALSE(r.layer->object().activeSelf());
  EXPECT_EQ(HelperManager::DataPlayer().playerCoin, 160);
}

TEST(UIReciverItem, AwardingPastTheTopOfTheRangeKeepsThePurseFull) {
  CoinRig r;
  // Adding 60 would pass the maximum by 50. The counter took its 100 before this line, so ending
  // on the maximum shows that the count's total comes from the record, not from 100 + 60.
  HelperManager::DataPlayer().playerCoin = std::numeric_limits<int>::max() - 10;
  AwardCoins(*r.layer, *r.claim, *r.counter, 60);
  EXPECT_EQ(HelperManager::DataPlayer().playerCoin, std::numeric_limits<int>::max());
  r.ui.advance(1.2);
  EXPECT_EQ(r.text->text(), std::to_string(std::numeric_limits<int>::max()));
}

}  // namespace
}  // namespace cc
