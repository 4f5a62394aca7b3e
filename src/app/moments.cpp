/*
 * Decides which moment names the command line may ask for, and tells when each one comes during a
 * run. One table of names serves the check, the help text and the warnings about unknown names. A
 * Moments object puts a hook into the world's resources; a name pushed through it waits in a queue
 * until nothing covers the screen, while a watched name has a condition tested after the frame.
 * Both ways end in one set of seen names, which lets a name out once, and afterFrame() hands the
 * new ones to its caller.
 */
#include "app/moments.h"

#include "ads/ads_loading.h"
#include "ads/game_native_handle.h"
#include "boot/consent_form.h"
#include "boot/game_flow_handle.h"
#include "foundation/data_player.h"
#include "foundation/scene_names.h"
#include "platform/core/log.h"
#include "platform/services/ad_network.h"
#include "ui/menu_manager.h"

namespace app {
namespace {

// A row of the table. A `prefix` row matches only when something follows its name, so "scene:"
// alone is not a moment; any other row needs the whole name to be equal.
struct Known {
  const char* name;
  bool prefix;  // the name is followed by a value ("scene:HomeScene")
  bool ofDay;   // a screen of a day's: also "dayN:" + name
  const char* what;
};

// Every moment --screenshot-at accepts. The game's screens fire theirs as they arrive.
const Known kKnown[] = {
    {"start", false, false, "the first frame"},
    {"end", false, false, "the last frame of the run"},
    {"home", false, true, "the home screen started, the character walked in (fired by the game)"},
    {"scene:", true, false, "scene NAME became active"},
    {"boot-done", false, false, "the boot ended: the first scene after it is active"},
    {"consent-form", false, false, "the consent form came up and settled (with --consent required)"},
    {"first-run", false, false, "a first-run question is up in SplashScene, one second after it came"},
    {"native:default", false, false, "the default native slot shows a loaded ad"},
    {"native:inter", false, false, "the full-screen native shows a loaded ad (an install that is not organic)"},
    {"opening", false, true, "the opening animation of a day's play ended (fired by the game)"},
    {"step:", true, true,
     "step N (from 0) of a day's play was set up, the special and strap steps after the listed ones (fired by the "
     "game)"},
    {"popit", false, true, "the pop-it special step's camera came close and the hand hint shows (fired by the game)"},
    {"mode-dialog", false, true, "the mode dialog's grid is built (fired by the game)"},
    {"result", false, true, "the result screen popped in and counted the reward up (fired by the game)"},
    {"shop-table", false, true, "the skin shop's table tab popped its skins in (fired by the game)"},
    {"shop-dryer", false, true, "the skin shop's dryer tab popped its skins in (fired by the game)"},
    {"daily-dialog", false, true, "the daily reward popped in (fired by the game)"},
    {"spin-dialog", false, true, "the lucky spin popped in (fired by the game)"},
    {"spin-won", false, true, "the lucky spin's wheel stopped and lit its prize (fired by the game)"},
    {"ad:", true, false,
     "a full-screen test ad of the ad sandbox came up: ad:FORMAT, or ad:FORMAT:SCENE over scene SCENE"},
};

// "FORMAT" or "FORMAT:SCENE" after "ad:", FORMAT one of the full-screen formats.
bool isAdMoment(const std::string& rest) {
  // With no colon find() gives npos and substr() takes the whole text, so a format without a scene
  // goes through the same path.
  const std::string format = rest.substr(0, rest.find(':'));
  const bool known = format == eng::adFormatName(eng::AdFormat::Interstitial) ||
                     format == eng::adFormatName(eng::AdFormat::Rewarded) ||
                     format == eng::adFormatName(eng::AdFormat::AppOpen);
  // Either nothing follows the format, or a colon and at least one character do. A 12-character
  // format in a rest of 13 is a bare "FORMAT:" with no scene, and is refused.
  return known && (format.size() == rest.size() || format.size() + 1 < rest.size());
}

}  // namespace

namespace {

// `name` without its "dayN:" (N a day the record can hold, written without leading zeros), or
// empty when it has none.
std::string withoutDay(const std::string& name) {
  if (name.rfind("day", 0) != 0) return {};
  const size_t colon = name.find(':');
  // Leaves one or two digits between "day" and the colon: in "day12:home" the colon is at 5, in
  // "day:home" at 3, and "day02:home" fails on its zero. The short length also keeps the sum below
  // from overflowing.
  if (colon == std::string::npos || colon == 3 || colon > 5 || name[3] == '0') return {};
  int day = 0;
  for (size_t i = 3; i < colon; ++i) {
    if (name[i] < '0' || name[i] > '9') return {};
    day = day * 10 + (name[i] - '0');
  }
  if (day < cc::DataPlayer::kFirstDay || day > cc::DataPlayer::kLastDay) return {};
  // Only the first colon splits, so "day3:step:2" gives "step:2". A bare "day3:" gives the same
  // empty text as a name without a day, and isKnownMoment() refuses both.
  return name.substr(colon + 1);
}

// Finds the row a plain name belongs to, or null. The value after a prefix is checked for "ad:"
// alone: "step:x" passes, and so does "scene:" with a scene that may not exist.
const Known* knownAs(const std::string& name) {
  for (const Known& k : kKnown) {
    const std::string prefix = k.name;
    if (!k.prefix) {
      if (name == prefix) return &k;
    } else if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size()) {
      if (prefix == "ad:" && !isAdMoment(name.substr(prefix.size()))) return nullptr;
      return &k;
    }
  }
  return nullptr;
}

}  // namespace

// Tries the plain name first, then the name with one day taken off. "day2:home" is known through
// the "home" row, "day2:start" is not because that row has no day form, and "day2:day3:home" fails
// because the rest is looked up as a plain name.
bool isKnownMoment(const std::string& name) {
  if (knownAs(name)) return true;
  const std::string rest = withoutDay(name);
  const Known* k = rest.empty() ? nullptr : knownAs(rest);
  return k && k->ofDay;
}

std::string momentsHelp() {
  std::string s, ofDay;
  for (const Known& k : kKnown) {
    std::string name = k.name;
    // A new prefix row reads as "N" in the help unless it gets a case of its own here.
    if (k.prefix) name += name == "scene:" ? "NAME" : name == "ad:" ? "FORMAT[:SCENE]" : "N";
    s += (s.empty() ? "" : ", ") + name;
    if (k.ofDay) ofDay += (ofDay.empty() ? "" : ", ") + name;
  }
  return s + "; and dayD:MOMENT for the day D (" + std::to_string(cc::DataPlayer::kFirstDay) + " to " +
         std::to_string(cc::DataPlayer::kLastDay) + ", as the home screen shows it) of " + ofDay +
         " (day2:home, day3:step:2, day1:result: the result of day 1's play); the plain form comes on the "
         "first day that has it";
}

bool screenCovered(eng::World& world) {
  if (const cc::AdsLoading* overlay = cc::AdsLoading::instance(); overlay && overlay->IsShowing()) return true;
  if (const eng::SceneObject* ad = world.findByName("TestAd"); ad && ad->activeInHierarchy()) return true;
  if (const cc::ConsentForm* form = world.findFirst<cc::ConsentForm>(); form && form->IsShowing()) return true;
  if (const cc::GameNativeHandle* native = cc::GameNativeHandle::Instance()) {
    const size_t inter = static_cast<size_t>(cc::NativePriority::Inter);
    // The slot list may be shorter than the index, or hold an empty entry, so both are tested
    // before the container is used.
    if (inter < native->nativeParent.size() && native->nativeParent[inter] &&
        native->nativeParent[inter]->activeInHierarchy())
      return true;
  }
  // Only a dialog in motion counts. If one at rest did too, the moment about an open dialog would
  // be held for as long as the dialog stayed up.
  if (const cc::MenuManager* menus = cc::MenuManager::Instance())
    for (const eng::Ref<cc::Dialog<>>& dialog : menus->dialogs())
      if (dialog && dialog->Animating()) return true;
  return false;
}

Moments::Moments(eng::World& world) : world_(world) {
  // The hook keeps a bare `this`, so it must not outlive the object: the destructor takes it out
  // of the resources.
  hook_ = std::make_shared<MomentHook>([this](const std::string& name) { push(name); });
  world_.resources().add<MomentHook>(kMomentHookPath, hook_);
  watch("start", [](eng::World& w) { return w.time().frame() >= 1; });
  watch("boot-done", [](eng::World&) { return cc::GameFlowHandle::gameLoaded; });
  // A slot container showing, its panel laid out, a second on (drawn and settled).
  auto slotShowing = [](size_t slot) {
    // The time the slot was first seen up, -1 while it is not. The pointer lets the const lambda
    // change it and makes copies of the lambda share it; each slotShowing() call has its own.
    auto since = std::make_shared<double>(-1);
    return [slot, since](eng::World& w) {
      const cc::GameNativeHandle* native = cc::GameNativeHandle::Instance();
      const bool up = native && slot < native->nativeParent.size() && native->nativeParent[slot] &&
                      native->nativeParent[slot]->activeInHierarchy();
      // A slot that hides starts over: up at 10.0, gone at 10.6 and back at 11.0, it holds from
      // 12.0.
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
    // The form counts once its panel has scaled up; 0.999 accepts a scale that ends just short of
    // 1.
    return form && form->IsShowing() && form->panel && form->panel->localScale().x >= 0.999f;
  });
}

Moments::~Moments() {
  // Another Moments may have put its own hook under this path since, and that one has to stay.
  if (world_.resources().get<MomentHook>(kMomentHookPath) == hook_) world_.resources().remove(kMomentHookPath);
}

void Moments::watch(std::string name, std::function<bool(eng::World&)> holds) {
  watched_.push_back({std::move(name), std::move(holds)});
}

void Moments::fire(const std::string& name) {
  // An unknown name is only warned about; it is still recorded and still comes.
  if (!isKnownMoment(name)) eng::logWarning("moment \"" + name + "\" is not in the table of known moments");
  if (seen_.insert(name).second) fresh_.push_back(name);
}

void Moments::push(const std::string& name) {
  if (!isKnownMoment(name)) eng::logWarning("moment \"" + name + "\" is not in the table of known moments");
  const eng::Scene* scene = world_.activeScene();
  // The scene is remembered by name and by its first root, since the name alone would not tell it
  // from a later load of the same scene. A scene without roots is judged by its name only.
  Held h{name, scene ? scene->name() : std::string(), {}, false};
  if (scene && scene->rootCount() > 0) {
    h.sceneRoot = scene->root(0);
    h.rooted = true;
  }
  held_.push_back(std::move(h));
}

std::vector<std::string> Moments::afterFrame() {
  // While the screen is covered the whole queue waits. A change of scene is judged only once the
  // screen is clear, so a moment may be dropped many frames after its push.
  if (!held_.empty() && !screenCovered(world_)) {
    const eng::Scene* scene = world_.activeScene();
    for (const Held& h : std::exchange(held_, {})) {
      if (!scene || scene->name() != h.scene || (h.rooted && !h.sceneRoot)) {
        eng::logInfo("moment \"" + h.name + "\" of scene " + h.scene + " dropped: the scene changed while it waited");
        continue;
      }
      // Goes round fire() because push() has already warned about an unknown name. A name pushed
      // twice still comes once.
      if (seen_.insert(h.name).second) fresh_.push_back(h.name);
    }
  }
  // With happened() asked first, a condition is not evaluated again after its moment came. A
  // condition must not call watch(), which could move the list being walked.
  for (const Watched& w : watched_)
    if (!happened(w.name) && w.holds(world_)) fire(w.name);
  // Any scene that becomes active is its own moment.
  if (eng::Scene* s = world_.activeScene()) {
    const std::string name = "scene:" + s->name();
    if (!happened(name)) fire(name);
  }
  // Leaves the list empty, so a name given to fire() between two frames comes out with the next
  // call.
  return std::exchange(fresh_, {});
}

void fireMoment(eng::World& world, const std::string& name) {
  // Without a hook nothing happens, so game code can call this in a world that has no Moments.
  if (auto hook = world.resources().get<MomentHook>(kMomentHookPath)) (*hook)(name);
}

}  // namespace app
