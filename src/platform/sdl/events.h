#pragma once
// SDL's events in the engine's terms.
//
// Mouse and touch positions become screen pixels with the origin at the lower left and y up,
// in drawable pixels (a high-DPI window reports the mouse in screen coordinates, which are
// scaled here; touches come normalised to the window). The left mouse button is the pointer;
// each finger is a touch (the first one also drives the pointer, as core Input does). Escape
// and the phone's back key are the back key, taken when released. F11 asks for full screen or
// back (takeFullScreenToggle), once per press: a held key's repeats are not presses.
//
// Focus and visibility: losing focus, being minimised and going to the background each pause
// the application (World::appPause(true)) until all of them are over; focus changes also
// reach World::appFocus. A window close or the system's quit request sets quitAsked().
#include <cstdint>
#include <unordered_map>

#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/sdl/window.h"

union SDL_Event;

namespace eng {

class EventPump {
 public:
  EventPump(World& world, Input& input) : world_(world), input_(input) {}

  // The window in screen coordinates and its drawable in pixels.
  void setSizes(PixelSize window, PixelSize drawable);
  // Window events of other windows are passed over (0: take every window's).
  void setWindowId(uint32_t id) { windowId_ = id; }
  // Applies one event.
  void handle(const SDL_Event& event);
  // Applies every event waiting in SDL's queue.
  void pumpAll();

  bool quitAsked() const { return quit_; }
  // Whether the F11 presses since the last call change the window's full screen (an odd number
  // of them); the desktop loop asks before each frame.
  bool takeFullScreenToggle() {
    const bool asked = fullScreenToggles_;
    fullScreenToggles_ = false;
    return asked;
  }
  bool minimised() const { return minimised_; }
  bool focused() const { return focused_; }
  // Focus lost, minimised or in the background.
  bool paused() const { return paused_; }

  // Drawable pixels (origin lower left) of a point in window coordinates (origin upper left).
  Vec2 toPixels(float windowX, float windowY) const;

 private:
  void refreshPause();
  int touchId(int64_t finger);

  World& world_;
  Input& input_;
  PixelSize window_{720, 1280}, drawable_{720, 1280};
  bool quit_ = false;
  bool fullScreenToggles_ = false;
  bool minimised_ = false;
  bool focused_ = true;  // a window starts focused; some window managers never say so
  bool background_ = false;
  bool paused_ = false;
  uint32_t windowId_ = 0;
  std::unordered_map<int64_t, int> touches_;
  int nextTouch_ = 0;
};

}  // namespace eng
