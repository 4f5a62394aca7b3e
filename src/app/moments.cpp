#include "app/moments.h"

#include "ads/game_native_handle.h"
#include "boot/consent_form.h"
#include "boot/game_flow_handle.h"
#include "foundation/scene_names.h"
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
    {"first-run", false, "a first-run question is up in SplashScene, one second after it came"},
    {"native:default", false, "the default native slot shows a loaded ad"},
    {"native:inter", false, "the full-screen native shows a loaded ad (an install that is not organic)"},
    {"opening", false, "the opening animation of a day's play ended (fired by the game)"},
    {"step:", true, "step N of a day's play was set up (fired by the game)"},
    {"popit", false, "the pop-it special step's camera came close and the hand hint shows (fired by the game)"},
    {"mode-dialog", false, "the mode dialog's grid is built (fired by the game)"},
    {"result", false, "the result screen popped in and counted the reward up (fired by the game)"},
    {"shop-table", false, "the skin shop's table tab popped its skins in (fired by the game)"},
    {"shop-dryer", false, "the skin shop's dryer tab popped its skins in (fired by the game)"},
    {"daily-dialog", false, "the daily reward popped in (fired by the game)"},
    {"spin-dialog", false, "the lucky spin popped in (fired by the game)"},
    {"spin-won", false, "the lucky spin's wheel stopped and lit its prize (fired by the game)"},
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
  // A slot container showing, its panel laid out, a second on (drawn and settled).
  auto slotShowing = [](size_t slot) {
    auto since = std::make_shared<double>(-1);
    return [slot, since](eng::World& w) {
      const cc::GameNativeHandle* native = cc::GameNativeHandle::Instance();
      const bool up = native && slot < native->nativeParent.size() && native->nativeParent[slot] &&
                      native->nativeParent[slot]->activeInHierarchy();
      if (!up) {
        *since = -1;
        return false;
      }
      if (*since < 0) *since = w.time().unscaledSinceStart();
      return w.time().unscaledSinceStart() - *since >= 1;
    };
  };
  watch("native:default", slotShowing(static_cast<size_t>(cc::NativePriority::Banner)));
  watch("native:inter", slotShowing(static_cast<size_t>(cc::NativePriority::Inter)));
  auto popupSince = std::make_shared<double>(-1);
  watch("first-run", [popupSince](eng::World& w) {
    const eng::Scene* scene = w.activeScene();
    const eng::SceneObject* mode = w.findByName("SplashMode");
    const eng::SceneObject* age = w.findByName("SplashAge");
    const bool up = scene && scene->name() == cc::kSplashScene &&
                    ((mode && mode->activeInHierarchy()) || (age && age->activeInHierarchy()));
    if (!up) return false;
    if (*popupSince < 0) *popupSince = w.time().unscaledSinceStart();
    return w.time().unscaledSinceStart() - *popupSince >= 1;
  });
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
