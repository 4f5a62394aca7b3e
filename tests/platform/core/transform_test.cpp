/*
 * Checks position, rotation and scale through a parent link in both directions, world values from
 * local ones and back. The fixture's parent is moved, turned and doubled in size, so a missing or
 * misordered factor shows in the results. Later tests change the links themselves and look at
 * pose, sibling order and active state.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace eng {
namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct TransformTest : ::testing::Test {
  World w;
  SceneObject& parent = w.createObject("parent");
  SceneObject& child = w.createObject("child", &parent);
  void SetUp() override {
    parent.setLocalPosition({1, 2, 3});
    parent.setLocalEuler({0, 90, 0});
    parent.setLocalScale(2);
    child.setLocalPosition({1, 0, 0});
  }
};

TEST_F(TransformTest, WorldPoseComposesParentPoseRotationAndScale) {
  // Scale turns (1, 0, 0) into (2, 0, 0), the 90 degree turn about y makes that (0, 0, -2), and
  // adding the parent's position gives (1, 2, 1).
  expectNear(child.position(), {1, 2, 1});
  expectNear(child.euler(), {0, 90, 0});
  expectNear(child.lossyScale(), {2, 2, 2});
  expectNear(child.forward(), kRight);
  expectNear(parent.inverseTransformPoint(child.position()), child.localPosition());
}

TEST_F(TransformTest, SettingWorldValuesSolvesForLocalOnes) {
  child.setPosition({5, 2, 3});
  expectNear(child.position(), {5, 2, 3});
  child.setRotation(identityQuat());
  // Cancelling the parent's 90 degrees takes -90, which is read back as 270.
  expectNear(child.localEuler(), {0, 270, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
  SceneObject& other = w.createObject("other");
  other.setLocalPosition({-4, 0, 0});
  const Vec3 before = child.position();
  child.setParent(&other, true);
  expectNear(child.position(), before);
  expectNear(child.lossyScale(), {2, 2, 2});
  EXPECT_EQ(parent.childCount(), 0u);
  EXPECT_EQ(other.child(0), &child);

  child.setParent(&parent, false);
  // When the world pose is not kept, the local position held under the other parent, (5, 2, 1),
  // carries over unchanged.
  expectNear(child.localPosition(), other.inverseTransformPoint(before));
  child.setParent(nullptr, true);
  EXPECT_EQ(child.parent(), nullptr);
  EXPECT_EQ(child.scene(), w.activeScene());
}

TEST_F(TransformTest, CannotBecomeItsOwnDescendant) {
  parent.setParent(&child);
  EXPECT_EQ(parent.parent(), nullptr);
  EXPECT_EQ(child.parent(), &parent);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveObjectDisablesAndSiblingOrderCanBeSet) {
  struct Probe : Component {
    int disables = 0;
    void onDisable() override { ++disables; }
  };
  auto& probe = child.addComponent<Probe>();
  SceneObject& off = w.createObject("off");
  off.setActive(false);
  child.setParent(&off);
  EXPECT_EQ(probe.disables, 1);
  EXPECT_FALSE(child.activeInHierarchy());

  SceneObject& a = w.createObject("a", &parent);
  SceneObject& b = w.createObject("b", &parent);
  // The child moved away above, so a and b start at 0 and 1 and this swaps them.
  b.setSiblingIndex(0);
  EXPECT_EQ(parent.child(0), &b);
  EXPECT_EQ(a.siblingIndex(), 1);
}

}  // namespace
}  // namespace eng
