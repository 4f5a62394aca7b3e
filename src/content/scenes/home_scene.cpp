// "HomeScene": where a day starts and ends. For now it only shows the day and the coins the
// player has; the characters, the buttons and Play come with the home scene's own controller.
#include <string>

#include "content/content.h"
#include "content/scenes/scenes.h"
#include "content/scenes/ui_builders.h"
#include "content/textures.h"
#include "foundation/helper_manager.h"
#include "foundation/scene_names.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"

namespace cc {
namespace {

using namespace build;

void BuildHomeScene(eng::World& w, eng::Scene&) {
  const eng::Resources& r = w.resources();
  eng::SceneObject& cam = w.createObject("Main Camera");
  cam.setTag(eng::Camera::kMainTag);
  cam.setPosition({0, 0, -10});
  cam.addComponent<eng::Camera>().setClearColor(palette::kCream);

  eng::SceneObject& canvasObject = w.createObject("HomeCanvas");
  canvasObject.addComponent<eng::Canvas>();
  Picture(Stretch(w, "Background", canvasObject).object(), nullptr, eng::Color{1.f, 0.9f, 0.95f, 1});
  const cc::DataPlayer& dp = HelperManager::DataPlayer();
  Label(w, canvasObject, "txtDay", "Day " + std::to_string(dp.dayNumber), 80, palette::kInk, {600, 120}, {0, -160},
        {0.5f, 1});
  eng::RectTransform& coins = Ui(w, "coinCounter", canvasObject, {320, 90}, {0, -290}, {0.5f, 1});
  Picture(Ui(w, "coinIcon", coins.object(), {70, 70}, {-110, 0}).object(), FindUi(r, "coin"));
  Label(w, coins.object(), "txtPlayerCoin", std::to_string(dp.playerCoin), 56, palette::kInk, {220, 90}, {40, 0});
}

}  // namespace

void RegisterHomeScene(eng::World& world) { world.registerScene(kHomeScene, BuildHomeScene); }

}  // namespace cc
