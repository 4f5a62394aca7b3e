// SDL events in the engine's terms: pixels from the lower left, the back key, app pauses.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/engine/engine.h"
#include "platform/sdl/events.h"

namespace eng {
namespace {

// Feeds hand-built SDL events to an EventPump and checks what the engine's input, the pump's own
// flags and a listening component make of them. The fixture's helpers each fill one zeroed event
// and pass it straight to the pump. Pointer, touch and back-key results are read after a world
// step, while pause, quit and full-screen requests are read straight after the events, with no
// step between.
struct PauseWatcher : Component {
  std::vector<bool> pauses, focus;
  bool quit = false;
  void onAppPause(bool p) override { pauses.push_back(p); }
  void onAppFocus(bool f) override { focus.push_back(f); }
};

struct SdlEvents : ::testing::Test {
  World world;
  // Members initialise in declaration order: the engine needs the world, and the pump needs both
  // the world and the engine's input, so this order must stay.
  Engine engine = installEngine(world);
  EventPump pump{world, engine.input};
  PauseWatcher* watcher = &world.createObject("watcher").addComponent<PauseWatcher>();

  void SetUp() override {
    // A high-DPI window: 360 × 640 in screen coordinates, 720 × 1280 pixels.
    pump.setSizes({360, 640}, {720, 1280});
  }
  // SDL_Event is a union, so the branch fills the member that matches the type. A motion event
  // carries no single button, so the button argument is ignored for it.
  void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
      e.button.which = which;
    }
    pump.handle(e);
  }
  void window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    pump.handle(e);
  }
  // The default is a release because that is what counts as the back key; F11 tests pass
  // SDL_KEYDOWN themselves.
  void key(SDL_Keycode k, Uint32 type = SDL_KEYUP, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    pump.handle(e);
  }
  void step() { world.step(1 / 60.f); }
};

TEST_F(SdlEvents, TheMouseBecomesThePointerInDrawablePixelsFromTheLowerLeft) {
  mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  step();
  EXPECT_TRUE(engine.input.pointerWentDown());
  // Two pixels per screen coordinate, aimed at the middle of that 2 × 2 block: x = 10 × 2 + 1 =
  // 21, and y = 1280 - (20 × 2 + 1) = 1239.
  EXPECT_EQ(engine.input.pointerPosition(), Vec2(21, 1239));
  mouse(SDL_MOUSEMOTION, 180, 320);
  step();
  EXPECT_EQ(engine.input.pointerPosition(), Vec2(361, 639));
  EXPECT_TRUE(engine.input.pointerHeld());
  // The release carries its own position, so the pointer ends there although no motion event led
  // to it.
  mouse(SDL_MOUSEBUTTONUP, 359, 639);
  step();
  EXPECT_TRUE(engine.input.pointerWentUp());
  EXPECT_EQ(engine.input.pointerPosition(), Vec2(719, 1));

  // The right button, and mouse events SDL made up from touches, are not the pointer.
  mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT);
  mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
  step();
  EXPECT_FALSE(engine.input.pointerWentDown());
}

TEST_F(SdlEvents, FingersBecomeTouchesAndTheFirstDrivesThePointer) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  // SDL's finger ids are arbitrary; the engine's touches are numbered from 0 in order of arrival,
  // so 9001 becomes 0 and 42 becomes 1.
  e.tfinger.fingerId = 9001;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.75f;
  pump.handle(e);
  e.tfinger.fingerId = 42;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.5f;
  pump.handle(e);
  step();
  ASSERT_EQ(engine.input.touchCount(), 2);
  EXPECT_EQ(engine.input.touch(0)->id, 0);
  // Finger positions are fractions of the window from the top left: 0.25 × 720 = 180 and (1 -
  // 0.75) × 1280 = 320.
  EXPECT_EQ(engine.input.touch(0)->position, Vec2(180, 320));
  EXPECT_EQ(engine.input.touch(1)->id, 1);
  EXPECT_TRUE(engine.input.pointerWentDown());
  // The second finger, at (360, 640), leaves the pointer with the first.
  EXPECT_EQ(engine.input.pointerPosition(), Vec2(180, 320));
}

TEST_F(SdlEvents, EscapeAndThePhonesBackKeyAreTheBackKey) {
  for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    key(k);
    step();
    EXPECT_TRUE(engine.input.backKeyWentUp()) << k;
    // A release is reported for one step, so a further step without events must clear it.
    step();
    EXPECT_FALSE(engine.input.backKeyWentUp());
  }
  key(SDLK_SPACE);
  step();
  EXPECT_FALSE(engine.input.backKeyWentUp());
  // Pressed (and held, repeating) is not yet the back key: the release is.
  key(SDLK_ESCAPE, SDL_KEYDOWN);
  key(SDLK_ESCAPE, SDL_KEYDOWN, 1);
  step();
  EXPECT_FALSE(engine.input.backKeyWentUp());
  key(SDLK_ESCAPE);
  step();
  EXPECT_TRUE(engine.input.backKeyWentUp());
}

TEST_F(SdlEvents, EachF11PressAsksForFullScreenOrBackAndRepeatsAndReleasesDoNot) {
  struct Case {
    const char* name;
    std::vector<std::pair<Uint32, Uint8>> keys;  // F11 events: type, repeat
    // True for an odd number of presses with repeat 0: a second press before the request is taken
    // cancels the first.
    bool toggle;
  };
  const Case cases[] = {
      {"one press", {{SDL_KEYDOWN, 0}, {SDL_KEYUP, 0}}, true},
      {"held down", {{SDL_KEYDOWN, 0}, {SDL_KEYDOWN, 1}, {SDL_KEYDOWN, 1}, {SDL_KEYUP, 0}}, true},
      {"two presses", {{SDL_KEYDOWN, 0}, {SDL_KEYUP, 0}, {SDL_KEYDOWN, 0}, {SDL_KEYUP, 0}}, false},
      {"three presses", {{SDL_KEYDOWN, 0}, {SDL_KEYDOWN, 0}, {SDL_KEYDOWN, 0}}, true},
      {"a release alone", {{SDL_KEYUP, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [type, repeat] : c.keys) key(SDLK_F11, type, repeat);
    EXPECT_EQ(pump.takeFullScreenToggle(), c.toggle);
    EXPECT_FALSE(pump.takeFullScreenToggle()) << "taken once";
  }
  key(SDLK_F11, SDL_KEYDOWN);
  step();
  EXPECT_FALSE(engine.input.backKeyWentUp()) << "F11 is no back key";
}

TEST_F(SdlEvents, FocusLossAndMinimisingPauseTheAppUntilBothAreOver) {
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  // Losing focus is enough to pause; the window need not be minimised.
  EXPECT_TRUE(pump.paused());
  window(SDL_WINDOWEVENT_MINIMIZED);
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(pump.paused()) << "still minimised";
  EXPECT_TRUE(pump.minimised());
  window(SDL_WINDOWEVENT_RESTORED);
  EXPECT_FALSE(pump.paused());
  // Minimising while already paused adds no second pause, and regaining focus while minimised
  // gives no early resume.
  EXPECT_EQ(watcher->pauses, (std::vector<bool>{true, false})) << "one pause and one resume";
  EXPECT_EQ(watcher->focus, (std::vector<bool>{false, true}));

  SDL_Event e{};
  // Entering the background pauses the app by itself, with no window event.
  e.type = SDL_APP_DIDENTERBACKGROUND;
  pump.handle(e);
  EXPECT_TRUE(pump.paused());
  e.type = SDL_APP_DIDENTERFOREGROUND;
  pump.handle(e);
  EXPECT_FALSE(pump.paused());

  EXPECT_FALSE(pump.quitAsked());
  e.type = SDL_QUIT;
  pump.handle(e);
  EXPECT_TRUE(pump.quitAsked());
}

}  // namespace
}  // namespace eng
