// The loading overlay's caption over its bar: "Loading" with dots that keep counting while the
// boot runs, and again each time the overlay comes back after it was hidden.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "boot_world.h"
#include "foundation/scene_names.h"

namespace cc {
namespace {

// The captions shown over `seconds`, frame by frame.
std::set<std::string> CaptionsOver(test::BootWorld& b, double seconds) {
  std::set<std::string> seen;
  for (double t = 0; t < seconds; t += test::BootWorld::kFrame) {
    b.frame();
    eng::SceneObject* caption = b.w.findByName("LoadingCaption");
    if (caption && caption->activeInHierarchy()) seen.insert(caption->getComponent<eng::Text>()->text());
  }
  return seen;
}

TEST(LoadingCaption, CountsItsDotsWhileTheBootRunsAndAgainWhenTheOverlayComesBack) {
  const std::set<std::string> all{"Loading", "Loading.", "Loading..", "Loading..."};
  test::BootWorld b;
  b.boot();
  EXPECT_EQ(CaptionsOver(b, 1.5), all);
  for (double t = 0; t < 60 && !GameFlowHandle::gameLoaded; t += test::BootWorld::kFrame) b.frame();
  ASSERT_TRUE(GameFlowHandle::gameLoaded);
  b.advance(3);
  ASSERT_TRUE(CaptionsOver(b, 0.5).empty()) << "the overlay went with the boot";
  AdsLoading::ShowLoading("Loading... please wait!", 5, true, false);
  EXPECT_EQ(CaptionsOver(b, 1.5), all);
}

}  // namespace
}  // namespace cc
