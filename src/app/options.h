#pragma once
// Command-line options of the casecraft command.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/date_time.h"

namespace app {

enum class DisplayChoice {
  Window,     // the default: a window on the display
  Offscreen,  // every frame drawn without a display, on the fixed clock
  Headless,   // no frames drawn, the fixed clock, as fast as it goes
};

inline constexpr double kDefaultSecondsPerDay = 900;

struct Options {
  DisplayChoice display = DisplayChoice::Window;
  bool help = false;
  bool version = false;
  std::optional<std::string> dataDir;
  uint64_t frames = 0;  // stop after this many frames (0: no limit)
  // The window's size in pixels (width, height); empty: the portrait 720 x 1280.
  std::optional<std::pair<int, int>> size;
  uint64_t seed = 0x5eed;
  std::optional<std::string> screenshot;    // PNG file to write
  std::optional<std::string> screenshotAt;  // the moment to take it at (else frame `frames`)
  // The moment at which the run closes its window, as the player would (quit call-backs, the
  // record saved, exit code 0).
  std::optional<std::string> quitAt;
  std::optional<int> autoplayDays;
  std::optional<double> maxSimSeconds;
  // The ad sandbox: a JSON layer of its settings over the built-in ones and the data folder's
  // sandbox-ads.json, and the switch that makes every load fail as with no fill.
  std::optional<std::string> adsConfig;
  bool noAds = false;
  // The remote-config and attribution stand-ins: a JSON layer of each one's settings over its
  // defaults and the data folder's sandbox-remote.json / sandbox-attribution.json.
  std::optional<std::string> remoteConfig;
  std::optional<std::string> attributionConfig;
  // The local clock the game reads its days from, set to this date-time at start (else the
  // device's clock); a scripted run moves it to the next date with every day it completes.
  std::optional<cc::DateTime> clockStart;
  // The scripted player also uses the home screen's extras: the free spin and the daily reward.
  bool autoplayExtras = false;
  // The modes the scripted player picks in the mode dialog, one entry per dialog and taken in
  // turn, round and round (empty: the suggested mode, as without the option).
  std::vector<int> autoplayModes;
  // The consent stand-in: whether the player must be asked (over the data folder's
  // sandbox-consent.json); empty: as the settings say.
  std::optional<bool> consentRequired;
  // Each frame drawn to the end before the next starts, and the frames' times printed at exit.
  bool frameTimes = false;

  // The simulated seconds the scripted player (or a screenshot moment) may take: the given
  // limit, else 900 per day asked for (at least one day's worth).
  double simulatedLimit() const;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was good; one line otherwise
};

// Checks the options one by one and then together (modes that conflict, a screenshot without a
// frame or a moment to take it at, an unknown moment).
ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace app
