#include "platform/sdl/video.h"

#include <SDL.h>

namespace eng::sdl {
namespace {
int g_count = 0;
bool g_running = false;
bool g_keep = false;
}  // namespace

bool startVideo(VideoDriver driver, std::string& error) {
  if (g_running) {
    ++g_count;
    return true;
  }
  // Signals are the loop's business (it runs the quit call-backs); SDL's own handler would turn
  // them into quit events only while events are pumped.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Touches and the mouse each reach the engine once, not once more as the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // GL ES through EGL on X11 too, the same path as Wayland, the offscreen driver and phones.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  // A window must not keep the desktop from blanking its screen.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (driver == VideoDriver::Offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  const int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
  if (driver == VideoDriver::Offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (rc != 0) {
    error = SDL_GetError();
    if (error.empty()) error = "SDL could not start its video";
    return false;
  }
  g_count = 1;
  g_running = true;
  return true;
}

void stopVideo() {
  if (g_count == 0) return;
  if (--g_count == 0 && !g_keep) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_running = false;
  }
}

void keepVideoForProcess() { g_keep = true; }

std::string videoDriverName() {
  const char* name = SDL_GetCurrentVideoDriver();
  return name ? name : "";
}

bool isHeadlessDriver(const std::string& name) { return name == "offscreen" || name == "dummy" || name == "evdev"; }

}  // namespace eng::sdl
