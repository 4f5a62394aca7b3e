/*
 * Checks that a Ref stops answering as soon as its target is destroyed. The tests take references,
 * destroy the target, its parent or the component alone, and read the references again before and
 * after the world steps.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace eng {
namespace {

struct Marker : Component {
  int value = 0;
};
struct Other : Component {};

TEST(Ref, ReadsEmptyFromTheDestroyCallAndAfterItsSlotIsReused) {
  World w;
  SceneObject& a = w.createObject("a");
  Marker& m = a.addComponent<Marker>();
  Ref<SceneObject> objRef(a);
  Ref<Marker> compRef(m);
  // Kept as a number, because the object must not be read once the step has ended its life.
  const uint32_t slot = a.handleSlot();
  ASSERT_TRUE(objRef && compRef);

  w.destroy(a);
  EXPECT_FALSE(objRef) << "empty at once, before the end of the frame";
  EXPECT_FALSE(compRef);
  w.step(1 / 60.f);

  // New objects take the freed slots; the old handles must not come back to life.
  std::vector<Ref<SceneObject>> fresh;
  bool reused = false;
  for (int i = 0; i < 8; ++i) {
    SceneObject& b = w.createObject("b");
    b.addComponent<Marker>();
    fresh.emplace_back(b);
    // Without a reuse the checks on the old references below would prove nothing, as a stale slot
    // number alone would still look empty.
    reused = reused || b.handleSlot() == slot;
  }
  EXPECT_TRUE(reused) << "the test needs the slot to be reused";
  EXPECT_FALSE(objRef);
  EXPECT_FALSE(compRef);
  for (auto& r : fresh) EXPECT_TRUE(r);
}

TEST(Ref, ChildrenOfADestroyedObjectReadEmptyToo) {
  World w;
  SceneObject& parent = w.createObject("parent");
  SceneObject& child = w.createObject("child", &parent);
  Ref<Marker> m(child.addComponent<Marker>());
  Ref<SceneObject> c(child);
  // No step follows, so the child and its component must be marked as gone within the destroy call
  // on the parent.
  w.destroy(parent);
  EXPECT_FALSE(c);
  EXPECT_FALSE(m);
}

TEST(Ref, ConvertsToBaseAndCastsBackOnlyToTheRightType) {
  World w;
  SceneObject& a = w.createObject("a");
  Ref<Component> base(Ref<Marker>(a.addComponent<Marker>()));
  EXPECT_TRUE(refCast<Marker>(base));
  // The target is alive but is a Marker, so the cast gives an empty Ref, not a wrongly typed one.
  EXPECT_FALSE(refCast<Other>(base));
  Ref<Marker> copy = refCast<Marker>(base);
  EXPECT_TRUE(copy == refCast<Marker>(base));
  w.destroy(*copy);
  EXPECT_FALSE(base);
  EXPECT_FALSE(copy);
}

}  // namespace
}  // namespace eng
