#pragma once
// The player's hand on the current step's tool in the game scene: it presses the tool where it
// shows above the HUD and carries it so that its nozzle goes where the test wants the paint.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/meshes.h"
#include "gameplay/paint_tool_marker.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/ui/picking.h"
#include "support/game_scene_world.h"

namespace cc::test {

inline eng::SceneObject* Tool(GameManager& gm) {
  return gm.wiring._posTool3DObj && gm.wiring._posTool3DObj->childCount() == 1 ? gm.wiring._posTool3DObj->child(0)
                                                                               : nullptr;
}

// A world point on the case's back: (u, v) from -1 to 1 across its width and height.
inline eng::Vec3 OnCase(GameManager& gm, float u, float v) {
  return gm.Phone()->transformPoint({0.5f * kCaseWidth * u, 0.5f * kCaseHeight * v, kCaseBackZ});
}

// The player's hand on the current step's tool.
struct Hand {
  GameSceneWorld& g;
  eng::Vec2 finger{0};

  explicit Hand(GameSceneWorld& world) : g(world) {}

  eng::SceneObject& tool() {
    eng::SceneObject* t = Tool(g.gm());
    EXPECT_NE(t, nullptr);
    return *t;
  }
  eng::Vec2 nozzle() {
    auto* marker = tool().getComponent<PaintToolMarker>();
    return g.screenOf(marker && marker->opjMouse ? marker->opjMouse->position() : tool().position());
  }

  // A point of the tool that the finger can press: on its collider and not under the HUD, as
  // low on the tool as that goes (a hand holds a can by its body, below the nozzle).
  eng::Vec2 grabPoint() {
    eng::SceneObject& t = tool();
    auto* box = t.getComponent<eng::BoxCollider>();
    EXPECT_NE(box, nullptr);
    const auto* physics = g.w.system<eng::Physics>();
    eng::Camera* cam = eng::Camera::findMain(g.w);
    for (float k = -0.4f; k <= 0.4f; k += 0.05f) {
      const eng::Vec2 p = g.screenOf(t.transformPoint(box->center + eng::Vec3(0, k * box->size.y, 0)));
      if (eng::pointerOverUi(g.w, p)) continue;
      auto hit = physics->raycast(cam->rayThrough(p), eng::Physics::kNoLimit, eng::LayerMask::all());
      if (hit && hit->object() && hit->object()->isChildOf(t)) return p;
    }
    ADD_FAILURE() << "the tool shows nowhere the finger can press it";
    return {0, 0};
  }

  void grab() {
    finger = grabPoint();
    g.engine.input.injectPointerDown(finger);
    g.frame();
  }
  // One drag frame of `seconds`, the finger moved by `d` pixels.
  void move(eng::Vec2 d, float seconds = GameSceneWorld::kFrame) {
    finger += d;
    g.engine.input.injectPointerMove(finger);
    g.w.step(seconds);
  }
  // Drag frames that bring the nozzle over the world point `target`.
  void nozzleTo(eng::Vec3 target, int frames) {
    const eng::Vec2 goal = g.screenOf(target);
    for (int i = frames; i > 0; --i) move((goal - nozzle()) / static_cast<float>(i));
  }
  // Drag frames in which the nozzle stays put.
  void hold(int frames) {
    for (int i = 0; i < frames; ++i) move({0, 0});
  }
  void release() {
    g.engine.input.injectPointerUp(finger);
    g.frame();
  }
  // A stroke of `frames` drag frames, the nozzle going back and forth across the case's middle.
  void stroke(int frames) {
    grab();
    GameManager& gm = g.gm();
    int done = 0;
    for (int leg = 0; done < frames; ++leg) {
      const int n = std::min(20, frames - done);
      nozzleTo(OnCase(gm, leg % 2 ? 0.7f : -0.7f, 0.4f - 0.15f * static_cast<float>(leg % 6)), n);
      done += n;
    }
    release();
  }
};

}  // namespace cc::test
