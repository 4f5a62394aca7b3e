// The result screen in the real game scene: what it pays, what its claim does when the rewarded
// ad (on the sandbox network) pays, is refused or is closed early, the day's progress it
// records and the way home.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "daychoice/ui_result.h"
#include "foundation/data_manager.h"
#include "foundation/game_storage.h"
#include "foundation/sc_static.h"
#include "foundation/scene_names.h"
#include "gameplay/capture_screen_shot.h"
#include "gameplay/phone_controller.h"
#include "platform/core/log.h"
#include "platform/render/render_system.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "support/hud_helpers.h"
#include "support/screen_box.h"
#include "ui/show_toas.h"

namespace cc::test {
namespace {

// The game scene with a bare home to go to, and the result screen opened on a play that
// earned `earned` coins.
struct ResultWorld {
  GameSceneWorld g;
  int homeLoads = 0;

  // `before` runs in the scene just before the screen opens.
  explicit ResultWorld(DataPlayer record, int earned = 60, const std::function<void()>& before = nullptr)
      : g(std::move(record)) {
    if (before) before();
    g.w.registerScene(kHomeScene, [this](eng::World& w, eng::Scene&) {
      ++homeLoads;
      w.createObject("home");
    });
    g.gm().AddEarnCoin(earned - g.gm().EarnCoin());
    HelperManager::Save();  // the record as the day began
    UIResult::Show();
    g.advance(0.6);  // the screen pops in
  }

  UIResult& screen() { return *UIResult::Instance(); }
  bool home() const { return g.w.activeScene() && g.w.activeScene()->name() == kHomeScene; }
  const DataPlayer& record() { return HelperManager::DataPlayer(); }
  // The record as the save file holds it.
  nlohmann::json saved() {
    auto stored = GameStorage::Saves()->load(ScStatic::PLAYERDATA);
    return stored ? nlohmann::json(*stored) : nlohmann::json();
  }
  void tapClaim() { g.tap(screen().btnClaim->object()); }
  void tapClose() { g.tap(screen().btnClose->object()); }
};

int RewardedShown(ResultWorld& r) { return Sandbox(r.g.w)->counts(eng::AdFormat::Rewarded).shows; }
int RewardedAsked(ResultWorld& r) { return Sandbox(r.g.w)->counts(eng::AdFormat::Rewarded).loadsAsked; }

DataPlayer WithCoins(int coins, int day = 1) {
  DataPlayer d = GameSceneWorld::Day(day);
  d.playerCoin = coins;
  return d;
}

TEST(ResultScreen, PaysTheDayAndAPaidClaimPaysTwiceThatAgainThenSavesAndGoesHome) {
  AnalyticsOn analytics;
  eng::LogCapture log;
  ResultWorld r(WithCoins(100));
  AddAds(r.g);
  EXPECT_EQ(r.record().playerCoin, 160) << "the day's coins are in the record from the first frame";
  EXPECT_EQ(r.screen()._coinEarn->text(), "60");
  EXPECT_EQ(r.screen()._coinEarnX2->text(), "120");
  r.g.advance(0.6);
  EXPECT_EQ(r.screen().playerCoinController->_playerCoin->text(), "160") << "the counter counted up";
  EXPECT_EQ(r.saved()["playerCoin"], 100) << "nothing is written before the player leaves";

  r.tapClaim();
  SettleAds(r.g);
  ASSERT_EQ(AdCallPlacements(log, "reward_video"), std::vector<std::string>{"OnX2Coin"});
  EXPECT_EQ(RewardedShown(r), 1);
  EXPECT_EQ(r.record().playerCoin, 280) << "three times the day's coins in all";
  EXPECT_EQ(r.saved()["playerCoin"], 280);
  EXPECT_FALSE(r.home()) << "the coins fly first";
  r.g.advance(2.4);
  EXPECT_TRUE(r.home());
  EXPECT_EQ(r.homeLoads, 1);
}

TEST(ResultScreen, ARefusedOrAbandonedClaimLeavesThePlayerAWayHome) {
  struct Case {
    const char* name;
    bool fills;       // false: refused once the tea break is over
    bool closeEarly;  // closed before the reward: no answer at all, so no toast
    bool toast;
  };
  for (const Case c : {Case{"refused", false, false, true}, Case{"closed early", true, true, false}}) {
    SCOPED_TRACE(c.name);
    ResultWorld r(WithCoins(100));
    AdsRigOptions o;
    if (!c.fills) o.network.rewarded.fill = 0;
    o.network.rewarded.closeEarly = c.closeEarly;
    AddAds(r.g, o);
    r.g.advance(1.2);
    r.tapClaim();
    EXPECT_FALSE(r.screen().canClick) << "the claim is on";
    SettleAds(r.g);
    EXPECT_TRUE(r.screen().canClick);
    EXPECT_EQ(r.record().playerCoin, 160) << "nothing more is paid";
    ShowToas& toast = *r.screen().toast;
    EXPECT_EQ(toast.rectToas->object().activeSelf(), c.toast);
    if (c.toast) {
      EXPECT_EQ(toast.txt->text(), "Ads not ready");
    }

    // The claim can be tried again, and the close button still takes the player home.
    r.tapClaim();
    SettleAds(r.g);
    EXPECT_EQ(RewardedAsked(r), 2);
    EXPECT_EQ(RewardedShown(r), c.fills ? 2 : 0);
    r.tapClose();
    r.g.frame();
    EXPECT_TRUE(r.home());
    EXPECT_EQ(r.saved()["playerCoin"], 160);
  }
}

TEST(ResultScreen, ARewardThatComesAfterAnAbandonedAdStillPays) {
  ResultWorld r(WithCoins(0));
  AdsRigOptions o;
  o.network.rewarded.closeEarly = true;
  AdsManager& ads = AddAds(r.g, o);
  r.tapClaim();
  SettleAds(r.g);
  ASSERT_EQ(RewardedShown(r), 1);
  ASSERT_TRUE(r.screen().canClick);
  ads.ExecuteRewardVideoCallback(true);  // the network reports the reward late
  r.g.advance(0.1);
  EXPECT_EQ(r.record().playerCoin, 180);
  EXPECT_FALSE(r.screen().canClick) << "the screen is on its way home";
  r.g.advance(2.5);
  EXPECT_TRUE(r.home());
}

TEST(ResultScreen, OnlyTheFirstOfTwoQuickPressesActs) {
  ResultWorld r(WithCoins(0));
  AdsRigOptions o;
  o.network.rewarded.loadSeconds = 0.5;  // the presses all come while the ad loads
  AddAds(r.g, o);
  r.tapClaim();
  r.tapClose();
  r.tapClaim();
  EXPECT_FALSE(r.home()) << "the close press came while the claim was on";
  EXPECT_FALSE(Sandbox(r.g.w)->presented()) << "still loading";
  SettleAds(r.g);
  EXPECT_EQ(RewardedAsked(r), 1);
  EXPECT_EQ(RewardedShown(r), 1);
  EXPECT_EQ(r.record().playerCoin, 180);
  r.g.advance(2.5);
  EXPECT_TRUE(r.home());
  EXPECT_EQ(r.homeLoads, 1);
}

TEST(ResultScreen, WithoutAnAdsFacadeTheClaimIsRefusedAndCloseStillWorks) {
  ResultWorld r(WithCoins(0));
  r.tapClaim();
  EXPECT_TRUE(r.screen().canClick);
  EXPECT_EQ(r.screen().toast->txt->text(), "Ads not ready");
  r.tapClose();
  r.g.frame();
  EXPECT_TRUE(r.home());
}

// One finished case and what it does to the day, by the shipped days: 1 (one case), 2 (two), 3
// (a single case, then a two-phone case), 5 (three cases), 10 (three, the last a single case).
struct Progress {
  const char* name;
  int day, doneBefore, phonesBefore;
  int dayAfter, doneAfter, phonesAfter;
  bool twoPhoneShown, dailyReward, spinFree;
  int targetMode;
  std::vector<int> modesLocked;  // the record's list after a close
};

class DayProgress : public ::testing::TestWithParam<Progress> {};

TEST_P(DayProgress, OneFinishedCase) {
  const Progress& p = GetParam();
  DataPlayer d = GameSceneWorld::Day(p.day);
  d.dayComplete = p.doneBefore;
  d.isSpinning = false;
  d.listMode = {1, 2, 3, 4};
  ResultWorld r(d, 60, [&] { DataManager::instance()->specalIndex = p.phonesBefore; });
  const DataPlayer& after = r.record();
  EXPECT_EQ(after.dayNumber, p.dayAfter);
  EXPECT_EQ(after.dayComplete, p.doneAfter);
  EXPECT_EQ(DataManager::instance()->specalIndex, p.phonesAfter);
  EXPECT_EQ(after.isShowTwoPhone, p.twoPhoneShown);
  EXPECT_EQ(after.canShowDailyReward, p.dailyReward);
  EXPECT_EQ(after.isSpinning, p.spinFree);
  EXPECT_EQ(after.targetModeID, p.targetMode);
  EXPECT_EQ(r.screen().dayAdvanced, p.dayAfter != p.day);
  r.tapClose();
  r.g.frame();
  ASSERT_TRUE(r.home());
  EXPECT_EQ(r.saved()["dayNumber"], p.dayAfter);
  EXPECT_EQ(r.saved()["dayComplete"], p.doneAfter);
  EXPECT_EQ(r.saved()["listMode"].get<std::vector<int>>(), p.modesLocked);
  EXPECT_EQ(r.saved()["targetModeID"], p.targetMode);
}

INSTANTIATE_TEST_SUITE_P(
    Days, DayProgress,
    ::testing::Values(
        //       name                    day done ph  day done ph  two    daily  spin   target locked
        Progress{"day1_completes", 1, 0, 0, 2, 0, 0, false, false, true, 2, {2, 3, 4}},
        Progress{"day2_first_single_case", 2, 0, 0, 2, 1, 0, false, true, false, 2, {2, 3, 4}},
        Progress{"day3_two_phone_case_first_phone", 3, 1, 0, 3, 1, 1, false, false, false, 3, {2, 3, 4}},
        Progress{"day3_two_phone_case_second_phone", 3, 1, 1, 4, 0, 0, true, false, true, 4, {1, 2, 3, 4}},
        Progress{"day5_first_of_three", 5, 0, 0, 5, 1, 0, false, false, false, 1, {1, 2, 3, 4}},
        Progress{"day5_second_of_three", 5, 1, 1, 5, 2, 0, true, false, false, 1, {1, 2, 3, 4}},
        Progress{"day5_third_of_three", 5, 2, 0, 6, 0, 0, false, false, true, 2, {1, 2, 3, 4}},
        Progress{"day10_completes_back_to_day5", 10, 2, 0, 5, 0, 0, false, false, true, 3, {1, 2, 3, 4}},
        // An old save counting past the day's cases still completes the day.
        Progress{"count_past_the_day", 1, 4, 0, 2, 0, 0, false, false, true, 2, {2, 3, 4}}),
    [](const ::testing::TestParamInfo<Progress>& i) { return std::string(i.param.name); });

// The claim writes the screen's list back: from day 4 on it is empty.
TEST(ResultScreen, AClaimOnTheDayThatReachesDayFourSavesNoLockedModes) {
  DataPlayer d = GameSceneWorld::Day(3);
  d.dayComplete = 1;
  d.listMode = {3, 4};
  ResultWorld r(d, 60, [] { DataManager::instance()->specalIndex = 1; });
  AddAds(r.g);
  r.tapClaim();
  SettleAds(r.g);
  ASSERT_EQ(RewardedShown(r), 1);
  EXPECT_EQ(r.saved()["dayNumber"], 4);
  EXPECT_TRUE(r.saved()["listMode"].empty());
}

// Coins in flight never cover the photo: neither the day's reward flying from under the photo
// nor a paid claim's flying from the claim button, all the way to the counter above it.
TEST(ResultCoins, FlyRoundThePhoto) {
  GameSceneWorld g(WithCoins(100));
  AddAds(g);
  g.w.registerScene(kHomeScene, [](eng::World& w, eng::Scene&) { w.createObject("home"); });
  g.gm().AddEarnCoin(60 - g.gm().EarnCoin());
  UIResult::Show();
  const eng::Ref<UIResult> screen(UIResult::Instance());
  ASSERT_TRUE(screen);
  const CaptureScreenShot& capture = *screen->object().getComponent<CaptureScreenShot>();
  eng::SceneObject& layer = screen->uIReciverItem->object();
  int framesFlying = 0;
  std::string covered;  // the first coin seen over the photo
  const auto watch = [&](double seconds) {
    for (double t = 0; t < seconds && screen; t += GameSceneWorld::kFrame) {
      g.frame();
      if (!screen) return;
      eng::refreshCanvases(g.w);
      const eng::Image* photo = capture.targetImageNoStrap->object().activeSelf() ? capture.targetImageNoStrap.get()
                                                                                  : capture.targetImage.get();
      const test::ScreenBox shown = test::UiBox(photo->object());
      bool flying = false;
      for (eng::SceneObject* coin : layer.children()) {
        if (!coin->activeInHierarchy()) continue;
        flying = true;
        const test::ScreenBox box = test::UiBox(*coin);
        if (box.overlaps(shown) && covered.empty()) {
          std::ostringstream what;
          what << coin->name() << " " << box << " over the photo " << shown << " at " << t << " s";
          covered = what.str();
        }
      }
      framesFlying += flying ? 1 : 0;
    }
  };
  watch(3);
  EXPECT_EQ(covered, "");
  EXPECT_GT(framesFlying, 30) << "the day's coins flew";
  const int before = framesFlying;
  g.tap(screen->btnClaim->object());
  watch(2.3);
  EXPECT_EQ(covered, "");
  EXPECT_GT(framesFlying, before + 30) << "the claim's coins flew";
  EXPECT_EQ(HelperManager::DataPlayer().playerCoin, 280) << "and the claim paid";
}

// Stands in for the renderer: "draws" the photo camera by filling its target with one colour, and
// notes what the camera was to see.
struct PhotoBackend : eng::RenderBackend {
  eng::Color paint{1, 0.4f, 0.7f, 1};
  uint32_t mask = 0;
  std::vector<int> phoneLayers;  // the layers of the case's objects while it drew
  eng::Ref<eng::SceneObject> phone;
  void renderFrame(eng::World&) override {}
  bool renderCamera(eng::World&, eng::Camera& camera) override {
    mask = camera.cullingMask();
    if (phone)
      for (eng::MeshRenderer* mr : phone->getComponentsInChildren<eng::MeshRenderer>(true))
        phoneLayers.push_back(mr->object().layer());
    if (auto& t = camera.targetTexture()) {
      t->fill(paint);
      t->apply();
    }
    return true;
  }
};

TEST(ResultPhoto, IsKeptForTheModesSlotAndShownInTheFrameThatFitsTheCase) {
  for (const bool strap : {false, true}) {
    SCOPED_TRACE(strap ? "with a strap" : "without a strap");
    auto backend = std::make_shared<PhotoBackend>();
    DataPlayer d = GameSceneWorld::Day(1);
    d.currentMode = 3;
    std::vector<std::pair<eng::Ref<eng::SceneObject>, int>> layersBefore;
    ResultWorld r(d, 60, [&] {
      GameManager& gm = *GameManager::Instance();
      ASSERT_TRUE(gm.LoadedPhone());
      backend->phone = gm.LoadedPhone();
      for (eng::MeshRenderer* mr : gm.LoadedPhone()->getComponentsInChildren<eng::MeshRenderer>(true))
        layersBefore.emplace_back(&mr->object(), mr->object().layer());
      if (strap) GameManager::Instance()->world().createObject("strap", gm.GetPhoneController()->_strapPos.get());
      eng::RenderSystem::install(GameManager::Instance()->world()).setBackend(backend);
    });
    GameManager& gm = r.g.gm();

    // Only the case was to be seen, and it is back on its own layers.
    EXPECT_EQ(backend->mask, 1u << CaptureScreenShot::kPhotoLayer);
    ASSERT_FALSE(backend->phoneLayers.empty());
    for (int layer : backend->phoneLayers) EXPECT_EQ(layer, CaptureScreenShot::kPhotoLayer);
    for (auto& [o, layer] : layersBefore)
      if (o) {
        EXPECT_EQ(o->layer(), layer) << o->name();
      }

    const auto files = GameStorage::Files();
    ASSERT_TRUE(files);
    const auto bytes = files->read(CapturedImageName(3));
    ASSERT_TRUE(bytes) << "the photo is the picture of the mode's slot";
    const auto photo = eng::Texture::decodePng(*bytes);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->width(), 540);
    EXPECT_EQ(photo->height(), 720);
    EXPECT_EQ(photo->texel(270, 360), eng::toRgba8(backend->paint));

    const CaptureScreenShot& capture = *r.screen().object().getComponent<CaptureScreenShot>();
    eng::Image& shown = strap ? *capture.targetImage : *capture.targetImageNoStrap;
    eng::Image& other = strap ? *capture.targetImageNoStrap : *capture.targetImage;
    ASSERT_TRUE(shown.sprite());
    EXPECT_EQ(shown.sprite()->rect.size(), eng::Vec2(540, 720));
    EXPECT_EQ(shown.color(), eng::Color::white());
    EXPECT_TRUE(shown.object().activeSelf());
    EXPECT_FALSE(other.object().activeSelf());
    // The photo stands in for the case.
    EXPECT_FALSE(gm.GetPhoneController()->object().activeSelf());
    EXPECT_FALSE(gm.wiring._captureCam->object().activeSelf());
  }
}

// Draws what the photo camera sees of a blank case: a white case in the middle, nothing round it.
struct WhiteCaseBackend : eng::RenderBackend {
  static constexpr int kLeft = 180, kRight = 360, kBottom = 180, kTop = 540;
  void renderFrame(eng::World&) override {}
  bool renderCamera(eng::World&, eng::Camera& camera) override {
    auto& t = camera.targetTexture();
    if (!t) return false;
    t->fill(eng::Color::clear());
    for (int y = kBottom; y < kTop; ++y)
      for (int x = kLeft; x < kRight; ++x) t->setPixel(x, y, eng::Color::white());
    t->apply();
    return true;
  }
};

int Brightness(eng::Rgba8 p) { return p.r + p.g + p.b; }

// The photo kept of a blank case, as the album will read it: a backdrop a white case shows on,
// the case itself untouched, a rim round it.
TEST(ResultPhoto, AWhiteCaseShowsOnThePhotosBackdrop) {
  ResultWorld r(GameSceneWorld::Day(1), 60, [] {
    eng::RenderSystem::install(GameManager::Instance()->world()).setBackend(std::make_shared<WhiteCaseBackend>());
  });
  const auto bytes = GameStorage::Files()->read(CapturedImageName(0));
  ASSERT_TRUE(bytes);
  const auto photo = eng::Texture::decodePng(*bytes);
  ASSERT_TRUE(photo);
  ASSERT_EQ(photo->width(), 540);
  ASSERT_EQ(photo->height(), 720);
  const eng::Rgba8 white = eng::toRgba8(eng::Color::white());
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{539, 0}, std::pair{0, 719}, std::pair{539, 719}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    const eng::Rgba8 corner = photo->texel(x, y);
    EXPECT_EQ(corner.a, 255) << "no see-through backdrop";
    EXPECT_LT(Brightness(corner), Brightness(white) - 40) << "the backdrop is not white";
  }
  EXPECT_EQ(photo->texel(270, 360), white) << "the case keeps its own colour";
  // Just outside the case's left edge the rim is darker than the backdrop further out.
  const int y = (WhiteCaseBackend::kBottom + WhiteCaseBackend::kTop) / 2;
  EXPECT_LT(Brightness(photo->texel(WhiteCaseBackend::kLeft - 2, y)), Brightness(photo->texel(20, y)) - 30);
  // The screen shows the same picture.
  const CaptureScreenShot& capture = *r.screen().object().getComponent<CaptureScreenShot>();
  ASSERT_TRUE(capture.photo());
  EXPECT_EQ(capture.photo()->texel(0, 0), photo->texel(0, 0));
}

TEST(ResultPhoto, WhereNothingCanBeDrawnNoPictureIsWritten) {
  eng::LogCapture log;
  ResultWorld r(GameSceneWorld::Day(1));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "could not be photographed"));
  EXPECT_FALSE(GameStorage::Files()->exists(CapturedImageName(0)));
  EXPECT_FALSE(r.screen().object().getComponent<CaptureScreenShot>()->targetImageNoStrap->sprite());
}

}  // namespace
}  // namespace cc::test
