#pragma once
// The game scene "DemoCore" in a headless world on a portrait phone screen, with the shipped
// catalogue and content, a player record of the test's choosing on a fresh data folder, and
// helpers that play it as a player would: taps and drags through core Input, time on the
// fixed-step clock, and the named moments the game announces.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "foundation/catalogue_files.h"
#include "foundation/data_manager.h"
#include "foundation/game_storage.h"
#include "foundation/helper_manager.h"
#include "foundation/scene_names.h"
#include "gameplay/game_manager.h"
#include "gameplay/gameplay_templates.h"
#include "gameplay/ui_in_game_play.h"
#include "platform/core/runner.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/picking.h"
#include "scenes/scenes.h"
#include "support/scene_world.h"
#include "support/taps.h"
#include "support/temp_folder.h"

namespace cc::test {

// The shipped content, drawn once per test program (drawing it takes a second) and shared by
// every world: its pictures, meshes and templates hold no state of a world.
inline const eng::Resources& SharedContent() {
  static const eng::Resources content = [] {
    Catalogue::Install(ShippedCatalogue());
    eng::World drawing;
    RegisterContent(drawing);
    RegisterGameplayTemplates(drawing.resources());
    return drawing.resources();
  }();
  return content;
}

struct GameSceneWorld {
  static constexpr float kFrame = 1 / 60.f;

  TempFolder dir;
  const eng::Resources& content = SharedContent();
  eng::World w;
  eng::Engine engine = eng::installEngine(w);
  std::vector<std::string> moments;

  // `catalogue`: the one the scene's catalogue holder gets (the shipped one when null).
  explicit GameSceneWorld(DataPlayer record, std::shared_ptr<const Catalogue> catalogue = nullptr,
                          const ScreenShape& shape = {}) {
    PrepareSceneWorld(w, dir.path, std::move(record), content, moments, shape);
    if (catalogue) {
      eng::SceneObject& holder = w.createObject("DataManager");
      // Set before creation, so the holder binds this one.
      holder.setActive(false);
      holder.addComponent<DataManager>().catalogue = std::move(catalogue);
      holder.setActive(true);
    }
    RegisterGameScene(w);
    w.loadScene(kGameScene);
    // The scene is built at the first frame's load point and starts in the next.
    frame();
    frame();
  }
  ~GameSceneWorld() { GameStorage::Close(); }
  GameSceneWorld(const GameSceneWorld&) = delete;
  GameSceneWorld& operator=(const GameSceneWorld&) = delete;

  static DataPlayer Day(int dayNumber, int mode = 0) {
    DataPlayer d;
    d.dayNumber = dayNumber;
    d.currentMode = mode;
    return d;
  }

  GameManager& gm() { return *GameManager::Instance(); }
  UIInGamePlay& hud() { return *gm().wiring.uiGamePlay; }

  void frame() { w.step(kFrame); }
  void advance(double seconds) { eng::advance(w, seconds, kFrame); }
  bool happened(const std::string& m) const { return std::find(moments.begin(), moments.end(), m) != moments.end(); }
  // Steps frames until the moment came; false when it did not within `limit` seconds.
  bool waitFor(const std::string& m, double limit = 10) {
    for (double t = 0; t < limit && !happened(m); t += kFrame) frame();
    return happened(m);
  }

  // Where a UI object's centre is on the screen.
  eng::Vec2 pixelOf(const eng::SceneObject& o) { return PixelOf(w, o); }
  void tap(eng::Vec2 at) {
    Tap(engine.input, at, [this] { frame(); });
  }
  void tap(const eng::SceneObject& o) { tap(pixelOf(o)); }
  // Presses at `from`, moves to `to` over `frames` frames and lets go.
  void drag(eng::Vec2 from, eng::Vec2 to, int frames = 20) {
    engine.input.injectPointerDown(from);
    frame();
    for (int i = 1; i <= frames; ++i) {
      engine.input.injectPointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
      frame();
    }
    engine.input.injectPointerUp(to);
    frame();
  }
  // A world point as the main camera shows it.
  eng::Vec2 screenOf(eng::Vec3 world) {
    eng::Camera* cam = eng::Camera::findMain(w);
    const eng::Vec3 s = cam->worldToScreen(world);
    return {s.x, s.y};
  }
};

}  // namespace cc::test
