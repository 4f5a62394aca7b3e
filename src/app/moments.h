#pragma once
// Named moments of a run, for --screenshot-at: the frame at which something happened.
//
// Moments come two ways:
// - watched: the app checks a condition after every frame and the moment comes the first frame
//   it holds ("start", "boot-done", "scene:NAME");
// - pushed: game code says so while a frame runs, without knowing the app, through the hook the
//   app puts in the world's resources (foundation/moment_hook.h). A screen of a day pushes its
//   moment as "dayN:NAME" and as NAME: "day2:home" comes at the home screen that shows "Day 2",
//   "day1:result" at the result of day 1's play, and NAME the first time any day has it.
//
// A pushed moment is about something on screen, so it comes at the first frame after its push
// that nothing covers: no loading overlay or tea break, full-screen ad, consent form or dialog
// still scaling in or out. One whose scene has gone by then never comes: the screen it was about
// is not there any more.
//
// Each moment comes once. A name is known when it is in the table in moments.cpp; each screen that
// arrives adds its moments there (and fires them).
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/moment_hook.h"
#include "platform/core/world.h"

namespace app {

using cc::MomentHook;
inline constexpr const char* kMomentHookPath = cc::kMomentHookPath;

// Whether --screenshot-at may wait for `name`.
bool isKnownMoment(const std::string& name);
// Whether something covers the screen that a pushed moment is about (see above).
bool screenCovered(eng::World& world);
// The known names, for the usage text.
std::string momentsHelp();

class Moments {
 public:
  // Puts the push hook into the world's resources, and watches the built-in moments.
  explicit Moments(eng::World& world);
  ~Moments();
  Moments(const Moments&) = delete;
  Moments& operator=(const Moments&) = delete;

  // A moment that comes the first frame `holds` is true.
  void watch(std::string name, std::function<bool(eng::World&)> holds);
  // Says that `name` happened, at this frame.
  void fire(const std::string& name);
  // Says that `name` happened, to come once the screen shows it (the push hook calls this).
  void push(const std::string& name);

  // After each frame: checks the watched moments. The names that came during this frame.
  std::vector<std::string> afterFrame();
  bool happened(const std::string& name) const { return seen_.count(name) != 0; }

 private:
  struct Watched {
    std::string name;
    std::function<bool(eng::World&)> holds;
  };
  eng::World& world_;
  std::vector<Watched> watched_;
  std::vector<std::string> fresh_;
  struct Held {
    std::string name;
    std::string scene;                     // active when it was pushed
    eng::Ref<eng::SceneObject> sceneRoot;  // its first root then: empty once that scene is gone
    bool rooted = false;
  };
  std::vector<Held> held_;  // pushed, waiting for the screen to be uncovered
  std::set<std::string> seen_;
  std::shared_ptr<MomentHook> hook_;
};

// Pushes a moment through the world's hook, when there is one (for code that has no Moments).
void fireMoment(eng::World& world, const std::string& name);

}  // namespace app
