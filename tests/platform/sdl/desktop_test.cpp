// The desktop loop in its offscreen and headless modes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <csignal>

#include "platform/render/camera.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/offscreen.h"

namespace eng {
namespace {

struct Lifecycle : Component {
  int quits = 0;
  std::vector<bool> pauses;
  void onAppQuit() override { ++quits; }
  void onAppPause(bool p) override { pauses.push_back(p); }
};

// Opens a small desktop on a world of its own. `life` points at a component that belongs to the
// world, so it stays valid after the desktop is reset.
struct DesktopLoop : ::testing::Test {
  World world;
  std::unique_ptr<Desktop> desktop;
  Lifecycle* life = nullptr;

  void open(DisplayMode mode, DesktopSettings s = {}) {
    test::useOffscreenVideo();
    s.mode = mode;
    s.window.size = {90, 160};
    std::string error;
    desktop = Desktop::open(world, s, error);
    // GTEST_SKIP returns from open() alone, so a test must check IsSkipped() after the call and
    // leave before it touches the null desktop.
    if (!desktop) GTEST_SKIP() << "no offscreen GL context here: " << error;
    world.createObject("camera").addComponent<Camera>();
    life = &world.createObject("life").addComponent<Lifecycle>();
  }
  void TearDown() override { desktop.reset(); }

  // The hook runs after a frame and returns true to go on. `frames` is the total since the desktop
  // opened, not a number per run: stopAfter(2) following stopAfter(1) runs one more frame.
  FrameHooks stopAfter(uint64_t frames) {
    return {{}, [this, frames] { return desktop->frames() < frames; }};
  }
};

TEST_F(DesktopLoop, OffscreenDrawsEveryFrameOnTheFixedClockAtTheWindowSize) {
  open(DisplayMode::Offscreen);
  if (IsSkipped()) return;
  EXPECT_EQ(desktop->run(stopAfter(3)), LoopEnd::Stopped);
  EXPECT_EQ(desktop->frames(), 3u);
  EXPECT_EQ(desktop->renderer().stats().frames, 3u);
  // The clock advances by a fixed 1/60 s per frame however long the drawing takes: three frames
  // make 0.05 s.
  EXPECT_NEAR(world.time().unscaledSinceStart(), 3 / 60.0, 1e-6);
  EXPECT_EQ(world.device().screenWidth, 90);
  EXPECT_EQ(world.device().screenHeight, 160);
  EXPECT_EQ(life->quits, 0);
  auto shot = desktop->capture();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), 90);
  // The world holds a camera and nothing to draw, so the middle pixel shows a default camera's
  // clear colour.
  EXPECT_TRUE(test::near(shot->texel(45, 80), toRgba8(Camera().clearColor())));
}

// Offscreen there is no swap to hold the game back: the loop itself keeps the driver from
// queueing more than the frames asked for, and can time each frame drawn to its end.
TEST_F(DesktopLoop, OffscreenKeepsAtMostTheFramesAskedForInFlightAndTimesThem) {
  for (const int inFlight : {0, 1, 2}) {
    SCOPED_TRACE(inFlight);
    // The desktop of the previous pass goes before another is opened on the same world.
    desktop.reset();
    DesktopSettings s;
    s.framesInFlight = inFlight;
    // Timing is on in the first pass alone; the other two check that nothing is recorded without
    // it.
    s.recordFrameTimes = inFlight == 0;
    open(DisplayMode::Offscreen, s);
    if (IsSkipped()) return;
    int most = 0;
    FrameHooks hooks{{}, [&] {
                       most = std::max(most, desktop->renderer().framesInFlight());
                       return desktop->frames() < 12;
                     }};
    desktop->run(hooks);
    EXPECT_EQ(desktop->frames(), 12u);
    // Seen from inside a frame, before it ends: the earlier ones still being drawn.
    EXPECT_LE(most, inFlight);
    EXPECT_LE(desktop->renderer().framesInFlight(), inFlight);
    const FrameTimes t = desktop->frameTimes();
    if (!s.recordFrameTimes) {
      EXPECT_EQ(t.count, 0u);
      continue;
    }
    // Real durations depend on the machine, so the checks are on how the figures relate: a step is
    // part of its frame, no mean or percentile exceeds the worst, and frames are numbered from 1.
    EXPECT_EQ(t.count, 12u);
    EXPECT_GT(t.meanMs, 0);
    EXPECT_LE(t.meanStepMs, t.meanMs);
    EXPECT_LE(t.meanMs, t.worstMs);
    EXPECT_LE(t.p99Ms, t.worstMs);
    EXPECT_GE(t.worstFrame, 1u);
    EXPECT_LE(t.worstFrame, 12u);
    EXPECT_LE(t.over60Hz, 12u);
  }
}

TEST_F(DesktopLoop, HeadlessDrawsNoFramesButStillCaptures) {
  open(DisplayMode::Headless);
  if (IsSkipped()) return;
  EXPECT_EQ(desktop->window(), nullptr);
  desktop->run(stopAfter(5));
  EXPECT_EQ(desktop->renderer().stats().frames, 0u);
  auto shot = desktop->capture();
  ASSERT_TRUE(shot) << "through the offscreen context made on first need";
  EXPECT_EQ(shot->height(), 160);
}

TEST_F(DesktopLoop, AQuitEventOrASignalRunsTheQuitCallBacksOnce) {
  open(DisplayMode::Offscreen);
  if (IsSkipped()) return;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Queued before the run starts, so the loop meets it ahead of its first frame and the frame
  // count stays 0.
  SDL_PushEvent(&quit);
  EXPECT_EQ(desktop->run(stopAfter(100)), LoopEnd::Quit);
  EXPECT_EQ(life->quits, 1);
  EXPECT_EQ(desktop->frames(), 0u);
}

// What the player's keyboard sends reaches the game through SDL's own queue.
void pushKey(SDL_Keycode k, Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  // SDL carries the key's state beside the event type, so the two are kept in agreement.
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

TEST_F(DesktopLoop, EscapeOnTheWindowIsTheBackKeyForOneFrame) {
  open(DisplayMode::Offscreen);
  if (IsSkipped()) return;
  std::vector<bool> back;
  // The hook's entry n is taken after frame n. The press is queued after frame 2 and held through
  // frame 4; the release queued then is read in frame 5, so the fifth entry alone is true.
  FrameHooks hooks{{}, [&] {
                     back.push_back(desktop->engine().input.backKeyWentUp());
                     if (desktop->frames() == 2) pushKey(SDLK_ESCAPE, SDL_KEYDOWN);
                     if (desktop->frames() == 4) pushKey(SDLK_ESCAPE, SDL_KEYUP);
                     return desktop->frames() < 7;
                   }};
  desktop->run(hooks);
  EXPECT_EQ(back, (std::vector<bool>{false, false, false, false, true, false, false}))
      << "nothing while held; once, the frame after the release";
}

TEST_F(DesktopLoop, F11TogglesTheWindowToFullScreenAndBackAndTheDeviceFollows) {
  open(DisplayMode::Offscreen);
  if (IsSkipped()) return;
  desktop->run(stopAfter(1));
  ASSERT_FALSE(desktop->window()->fullScreen());
  pushKey(SDLK_F11, SDL_KEYDOWN);
  pushKey(SDLK_F11, SDL_KEYUP);
  // Runs one more frame, in which the queued press toggles the window and the device takes its new
  // size. The release in the same batch must not toggle it back.
  desktop->run(stopAfter(2));
  EXPECT_TRUE(desktop->window()->fullScreen());
  const PixelSize full = desktop->window()->drawableSize();
  EXPECT_EQ(world.device().screenWidth, full.width);
  EXPECT_EQ(world.device().screenHeight, full.height);
  // The key going down is enough to toggle, so no release is sent this time.
  pushKey(SDLK_F11, SDL_KEYDOWN);
  desktop->run(stopAfter(3));
  EXPECT_FALSE(desktop->window()->fullScreen());
  EXPECT_EQ(world.device().screenWidth, 90);
  EXPECT_EQ(world.device().screenHeight, 160);
}

TEST(DesktopQuit, AQuitAskedForEndsTheRunBeforeTheNextFrameInEveryMode) {
  test::useOffscreenVideo();
  for (const DisplayMode mode : {DisplayMode::Offscreen, DisplayMode::Headless}) {
    SCOPED_TRACE(mode == DisplayMode::Offscreen ? "offscreen" : "headless");
    World world;
    DesktopSettings s;
    s.mode = mode;
    s.window.size = {90, 160};
    std::string error;
    std::unique_ptr<Desktop> desktop = Desktop::open(world, s, error);
    if (!desktop) GTEST_SKIP() << "no offscreen GL context here: " << error;
    Lifecycle& life = world.createObject("life").addComponent<Lifecycle>();
    FrameHooks hooks{{}, [&] {
                       // The hook still returns true at frame 3, so it is the request that ends
                       // the run, as Quit rather than Stopped.
                       if (desktop->frames() == 3) desktop->requestQuit();
                       return desktop->frames() < 100;
                     }};
    EXPECT_EQ(desktop->run(hooks), LoopEnd::Quit);
    EXPECT_EQ(desktop->frames(), 3u);
    EXPECT_EQ(life.quits, 1);
  }
}

TEST_F(DesktopLoop, ASignalEndsARunAsAQuit) {
  open(DisplayMode::Headless);
  if (IsSkipped()) return;
  FrameHooks hooks;
  hooks.afterFrame = [this] {
    // raise() returns after the handler has run, so the signal is already noted when the hook asks
    // to go on. The loop then ends before a third frame.
    if (desktop->frames() == 2) std::raise(SIGTERM);
    return desktop->frames() < 100;
  };
  EXPECT_EQ(desktop->run(hooks), LoopEnd::Quit);
  EXPECT_EQ(desktop->frames(), 2u);
  EXPECT_EQ(life->quits, 1);
  desktop.reset();
  // std::signal returns the handler it replaces, which makes this a way to read what was installed
  // after the desktop went.
  EXPECT_EQ(std::signal(SIGTERM, SIG_DFL), SIG_DFL) << "the old handler is back once the back end is gone";
}

TEST_F(DesktopLoop, ASignalBeforeTheRunMakesItEndAtOnce) {
  open(DisplayMode::Headless);
  if (IsSkipped()) return;
  // Raised after open(), which has put the handler in place; under the default action the signal
  // would end the test process.
  std::raise(SIGINT);  // while the game was still starting up
  EXPECT_EQ(desktop->run(stopAfter(100)), LoopEnd::Quit);
  EXPECT_EQ(desktop->frames(), 0u);
  EXPECT_EQ(life->quits, 1);
}

TEST_F(DesktopLoop, WhileFocusIsLostGameTimeStandsStill) {
  open(DisplayMode::Offscreen);
  if (IsSkipped()) return;
  desktop->run(stopAfter(2));
  // The time after two frames. It is later compared for equality, since the scaled clock must not
  // move at all while focus is lost.
  const double before = world.time().sinceStart();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = desktop->window()->id();
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  SDL_Event other = e;
  // A different window id with the opposite event: if the loop ignored the id, this would undo the
  // loss and time would run on.
  other.window.windowID = desktop->window()->id() + 1;
  other.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&other);  // another window's focus is not ours
  // Three more frames, five in all, are drawn while the game is paused.
  desktop->run(stopAfter(5));
  EXPECT_EQ(world.time().sinceStart(), before);
  EXPECT_EQ(desktop->renderer().stats().frames, 5u) << "still drawn: only minimising stops drawing";
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&e);
  desktop->run(stopAfter(6));
  EXPECT_GT(world.time().sinceStart(), before);
  // One pause and one resume; the event for the other window adds no entry.
  EXPECT_EQ(life->pauses, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace eng
