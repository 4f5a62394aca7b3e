#include "platform/sdl/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/sdl/gl.h"
#include "platform/sdl/video.h"

namespace eng {

bool displayAvailable(std::string* reason) {
  // Without a display server to talk to, asking SDL would only make its drivers complain.
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
    if (reason) *reason = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  std::string error;
  if (!sdl::startVideo(sdl::VideoDriver::System, error)) {
    if (reason) *reason = error;
    return false;
  }
  const std::string name = sdl::videoDriverName();
  sdl::stopVideo();
  if (sdl::isHeadlessDriver(name)) {
    if (reason) *reason = "no display (SDL found only its \"" + name + "\" video driver)";
    return false;
  }
  return true;
}

std::unique_ptr<Window> Window::open(const WindowSettings& s, std::string& error) {
  std::unique_ptr<Window> w(new Window());
  if (!sdl::startVideo(s.offscreen ? sdl::VideoDriver::Offscreen : sdl::VideoDriver::System, error)) return nullptr;
  w->videoStarted_ = true;
  w->offscreen_ = sdl::isHeadlessDriver(sdl::videoDriverName());

  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
  w->window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.size.width,
                                s.size.height, flags);
  if (!w->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError();
    return nullptr;
  }
  // The GL driver stays loaded for the rest of the process (see keepVideoForProcess): SDL would
  // unload it with the last GL window otherwise.
  static const bool held = SDL_GL_LoadLibrary(nullptr) == 0;
  (void)held;
  sdl::keepVideoForProcess();
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // Vsync paces a window on a display; an offscreen run goes as fast as it can.
  SDL_GL_SetSwapInterval(s.vsync && !w->offscreen_ ? 1 : 0);
  auto str = [](GLenum e) {
    const auto* p = reinterpret_cast<const char*>(glGetString(e));
    return std::string(p ? p : "?");
  };
  w->description_ = str(GL_VERSION) + ", " + str(GL_RENDERER);
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) sdl::stopVideo();
}

PixelSize Window::size() const {
  PixelSize p;
  SDL_GetWindowSize(window_, &p.width, &p.height);
  return p;
}

PixelSize Window::drawableSize() const {
  PixelSize p;
  SDL_GL_GetDrawableSize(window_, &p.width, &p.height);
  if (p.width <= 0 || p.height <= 0) p = size();
  return p;
}

uint32_t Window::id() const { return SDL_GetWindowID(window_); }

namespace {

// An X11 window on a server that no window manager runs (a bare virtual display): SDL's full
// screen is a request to the window manager there, which nobody answers, while SDL reports the
// screen's size all the same. Window managers say they are there on the root window.
bool onX11WithoutWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  // SDL loaded the X library; this reaches the same copy.
  static void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return false;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetProperty = int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                              unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  auto internAtom = reinterpret_cast<InternAtom>(dlsym(lib, "XInternAtom"));
  auto getProperty = reinterpret_cast<GetProperty>(dlsym(lib, "XGetWindowProperty"));
  auto xFree = reinterpret_cast<Free>(dlsym(lib, "XFree"));
  if (!internAtom || !getProperty || !xFree) return false;
  Display* display = info.info.x11.display;
  const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return true;  // no window manager ever named it
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const ::Window root = DefaultRootWindow(display);
  const int status =
      getProperty(display, root, check, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data);
  const bool managed = status == Success && data && count == 1;
  if (data) xFree(data);
  return !managed;
}

}  // namespace

bool Window::fullScreen() const { return covering_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

bool Window::setFullScreen(bool on) {
  if (on == fullScreen()) return true;
  if (on) {
    windowed_ = size();
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
  }
  if (on && onX11WithoutWindowManager(window_)) {
    // Without a window manager the window itself can cover the screen: no border, the
    // screen's place and size.
    SDL_Rect screen;
    const int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0 || SDL_GetDisplayBounds(index, &screen) != 0) {
      logWarning(std::string("cannot go full screen: ") + SDL_GetError());
      return false;
    }
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    covering_ = true;
    return true;
  }
  if (!on && covering_) {
    covering_ = false;
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    return true;
  }
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    logWarning(std::string(on ? "cannot go full screen: " : "cannot leave full screen: ") + SDL_GetError());
    return false;
  }
  // Where nothing puts it back (offscreen), the window would keep the screen's size.
  if (!on && windowed_.width > 0 && size() != windowed_) SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
  return true;
}

void Window::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void Window::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace eng
