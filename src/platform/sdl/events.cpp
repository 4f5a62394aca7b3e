/*
 * Turns SDL events into calls on the world and the input. pumpAll() drains SDL's queue through
 * handle(), which maps mouse positions with toPixels() and scales normalised touches itself, both
 * using the sizes last given to setSizes(). Minimise and background events just set flags in the
 * switch, and focus changes are also reported at once; refreshPause() then folds the three flags
 * into one pause state at the end of handle().
 */
#include "platform/sdl/events.h"

#include <SDL.h>

namespace eng {

// A pair with a zero side is ignored and the last good one kept, because toPixels() divides by the
// window size.
void EventPump::setSizes(PixelSize window, PixelSize drawable) {
  if (window.width > 0 && window.height > 0) window_ = window;
  if (drawable.width > 0 && drawable.height > 0) drawable_ = drawable;
}

// With a 360 × 640 window on a 720 × 1280 drawable both scales are 2, so a click at (0, 0) becomes
// (1, 1279), in the top left corner with y up.
Vec2 EventPump::toPixels(float x, float y) const {
  const float sx = static_cast<float>(drawable_.width) / static_cast<float>(window_.width);
  const float sy = static_cast<float>(drawable_.height) / static_cast<float>(window_.height);
  // Window coordinates name pixels by their upper-left corner; the engine takes their centres.
  return {(x + 0.5f) * sx, (static_cast<float>(window_.height) - (y + 0.5f)) * sy};
}

// A new finger takes the next number while others are down: with 0 and 1 held, lifting 0 and
// touching again gives 2.
int EventPump::touchId(int64_t finger) {
  auto it = touches_.find(finger);
  if (it != touches_.end()) return it->second;
  return touches_[finger] = nextTouch_++;
}

// Reports changes only: losing focus and then being minimised gives one appPause(true).
void EventPump::refreshPause() {
  const bool paused = !focused_ || minimised_ || background_;
  if (paused == paused_) return;
  paused_ = paused;
  world_.appPause(paused);
}

void EventPump::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      quit_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also sends touches as mouse events; these are dropped, since the finger events below
      // already deliver them.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        input_.injectPointerDown(toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      else
        input_.injectPointerUp(toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      input_.injectPointerMove(toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Vec2 p(e.tfinger.x * static_cast<float>(drawable_.width),
                   (1.0f - e.tfinger.y) * static_cast<float>(drawable_.height));
      const int id = touchId(e.tfinger.fingerId);
      const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
      input_.injectTouch(id, phase, p);
      // Erased after the injection, so the Ended touch still carries its id.
      if (e.type == SDL_FINGERUP) touches_.erase(e.tfinger.fingerId);
      if (touches_.empty()) nextTouch_ = 0;
      break;
    }
    case SDL_KEYDOWN:
      // Two presses between frames toggle twice: back where it was.
      if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) fullScreenToggles_ = !fullScreenToggles_;
      break;
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) input_.injectBackKey();
      break;
    case SDL_WINDOWEVENT:
      if (windowId_ != 0 && e.window.windowID != windowId_) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The check on focused_ keeps a repeated event from calling appFocus twice.
          if (focused_) {
            focused_ = false;
            world_.appFocus(false);
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (!focused_) {
            focused_ = true;
            world_.appFocus(true);
          }
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimised_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_EXPOSED:
          minimised_ = false;
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      background_ = true;
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      background_ = false;
      break;
    default:
      break;
  }
  refreshPause();
}

void EventPump::pumpAll() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
}

}  // namespace eng
