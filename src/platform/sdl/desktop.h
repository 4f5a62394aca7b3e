#pragma once
// The desktop back end in one piece: the window (or none), the renderer, the sound, the input
// mapping and the loop that steps the world.
//
//   eng::World world;
//   std::string error;
//   auto desktop = eng::Desktop::open(world, {eng::DisplayMode::Window}, error);  // installs the engine
//   ... build or load scenes ...
//   desktop->run({});  // until the window closes, SIGINT or SIGTERM, or World::quit()
//
// Modes:
// - Window: a real window on the display; the wall clock (each frame's real length, vsync-paced),
//   the sound device when there is one.
// - Offscreen: the same drawing into an offscreen GL context of the window's size (SDL's offscreen
//   driver; no display needed), on the fixed 60 Hz clock, silent. At most `framesInFlight` frames
//   are still being drawn when the next one starts, as a window's swap would allow, so memory
//   and frame times are those of a window.
// - Headless: no window and no frame drawing, the fixed 60 Hz clock, silent, as fast as the CPU
//   allows. Camera renders and captures still draw, through an offscreen context made on first use
//   (and let go of after each camera render).
//
// The world's device is kept at the drawable size (720 × 1280 in the other modes), with the
// whole screen as its safe area. Application pause (focus lost, minimised, background) steps the
// world with zero time, so game time and sound stand still; while minimised nothing is stepped
// or drawn. Quitting runs World::quit() (the quit call-backs) once. F11 toggles a window between
// full screen (the desktop's own resolution) and its size; the device follows the drawable.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdl/events.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/window.h"

namespace eng {

enum class DisplayMode { Window, Offscreen, Headless };

struct DesktopSettings {
  DisplayMode mode = DisplayMode::Window;
  WindowSettings window;  // title and size (also the device size offscreen and headless)
  bool sound = true;      // open the sound device in Window mode
  // Offscreen: earlier frames the driver may still be drawing when a frame ends (0: each frame
  // is drawn to the end before the next starts, which is what timing a frame needs).
  int framesInFlight = 1;
  // Keeps the length of every frame run() steps, for frameTimes().
  bool recordFrameTimes = false;
};

// The frames run() stepped, from the start of a frame to the end of its drawing (or, with frames
// in flight, to when the driver took it), in milliseconds.
struct FrameTimes {
  uint64_t count = 0;
  double meanMs = 0, p99Ms = 0, worstMs = 0;
  uint64_t worstFrame = 0;  // 1-based, as frames() counts
  uint64_t over60Hz = 0;    // frames longer than 1/60 s
  double meanStepMs = 0;    // of which stepping the world and handing its drawing to the driver
};

enum class LoopEnd {
  Quit,     // the window closed, a signal came, or the world asked to quit
  Stopped,  // the afterFrame hook said stop
};

struct FrameHooks {
  // Before each frame's step: feed input here.
  std::function<void()> beforeFrame;
  // After each frame (drawn, not yet shown); false stops the loop.
  std::function<bool()> afterFrame;
};

class Desktop {
 public:
  // Opens what the mode needs and installs the engine into `world` (which must not have it
  // yet) with this back end's renderer and sound. Null, with the reason, when the window or
  // its GL context cannot be made.
  static std::unique_ptr<Desktop> open(World& world, const DesktopSettings& settings, std::string& error);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  Engine& engine() { return *engine_; }
  Renderer& renderer() { return *renderer_; }
  Window* window() { return window_.get(); }
  DisplayMode mode() const { return mode_; }
  EventPump* events() { return events_.get(); }

  // Runs frames until the world quits or afterFrame says stop. On a quit (window closed,
  // SIGINT, SIGTERM, also one that came before the run) World::quit() runs before this returns.
  // The back end holds SIGINT and SIGTERM from open() until it is destroyed.
  LoopEnd run(const FrameHooks& hooks);

  // Closes the window as the player would: SDL's quit event joins the events of the window (the
  // offscreen one too); headless, the loop ends as on a signal. run() then ends with Quit
  // before the next frame, at once when this is called before it.
  void requestQuit();

  // Frames stepped by run() so far.
  uint64_t frames() const { return frames_; }
  // Over the frames run() stepped with recordFrameTimes set; all zero without.
  FrameTimes frameTimes() const;
  // Draws the frame now, as the screen would show it; null when nothing can be drawn.
  std::shared_ptr<Texture> capture() { return renderer_->capture(world_); }

 private:
  class SignalScope;
  explicit Desktop(World& world);
  void syncSizes();

  World& world_;
  std::unique_ptr<SignalScope> signals_;
  DisplayMode mode_ = DisplayMode::Headless;
  std::unique_ptr<Window> window_;
  std::shared_ptr<Renderer> renderer_;
  std::optional<Engine> engine_;
  std::unique_ptr<EventPump> events_;
  PixelSize deviceSize_{720, 1280};
  uint64_t frames_ = 0;
  bool quitAsked_ = false;
  int framesInFlight_ = 1;
  bool recordFrameTimes_ = false;
  std::vector<float> frameMs_, stepMs_;
};

}  // namespace eng
