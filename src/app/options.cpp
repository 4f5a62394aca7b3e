/*
 * Turns the command line into an Options value or a one-line error, and builds the usage text.
 * parseOptions() first walks the arguments from left to right, with small parsers that accept a
 * text only as a whole, and stops at the first bad one. It then checks the options against each
 * other, and last looks at the file system for the screenshot's target. Moment names are checked
 * against the table in moments.cpp, which also supplies their list for the usage text and the
 * errors.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "app/moments.h"

namespace app {
namespace {
// Takes digits only: from_chars skips no white space and reads no sign for an unsigned type, and a
// number too large for 64 bits comes back as an error. `p == end` refuses trailing text: "12x"
// stops at the x and fails, although `out` already holds 12, so `out` counts only when this
// returns true.
bool parseCount(const std::string& text, uint64_t& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty();
}

// "0,4,5": mode indices, each a whole number, none left out.
bool parseModes(const std::string& text, std::vector<int>& out) {
  // Starting from empty makes a repeated --autoplay-modes replace the earlier list instead of
  // adding to it.
  out.clear();
  size_t from = 0;
  while (true) {
    const size_t comma = text.find(',', from);
    // The last item runs to the end of the text. "0,4," therefore ends in an empty item, which
    // parseCount() refuses, as it does the gap in "0,,5".
    const std::string item = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    uint64_t n = 0;
    // The limit also keeps the cast to int below within range.
    if (!parseCount(item, n) || n > 1000) return false;
    out.push_back(static_cast<int>(n));
    if (comma == std::string::npos) return true;
    from = comma + 1;
  }
}

// "1280x720": a width and a height in pixels, each 16 to 8192.
bool parseSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  uint64_t w = 0, h = 0;
  // The split is at the first x, so "1280x720x2" leaves "720x2" as the height and fails.
  if (x == std::string::npos || !parseCount(text.substr(0, x), w) || !parseCount(text.substr(x + 1), h)) return false;
  // Checked on the 64-bit values, before the casts, so a huge number cannot wrap into the allowed
  // range. The caller's width and height are written only on success.
  if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// from_chars for a double also reads "inf" and "nan", hence the isfinite() test. An exponent is
// fine: "1e3" is 1000 seconds. Zero and negative numbers fail the last test.
bool parseSeconds(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty() && std::isfinite(out) && out > 0;
}
}  // namespace

// A given limit wins whatever the number of days. Otherwise 3 days give 2700 seconds, while 0
// days, or no --autoplay-days at all, count as one day and give 900.
double Options::simulatedLimit() const {
  if (maxSimSeconds) return *maxSimSeconds;
  return kDefaultSecondsPerDay * std::max(1, autoplayDays.value_or(0));
}

// The list of moments is put in when this is called, so it follows the table. The defaults in the
// text, such as 900 per day and 720x1280, are written by hand and have to be changed together with
// the values they describe.
std::string usage() {
  return "usage: casecraft [options]\n"
         "  (no options)             open the game in a window\n"
         "  --headless               no window and no drawing, on the fixed 60 Hz clock, as fast as it goes\n"
         "  --offscreen              draw every frame without a display, on the fixed 60 Hz clock\n"
         "  --frames N               stop after N frames\n"
         "  --size WxH               the window's (or the offscreen screen's) size in pixels, like\n"
         "                           1280x720 (default 720x1280)\n"
         "  --screenshot FILE        save a frame as a PNG and stop: frame N of --frames N, or the\n"
         "                           frame of --screenshot-at EVENT\n"
         "  --screenshot-at EVENT    the moment to save: " +
         momentsHelp() +
         "\n"
         "  --quit-at EVENT          quit at that moment as closing the window does: the player's\n"
         "                           record is saved and the exit code is 0\n"
         "  --autoplay-days N        a scripted player plays N days through the game's controls and a\n"
         "                           one-line JSON summary is printed (N = 0: stop once play begins)\n"
         "  --max-sim-seconds S      the scripted player is stuck after S simulated seconds\n"
         "                           (default 900 per day); exit code 3\n"
         "  --data-dir DIR           keep the player's data in DIR instead of the per-user folder\n"
         "  --ads-config FILE        settings of the ad sandbox (JSON) over its defaults and the data\n"
         "                           folder's sandbox-ads.json; a missing or bad file is a usage error\n"
         "  --no-ads                 every ad load fails as with no fill: the game runs as when no ad\n"
         "                           is ready\n"
         "  --remote-config FILE     settings of the remote-config sandbox (JSON: the server's values and\n"
         "                           how its fetch goes) over its defaults and the data folder's\n"
         "                           sandbox-remote.json; a missing or bad file is a usage error\n"
         "  --attribution-config FILE\n"
         "                           settings of the attribution sandbox (JSON: the install's conversion\n"
         "                           answer) over its defaults and the data folder's\n"
         "                           sandbox-attribution.json; a missing or bad file is a usage error\n"
         "  --clock-start DATE       the game's local clock starts at DATE (YYYY-MM-DD, or\n"
         "                           YYYY-MM-DDTHH:MM:SS) instead of the device's; with --autoplay-days\n"
         "                           each day the player completes moves it to the next date\n"
         "  --autoplay-extras        the scripted player also spins the free lucky spin, claims the\n"
         "                           daily reward and buys a table skin when it has the coins, at home\n"
         "                           (needs --autoplay-days)\n"
         "  --autoplay-modes LIST    the modes the scripted player picks in the mode dialog, one per\n"
         "                           dialog in turn and round again (LIST: mode indices, comma-separated,\n"
         "                           e.g. 0,4,5); a locked mode it tries by a rewarded ad, the special mode\n"
         "                           it buys with coins, else by an ad; when the dialog does not allow one,\n"
         "                           it picks the suggested mode (needs --autoplay-days)\n"
         "  --consent required|not-required\n"
         "                           whether the consent sandbox asks the player before ads (over the\n"
         "                           data folder's sandbox-consent.json; default: not required)\n"
         "  --frame-times            draw each frame to the end before the next starts and, at exit,\n"
         "                           print the frames' mean, 99th-percentile and worst times on\n"
         "                           standard error (with --offscreen or a window)\n"
         "  --seed N                 seed of the game's random source\n"
         "  --version                print the version\n"
         "  --help                   print this help\n"
         "exit codes: 0 done, 1 runtime error (also a run in which a save failed), 2 usage error,\n"
         "3 the scripted player is stuck\n";
}

// Returns at the first error, with the options read so far left in the result, so a caller must
// look at `error` before using them. When a single-valued option is repeated, the last one wins.
ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  bool headless = false, offscreen = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and moves `i` past it, so the loop does not read it again as an
    // option. An argument that begins with "--" and goes on is not taken: "--size --headless"
    // reports that --size needs a value. A lone "--" or a text with a single dash is taken. The
    // pointer leads into `args`, so nothing is copied.
    auto value = [&]() -> const std::string* {
      if (i + 1 >= args.size() || (args[i + 1].rfind("--", 0) == 0 && args[i + 1].size() > 2)) {
        r.error = a + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--headless") {
      headless = true;
    } else if (a == "--offscreen") {
      offscreen = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--no-ads") {
      o.noAds = true;
    } else if (a == "--autoplay-extras") {
      o.autoplayExtras = true;
    } else if (a == "--frame-times") {
      o.frameTimes = true;
    } else if (a == "--clock-start") {
      const std::string* v = value();
      if (!v) return r;
      // Ten characters is the length of YYYY-MM-DD, so such a text gets midnight added; any other
      // length goes to Parse() as it is.
      std::optional<cc::DateTime> at = cc::DateTime::Parse(v->size() == 10 ? *v + "T00:00:00" : *v);
      if (!at) {
        r.error = a + " needs a date YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS, not \"" + *v + "\"";
        return r;
      }
      o.clockStart = at;
    } else if (a == "--data-dir" || a == "--screenshot" || a == "--screenshot-at" || a == "--ads-config" ||
               a == "--remote-config" || a == "--attribution-config" || a == "--quit-at") {
      const std::string* v = value();
      if (!v) return r;
      // A shell can pass an empty argument, as in --data-dir "", which value() lets through.
      if (v->empty()) {
        r.error = a + " needs a value";
        return r;
      }
      (a == "--data-dir"             ? o.dataDir
       : a == "--screenshot"         ? o.screenshot
       : a == "--ads-config"         ? o.adsConfig
       : a == "--remote-config"      ? o.remoteConfig
       : a == "--attribution-config" ? o.attributionConfig
       : a == "--quit-at"            ? o.quitAt
                                     : o.screenshotAt) = *v;
    } else if (a == "--autoplay-modes") {
      const std::string* v = value();
      if (!v) return r;
      if (!parseModes(*v, o.autoplayModes)) {
        r.error = a + " needs mode indices separated by commas, like 0,4,5, not \"" + *v + "\"";
        return r;
      }
    } else if (a == "--size") {
      const std::string* v = value();
      if (!v) return r;
      int width = 0, height = 0;
      if (!parseSize(*v, width, height)) {
        r.error = a + " needs a width and a height like 1280x720 (16 to 8192 each), not \"" + *v + "\"";
        return r;
      }
      o.size = {width, height};
    } else if (a == "--consent") {
      const std::string* v = value();
      if (!v) return r;
      if (*v != "required" && *v != "not-required") {
        r.error = "--consent needs required or not-required, not \"" + *v + "\"";
        return r;
      }
      o.consentRequired = *v == "required";
    } else if (a == "--frames" || a == "--seed" || a == "--autoplay-days") {
      const std::string* v = value();
      if (!v) return r;
      uint64_t n = 0;
      // The limit on days is tested before the cast to int. Frames and seed keep the full 64-bit
      // range.
      if (!parseCount(*v, n) || (a == "--autoplay-days" && n > 100000)) {
        r.error = a + " needs a whole number, not \"" + *v + "\"";
        return r;
      }
      // --frames 0 leaves the same value as no --frames at all, which means no limit; the
      // screenshot check further down relies on that.
      if (a == "--frames")
        o.frames = n;
      else if (a == "--seed")
        o.seed = n;
      else
        o.autoplayDays = static_cast<int>(n);
    } else if (a == "--max-sim-seconds") {
      const std::string* v = value();
      if (!v) return r;
      double s = 0;
      if (!parseSeconds(*v, s)) {
        r.error = a + " needs a number of seconds above 0, not \"" + *v + "\"";
        return r;
      }
      o.maxSimSeconds = s;
    } else {
      // An argument that is neither an option nor an option's value also ends here: the command
      // takes no free-standing arguments.
      r.error = "unknown option \"" + a + "\"";
      return r;
    }
  }
  // Help and version skip the checks on combinations, so "--help --headless --offscreen" still
  // prints the help. A bad option on the same line has already returned its error from the loop.
  if (o.help || o.version) return r;
  if (headless && offscreen) {
    r.error = "--headless and --offscreen cannot be used together";
    return r;
  }
  // The two flags are turned into one choice only after the conflict between them is ruled out;
  // with neither, the window is used.
  o.display = headless ? DisplayChoice::Headless : offscreen ? DisplayChoice::Offscreen : DisplayChoice::Window;
  if (o.frameTimes && headless) {
    r.error = "--frame-times needs frames drawn: --offscreen or a window, not --headless";
    return r;
  }
  // This tests whether the option was given, not its number: --autoplay-days 0 satisfies it.
  if (o.autoplayExtras && !o.autoplayDays) {
    r.error = "--autoplay-extras needs --autoplay-days N";
    return r;
  }
  if (!o.autoplayModes.empty() && !o.autoplayDays) {
    r.error = "--autoplay-modes needs --autoplay-days N";
    return r;
  }
  if (o.screenshotAt && !o.screenshot) {
    r.error = "--screenshot-at needs --screenshot FILE";
    return r;
  }
  // A moment is enough by itself; without one the frame to save comes from --frames, and 0 names
  // no frame.
  if (o.screenshot && !o.screenshotAt && o.frames == 0) {
    r.error = "--screenshot needs --frames N or --screenshot-at EVENT";
    return r;
  }
  // Checked before the run starts, since a misspelt name would otherwise be waited for and not
  // come.
  if (o.screenshotAt && !isKnownMoment(*o.screenshotAt)) {
    r.error = "unknown moment \"" + *o.screenshotAt + "\" for --screenshot-at (known: " + momentsHelp() + ")";
    return r;
  }
  if (o.quitAt && !isKnownMoment(*o.quitAt)) {
    r.error = "unknown moment \"" + *o.quitAt + "\" for --quit-at (known: " + momentsHelp() + ")";
    return r;
  }
  if (o.screenshot) {
    // The frame is written to a temporary file renamed over FILE: a device, a pipe or a folder
    // there would be replaced, so only a new file or a regular one is taken.
    const std::filesystem::path file = *o.screenshot;
    std::error_code ec;
    // With the error code this does not throw. A missing file gives a status for which exists() is
    // false, so a new file passes. Links are followed: one that leads to a regular file is taken
    // as a regular file.
    const std::filesystem::file_status st = std::filesystem::status(file, ec);
    // A bare "shot.png" has no parent path, so the current folder is the one checked.
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
      r.error = "--screenshot \"" + *o.screenshot + "\" is not a regular file";
      return r;
    }
    // Found here, a missing folder is a usage error at once rather than a failed write after a
    // long run. The folder is not created.
    if (!std::filesystem::is_directory(folder, ec)) {
      r.error = "--screenshot \"" + *o.screenshot + "\": the folder \"" + folder.string() + "\" does not exist";
      return r;
    }
  }
  return r;
}

}  // namespace app
