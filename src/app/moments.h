#pragma once
// Named moments of a run, for --screenshot-at: the frame at which something happened.
//
// Moments come two ways:
// - watched: the app checks a condition after every frame and the moment comes the first frame
//   it holds ("start", "boot-done", "scene:NAME");
// - pushed: game code says so while a frame runs, without knowing the app, through the hook the
//   app puts in the world's resources:
//
//     using MomentHook = std::function<void(const std::string&)>;
//     if (auto hook = world.resources().get<MomentHook>("casecraft/moment")) (*hook)("result");
//
// A name is known when it is in the table in moments.cpp; each screen that arrives adds
// its moments there (and fires them).
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace app {

using MomentHook = std::function<void(const std::string&)>;
inline constexpr const char* kMomentHookPath = "casecraft/moment";

// Whether --screenshot-at may wait for `name`.
bool isKnownMoment(const std::string& name);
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
  // Says that `name` happened (the push hook calls this).
  void fire(const std::string& name);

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
  std::set<std::string> seen_;
  std::shared_ptr<MomentHook> hook_;
};

// Pushes a moment through the world's hook, when there is one (for code that has no Moments).
void fireMoment(eng::World& world, const std::string& name);

}  // namespace app
