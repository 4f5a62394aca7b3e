// The native placements of the run over the sandbox ad network, in the real "InitScene": one
// slot container at a time by priority, and the full-screen native after an interstitial for an
// install that is not organic.
#include <gtest/gtest.h>

#include "ads/game_native_handle.h"
#include "analytics/app_flyer_helper.h"
#include "boot/boot_world.h"

namespace cc::test {
namespace {

// Both first-run questions answered: the boot goes home.
const std::map<std::string, int> kAnswered{{"SelectMode", 1}, {"SelectAge", 9}};

// Boots home (the stand-in), where the home scene's start sets up the natives.
void BootPlacementsHome(BootWorld& b) {
  b.boot();
  GameFlowHandle::Instance()->forceUseSplashPopup = false;
  for (double t = 0; t < 60 && !GameFlowHandle::gameLoaded; t += BootWorld::kFrame) b.frame();
  ASSERT_EQ(b.scene(), kHomeScene);
  b.frame();
}

std::vector<std::string> VisibleSlots(BootWorld&) {
  std::vector<std::string> out;
  for (const eng::Ref<eng::SceneObject>& slot : GameNativeHandle::Instance()->nativeParent)
    if (slot && slot->activeInHierarchy()) out.push_back(slot->name());
  return out;
}

TEST(NativeSlots, OneContainerShowsAtATimeTheHighestQueued) {
  BootWorld b{WithConsent(), kAnswered};
  BootPlacementsHome(b);
  GameNativeHandle& native = *GameNativeHandle::Instance();
  native._InitOnHome();
  native._DelayShowCollab();
  b.advance(0.5);
  EXPECT_EQ(VisibleSlots(b), std::vector<std::string>{"NativeDefaultSlot"});
  EXPECT_TRUE(native.nativeDefault->canShow) << "the default native loaded";
  // After 1.618 s the collab is asked for; once it arrives it covers the default.
  b.advance(2);
  EXPECT_EQ(VisibleSlots(b), std::vector<std::string>{"NativeCollabSlot"});
  EXPECT_EQ(native.showNativeCollabCount, 1);
  EXPECT_FALSE(native.nativeCollab->useFakeCollider) << "the run's first collab has the normal tap area";
  b.tap("NativeCollabClose");
  b.frame();
  EXPECT_EQ(VisibleSlots(b), std::vector<std::string>{"NativeDefaultSlot"}) << "the default shows again";
  // The next collab of the run gets the enlarged tap area.
  native._DelayShowCollab();
  b.advance(2.5);
  EXPECT_EQ(VisibleSlots(b), std::vector<std::string>{"NativeCollabSlot"});
  EXPECT_TRUE(native.nativeCollab->useFakeCollider);
}

TEST(NativeInter, FollowsAnInterstitialOnlyForAnInstallThatIsNotOrganic) {
  for (bool organic : {true, false}) {
    SCOPED_TRACE(organic);
    BootWorld b{WithConsent(), kAnswered};
    b.boot();
    AppFlyerHelper::Instance()->useOrganic = organic;
    GameFlowHandle::Instance()->forceUseSplashPopup = false;
    for (double t = 0; t < 60 && !GameFlowHandle::gameLoaded; t += BootWorld::kFrame) b.frame();
    ASSERT_EQ(b.scene(), kHomeScene);
    GameNativeHandle& native = *GameNativeHandle::Instance();
    native._InitOnHome();
    b.advance(16);  // past the interstitials' spacing
    EXPECT_EQ(native.nativeInterInitiated, !organic);
    bool shown = false;
    AdsManager::Instance()->ShowInterstitial([&](bool displayed) { shown = displayed; }, AdPlacements::PassAction);
    b.advance(3);
    ASSERT_TRUE(shown) << "the interstitial showed and closed";
    const std::vector<std::string> slots = VisibleSlots(b);
    if (organic) {
      EXPECT_EQ(slots, std::vector<std::string>{"NativeDefaultSlot"});
      continue;
    }
    EXPECT_EQ(slots, std::vector<std::string>{"NativeInterSlot"}) << "the full-screen native right after";
    // Its close button holds back the first time: a tap on the ad lets the player out.
    EXPECT_FALSE(native.nativeInter->closeBtn->interactable());
    b.tap("NativeInterPanelTapArea");
    b.advance(0.1);
    EXPECT_EQ(VisibleSlots(b), std::vector<std::string>{"NativeDefaultSlot"}) << "a tap on it closes it";
    EXPECT_TRUE(native.nativeInter->isLoading || native.nativeInter->canShow) << "the next one is asked for";
  }
}

}  // namespace
}  // namespace cc::test
