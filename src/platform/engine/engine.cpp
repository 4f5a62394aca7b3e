/*
 * Adds the engine's systems to one world and wires the pointer to its input, physics, camera and
 * UI test, returning references that stay usable only while those systems exist.
 */
#include "platform/engine/engine.h"

#include "platform/render/camera.h"
#include "platform/ui/picking.h"

namespace eng {

Engine installEngine(World& world, std::unique_ptr<AudioOutput> audioOutput) {
  Input& input = world.addSystem<Input>(world);
  Physics& physics = world.addSystem<Physics>(world);
  PointerEvents& pointer = world.addSystem<PointerEvents>(world, input, physics);
  // The ray provider keeps this pointer, so the world must not move or go away while presses can
  // still arrive.
  World* w = &world;
  // The main camera is looked up per press: scenes replace it.
  pointer.rayProvider = [w](Vec2 pixel) -> std::optional<Ray> {
    if (Camera* camera = Camera::findMain(*w)) return camera->rayThrough(pixel);
    return std::nullopt;
  };
  pointer.overUi = pointerOverUiTest(world);
  Tweens& tweens = world.addSystem<Tweens>(world);
  UiEvents& ui = UiEvents::install(world);
  RenderSystem& render = RenderSystem::install(world);
  AudioSystem& audio = AudioSystem::install(world, std::move(audioOutput));
  return Engine{input, physics, pointer, tweens, ui, render, audio};
}

}  // namespace eng
