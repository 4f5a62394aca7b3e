#pragma once
// Puts the engine's systems into a world in the order the frame needs them, and wires the
// pointer to the main camera and the UI. The game, the headless runner, the desktop back end and
// the tests all start a world this way.
//
// Order: Input (applies the frame's events), PointerEvents (presses on colliders, unless over
// UI), Physics, Tweens, UiEvents (presses on UI, layout), RenderSystem (particles, animators,
// spring bones, drawing), AudioSystem.
#include <memory>

#include "platform/audio/audio_system.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/pointer.h"
#include "platform/render/render_system.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_events.h"

namespace eng {

struct Engine {
  Input& input;
  Physics& physics;
  PointerEvents& pointer;
  Tweens& tweens;
  UiEvents& ui;
  RenderSystem& render;
  AudioSystem& audio;
};

// `audioOutput` null: the silent output that keeps time, as headless runs use.
Engine installEngine(World& world, std::unique_ptr<AudioOutput> audioOutput = nullptr);

}  // namespace eng
