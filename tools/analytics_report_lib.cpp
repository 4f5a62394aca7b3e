/*
 * Turns analytics log files into a text report and, on request, an SVG chart. RunCommand parses
 * the arguments and hands the inputs to BuildReport, which reads each file line by line: ParseLine
 * checks the JSON shape, then Interpret gives the line a typed meaning or a reason for refusing
 * it. Events are then grouped by player and replayed in time order by WalkPlayer, whose state (the
 * play under way) carries over from one file to the next. Everything lands in one Report, which
 * FormatText and RenderSvg read without changing. A bad line or file is counted and skipped, and
 * the run goes on.
 */
#include "analytics_report_lib.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/storage/files.h"

namespace cc::report {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Larger than any day, step or coin amount the game can send; keeps the sums far from overflow.
constexpr std::int64_t kMaxCount = 1'000'000;
// Bounds one coin event to 32 bits while the totals are 64-bit, so it would take about four
// billion events of the largest size to overflow a sum.
constexpr std::int64_t kMaxCoins = std::numeric_limits<std::int32_t>::max();

// Interpret matches these followed by "_mode". With that ending none is the start of another, so
// at most one entry can match a name.
constexpr const char* kStages[] = {"None", "SinglePhone", "SingleAirDrop", "PhoneAndPhone", "PhoneAndAirDrop"};

// The format attribute lets the compiler check the arguments against the format string, as it does
// for printf itself.
__attribute__((format(printf, 1, 2))) std::string Printf(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return {};
  // vsnprintf returns the length the whole text would have had, not what it stored. The clamp to
  // 511 keeps the string from being built out of bytes past the buffer.
  return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

// substr clamps its length, so an `s` shorter than the prefix just compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view s, std::string_view suffix) {
  // The size test must come first: without it the subtraction would wrap round for a short `s` and
  // substr would throw.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Whole text of decimal digits in [0, max].
bool ParseCount(std::string_view s, std::int64_t max, int* out) {
  // Nine digits at most always fit an int (999,999,999), so the parse cannot overflow. Leading
  // zeros are accepted, as in "007" for 7, but they count towards the nine.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  // from_chars would take a leading minus; the digit loop above has already refused it. `out` is
  // written only on success.
  int v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v > max) return false;
  *out = v;
  return true;
}

// ---- Text for people ---------------------------------------------------------------------------

// Control characters shown as \xNN so a stray one cannot garble the terminal.
std::string Printable(std::string_view s) {
  std::string out;
  // The bytes are read as unsigned. As signed chars, the bytes of a UTF-8 character would be
  // negative, fall below 0x20 and be escaped too.
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f)
      out += Printf("\\x%02x", c);
    else
      out += static_cast<char>(c);
  }
  return out;
}

std::string Quoted(std::string_view s) { return "\"" + Printable(s) + "\""; }

// At most `max` characters (code points), an ellipsis standing for the rest.
std::string Shorten(std::string_view s, std::size_t max) {
  // `cut` remembers where character number `max` begins, because its place goes to the ellipsis if
  // the text proves longer. With max 4, "abcd" comes back whole, while "abcdef" sets cut to 3 and
  // gives "abc" plus the ellipsis. `max` must be at least 1, since max - 1 is unsigned.
  std::size_t points = 0, cut = std::string_view::npos;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character. Skipping them counts characters
    // rather than bytes and keeps the cut from falling inside one.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (points == max - 1) cut = i;
    if (++points > max) return std::string(s.substr(0, cut)) + "\xE2\x80\xA6";
  }
  return std::string(s);
}

// Six decimals, so that a very small amount such as 0.001234 does not print as zero.
std::string Money(double v) { return Printf("%.6f", v); }

std::string Percent(std::int64_t part, std::int64_t whole) {
  // The dash stands for a share of nothing and avoids dividing by zero. `part` may be negative: a
  // drop of -2 from 3 prints as -67%.
  if (whole <= 0) return "-";
  return Printf("%.0f%%", 100.0 * static_cast<double>(part) / static_cast<double>(whole));
}

}  // namespace

// ---- One line ----------------------------------------------------------------------------------

const Param* Line::find(std::string_view paramName) const {
  // When a name occurs twice the first one wins. The pointer leads into `params`, so it holds only
  // as long as that list is unchanged.
  for (const Param& p : params)
    if (p.name == paramName) return &p;
  return nullptr;
}

// Checks the shape alone: a named object with a list of typed parameters. Whether the event makes
// sense is left to Interpret. The first fault ends the parse, and `error` may be null when the
// caller does not want the reason.
std::optional<Line> ParseLine(std::string_view text, std::string* error) {
  auto fail = [error](const char* why) -> std::optional<Line> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (text.find_first_not_of(" \t\r") == std::string_view::npos) return fail("empty line");
  // Works on the raw text, so it has to come before json::parse builds a tree from it.
  if (!eng::jsonNestingWithin(text, kMaxNesting)) return fail("nested too deep");
  json j;
  try {
    // With exceptions off, a syntax error comes back as a discarded value, tested below. The catch
    // covers what can still be thrown, such as a failed allocation.
    j = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  } catch (const std::exception&) {
    return fail("not JSON");
  }
  if (j.is_discarded()) return fail("not JSON");
  if (!j.is_object()) return fail("not an object");
  Line line;
  const auto name = j.find("name");
  if (name == j.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) return fail("missing name");
  line.name = name->get<std::string>();
  // The time may be absent and then stays empty; present but of another type, it spoils the line.
  if (const auto time = j.find("time"); time != j.end()) {
    if (!time->is_string()) return fail("time not a string");
    line.time = time->get<std::string>();
  }
  const auto params = j.find("params");
  if (params == j.end()) return fail("missing params");
  if (!params->is_array()) return fail("params not a list");
  for (const json& p : *params) {
    if (!p.is_object()) return fail("param not an object");
    Param out;
    const auto pn = p.find("name");
    if (pn == p.end() || !pn->is_string() || pn->get_ref<const std::string&>().empty())
      return fail("param without name");
    out.name = pn->get<std::string>();
    const auto pt = p.find("type");
    if (pt == p.end() || !pt->is_string()) return fail("param without type");
    const auto pv = p.find("value");
    if (pv == p.end()) return fail("param without value");
    // The declared type decides how the value is read, and the value must agree with it: "int"
    // with 1.5 or "string" with 7 refuses the whole line.
    const std::string& type = pt->get_ref<const std::string&>();
    if (type == "string") {
      if (!pv->is_string()) return fail("param value not of its type");
      out.type = ParamType::String;
      out.text = pv->get<std::string>();
    } else if (type == "int") {
      if (!pv->is_number_integer()) return fail("param value not of its type");
      // is_number_integer is also true for unsigned values. One above the signed 64-bit maximum,
      // such as 9223372036854775808, would turn negative in the get below, so it is refused here.
      if (pv->is_number_unsigned() &&
          pv->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return fail("param value not of its type");
      out.type = ParamType::Int;
      out.integer = pv->get<std::int64_t>();
      // Filled for ints as well, so that Reader::number can serve both numeric types from one
      // field.
      out.number = static_cast<double>(out.integer);
    } else if (type == "double") {
      // A whole number is fine here: a double of exactly 5 may be written as 5 in JSON.
      if (!pv->is_number()) return fail("param value not of its type");
      out.type = ParamType::Double;
      out.number = pv->get<double>();
    } else {
      return fail("param of unknown type");
    }
    line.params.push_back(std::move(out));
  }
  return line;
}

// ---- What a line means -------------------------------------------------------------------------

int NextDay(int day) { return day == 10 ? 5 : day + 1; }

// Splits "step_index/count/shop/bucket". The first two slashes and the last one are the
// separators, so the shop may hold slashes itself: "step_3/12/a/b/40" gives index 3, count 12,
// shop "a/b" and bucket 40. On failure some of the outputs may already be written, so use them
// only when this returns true.
bool ParseStepText(std::string_view text, int* index, int* count, std::string* shop, int* bucket) {
  if (!StartsWith(text, "step_")) return false;
  text.remove_prefix(5);
  const std::size_t a = text.find('/');
  if (a == std::string_view::npos) return false;
  const std::size_t b = text.find('/', a + 1);
  const std::size_t c = text.rfind('/');
  // If the last slash is also the second, there are just two and the bucket is absent.
  if (b == std::string_view::npos || c == b) return false;
  if (!ParseCount(text.substr(0, a), kMaxCount, index)) return false;
  if (!ParseCount(text.substr(a + 1, b - a - 1), kMaxCount, count)) return false;
  if (!ParseCount(text.substr(c + 1), kMaxCount, bucket)) return false;
  *shop = std::string(text.substr(b + 1, c - b - 1));
  return true;
}

namespace {

// Reads the parameters an event's name calls for; the first fault is kept in `error`.
struct Reader {
  const Line& line;
  std::string* error;
  // Stays false after the first fault. The getters return 0 or an empty string on a fault, so
  // Interpret can read on without testing each call and check this once at the end.
  bool ok = true;

  void fault(const std::string& why) {
    if (ok && error) *error = line.name + ": " + why;
    ok = false;
  }
  std::string text(const char* name) {
    const Param* p = line.find(name);
    if (!p || p->type != ParamType::String) {
      fault(std::string("no string ") + name);
      return {};
    }
    return p->text;
  }
  std::int64_t integer(const char* name, std::int64_t min, std::int64_t max) {
    const Param* p = line.find(name);
    if (!p || p->type != ParamType::Int) {
      fault(std::string("no int ") + name);
      return 0;
    }
    if (p->integer < min || p->integer > max) {
      fault(std::string(name) + " out of range");
      return 0;
    }
    return p->integer;
  }
  double number(const char* name) {
    const Param* p = line.find(name);
    // Ints pass as well as doubles, since ParseLine sets `number` for both.
    if (!p || p->type == ParamType::String) {
      fault(std::string("no number ") + name);
      return 0;
    }
    return p->number;
  }
  // The common parameters, where present, must have their own types.
  void common() {
    // An absent parameter is no fault here; coin events, for one, name no device.
    const Param* id = line.find("deviceUniqueIdentifier");
    if (id && id->type != ParamType::String) fault("deviceUniqueIdentifier not a string");
    const Param* ts = line.find("timeStamp");
    if (ts && ts->type != ParamType::Int) fault("timeStamp not an int");
    const Param* net = line.find("network");
    if (net && net->type != ParamType::String) fault("network not a string");
  }
};

// "day_{d}_stage_" at the start of `name`: the day and the rest.
bool DayStagePrefix(std::string_view name, int* day, std::string_view* rest) {
  // For "day_3_stage_None_mode7" this gives day 3 and the rest "None_mode7". `day` may be written
  // even when the result is false, because "_stage_" is tested after the number. A name that fails
  // here goes on to the ad suffixes in Interpret.
  if (!StartsWith(name, "day_")) return false;
  name.remove_prefix(4);
  const std::size_t end = name.find('_');
  if (end == std::string_view::npos || !ParseCount(name.substr(0, end), kMaxCount, day) || *day < 1) return false;
  // The underscore after the number stays in place, as it is the first of the seven characters of
  // "_stage_".
  name.remove_prefix(end);
  if (!StartsWith(name, "_stage_")) return false;
  name.remove_prefix(7);
  *rest = name;
  return true;
}

// Ties the end of an event name to its meaning; what stands before the suffix is the ad type. No
// suffix here is the tail of another, so the order of the table does not affect the match.
struct AdSuffix {
  const char* suffix;
  std::optional<AdStage> stage;  // none: the revenue event
};
constexpr AdSuffix kAdSuffixes[] = {{"_show_success", AdStage::Shown},
                                    {"_admob_revenue", std::nullopt},
                                    {"_opened", AdStage::Opened},
                                    {"_loaded", AdStage::Loaded},
                                    {"_call", AdStage::Call}};

}  // namespace

// Chooses a meaning by the event's name, then reads the parameters that name calls for. An unknown
// name is not an error: it becomes Other and is still counted by name. A known name with a missing
// or ill-typed parameter fails, and `error` gets the event name and the first fault.
std::optional<Event> Interpret(const Line& line, std::string* error) {
  Reader r{line, error};
  Event event;
  event.name = line.name;
  event.time = line.time;
  const std::string& name = line.name;
  r.common();
  // The type is tested again because common() just records the fault and lets the reading
  // continue.
  if (const Param* id = line.find("deviceUniqueIdentifier"); id && id->type == ParamType::String)
    event.device = id->text;

  int day = 0;
  std::string_view rest;
  if (name == "day_all_start") {
    event.meaning = DayStart{static_cast<int>(r.integer("day_number", 1, kMaxCount))};
  } else if (name == "day_all_finish") {
    event.meaning = DayFinish{static_cast<int>(r.integer("day_number", 1, kMaxCount))};
  } else if (name == "currency_earn" || name == "currency_use") {
    Coins c;
    c.earned = name == "currency_earn";
    // Negative amounts are accepted; they lower the total they are added to.
    c.value = r.integer("value", -kMaxCoins, kMaxCoins);
    c.placement = r.text("placement");
    event.meaning = c;
  } else if (name == "phone_pop_it_use") {
    // The value is not used. The call is there for its check, so that an event without a proper
    // parameter counts as malformed. The next three branches do the same.
    r.integer("type", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    event.meaning = Other{};
  } else if (name == "select_color_id") {
    r.integer("color_id", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    event.meaning = Other{};
  } else if (name == "shop_unlockItem") {
    r.text("shopunlock");
    event.meaning = Other{};
  } else if (name == "appflyer_tracker") {
    r.text("status");
    event.meaning = Other{};
  } else if (DayStagePrefix(name, &day, &rest)) {
    // Two kinds of event share the day_{d}_stage_ prefix. The one with a "step" parameter carries
    // its mode in the name; the other has it in a parameter, and the rest of its name is the
    // stage.
    if (line.find("step")) {
      Step s;
      s.day = day;
      // The stage names are known; a mode name may hold anything, "_mode" included.
      std::size_t split = std::string_view::npos;
      for (const char* stage : kStages) {
        const std::string known = std::string(stage) + "_mode";
        // The 5 is the length of "_mode", so `split` is where the stage ends. "SinglePhone_modeA"
        // matches a `known` of 16 characters and splits at 11, leaving stage "SinglePhone" and
        // mode "A".
        if (StartsWith(rest, known)) split = known.size() - 5;
      }
      // A stage not in the table is still accepted, split at the first "_mode".
      if (split == std::string_view::npos) split = rest.find("_mode");
      if (split == std::string_view::npos) {
        r.fault("no mode in the name");
      } else {
        s.stage = std::string(rest.substr(0, split));
        s.mode = std::string(rest.substr(split + 5));
      }
      const std::string text = r.text("step");
      if (r.ok && !ParseStepText(text, &s.index, &s.count, &s.shop, &s.bucket))
        r.fault("step not step_i/n/shop/bucket");
      event.meaning = s;
    } else {
      StepStage s;
      s.day = day;
      s.stage = std::string(rest);
      s.mode = r.text("mode");
      event.meaning = s;
    }
  } else {
    event.meaning = Other{};
    for (const AdSuffix& a : kAdSuffixes) {
      // A name that is nothing but a suffix has no ad type, so it is passed over and stays Other.
      if (!EndsWith(name, a.suffix) || name.size() == std::string_view(a.suffix).size()) continue;
      const std::string type = name.substr(0, name.size() - std::string_view(a.suffix).size());
      if (a.stage) {
        event.meaning = Ad{type, *a.stage, r.text("placement")};
      } else {
        AdRevenue rev;
        rev.type = type;
        rev.value = r.number("value");
        rev.currency = r.text("currency_code");
        event.meaning = rev;
      }
      break;
    }
  }
  // One fault discards the event as a whole, so no half-filled meaning reaches the sums.
  if (!r.ok) return std::nullopt;
  return event;
}

// ---- Reading the files -------------------------------------------------------------------------

namespace {

// analytics.N.jsonl is older the larger N is; analytics.jsonl is the newest.
int RotationAge(const fs::path& path) {
  const std::string name = path.filename().string();
  int n = 0;
  // 16 is "analytics." (10) plus ".jsonl" (6), so a longer name has something in between.
  // "analytics.3.jsonl" gives 3; "analytics.jsonl", with 15 characters, gives 0, as does a middle
  // part that is no number.
  if (name.size() > 16 && StartsWith(name, "analytics.") && EndsWith(name, ".jsonl") &&
      ParseCount(std::string_view(name).substr(10, name.size() - 16), kMaxCount, &n))
    return n;
  return 0;
}

struct FileData {
  fs::path path;
  std::string display;
  // The first non-empty time among the file's readable events; it sets the file's place among the
  // player's files.
  std::string firstTime;
  std::string player;
  std::vector<Event> events;
};

// Spending is stored with the sign it was sent with, so a balance is earned minus spent, not their
// sum.
void Add(CoinBook& book, const Coins& c) {
  if (c.earned) {
    book.earned[c.placement] += c.value;
    book.earnedTotal += c.value;
  } else {
    book.spent[c.placement] += c.value;
    book.spentTotal += c.value;
  }
}

void Count(AdCounts& counts, AdStage stage) {
  switch (stage) {
    case AdStage::Call:
      ++counts.call;
      break;
    case AdStage::Loaded:
      ++counts.loaded;
      break;
    case AdStage::Opened:
      ++counts.opened;
      break;
    case AdStage::Shown:
      ++counts.shown;
      break;
  }
}

// One player's file is a few hundred KiB a month of play; past this it is not a player's file.
constexpr std::size_t kMaxFileBytes = 256u << 20;

// One player's events in the order they were sent: the plays, with their steps and finishes.
void WalkPlayer(const std::string& player, const std::vector<const FileData*>& files, Report& report) {
  // The play under way: from its start to the next start.
  struct Play {
    bool open = false;
    int day = 0;
    bool hasMode = false;
    std::string mode;
    bool finished = false;
    std::set<std::pair<FunnelKey, int>> reached;  // the step indices it sent
  };
  // Lives outside the file loop, so a play that starts in a rotated file and ends in the next one
  // remains a single play.
  Play play;
  // Books the play under way into the funnel and clears it. This waits until the play ends because
  // its mode is known only once a step names it. With no play open it does nothing.
  auto close = [&] {
    if (!play.open) return;
    // A play that sent no step for its own day has no mode and is filed under kNoMode.
    Funnel& f = report.funnel[FunnelKey{play.day, play.hasMode ? play.mode : std::string(kNoMode)}];
    ++f.started;
    if (play.finished) ++f.finished;
    f.players.insert(player);
    // `reached` is a set, so a step sent twice in one play adds one play here, while Funnel::steps
    // counts both events.
    for (const auto& [key, index] : play.reached) ++report.funnel[key].playsReached[index];
    play = Play{};
  };
  for (const FileData* file : files) {
    for (const Event& e : file->events) {
      if (const auto* s = std::get_if<DayStart>(&e.meaning)) {
        // A new start ends the play before it, finished or not, so an abandoned play still counts
        // as started.
        close();
        play.open = true;
        play.day = s->day;
      } else if (const auto* s = std::get_if<Step>(&e.meaning)) {
        // The event is counted even outside a play; the play's own `reached` needs an open one.
        // That is why a step can show events and yet no plays.
        Funnel& f = report.funnel[FunnelKey{s->day, s->mode}];
        ++f.steps[s->index];
        f.stepCount = std::max(f.stepCount, s->count);
        if (play.open) play.reached.insert({FunnelKey{s->day, s->mode}, s->index});
        // The first step of the play's own day settles its mode. Later steps with another mode are
        // counted under their own key but do not move the play.
        if (play.open && !play.hasMode && s->day == play.day) {
          play.hasMode = true;
          play.mode = s->mode;
        }
      } else if (const auto* s = std::get_if<DayFinish>(&e.meaning)) {
        // The record moves on before the finish is sent; an unwrapped 11 after day 10 counts too.
        const bool mine =
            play.open && !play.finished && (s->day == NextDay(play.day) || (play.day == 10 && s->day == 11));
        // A play of day 4 is finished by a finish naming 5, a play of day 10 by 5 or 11. A second
        // finish in the same play, or one outside a play, goes to the unmatched count.
        if (mine)
          play.finished = true;
        else
          ++report.unmatchedFinishes;
      } else if (const auto* c = std::get_if<Coins>(&e.meaning)) {
        Add(report.coins, *c);
        // Each coin event is booked twice, for everyone and for this player.
        Add(report.coinsByPlayer[player], *c);
      } else if (const auto* a = std::get_if<Ad>(&e.meaning)) {
        Count(report.adsByPlacement[{a->type, a->placement}], a->stage);
        Count(report.adsByType[a->type], a->stage);
      } else if (const auto* rev = std::get_if<AdRevenue>(&e.meaning)) {
        RevenueSum& sum = report.revenue[{rev->type, rev->currency}];
        sum.value += rev->value;
        ++sum.reports;
      }
    }
  }
  // The last play has no later start to close it.
  close();
}

}  // namespace

std::vector<fs::path> AnalyticsFilesIn(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  // Does not go into subfolders. An error ends the loop with whatever was found so far, so a
  // folder that cannot be opened yields an empty list.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (StartsWith(name, "analytics") && EndsWith(name, ".jsonl") && !it->is_directory(typeError))
      out.push_back(it->path());
  }
  std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) {
    // The higher rotation number comes first, giving oldest to newest: analytics.2.jsonl,
    // analytics.1.jsonl, analytics.jsonl. Equal ages fall back to the name, which keeps the order
    // the same on every run.
    const int ageA = RotationAge(a), ageB = RotationAge(b);
    if (ageA != ageB) return ageA > ageB;
    return a.filename() < b.filename();
  });
  return out;
}

// Works in three passes: collect the files, parse each into a FileData, then group them by player
// and walk each group. The grouping has to wait until every file is read, because a file without a
// device id takes its player from another one.
Report BuildReport(const std::vector<fs::path>& inputs) {
  Report report;
  std::vector<fs::path> files;
  std::set<fs::path> seen;
  auto take = [&](const fs::path& p) {
    std::error_code ec;
    // The resolved path serves as the key, so a file given by name and again through its folder is
    // read once; a second read would double its counts. The path as the user gave it is kept for
    // messages.
    fs::path key = fs::weakly_canonical(p, ec);
    if (ec) key = p;
    if (seen.insert(key).second) files.push_back(p);
  };
  for (const fs::path& input : inputs) {
    std::error_code ec;
    const fs::file_status status = fs::status(input, ec);
    if (fs::is_directory(status)) {
      const std::vector<fs::path> inside = AnalyticsFilesIn(input);
      if (inside.empty()) report.fileProblems.push_back(input.string() + ": no analytics*.jsonl in this folder");
      for (const fs::path& p : inside) take(p);
    } else if (!fs::exists(status)) {
      report.fileProblems.push_back(input.string() + ": no such file");
    } else {
      take(input);
    }
  }

  std::vector<FileData> read;
  for (const fs::path& path : files) {
    eng::CappedRead whole = eng::readFileCapped(path, kMaxFileBytes);
    if (whole.status != eng::CappedReadStatus::Ok) {
      report.fileProblems.push_back(path.string() + ": " + (whole.reason.empty() ? "cannot be read" : whole.reason));
      // Skipped before filesRead goes up. RunCommand fails when that count is still zero at the
      // end.
      continue;
    }
    std::string text = std::move(whole.text);
    ++report.filesRead;
    FileData file;
    file.path = path;
    file.display = path.string();
    std::map<std::string, std::int64_t> devices;
    std::vector<std::string> deviceOrder;
    std::size_t start = 0;
    std::int64_t lineNo = 0;
    // A last line without a newline is still read, and a newline at the very end adds no empty
    // line. A blank line in between is counted as malformed.
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string_view lineText(text.data() + start, end - start);
      start = end + 1;
      ++lineNo;
      ++report.lines;
      if (!lineText.empty() && lineText.back() == '\r') lineText.remove_suffix(1);
      std::string why;
      std::optional<Event> event;
      // Both stages write their reason into the same `why`; an event that is still empty
      // afterwards means one of them refused the line.
      if (std::optional<Line> line = ParseLine(lineText, &why)) event = Interpret(*line, &why);
      if (!event) {
        ++report.malformed;
        ++report.malformedByReason[why];
        // Every bad line is counted by reason, but just the first few are kept with their place,
        // so a badly damaged file cannot flood the report.
        if (report.malformedSamples.size() < kMalformedSamples)
          report.malformedSamples.push_back(file.display + ":" + std::to_string(lineNo) + ": " + Printable(why));
        continue;
      }
      ++report.events;
      // The step events' names hold the day, stage and mode; the funnel has those, so they are
      // counted here under their pattern.
      const char* pattern = std::holds_alternative<Step>(event->meaning)        ? "day_{d}_stage_{stage}_mode{mode}"
                            : std::holds_alternative<StepStage>(event->meaning) ? "day_{d}_stage_{stage}"
                                                                                : nullptr;
      ++report.eventsByName[pattern ? std::string(pattern) : event->name];
      if (file.firstTime.empty()) file.firstTime = event->time;
      // A device joins `deviceOrder` the first time it is seen. The choice below walks that list
      // with a strict comparison, so on equal counts the device seen first becomes the player.
      if (!event->device.empty() && devices[event->device]++ == 0) deviceOrder.push_back(event->device);
      file.events.push_back(std::move(*event));
    }
    // One file is one player: the device most of its events name.
    for (const std::string& d : deviceOrder)
      if (file.player.empty() || devices[d] > devices[file.player]) file.player = d;
    // The minority devices' events are not dropped; they go to the chosen player, and the note
    // makes that visible.
    if (deviceOrder.size() > 1)
      report.warnings.push_back(file.display + ": events of " + std::to_string(deviceOrder.size()) +
                                " devices; all counted for " + Quoted(file.player));
    read.push_back(std::move(file));
  }

  // A file with only coin events (they name no device) belongs with its folder's other files.
  for (FileData& f : read) {
    if (!f.player.empty()) continue;
    for (const FileData& other : read)
      if (!other.player.empty() && other.path.parent_path() == f.path.parent_path()) {
        f.player = other.player;
        break;
      }
    // This label counts as a player from here on, so a second file without a device in the same
    // folder joins the first one in the loop above.
    if (f.player.empty()) f.player = "(no device id: " + f.display + ")";
  }

  // Holds pointers into `read`, so that vector must not grow or be reordered from here on.
  std::map<std::string, std::vector<const FileData*>> byPlayer;
  for (const FileData& f : read)
    if (!f.events.empty()) byPlayer[f.player].push_back(&f);  // a file of nothing readable is no player
  for (auto& [player, list] : byPlayer) {
    // Time order matters because WalkPlayer carries a play from one file to the next. The times
    // are compared as text, an empty one first. On a tie the older rotation goes first, and past
    // that the stable sort keeps the reading order.
    std::stable_sort(list.begin(), list.end(), [](const FileData* a, const FileData* b) {
      if (a->firstTime != b->firstTime) return a->firstTime < b->firstTime;
      return RotationAge(a->path) > RotationAge(b->path);
    });
    WalkPlayer(player, list, report);
    report.players.push_back(player);
  }
  return report;
}

// Lists the rows in order: started, one per step, finished. FormatText and RenderSvg rely on the
// first and last positions to treat those two rows differently.
std::vector<FunnelStage> Funnel::stages() const {
  std::vector<FunnelStage> out;
  out.push_back({"started", started, started});
  // Covers both the step count the game reported and the highest index seen. A count of 5 gives
  // steps 0 to 4, and an index of 6 on top of that stretches the rows to 6. With neither, `last`
  // is -1 and no step rows appear.
  int last = stepCount - 1;
  if (!steps.empty()) last = std::max(last, steps.rbegin()->first);
  for (int i = 0; i <= last; ++i) {
    // A step that nobody sent still gets its row, with zeros, so a gap in the funnel shows.
    const auto events = steps.find(i);
    const auto plays = playsReached.find(i);
    out.push_back({"step " + std::to_string(i), plays == playsReached.end() ? 0 : plays->second,
                   events == steps.end() ? 0 : events->second});
  }
  out.push_back({"finished", finished, finished});
  return out;
}

// ---- The text report ---------------------------------------------------------------------------

namespace {

std::string FunnelTitle(const FunnelKey& key, const Funnel& f) {
  std::string title = "Day " + std::to_string(key.day) + ", mode ";
  title += key.mode == kNoMode ? std::string(kNoMode) : Quoted(key.mode);
  title += ": " + std::to_string(f.started) + (f.started == 1 ? " play" : " plays") + " by " +
           std::to_string(f.players.size()) + (f.players.size() == 1 ? " player" : " players");
  if (f.stepCount > 0) title += ", step count " + std::to_string(f.stepCount);
  return title;
}

void WriteBook(std::ostream& out, const CoinBook& book, const char* indent) {
  auto items = [&out](const std::map<std::string, std::int64_t>& by) {
    // The first item follows a colon and later ones a comma, so an empty map prints nothing after
    // the total.
    const char* separator = ": ";
    for (const auto& [what, value] : by) {
      out << separator << Quoted(what) << " " << value;
      separator = ", ";
    }
  };
  out << indent << "earned  " << book.earnedTotal;
  items(book.earned);
  out << "\n" << indent << "spent   " << book.spentTotal;
  items(book.spent);
  const std::int64_t balance = book.earnedTotal - book.spentTotal;
  // A negative number prints its own minus; the plus is added by hand so that a gain reads as a
  // change.
  out << "\n" << indent << "balance " << (balance >= 0 ? "+" : "") << balance << "\n";
}

}  // namespace

std::string FormatText(const Report& report) {
  std::ostringstream out;
  out << "1. Day funnel (every player)\n"
         "  A play is one start of a day's scene; a day of several cases takes several plays, and only\n"
         "  the one that completes the day is finished (its day_all_finish names the next day). A step\n"
         "  counts the plays that passed it, and its events (some steps are sent twice in a play).\n";
  if (report.funnel.empty()) out << "  no plays\n";
  for (const auto& [key, f] : report.funnel) {
    out << "  " << FunnelTitle(key, f) << "\n";
    out << Printf("    %-12s %8s %8s %8s %6s\n", "stage", "plays", "events", "drop", "drop%");
    const std::vector<FunnelStage> stages = f.stages();
    for (std::size_t i = 0; i < stages.size(); ++i) {
      const FunnelStage& st = stages[i];
      // True for the rows between started and finished. Those two hold the same number as plays
      // and events, so their events column stays blank or is left out.
      const bool step = i > 0 && i + 1 < stages.size();
      const std::string events = step ? std::to_string(st.events) : "";
      if (i == 0) {
        out << Printf("    %-12s %8lld\n", st.label.c_str(), static_cast<long long>(st.plays));
        continue;
      }
      // The drop is measured against the row just above, not the start: 40 plays followed by 30 is
      // a drop of 10, or 25%. It turns negative when more plays sent a step than the one before
      // it.
      const std::int64_t before = stages[i - 1].plays;
      out << Printf("    %-12s %8lld %8s %8lld %6s\n", st.label.c_str(), static_cast<long long>(st.plays),
                    events.c_str(), static_cast<long long>(before - st.plays),
                    Percent(before - st.plays, before).c_str());
    }
    out << "    finished " << Percent(f.finished, f.started) << " of the plays started\n";
  }
  if (report.unmatchedFinishes)
    out << "  finishes outside a play or naming another day: " << report.unmatchedFinishes << "\n";

  out << "\n2. Coins\n  all players\n";
  WriteBook(out, report.coins, "    ");
  for (const std::string& player : report.players) {
    out << "  player " << Quoted(player) << "\n";
    // Looks the player up with find, as the report is const. A player with no coin events gets an
    // empty book and prints zeros.
    const auto book = report.coinsByPlayer.find(player);
    WriteBook(out, book == report.coinsByPlayer.end() ? CoinBook{} : book->second, "    ");
  }

  out << "\n3. Ads\n";
  if (report.adsByType.empty() && report.revenue.empty()) out << "  no ad events\n";
  if (!report.adsByType.empty()) {
    out << Printf("  %-24s %-20s %6s %7s %5s %7s %6s\n", "type", "placement", "asked", "filled", "fill", "opened",
                  "shown");
    auto row = [&out](const std::string& type, const std::string& placement, const AdCounts& c) {
      out << Printf("  %-24s %-20s %6lld %7lld %5s %7lld %6lld\n", Printable(type).c_str(), placement.c_str(),
                    static_cast<long long>(c.call), static_cast<long long>(c.loaded), Percent(c.loaded, c.call).c_str(),
                    static_cast<long long>(c.opened), static_cast<long long>(c.shown));
    };
    // Each type prints its total first, then its placements with the type column left blank so
    // that they read as belonging to it.
    for (const auto& [type, total] : report.adsByType) {
      row(type, "(all)", total);
      for (const auto& [key, c] : report.adsByPlacement)
        if (key.first == type) row("", Quoted(key.second), c);
    }
  }
  if (!report.revenue.empty()) {
    out << "  revenue\n";
    for (const auto& [key, sum] : report.revenue)
      out << "    " << Printable(key.first) << " " << Printable(key.second) << " " << Money(sum.value) << " ("
          << sum.reports << (sum.reports == 1 ? " report)\n" : " reports)\n");
  }

  out << "\n4. Counts\n";
  out << "  files read " << report.filesRead << ", players " << report.players.size() << ", lines read " << report.lines
      << ", events " << report.events << ", malformed lines skipped " << report.malformed << "\n";
  for (const std::string& p : report.fileProblems) out << "  skipped " << Printable(p) << "\n";
  for (const auto& [why, n] : report.malformedByReason) out << "  malformed: " << Printable(why) << " " << n << "\n";
  for (const std::string& s : report.malformedSamples) out << "    at " << Printable(s) << "\n";
  for (const std::string& w : report.warnings) out << "  note: " << Printable(w) << "\n";
  out << "  events by name:\n";
  for (const auto& [name, n] : report.eventsByName) out << "    " << Printable(name) << " " << n << "\n";
  return out.str();
}

// ---- The chart ---------------------------------------------------------------------------------

namespace {

// Text as XML character data: the markup characters as entities, and the characters XML cannot
// hold at all (controls, U+FFFE, U+FFFF) as '?'.
std::string Xml(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // Tab and newline are allowed through; a carriage return becomes '?' with the other
        // controls.
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f) {
          // U+FFFE and U+FFFF are the bytes EF BF BE and EF BF BF. Masking off the lowest bit of
          // the third byte matches both, and the two extra bytes are skipped so that one '?'
          // replaces the whole character.
          out += '?';
        } else if (c == 0xEF && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xBF &&
                   (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xBE) {
          out += '?';
          i += 2;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

// Draws downwards: `y` is the current position and the helpers other than text() move it on, so
// the order of calls is the order on the page. The shapes gather in `body` because the height,
// which the opening svg tag needs, is known only after the last one.
struct Chart {
  static constexpr int kWidth = 1000;
  static constexpr int kLabelRight = 200;  // labels end here, bars start 10 px on
  static constexpr int kBarLeft = 210;
  static constexpr int kBarMax = 500;
  static constexpr int kRow = 24;
  static constexpr int kBar = 16;

  std::ostringstream body;
  int y = 0;

  // `atY` is the baseline of the letters. `s` is escaped, but `extra` is written into the tag as
  // it stands, so it must be well-formed attributes with a leading space.
  void text(int x, int atY, const std::string& s, int size, const char* extra = "") {
    body << "<text x=\"" << x << "\" y=\"" << atY << "\" font-size=\"" << size << "\"" << extra << ">" << Xml(s)
         << "</text>\n";
  }
  void heading(const std::string& s) {
    y += 34;
    text(24, y, s, 19, " font-weight=\"bold\" fill=\"#222\"");
    y += 8;
    body << "<line x1=\"24\" y1=\"" << y << "\" x2=\"" << kWidth - 24 << "\" y2=\"" << y
         << "\" stroke=\"#bbb\" stroke-width=\"1\"/>\n";
    y += 6;
  }
  void subheading(const std::string& s) {
    y += 26;
    text(32, y, s, 14, " font-weight=\"bold\" fill=\"#333\"");
    y += 4;
  }
  // One labelled bar, `value` out of `max`, with `note` after it.
  void bar(const std::string& label, std::int64_t value, std::int64_t max, const char* colour,
           const std::string& note) {
    // Centres the 16 px bar in its 24 px row, leaving 4 px above and below.
    const int top = y + (kRow - kBar) / 2;
    text(kLabelRight, top + kBar - 3, Shorten(label, 26), 13, " text-anchor=\"end\" fill=\"#333\"");
    body << "<rect x=\"" << kBarLeft << "\" y=\"" << top << "\" width=\"" << kBarMax << "\" height=\"" << kBar
         << "\" fill=\"#f1f1f1\"/>\n";
    int w = 0;
    // The width is the share of 500 px: 30 out of 120 gives 125. Anything above zero gets at least
    // 1 px so it does not vanish, and the ratio is capped at 1. A zero maximum draws no bar, which
    // also avoids the division.
    if (max > 0 && value > 0)
      w = std::max(1, static_cast<int>(std::lround(kBarMax * std::min(1.0, static_cast<double>(value) / max))));
    if (w > 0)
      body << "<rect x=\"" << kBarLeft << "\" y=\"" << top << "\" width=\"" << w << "\" height=\"" << kBar
           << "\" fill=\"" << colour << "\"/>\n";
    text(kBarLeft + kBarMax + 10, top + kBar - 3, note, 13, " fill=\"#222\"");
    y += kRow;
  }
};

}  // namespace

std::string RenderSvg(const Report& report) {
  Chart c;
  c.y = 10;
  c.y += 26;
  c.text(24, c.y, "Analytics report", 24, " font-weight=\"bold\" fill=\"#111\"");
  c.y += 22;
  c.text(24, c.y,
         std::to_string(report.players.size()) + (report.players.size() == 1 ? " player, " : " players, ") +
             std::to_string(report.filesRead) + (report.filesRead == 1 ? " file, " : " files, ") +
             std::to_string(report.events) + " events, " + std::to_string(report.malformed) +
             " malformed lines skipped",
         13, " fill=\"#555\"");

  c.heading("Day funnel: plays started, steps passed, plays finished");
  c.y += 18;
  c.text(32, c.y,
         "Plays: one start of a day's scene each; a step counts the plays that passed it; finished: the "
         "play completed the day.",
         12, " fill=\"#555\"");
  if (report.funnel.empty()) {
    c.y += 22;
    c.text(32, c.y, "no plays", 13, " fill=\"#555\"");
  }
  for (const auto& [key, f] : report.funnel) {
    std::string title =
        "Day " + std::to_string(key.day) + " \xE2\x80\x94 mode " +
        (key.mode == kNoMode ? std::string(kNoMode) : "\xE2\x80\x9C" + Shorten(key.mode, 48) + "\xE2\x80\x9D");
    title += " \xE2\x80\x94 " + std::to_string(f.players.size()) + (f.players.size() == 1 ? " player" : " players");
    c.subheading(title);
    c.y += 4;
    const std::vector<FunnelStage> stages = f.stages();
    std::int64_t max = 0;
    // The scale is each funnel's own, so bar lengths compare within one funnel and not between
    // two. It takes the largest row rather than `started`, because steps are filed under their own
    // day and mode and can outnumber the starts there.
    for (const FunnelStage& s : stages) max = std::max(max, s.plays);
    for (std::size_t i = 0; i < stages.size(); ++i) {
      const FunnelStage& st = stages[i];
      const bool first = i == 0, last = i + 1 == stages.size();
      std::string note = std::to_string(st.plays);
      if (!first) note += "  (" + Percent(st.plays, f.started) + " of starts)";
      // The event count is added only where it differs from the plays, which points out steps sent
      // more than once or outside a play.
      if (st.events != st.plays) note += ", " + std::to_string(st.events) + " events";
      c.bar(st.label, st.plays, max, first ? "#4a78c2" : last ? "#3c9a4e" : "#5aa9a0", note);
    }
  }

  c.heading("Coins: earned and spent (every player)");
  c.y += 4;
  // One scale for both bars, so that earned and spent can be compared by eye.
  const std::int64_t coinMax = std::max(report.coins.earnedTotal, report.coins.spentTotal);
  c.bar("earned", report.coins.earnedTotal, coinMax, "#d9a21b", std::to_string(report.coins.earnedTotal) + " coins");
  c.bar("spent", report.coins.spentTotal, coinMax, "#c8553d", std::to_string(report.coins.spentTotal) + " coins");
  // Values are negated so that a plain ascending sort puts the largest first while equal values
  // stay in name order: a 5, b 9, c 5 comes out as b, a, c. Four are named, and an ellipsis stands
  // for the rest.
  auto biggest = [](const std::map<std::string, std::int64_t>& by) {
    std::vector<std::pair<std::int64_t, std::string>> sorted;
    for (const auto& [what, value] : by) sorted.emplace_back(-value, what);
    std::sort(sorted.begin(), sorted.end());
    std::string out;
    for (std::size_t i = 0; i < sorted.size() && i < 4; ++i)
      out += (i ? ", " : "") + Shorten(sorted[i].second, 24) + " " + std::to_string(-sorted[i].first);
    if (sorted.size() > 4) out += ", \xE2\x80\xA6";
    return out.empty() ? std::string("none") : out;
  };
  c.y += 16;
  c.text(Chart::kBarLeft, c.y,
         "earned from " + biggest(report.coins.earned) + "; spent on " + biggest(report.coins.spent), 12,
         " fill=\"#555\"");

  c.heading("Ads shown by type");
  c.y += 4;
  if (report.adsByType.empty()) {
    c.y += 18;
    c.text(32, c.y, "no ad events", 13, " fill=\"#555\"");
  }
  std::int64_t adMax = 0;
  for (const auto& [type, counts] : report.adsByType) adMax = std::max(adMax, counts.shown);
  for (const auto& [type, counts] : report.adsByType)
    c.bar(type, counts.shown, adMax, "#7a5cc2",
          std::to_string(counts.shown) + " shown, " + std::to_string(counts.opened) + " opened, " +
              std::to_string(counts.loaded) + "/" + std::to_string(counts.call) + " filled");

  // Taken after the last bar, when `y` has reached its final value; 28 px remain as a bottom
  // margin.
  const int height = c.y + 28;
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Chart::kWidth << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << Chart::kWidth << " " << height << "\" font-family=\"sans-serif\">\n";
  svg << "<rect x=\"0\" y=\"0\" width=\"" << Chart::kWidth << "\" height=\"" << height << "\" fill=\"#ffffff\"/>\n";
  svg << c.body.str();
  svg << "</svg>\n";
  return svg.str();
}

// ---- The command -------------------------------------------------------------------------------

namespace {

void Usage(std::ostream& to) {
  to << "usage: analytics_report [--svg OUT.svg] FILE_OR_FOLDER...\n"
        "  Sums up the game's analytics files: the day funnel, coins, ads and what could not be read.\n"
        "  A folder stands for every analytics*.jsonl in it (a rotated analytics.1.jsonl too).\n"
        "  --svg OUT.svg  also draw the funnel, the coins and the ads shown as a chart\n"
        "  exit: 0 done, 1 nothing could be read, 2 usage error, 3 the chart could not be written\n";
}

}  // namespace

// Returns the exit code. The arguments are checked in full before any file is read, so a usage
// error leaves no partial report. `out` gets the report and the help that was asked for, `err` the
// complaints.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> svgPath;
  std::vector<fs::path> inputs;
  // Cleared by "--", after which an argument starting with a dash is taken as a file name.
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options && (a == "-h" || a == "--help")) {
      Usage(out);
      return 0;
    }
    if (options && a == "--") {
      options = false;
    } else if (options && a == "--svg") {
      // The next argument is taken as the file name whatever it looks like, even with a leading
      // dash. If --svg is given twice, the last one counts.
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        err << "analytics_report: --svg needs a file name\n";
        Usage(err);
        return 2;
      }
      svgPath = args[++i];
    } else if (options && StartsWith(a, "--svg=")) {
      // "--svg=" is 6 characters long, so a length of 6 means that no name follows.
      if (a.size() == 6) {
        err << "analytics_report: --svg needs a file name\n";
        Usage(err);
        return 2;
      }
      svgPath = a.substr(6);
    } else if (options && a.size() > 1 && a[0] == '-') {
      err << "analytics_report: unknown option " << a << "\n";
      Usage(err);
      return 2;
    } else {
      // A single "-" ends up here as well, since the option test wants more than one character; it
      // is treated as an ordinary path.
      inputs.emplace_back(a);
    }
  }
  if (inputs.empty()) {
    Usage(err);
    return 2;
  }

  const Report report = BuildReport(inputs);
  for (const std::string& p : report.fileProblems) err << "analytics_report: skipped " << Printable(p) << "\n";
  // One readable file is enough to go on: the others have been named above and the exit code is
  // still 0. A file whose lines are all malformed counts as read.
  if (report.filesRead == 0) {
    err << "analytics_report: nothing could be read\n";
    return 1;
  }
  // Written before the chart, so the text report is already out if the chart fails.
  out << FormatText(report);
  if (svgPath) {
    std::ofstream file(*svgPath, std::ios::binary | std::ios::trunc);
    file << RenderSvg(report);
    // Closing flushes what is still buffered, so the test below catches a late write error such as
    // a full disk, as well as a file that never opened.
    file.close();
    if (!file) {
      err << "analytics_report: cannot write " << *svgPath << "\n";
      return 3;
    }
    out << "\nchart written to " << *svgPath << "\n";
  }
  return 0;
}

}  // namespace cc::report
