#pragma once
// The desktop window and its OpenGL ES 3.0 context.
//
// A window made with `offscreen` uses SDL's offscreen driver: it has a real GL context and a
// drawable of the asked size, but nothing on a screen, so it runs without a display. Only one
// video driver runs per process: once a window is open, later windows use its driver.
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace eng {

struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};

struct WindowSettings {
  std::string title = "CaseCraft";
  PixelSize size{720, 1280};  // in screen coordinates; portrait
  bool offscreen = false;
  bool hidden = false;
  bool resizable = true;
  bool vsync = true;  // asked for; a driver without a display has none
};

// Whether a window can be shown here: SDL's own choice of video driver is a real display (not
// its offscreen or dummy driver). `reason` says why not.
bool displayAvailable(std::string* reason = nullptr);

class Window {
 public:
  // Null, with the reason in `error`, when no window or no GL ES 3.0 context can be made.
  static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // In screen coordinates (what mouse events report) and in pixels (what GL draws); they differ
  // on high-DPI screens.
  PixelSize size() const;
  PixelSize drawableSize() const;
  bool offscreen() const { return offscreen_; }
  uint32_t id() const;
  SDL_Window* handle() const { return window_; }

  // Full screen on the desktop's own resolution (no mode change), or back to the window as it
  // was. On an X server without a window manager, which would leave SDL's request unanswered,
  // a borderless window over the whole screen. False, with SDL's reason logged, when the video
  // driver refuses.
  bool fullScreen() const;
  bool setFullScreen(bool on);

  void makeCurrent();
  // Shows the frame drawn since the last swap.
  void swap();
  // "OpenGL ES 3.2 Mesa 22.3.6, llvmpipe (...)".
  const std::string& glDescription() const { return description_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool offscreen_ = false;
  PixelSize windowed_;  // the size and place before full screen
  int windowedX_ = 0, windowedY_ = 0;
  bool covering_ = false;  // full screen as a borderless window over the whole screen
  bool videoStarted_ = false;
  std::string description_;
};

}  // namespace eng
