// Every button of the home screen and of its dialogs clicks: pressed through core Input, each
// press starts the click sound exactly once (a screen that also asks for it, or that replaced
// the button's listeners when it started, changes nothing), and with the sound switched off
// none does. Every button the screens hold, shown or not, carries the click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio.h"
#include "foundation/game_clock.h"
#include "foundation/sc_static.h"
#include "home/ui_shop.h"
#include "platform/audio/source.h"
#include "platform/ui/controls.h"
#include "support/clicks.h"
#include "support/home_world.h"

namespace cc {
namespace {

using test::Clicks;
using test::HomeSceneWorld;

DataPlayer Record() {
  DataPlayer d;
  d.dayNumber = 4;
  d.playerCoin = 120;
  d.canShowDailyReward = true;
  d.isCanClaimDailyReward = false;
  d.lastLogin = DateTime{2026, 3, 5};
  return d;
}

// The buttons of every screen in the world, shown or not, that do not click.
std::vector<std::string> Silent(eng::World& w) {
  std::vector<std::string> out;
  for (eng::Button* b : w.findAll<eng::Button>(true))
    if (!b->object().getComponent<ButtonClick>()) out.push_back(b->object().name());
  return out;
}

struct Walk {
  const char* name;
  std::vector<std::string> presses;  // in order, each one showing when its turn comes
};

class HomeButtonClick : public ::testing::TestWithParam<Walk> {};

TEST_P(HomeButtonClick, EachPressClicksOnce) {
  HomeSceneWorld h(Record(), DateTime{2026, 3, 5, 10});
  h.advance(0.5);
  for (const std::string& name : GetParam().presses) {
    SCOPED_TRACE(name);
    h.advance(1.0);  // earlier clicks play out, dialogs finish popping in
    ASSERT_EQ(Clicks(), 0);
    h.Tap(name);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_TRUE(Silent(h.w).empty()) << Silent(h.w).front();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, HomeButtonClick,
    ::testing::Values(Walk{"Shop", {"btnShop", "btnDryerShop", "btnTableShop", "TableSkin0", "btnShopClose"}},
                      Walk{"CoinCounter", {"btnCoin", "shopCloseZone"}},
                      Walk{"LuckySpin", {"btnLuckySpin", "btnCloseSpin"}}, Walk{"Daily", {"btnDaily", "btnHomeDaily"}},
                      Walk{"Album", {"btnPhoto", "btnClosePhoto"}}, Walk{"WalkIn", {"playBtn", "btnBack"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HomeButtonClickOff, WithTheSoundSwitchedOffNoButtonClicks) {
  HomeSceneWorld h(Record(), DateTime{2026, 3, 5, 10});
  h.record().isPlaySound = false;
  h.advance(0.5);
  h.Tap("btnShop");
  h.advance(1.0);
  ASSERT_NE(UIShop::Instance(), nullptr) << "the press still works";
  h.Tap("btnDryerShop");
  EXPECT_EQ(Clicks(), 0);
}

}  // namespace
}  // namespace cc
