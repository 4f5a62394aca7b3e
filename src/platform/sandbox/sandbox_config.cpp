/*
 * Turns JSON layers into the ad sandbox's settings and back. Loading starts from the built-in
 * values; each file is read under size and depth caps, parsed, and handed to a merge callback in
 * list order, so later files win. A merge works on a copy and collects its faults as text lines,
 * then either throws them all together or replaces the settings in one step. The file loop turns
 * that exception into an error text naming the file. Values for one unit id are kept apart as
 * sparse overrides and laid over the format's values only on lookup.
 */
#include "platform/sandbox/sandbox_config.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/storage/files.h"

namespace eng {
namespace {

using json = nlohmann::json;

// Both the merge and the JSON output walk this list, so a format left out of it would be refused
// as an unknown key and be absent from the output.
constexpr AdFormat kFormats[] = {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen,
                                 AdFormat::Banner,       AdFormat::Mrec,     AdFormat::Native};

// The key a format goes by in the settings (adFormatName spells app-open for people).
const char* formatKey(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::AppOpen:
      return "appOpen";
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Mrec:
      return "mrec";
    case AdFormat::Native:
      return "native";
  }
  return "?";
}

// Readers add to this and carry on instead of stopping, so one pass over a layer reports every bad
// key.
struct Faults {
  std::vector<std::string> lines;
  void add(const std::string& key, const std::string& what) { lines.push_back(key + ": " + what); }
};

// Caps a quoted value at 40 bytes: a 50-byte dump becomes its first 37 plus "...". The dump
// escapes line breaks inside strings, so a quoted value cannot split a fault over two lines.
std::string shown(const json& v) {
  std::string s = v.dump();
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

std::string join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

// A finite number within [lo, hi].
std::optional<double> number(const json& v, const std::string& key, double lo, double hi, Faults& f) {
  // The type test has to come first, because get<double>() throws on a string or null. Integers
  // pass too, so 1 is as good as 1.0.
  if (!v.is_number() || !std::isfinite(v.get<double>())) {
    f.add(key, "expected a number, got " + std::string(v.type_name()) + " " + shown(v));
    return std::nullopt;
  }
  const double d = v.get<double>();
  if (d < lo || d > hi) {
    std::ostringstream range;
    // An infinite upper bound means no limit, so the message reads "at least 0" rather than naming
    // infinity.
    if (std::isinf(hi))
      range << "at least " << lo;
    else
      range << "from " << lo << " to " << hi;
    f.add(key, "expected a number " + range.str() + ", got " + shown(v));
    return std::nullopt;
  }
  return d;
}

std::optional<int64_t> whole(const json& v, const std::string& key, int64_t lo, int64_t hi, Faults& f) {
  // Judged by how the number is written: 2 passes, while 2.0 and 1e3 are parsed as floating point
  // and refused.
  if (!v.is_number_integer()) {
    f.add(key, "expected a whole number, got " + std::string(v.type_name()) + " " + shown(v));
    return std::nullopt;
  }
  // Compared as unsigned before the conversion below, since a value past INT64_MAX would turn
  // negative there (2^64-1 becomes -1). The cast of hi relies on hi not being negative.
  if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(hi)) {
    f.add(key,
          "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " + shown(v));
    return std::nullopt;
  }
  const int64_t n = v.get<int64_t>();
  if (n < lo || n > hi) {
    f.add(key,
          "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " + shown(v));
    return std::nullopt;
  }
  return n;
}

std::optional<bool> boolean(const json& v, const std::string& key, Faults& f) {
  if (!v.is_boolean()) {
    f.add(key, "expected true or false, got " + std::string(v.type_name()) + " " + shown(v));
    return std::nullopt;
  }
  return v.get<bool>();
}

// Guards the loops that call it.key(), which throws on anything but an object. An empty key stands
// for the layer itself.
bool isObject(const json& v, const std::string& key, Faults& f) {
  if (v.is_object()) return true;
  f.add(key.empty() ? "(top level)" : key, "expected an object, got " + std::string(v.type_name()) + " " + shown(v));
  return false;
}

constexpr double kAny = INFINITY;

// The per-format keys of `layer` into `out` (only those present).
void readFormat(const json& layer, const std::string& path, SandboxFormatOverride& out, Faults& f) {
  if (!isObject(layer, path, f)) return;
  // A bad key does not undo the good ones already stored in `out`; the caller has to drop the
  // result when `f` holds any line.
  for (auto it = layer.begin(); it != layer.end(); ++it) {
    const std::string& k = it.key();
    const std::string key = join(path, k);
    const json& v = it.value();
    if (k == "fill") {
      if (auto d = number(v, key, 0, 1, f)) out.fill = *d;
    } else if (k == "loadSeconds") {
      if (auto d = number(v, key, 0, kAny, f)) out.loadSeconds = *d;
    } else if (k == "showFailure") {
      if (auto d = number(v, key, 0, 1, f)) out.showFailure = *d;
    } else if (k == "countdownSeconds") {
      if (auto d = number(v, key, 0, kAny, f)) out.countdownSeconds = *d;
    } else if (k == "expireSeconds") {
      if (auto d = number(v, key, 0, kAny, f)) out.expireSeconds = *d;
    } else if (k == "closeEarly") {
      if (auto b = boolean(v, key, f)) out.closeEarly = *b;
    } else if (k == "autoClose") {
      if (auto b = boolean(v, key, f)) out.autoClose = *b;
    } else if (k == "paidMicros") {
      if (auto n = whole(v, key, 0, INT64_MAX, f)) out.paidMicros = *n;
    } else if (k == "currency") {
      if (!v.is_string() || v.get<std::string>().empty())
        f.add(key, "expected a currency code such as \"USD\", got " + shown(v));
      else
        out.currency = v.get<std::string>();
    } else {
      f.add(key, "unknown key");
    }
  }
}

// The key names must match those readFormat accepts, or the output could not be merged back in.
json formatJson(const SandboxFormatConfig& c) {
  return json{{"fill", c.fill},
              {"loadSeconds", c.loadSeconds},
              {"showFailure", c.showFailure},
              {"countdownSeconds", c.countdownSeconds},
              {"closeEarly", c.closeEarly},
              {"autoClose", c.autoClose},
              {"paidMicros", c.paidMicros},
              {"currency", c.currency},
              {"expireSeconds", c.expireSeconds}};
}

// Unset fields are left out rather than written as null, which the readers would refuse. An
// override with nothing set gives {}.
json overrideJson(const SandboxFormatOverride& o) {
  json j = json::object();
  if (o.fill) j["fill"] = *o.fill;
  if (o.loadSeconds) j["loadSeconds"] = *o.loadSeconds;
  if (o.showFailure) j["showFailure"] = *o.showFailure;
  if (o.countdownSeconds) j["countdownSeconds"] = *o.countdownSeconds;
  if (o.closeEarly) j["closeEarly"] = *o.closeEarly;
  if (o.autoClose) j["autoClose"] = *o.autoClose;
  if (o.paidMicros) j["paidMicros"] = *o.paidMicros;
  if (o.currency) j["currency"] = *o.currency;
  if (o.expireSeconds) j["expireSeconds"] = *o.expireSeconds;
  return j;
}

// Fields not set here keep the struct's defaults: no show failures, no early or automatic close,
// USD.
SandboxFormatConfig fullScreen(double loadSeconds, double countdown, int64_t paid, double expire) {
  SandboxFormatConfig c;
  c.fill = 0.9;
  c.loadSeconds = loadSeconds;
  c.countdownSeconds = countdown;
  c.paidMicros = paid;
  c.expireSeconds = expire;
  return c;
}

SandboxFormatConfig view(double loadSeconds, int64_t paid, double expire) {
  SandboxFormatConfig c;
  c.fill = 1;
  c.loadSeconds = loadSeconds;
  c.paidMicros = paid;
  c.expireSeconds = expire;
  return c;
}

}  // namespace

// Tests whether a field is set, not its value, so an explicit 0 or false still overrides: a unit
// with fill 0 never takes the format's 0.9.
void SandboxFormatOverride::applyTo(SandboxFormatConfig& c) const {
  if (fill) c.fill = *fill;
  if (loadSeconds) c.loadSeconds = *loadSeconds;
  if (showFailure) c.showFailure = *showFailure;
  if (countdownSeconds) c.countdownSeconds = *countdownSeconds;
  if (closeEarly) c.closeEarly = *closeEarly;
  if (autoClose) c.autoClose = *autoClose;
  if (paidMicros) c.paidMicros = *paidMicros;
  if (currency) c.currency = *currency;
  if (expireSeconds) c.expireSeconds = *expireSeconds;
}

SandboxAdConfig::SandboxAdConfig()
    : interstitial(fullScreen(1.0, 5, 15000, 3600)),
      rewarded(fullScreen(1.2, 8, 30000, 3600)),
      appOpen(fullScreen(0.8, 3, 10000, 14400)),
      banner(view(0.6, 8000, 0)),
      mrec(view(0.8, 12000, 0)),
      native(view(0.7, 10000, 3600)) {}

SandboxFormatConfig& SandboxAdConfig::format(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial:
      return interstitial;
    case AdFormat::Rewarded:
      return rewarded;
    case AdFormat::AppOpen:
      return appOpen;
    case AdFormat::Banner:
      return banner;
    case AdFormat::Mrec:
      return mrec;
    case AdFormat::Native:
      return native;
  }
  // Reached only by a value outside the enumerators; a reference has to refer to something, so
  // interstitial serves.
  return interstitial;
}

const SandboxFormatConfig& SandboxAdConfig::format(AdFormat f) const {
  // The cast is sound only while the other overload merely picks a member; it must not start to
  // modify the object.
  return const_cast<SandboxAdConfig*>(this)->format(f);
}

SandboxFormatConfig SandboxAdConfig::resolve(AdFormat f, const std::string& unitId) const {
  // Works on a copy, so the stored format values stay as they are. With interstitial's built-in
  // fill 0.9 and a unit that sets only fill 0, the result has fill 0 and still loads in 1 second.
  SandboxFormatConfig c = format(f);
  if (auto it = units.find(unitId); it != units.end()) it->second.applyTo(c);
  return c;
}

void SandboxAdConfig::Merge(const json& layer) {
  Faults f;
  // All changes go to this copy, which replaces the settings only once the whole layer has proved
  // free of faults.
  SandboxAdConfig next = *this;
  if (!isObject(layer, "", f)) throw SandboxConfigError(f.lines.front());
  for (auto it = layer.begin(); it != layer.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    if (k == "initSeconds") {
      if (auto d = number(v, k, 0, kAny, f)) next.initSeconds = *d;
    } else if (k == "threads") {
      if (auto n = whole(v, k, 1, 64, f)) next.threads = static_cast<int>(*n);
    } else if (k == "ordered") {
      if (auto b = boolean(v, k, f)) next.ordered = *b;
    } else if (k == "scale") {
      if (auto d = number(v, k, 0, kAny, f)) next.scale = *d;
    } else if (k == "safeWidth") {
      if (auto d = number(v, k, 0, kAny, f)) next.safeWidth = *d;
    } else if (k == "noAds") {
      if (auto b = boolean(v, k, f)) next.noAds = *b;
    } else if (k == "hostileNatives") {
      if (auto d = number(v, k, 0, 1, f)) next.hostileNatives = *d;
    } else if (k == "units") {
      // Skips just this key, so faults in the remaining ones are still found.
      if (!isObject(v, k, f)) continue;
      for (auto u = v.begin(); u != v.end(); ++u) {
        // Erasing an id that no earlier layer set does nothing.
        if (u.value().is_null()) {
          next.units.erase(u.key());
          continue;
        }
        // Starts from what earlier layers set: fill 0 from one file and loadSeconds 2 from the
        // next leave the unit with both. An unseen id starts empty.
        SandboxFormatOverride o = next.units[u.key()];
        readFormat(u.value(), "units." + u.key(), o, f);
        next.units[u.key()] = o;
      }
    } else {
      bool known = false;
      for (AdFormat fmt : kFormats) {
        if (k != formatKey(fmt)) continue;
        known = true;
        // Starts empty, so only keys present in the layer reach the format:
        // {"rewarded":{"fill":1}} lifts fill from 0.9 to 1 and keeps the 8 second countdown.
        SandboxFormatOverride o;
        readFormat(v, k, o, f);
        o.applyTo(next.format(fmt));
      }
      if (!known) f.add(k, "unknown key");
    }
  }
  // The faults are joined by line breaks, which MergeSandboxLayers splits again to put the path
  // before each.
  if (!f.lines.empty()) {
    std::string all;
    for (const std::string& line : f.lines) all += (all.empty() ? "" : "\n") + line;
    throw SandboxConfigError(all);
  }
  *this = std::move(next);
}

json SandboxAdConfig::ToJson() const {
  json j{{"initSeconds", initSeconds},
         {"threads", threads},
         {"ordered", ordered},
         {"scale", scale},
         {"safeWidth", safeWidth},
         {"noAds", noAds},
         {"hostileNatives", hostileNatives}};
  for (AdFormat fmt : kFormats) j[formatKey(fmt)] = formatJson(format(fmt));
  json u = json::object();
  for (const auto& [id, o] : units) u[id] = overrideJson(o);
  j["units"] = u;
  return j;
}

// Files before a faulty one have already gone through `merge` when this returns false, so the
// caller must throw away what it has built up.
bool MergeSandboxLayers(const std::vector<SandboxConfigFile>& files,
                        const std::function<void(const nlohmann::json&)>& merge, std::string* error) {
  auto fail = [&](const std::string& path, const std::string& what) {
    if (error) *error = path + ": " + what;
    return false;
  };
  for (const SandboxConfigFile& file : files) {
    // A settings file is a few hundred bytes; the caps keep a damaged or hostile one (an endless
    // file, a FIFO, nesting that would overflow the parser's stack) from hanging or crashing the game.
    const CappedRead read = readJsonFileCapped(file.path, kSandboxLayerMaxBytes, kSandboxLayerMaxDepth);
    // Being optional excuses only absence; an optional file that is unreadable, too large or
    // malformed still fails the load.
    if (read.status == CappedReadStatus::Missing && file.optional) continue;
    switch (read.status) {
      case CappedReadStatus::Ok:
        break;
      case CappedReadStatus::Missing:
        return fail(file.path, "no such file");
      case CappedReadStatus::Refused:
        return fail(file.path, "cannot be read");
      case CappedReadStatus::TooLarge:
      case CappedReadStatus::TooDeep:
        return fail(file.path, read.reason);
    }
    json layer;
    try {
      // Comments in the file are accepted, though standard JSON has none.
      layer = json::parse(read.text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
      // A syntax error or a number past the double's range. Drop the library's
      // "[json.exception...] " prefix; keep where and what.
      std::string what = e.what();
      if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
      return fail(file.path, "not valid JSON: " + what);
    }
    try {
      merge(layer);
    } catch (const SandboxConfigError& e) {
      // One fault a line, each naming the file.
      std::istringstream faults(e.what());
      std::string lines;
      for (std::string line; std::getline(faults, line);) {
        // Only the second and later lines get the path here, as fail() puts it before the first.
        // For x.json, "a: unknown key" and "b: unknown key" become "x.json: a: unknown key" and
        // "x.json: b: unknown key".
        if (!lines.empty()) lines += "\n" + file.path + ": ";
        lines += line;
      }
      return fail(file.path, lines);
    }
  }
  // Clears any text left from an earlier call, so an empty error goes with success.
  if (error) error->clear();
  return true;
}

std::optional<SandboxAdConfig> LoadSandboxAdConfig(const std::vector<SandboxConfigFile>& files, std::string* error) {
  // Kept local, so a configuration merged halfway is dropped when a later file fails.
  SandboxAdConfig config;
  if (!MergeSandboxLayers(
          files, [&config](const json& layer) { config.Merge(layer); }, error))
    return std::nullopt;
  return config;
}

}  // namespace eng
