#pragma once
// The real "HomeScene" in a headless world with the shipped content and catalogue, the holders
// the boot scene keeps, a record of the test's choosing on a fresh data folder and the game's
// clock set to a date of the test's choosing, for the tests of the home screen's dialogs.
// Test programs that use it define CASECRAFT_SOURCE_ASSETS and link cc_scenes and cc_assets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/content.h"
#include "foundation/data_manager.h"
#include "foundation/game_clock.h"
#include "foundation/game_storage.h"
#include "foundation/helper_manager.h"
#include "foundation/scene_names.h"
#include "gameplay/phone_dont_destroy.h"
#include "platform/assets/assets.h"
#include "platform/core/runner.h"
#include "platform/engine/engine.h"
#include "platform/ui/elements.h"
#include "scenes/scenes.h"
#include "support/scene_world.h"
#include "support/taps.h"
#include "support/temp_folder.h"

namespace cc::test {

// Drawn once per program: the pictures and templates hold no state of a world.
inline const eng::Resources& HomeContent() {
  static const eng::Resources content = [] {
    Catalogue::Install(ShippedCatalogue());
    eng::World drawing;
    eng::loadAssets(drawing.resources(), CASECRAFT_SOURCE_ASSETS);
    RegisterContent(drawing);
    return drawing.resources();
  }();
  return content;
}

inline DateTime Date(const char* text) {
  const std::string s = text;
  return *DateTime::Parse(s.size() == 10 ? s + "T09:00:00" : s);
}

struct HomeSceneWorld {
  static constexpr float kFrame = 1 / 60.f;

  TempFolder dir;
  eng::World w;
  eng::Engine engine = eng::installEngine(w);
  std::vector<std::string> moments;

  // `before` runs once the persistent holders exist and before the home scene is loaded.
  HomeSceneWorld(DataPlayer record, DateTime today, const std::function<void(HomeSceneWorld&)>& before = {},
                 const ScreenShape& shape = {}) {
    PrepareSceneWorld(w, dir.path, std::move(record), HomeContent(), moments, shape);
    GameClock::Set(w, today);
    auto& dm = w.createObject("DataManager").addComponent<DataManager>();
    eng::SceneObject& holder = w.createObject("PhoneDontDestroy");
    holder.addComponent<PhoneDontDestroy>();
    eng::SceneObject& save = w.createObject("_phoneSavePos", &holder);
    save.setActive(false);
    dm._phoneSavePos = &save;
    RegisterHomeScene(w);
    w.registerScene(kGameScene, [](eng::World& world, eng::Scene&) { world.createObject("DemoCoreStandIn"); });
    frame();
    if (before) before(*this);
    Visit();
  }
  ~HomeSceneWorld() { GameStorage::Close(); }
  HomeSceneWorld(const HomeSceneWorld&) = delete;
  HomeSceneWorld& operator=(const HomeSceneWorld&) = delete;

  // Comes (back) home: the scene loads again and starts.
  void Visit() {
    w.loadScene(kHomeScene);
    frame();
    frame();
  }

  void frame() { w.step(kFrame); }
  void advance(double seconds) { eng::advance(w, seconds, kFrame); }
  DataPlayer& record() { return HelperManager::DataPlayer(); }
  // The record as save.json holds it.
  nlohmann::json saved() const { return dir.readJson("save.json")["Phone_DIY_Data"]; }

  eng::SceneObject* Find(const std::string& name) { return w.findByName(name); }
  bool Shows(const std::string& name) {
    eng::SceneObject* o = Find(name);
    return o && o->activeInHierarchy();
  }
  // Taps the button where it is on the screen (it must be showing).
  void Tap(const std::string& name) {
    eng::SceneObject* o = Find(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->activeInHierarchy()) << name << " is not showing";
    test::Tap(engine.input, test::PixelOf(w, *o), [this] { frame(); });
  }
  std::string TextOf(const std::string& name) {
    eng::SceneObject* o = Find(name);
    const eng::Text* t = o ? o->getComponent<eng::Text>() : nullptr;
    return t ? t->text() : "";
  }
};

}  // namespace cc::test
