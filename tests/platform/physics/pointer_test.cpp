#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/physics/pointer.h"

namespace eng {
namespace {

using ::testing::ElementsAre;
using Journal = std::vector<std::string>;
constexpr float kFrame = 1.0f / 60.0f;

// Records what it hears, with what fixed-step code sees of the pointer's edges.
struct Grip : Component, PointerHandler {
  Grip(Journal* j, std::string n) : journal(j), name(std::move(n)) {}
  Journal* journal;
  std::string name;
  Input* input = nullptr;
  int presses = 0, drags = 0, releases = 0, fixedDowns = 0, fixedUps = 0;
  bool destroyOnDrag = false;
  bool logEveryDrag = false;

  void onPointerPress(const PointerEvent& e) override {
    ++presses;
    journal->push_back(name + ".press@" + e.pressHit.object()->name());
  }
  void onPointerDrag(const PointerEvent&) override {
    if (drags++ == 0 || logEveryDrag) journal->push_back(name + ".drag");
    if (destroyOnDrag) object().destroy();
  }
  void onPointerRelease(const PointerEvent&) override {
    ++releases;
    journal->push_back(name + ".release");
  }
  void onFixedStep() override {
    if (!input) return;
    fixedDowns += input->pointerWentDown();
    fixedUps += input->pointerWentUp();
  }
};

// One screen pixel is a hundredth of a world unit; the camera looks along +z from z = -10.
class PointerTest : public ::testing::Test {
 protected:
  PointerTest() {
    pointer.rayProvider = [](Vec2 px) { return std::optional<Ray>(Ray{{px.x / 100, px.y / 100, -10}, {0, 0, 1}}); };
  }
  Grip& target(const char* name, float x, float z = 0) {
    auto& o = w.createObject(name);
    o.setPosition({x, 0, z});
    o.addComponent<BoxCollider>();
    return o.addComponent<Grip>(&journal, name);
  }
  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) w.step(dt);
  }

  World w;
  Input& input = w.addSystem<Input>(w);
  Physics& physics = w.addSystem<Physics>(w);
  PointerEvents& pointer = w.addSystem<PointerEvents>(w, input, physics);
  Journal journal;
};

TEST_F(PointerTest, ThePressedColliderGetsDragEveryHeldFrameAndTheReleaseWhereverThePointerGoes) {
  Grip& tool = target("tool", 0);
  Grip& phone = target("phone", 3);
  // Tools sit on the layer the default raycast mask skips; they can still be pressed.
  tool.object().setLayer(kIgnoreRaycastLayer);
  frames(1);
  input.injectPointerDown({0, 0});
  frames(1);
  EXPECT_EQ(tool.presses, 1);
  EXPECT_EQ(tool.drags, 0);
  EXPECT_TRUE(pointer.pressedObject().sameAs(&tool.object()));
  frames(3);  // held without moving
  EXPECT_EQ(tool.drags, 3);
  input.injectPointerMove({300, 0});  // now over the phone
  frames(2);
  EXPECT_EQ(tool.drags, 5);
  input.injectPointerUp({300, 0});
  frames(2);
  EXPECT_EQ(tool.drags, 5);
  EXPECT_EQ(tool.releases, 1);
  EXPECT_FALSE(pointer.pressedObject());
  input.injectPointerDown({300, 0});
  input.injectPointerUp({300, 0});  // down and up within one frame
  frames(1);
  EXPECT_THAT(journal,
              ElementsAre("tool.press@tool", "tool.drag", "tool.release", "phone.press@phone", "phone.release"));
  EXPECT_EQ(phone.drags, 0);
}

TEST_F(PointerTest, APressOverUiReachesNoColliderForTheWholePress) {
  Grip& tool = target("tool", 0);
  bool uiHere = true;
  pointer.overUi = [&](Vec2) { return uiHere; };
  input.injectPointerDown({0, 0});
  frames(1);
  uiHere = false;  // the panel slid away while the finger was down
  frames(3);
  input.injectPointerUp({0, 0});
  frames(1);
  EXPECT_TRUE(journal.empty());
  input.injectPointerDown({0, 0});
  frames(2);
  EXPECT_EQ(tool.presses, 1);
  EXPECT_EQ(tool.drags, 1);

  // Nor is there a press without a ray (no camera yet).
  input.injectPointerUp({0, 0});
  frames(1);
  pointer.rayProvider = nullptr;
  input.injectPointerDown({0, 0});
  frames(2);
  EXPECT_EQ(tool.presses, 1);
}

TEST_F(PointerTest, ADestroyedTargetEndsThePressWithoutARelease) {
  // Both are freed during the test: what they heard is read from the journal.
  Grip& tool = target("tool", 0);
  tool.destroyOnDrag = tool.logEveryDrag = true;
  Grip& phone = target("phone", 3);
  phone.logEveryDrag = true;
  frames(1);
  input.injectPointerDown({0, 0});
  frames(3);
  EXPECT_FALSE(pointer.pressedObject());
  input.injectPointerUp({0, 0});
  frames(1);

  input.injectPointerDown({300, 0});
  frames(2);
  phone.object().destroy();
  frames(2);
  input.injectPointerUp({300, 0});
  frames(2);
  EXPECT_THAT(journal, ElementsAre("tool.press@tool", "tool.drag", "phone.press@phone", "phone.drag"));
}

TEST_F(PointerTest, EveryActiveEnabledHandlerOnTheObjectHearsAndDisabledCollidersLetThePressThrough) {
  Grip& first = target("item", 0);
  Grip& second = first.object().addComponent<Grip>(&journal, "second");
  Grip& off = first.object().addComponent<Grip>(&journal, "off");
  off.setEnabled(false);
  // Behind the item along the camera's view.
  Grip& back = target("back", 0, 5);
  frames(1);
  input.injectPointerDown({0, 0});
  frames(2);
  input.injectPointerUp({0, 0});
  frames(1);
  EXPECT_EQ(first.presses + second.presses + first.releases + second.releases, 4);
  EXPECT_EQ(off.presses + off.drags + off.releases, 0);
  EXPECT_EQ(back.presses, 0);

  first.object().getComponent<BoxCollider>()->setEnabled(false);
  input.injectPointerDown({0, 0});
  frames(1);
  EXPECT_EQ(back.presses, 1);
  EXPECT_EQ(first.presses, 1);
}

class PointerEdges : public PointerTest, public ::testing::WithParamInterface<float> {};

TEST_P(PointerEdges, EachPressReachesTheColliderOnceAndFixedStepsSeeEachEdgeOnce) {
  Grip& tool = target("tool", 0);
  tool.input = &input;
  const float dt = GetParam();
  frames(2, dt);
  for (int press = 0; press < 5; ++press) {
    input.injectPointerDown({0, 0});
    frames(2, dt);  // the press frame, then one drag frame
    input.injectPointerUp({0, 0});
    frames(2, dt);
  }
  frames(4, dt);  // edges latched in a frame without a fixed step reach the next one
  EXPECT_EQ(tool.presses, 5);
  EXPECT_EQ(tool.drags, 5);
  EXPECT_EQ(tool.releases, 5);
  EXPECT_EQ(tool.fixedDowns, 5);
  EXPECT_EQ(tool.fixedUps, 5);
}

INSTANTIATE_TEST_SUITE_P(Pointer, PointerEdges, ::testing::Values(1 / 120.0f, 0.04f), [](const auto& info) {
  return info.param < 0.02f ? "NoFixedStepInSomeFrames" : "TwoFixedStepsPerFrame";
});

}  // namespace
}  // namespace eng
