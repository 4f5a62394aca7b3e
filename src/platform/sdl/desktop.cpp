#include "platform/sdl/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <csignal>

#include "platform/core/log.h"
#include "platform/core/runner.h"
#include "platform/sdl/events.h"
#include "platform/sdl/mixer.h"

namespace eng {
namespace {

std::atomic<int> g_signal{0};
void onQuitSignal(int sig) { g_signal.store(sig); }

}  // namespace

// Our handlers while the back end is open (from before the window opens, so a signal during
// start-up is a quit too), the previous ones back afterwards.
class Desktop::SignalScope {
 public:
  SignalScope() {
    g_signal.store(0);
    oldInt_ = std::signal(SIGINT, onQuitSignal);
    oldTerm_ = std::signal(SIGTERM, onQuitSignal);
  }
  ~SignalScope() {
    std::signal(SIGINT, oldInt_);
    std::signal(SIGTERM, oldTerm_);
  }
  bool raised() const { return g_signal.load() != 0; }

 private:
  void (*oldInt_)(int) = SIG_DFL;
  void (*oldTerm_)(int) = SIG_DFL;
};

Desktop::Desktop(World& world) : world_(world) {}

std::unique_ptr<Desktop> Desktop::open(World& world, const DesktopSettings& s, std::string& error) {
  std::unique_ptr<Desktop> d(new Desktop(world));
  d->signals_ = std::make_unique<SignalScope>();
  d->mode_ = s.mode;
  d->deviceSize_ = s.window.size;
  d->framesInFlight_ = s.framesInFlight;
  d->recordFrameTimes_ = s.recordFrameTimes;
  if (s.mode != DisplayMode::Headless) {
    WindowSettings ws = s.window;
    ws.offscreen = s.mode == DisplayMode::Offscreen;
    if (ws.offscreen) ws.resizable = false;
    d->window_ = Window::open(ws, error);
    if (!d->window_) return nullptr;
    d->renderer_ = std::make_shared<Renderer>(*d->window_);
    logInfo("drawing with " + d->window_->glDescription());
  } else {
    d->renderer_ = std::make_shared<Renderer>();
    // A headless day renders one photo; the context would otherwise sit on its memory all day.
    d->renderer_->setReleaseAfterCameraRenders(true);
  }
  std::unique_ptr<AudioOutput> sound;
  if (s.mode == DisplayMode::Window && s.sound) {
    std::string note;
    sound = openAudioOutput(&note);
    if (!note.empty()) logInfo(note + "; the game runs silently");
  }
  d->engine_.emplace(installEngine(world, std::move(sound)));
  d->engine_->render.setBackend(d->renderer_);
  if (d->window_) {
    d->events_ = std::make_unique<EventPump>(world, d->engine_->input);
    d->events_->setWindowId(d->window_->id());
    // What is queued from before this window opened is not for it.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  d->syncSizes();
  return d;
}

Desktop::~Desktop() {
  // The world may outlive the back end: it must not call a renderer that is gone.
  if (engine_ && engine_->render.backend() == renderer_.get()) engine_->render.setBackend(nullptr);
  renderer_.reset();
  events_.reset();
  window_.reset();
  signals_.reset();
}

void Desktop::syncSizes() {
  PixelSize drawable = deviceSize_;
  if (window_) {
    drawable = window_->drawableSize();
    if (events_) events_->setSizes(window_->size(), drawable);
  }
  Device& dev = world_.device();
  if (dev.screenWidth != drawable.width || dev.screenHeight != drawable.height) {
    dev.screenWidth = drawable.width;
    dev.screenHeight = drawable.height;
    // Desktop screens have no notches: the whole drawable is safe.
    dev.safeArea = {0, 0, static_cast<float>(drawable.width), static_cast<float>(drawable.height)};
  }
}

LoopEnd Desktop::run(const FrameHooks& hooks) {
  SignalScope& signals = *signals_;
  const bool realClock = mode_ == DisplayMode::Window;
  uint64_t last = SDL_GetPerformanceCounter();
  const double tick = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
  auto quit = [this] {
    world_.quit();
    return LoopEnd::Quit;
  };
  const bool boundFrames = window_ && window_->offscreen();
  while (true) {
    const uint64_t frameStart = SDL_GetPerformanceCounter();
    if (signals.raised() || quitAsked_) return quit();
    if (events_) {
      events_->pumpAll();
      if (events_->quitAsked()) return quit();
      if (events_->takeFullScreenToggle()) window_->setFullScreen(!window_->fullScreen());
      if (events_->minimised()) {
        // Nothing to show: sleep until something happens, and do not count the time away.
        SDL_WaitEventTimeout(nullptr, 100);
        last = SDL_GetPerformanceCounter();
        continue;
      }
    }
    syncSizes();  // a resized or moved window (another screen's density) shows at once
    if (hooks.beforeFrame) hooks.beforeFrame();
    float dt = kHeadlessFrame;
    if (realClock) {
      const uint64_t now = SDL_GetPerformanceCounter();
      dt = frames_ == 0 ? kHeadlessFrame : static_cast<float>(static_cast<double>(now - last) * tick);
      last = now;
    }
    if (events_ && events_->paused()) dt = 0;
    world_.step(dt);  // draws the frame through the render system
    ++frames_;
    const uint64_t stepped = SDL_GetPerformanceCounter();
    const bool goOn = !hooks.afterFrame || hooks.afterFrame();
    if (window_) window_->swap();
    if (boundFrames) renderer_->endFrame(framesInFlight_);
    if (recordFrameTimes_) {
      const uint64_t end = SDL_GetPerformanceCounter();
      frameMs_.push_back(static_cast<float>(static_cast<double>(end - frameStart) * tick * 1000));
      stepMs_.push_back(static_cast<float>(static_cast<double>(stepped - frameStart) * tick * 1000));
    }
    if (world_.quitRequested()) return quit();
    if (!goOn) return LoopEnd::Stopped;
  }
}

void Desktop::requestQuit() {
  if (!events_) {
    quitAsked_ = true;
    return;
  }
  SDL_Event e{};
  e.type = SDL_QUIT;
  if (SDL_PushEvent(&e) != 1) quitAsked_ = true;  // a full or filtered queue must not keep it open
}

FrameTimes Desktop::frameTimes() const {
  FrameTimes t;
  t.count = frameMs_.size();
  if (frameMs_.empty()) return t;
  double sum = 0, stepSum = 0;
  for (size_t i = 0; i < frameMs_.size(); ++i) {
    sum += frameMs_[i];
    stepSum += stepMs_[i];
    if (frameMs_[i] > 1000.0 / 60) ++t.over60Hz;
    if (frameMs_[i] > t.worstMs) {
      t.worstMs = frameMs_[i];
      t.worstFrame = i + 1;
    }
  }
  t.meanMs = sum / static_cast<double>(t.count);
  t.meanStepMs = stepSum / static_cast<double>(t.count);
  std::vector<float> sorted = frameMs_;
  // The time 99 % of the frames stay within.
  const size_t k = std::min(sorted.size() - 1, static_cast<size_t>(static_cast<double>(sorted.size()) * 0.99));
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(k), sorted.end());
  t.p99Ms = sorted[k];
  return t;
}

}  // namespace eng
