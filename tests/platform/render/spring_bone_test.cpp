/*
 * Hangs a short chain of objects from an anchor, lets SpringBone move it and checks rest, swing,
 * fixed lengths and gravity. Keychain builds the chain and takes one step so that the spring
 * records its rest pose; the tests then turn the anchor and follow the tip. Setup therefore has to
 * be complete before that first step, and any disturbance has to come after it.
 */
#include <gtest/gtest.h>

#include "platform/core/runner.h"
#include "platform/render/render_system.h"
#include "platform/render/spring_bone.h"

namespace eng {
namespace {

constexpr float kBoneFrame = 1 / 60.f;

// anchor -> ring -> charm -> tip, hanging straight down.
struct Keychain {
  World w;
  SceneObject& anchor = w.createObject("anchor");
  SceneObject& ring = w.createObject("ring", &anchor);
  SceneObject& charm = w.createObject("charm", &ring);
  SceneObject& tip = w.createObject("tip", &charm);
  SpringBone* spring = nullptr;

  Keychain() {
    RenderSystem::install(w);
    // Offsets are relative to the parent, so the tip hangs 0.1 + 0.5 + 0.5 = 1.1 below the anchor.
    ring.setLocalPosition({0, -0.1f, 0});
    charm.setLocalPosition({0, -0.5f, 0});
    tip.setLocalPosition({0, -0.5f, 0});
    spring = &anchor.addComponent<SpringBone>();
    spring->stiffness = 0.05f;
    spring->damping = 0.1f;
    w.step(kBoneFrame);  // starts: reads the rest pose
  }
};

TEST(SpringBone, AChainAtRestStaysAtRest) {
  Keychain k;
  EXPECT_EQ(k.spring->boneCount(), 2u) << "ring and charm have children; the tip does not";
  const Vec3 before = k.tip.position();
  advance(k.w, 2.0, kBoneFrame);
  EXPECT_LT(glm::length(k.tip.position() - before), 1e-4f);
}

TEST(SpringBone, AKickedAnchorMakesTheChainSwingBackToRestKeepingItsLengths) {
  Keychain k;
  const float ringToCharm = glm::length(k.charm.position() - k.ring.position());
  const float charmToTip = glm::length(k.tip.position() - k.charm.position());
  k.anchor.setEuler({0, 0, 30});
  // Computed after the turn, so it is also the rest position that the tip should settle at.
  const Vec3 rigid = k.anchor.transformPoint({0, -1.1f, 0});  // where the tip would be if it were stiff
  k.w.step(kBoneFrame);
  const Vec3 lag = k.tip.position() - rigid;
  EXPECT_GT(glm::length(lag), 0.05f) << "the tip lags behind the kick";
  // Carried by its own swing, the tip passes the rest pose and comes out on the other side.
  float furthestPast = 0;
  // Three seconds of frames. The bones may only turn, so both lengths are checked after each one.
  for (int i = 0; i < 180; ++i) {
    k.w.step(kBoneFrame);
    // Measures the tip along the direction of its first lag: positive on the lagging side, zero at
    // rest, negative once it has swung past. Keeping the minimum records the furthest overshoot.
    furthestPast = std::min(furthestPast, glm::dot(k.tip.position() - rigid, glm::normalize(lag)));
    EXPECT_NEAR(glm::length(k.charm.position() - k.ring.position()), ringToCharm, 1e-4f);
    EXPECT_NEAR(glm::length(k.tip.position() - k.charm.position()), charmToTip, 1e-4f);
  }
  EXPECT_LT(furthestPast, -0.02f) << "it swings, rather than creeping back";
  advance(k.w, 10.0, kBoneFrame);
  EXPECT_LT(glm::length(k.tip.position() - rigid), 0.01f) << "stiffness and damping bring it to rest";
}

TEST(SpringBone, GravityPullsAndFrozenTimeHoldsIt) {
  Keychain k;
  // Turns the tip's offset from (0, -1.1, 0) to (1.1, 0, 0), so gravity now pulls across the chain
  // instead of along it.
  k.anchor.setEuler({0, 0, 90});  // the chain now sticks out sideways
  k.spring->gravity = {0, -9.81f, 0};
  k.spring->stiffness = 0.01f;
  k.w.setTimeScale(0);
  // Time is already frozen here, so this is the sideways pose before gravity has acted, and it
  // serves as the reference for both checks below.
  const Vec3 held = k.tip.position();
  advance(k.w, 1.0, kBoneFrame);
  EXPECT_LT(glm::length(k.tip.position() - held), 1e-5f) << "no fixed steps, no swing";
  k.w.setTimeScale(1);
  advance(k.w, 3.0, kBoneFrame);
  EXPECT_LT(k.tip.position().y, held.y - 0.1f) << "gravity bends the chain downwards";
}

}  // namespace
}  // namespace eng
