#pragma once
// Settings of the desktop ad sandbox, as JSON layers over built-in defaults.
//
// A layer is one JSON object; only the keys it holds change, so a test or a data-folder file
// says just what differs. Unknown keys and wrong types are errors naming the key
// ("rewarded.fill: expected a number from 0 to 1, got \"high\""); a layer with an error
// changes nothing.
//
// Top level
//   initSeconds   number >= 0    SDK start latency: initialize()'s done comes this late (0.3)
//   threads       whole 1..64    SDK threads the answers are delivered on (2)
//   ordered       boolean        true: the answers due in one frame are delivered one after the
//                                other, each on an SDK thread, in due order (ties: in request
//                                order); false: all at once, spread over every thread (stress
//                                tests) (true)
//   scale         number >= 0    device pixels per point; 0 derives it: screen width px / 360 (0)
//   safeWidth     number >= 0    safe-area width in points; 0 derives it: safe width px / scale (0)
//   noAds         boolean        every load fails as "no fill" after its latency (false)
//   hostileNatives number 0..1   chance that a filled native ad carries hostile content: texts far
//                                too long or full of multi-byte characters, markup-like text,
//                                pictures of extreme proportions, of no size, or whose pixels do not
//                                match their size (0)
//   interstitial, rewarded, appOpen, banner, mrec, native
//                 object         the format's keys below
//   units         object         unit id -> an object of the format keys below; they override the
//                                format's values for that unit id only (say, the first id of a
//                                waterfall fails and the second fills). A unit's keys merge into
//                                what earlier layers set for it; null forgets the unit.
//
// Per format (and per unit)
//   fill             number 0..1    chance that a load fills (1 banner/mrec/native, 0.9 full-screen)
//   loadSeconds      number >= 0    latency of a load answer (0.6 .. 1.2)
//   showFailure      number 0..1    chance that a show fails with failedToShow instead of opening (0)
//   countdownSeconds number >= 0    how long a full-screen test ad runs before it may close or
//                                   pays (interstitial 5, rewarded 8, app-open 3)
//   closeEarly       boolean        rewarded: the viewer closes it halfway through the countdown,
//                                   so no reward comes (false)
//   autoClose        boolean        full-screen: the sandbox closes the ad itself at the end of its
//                                   countdown, as a viewer who watched it all (false: a player or
//                                   the scripted player presses "TestAdClose"; tests turn it on)
//   paidMicros       whole >= 0     value of the paid event sent when a full-screen ad opens, a
//                                   banner loads, or a native ad has loaded (8000 .. 30000)
//   currency         string         currency of the paid event ("USD")
//   expireSeconds    number >= 0    a loaded full-screen or native ad can no longer be shown
//                                   after this long; 0 = never (3600, app-open 14400, banner and
//                                   mrec 0)
// Keys that do not apply to a format (a banner's countdown) are accepted and not used.
//
// Example:
//   { "threads": 4, "rewarded": { "fill": 1, "countdownSeconds": 2, "autoClose": true },
//     "units": { "rewarded-high": { "fill": 0 } } }
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/services/ad_network.h"

namespace eng {

// The name the optional settings file goes by in the data folder.
inline constexpr const char* kSandboxAdConfigFileName = "sandbox-ads.json";

struct SandboxFormatConfig {
  double fill = 1;
  double loadSeconds = 1;
  double showFailure = 0;
  double countdownSeconds = 0;
  bool closeEarly = false;
  bool autoClose = false;
  int64_t paidMicros = 0;
  std::string currency = "USD";
  double expireSeconds = 0;
  bool operator==(const SandboxFormatConfig&) const = default;
};

// The keys one unit id sets; the rest come from its format.
struct SandboxFormatOverride {
  std::optional<double> fill, loadSeconds, showFailure, countdownSeconds, expireSeconds;
  std::optional<bool> closeEarly, autoClose;
  std::optional<int64_t> paidMicros;
  std::optional<std::string> currency;
  void applyTo(SandboxFormatConfig& config) const;
  bool operator==(const SandboxFormatOverride&) const = default;
};

// What Merge throws: every fault of the layer, one per line, each naming its key.
class SandboxConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SandboxAdConfig {
  double initSeconds = 0.3;
  int threads = 2;
  bool ordered = true;
  double scale = 0;
  double safeWidth = 0;
  bool noAds = false;
  double hostileNatives = 0;
  SandboxFormatConfig interstitial, rewarded, appOpen, banner, mrec, native;
  std::map<std::string, SandboxFormatOverride> units;

  // The same as a default-made config: the built-in values listed above.
  SandboxAdConfig();
  static SandboxAdConfig Defaults() { return {}; }

  // Applies one layer (a JSON object). Throws SandboxConfigError and changes nothing when the
  // layer has an unknown key, a wrong type or a value out of range.
  void Merge(const nlohmann::json& layer);
  // Every key with its value; merging it into any config gives this one.
  nlohmann::json ToJson() const;

  SandboxFormatConfig& format(AdFormat format);
  const SandboxFormatConfig& format(AdFormat format) const;
  // The format's values with the unit id's overrides applied.
  SandboxFormatConfig resolve(AdFormat format, const std::string& unitId) const;

  bool operator==(const SandboxAdConfig&) const = default;
};

// Caps on reading a layer file: past either it is refused as damaged.
inline constexpr std::size_t kSandboxLayerMaxBytes = 1u << 20;
inline constexpr int kSandboxLayerMaxDepth = 64;

// One layer file. A missing optional file is skipped (the data folder's); a missing required one
// is an error (a file named on the command line).
struct SandboxConfigFile {
  std::string path;
  bool optional = false;
  SandboxConfigFile(std::string p, bool opt = false) : path(std::move(p)), optional(opt) {}  // NOLINT: implicit
  SandboxConfigFile(const char* p, bool opt = false) : path(p), optional(opt) {}             // NOLINT: implicit
  static SandboxConfigFile Optional(std::string p) { return {std::move(p), true}; }
  static SandboxConfigFile Required(std::string p) { return {std::move(p), false}; }
};

// Reads each file's JSON layer and hands it to `merge` (which throws SandboxConfigError on a
// fault), in order; a missing optional file is skipped. False on the first fault, with `error`
// (when given) saying "<path>: <what>", one line a fault. Every sandbox's settings load this way.
bool MergeSandboxLayers(const std::vector<SandboxConfigFile>& files,
                        const std::function<void(const nlohmann::json&)>& merge, std::string* error);

// The defaults with each file merged in order. On a fault (a required file missing or
// unreadable, text that is not JSON, a bad key) nothing comes back and `error` (when given) says
// "<path>: <what>".
std::optional<SandboxAdConfig> LoadSandboxAdConfig(const std::vector<SandboxConfigFile>& files, std::string* error);

}  // namespace eng
