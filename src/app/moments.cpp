#include "app/moments.h"

#include "boot/consent_form.h"
#include "boot/game_flow_handle.h"
#include "platform/core/log.h"
#include "platform/services/ad_network.h"

namespace app {
namespace {

struct Known {
  const char* name;
  bool prefix;  // the name is followed by a value ("scene:HomeScene")
  const char* what;
};

// Every moment --screenshot-at accepts. The game's screens fire theirs as they arrive.
const Known kKnown[] = {
    {"start", false, "the first frame"},
    {"end", false, "the last frame of the run"},
    {"home", false, "the home screen started (fired by the game)"},
    {"scene:", true, "scene NAME became active"},
    {"boot-done", false, "the boot ended: the first scene after it is active"},
    {"consent-form", false, "the consent form came up and settled (with --consent required)"},
    {"opening", false, "the opening animation of a day's play ended (fired by the game)"},
    {"step:", true, "step N of a day's play was set up (fired by the game)"},
    {"mode-dialog", false, "the mode dialog's grid is built (fired by the game)"},
    {"result", false, "the result screen popped in and counted the reward up (fired by the game)"},
    {"ad:", true, "a full-screen test ad of the ad sandbox came up: ad:FORMAT, or ad:FORMAT:SCENE over scene SCENE"},
};

// "FORMAT" or "FORMAT:SCENE" after "ad:", FORMAT one of the full-screen formats.
bool isAdMoment(const std::string& rest) {
  const std::string format = rest.substr(0, rest.find(':'));
  const bool known = format == eng::adFormatName(eng::AdFormat::Interstitial) ||
                     format == eng::adFormatName(eng::AdFormat::Rewarded) ||
                     format == eng::adFormatName(eng::AdFormat::AppOpen);
  return known && (format.size() == rest.size() || format.size() + 1 < rest.size());
}

}  // namespace

bool isKnownMoment(const std::string& name) {
  for (const Known& k : kKnown) {
    const std::string prefix = k.name;
    if (!k.prefix) {
      if (name == prefix) return true;
    } else if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size()) {
      return prefix != "ad:" || isAdMoment(name.substr(prefix.size()));
    }
  }
  return false;
}

std::string momentsHelp() {
  std::string s;
  for (const Known& k : kKnown) {
    if (!s.empty()) s += ", ";
    s += k.name;
    if (k.prefix) {
      const std::string prefix = k.name;
      s += prefix == "scene:" ? "NAME" : prefix == "ad:" ? "FORMAT[:SCENE]" : "N";
    }
  }
  return s;
}

Moments::Moments(eng::World& world) : world_(world) {
  hook_ = std::make_shared<MomentHook>([this](const std::string& name) { fire(name); });
  world_.resources().add<MomentHook>(kMomentHookPath, hook_);
  watch("start", [](eng::World& w) { return w.time().frame() >= 1; });
  watch("boot-done", [](eng::World&) { return cc::GameFlowHandle::gameLoaded; });
  watch("consent-form", [](eng::World& w) {
    const cc::ConsentForm* form = w.findFirst<cc::ConsentForm>();
    return form && form->IsShowing() && form->panel && form->panel->localScale().x >= 0.999f;
  });
}

Moments::~Moments() {
  if (world_.resources().get<MomentHook>(kMomentHookPath) == hook_) world_.resources().remove(kMomentHookPath);
}

void Moments::watch(std::string name, std::function<bool(eng::World&)> holds) {
  watched_.push_back({std::move(name), std::move(holds)});
}

void Moments::fire(const std::string& name) {
  if (!isKnownMoment(name)) eng::logWarning("moment \"" + name + "\" is not in the table of known moments");
  if (seen_.insert(name).second) fresh_.push_back(name);
}

std::vector<std::string> Moments::afterFrame() {
  for (const Watched& w : watched_)
    if (!happened(w.name) && w.holds(world_)) fire(w.name);
  // Any scene that becomes active is its own moment.
  if (eng::Scene* s = world_.activeScene()) {
    const std::string name = "scene:" + s->name();
    if (!happened(name)) fire(name);
  }
  return std::exchange(fresh_, {});
}

void fireMoment(eng::World& world, const std::string& name) {
  if (auto hook = world.resources().get<MomentHook>(kMomentHookPath)) (*hook)(name);
}

}  // namespace app
