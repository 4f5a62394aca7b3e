#pragma once
// Reads the analytics files the game leaves in its data folder (analytics.jsonl and its rotated
// analytics.1.jsonl, one JSON object a line) and sums them up for the people who tune the game:
// the day funnel, coins in and out, ads asked, filled and shown, and what could not be read.
//
// A line that is not what the game writes is counted and skipped; a file that cannot be read is
// reported and skipped. Nothing here throws on bad input.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace cc::report {

// ---- One line --------------------------------------------------------------------------------

enum class ParamType { String, Int, Double };

struct Param {
  std::string name;
  ParamType type = ParamType::String;
  std::string text;          // String
  std::int64_t integer = 0;  // Int
  double number = 0;         // Double, and Int as a double
};

struct Line {
  std::string time;  // empty when the line has none
  std::string name;
  std::vector<Param> params;
  const Param* find(std::string_view paramName) const;
};

// Deeper than this a line cannot be one the game wrote (it writes three levels); the parser is
// never handed such a line, so a hostile one cannot exhaust the stack.
inline constexpr int kMaxNesting = 16;

// The line read as the game writes it, or why it is not (`error` then says so).
std::optional<Line> ParseLine(std::string_view text, std::string* error);

// ---- What a line means -----------------------------------------------------------------------

struct DayStart {
  int day = 0;
};
struct DayFinish {
  int day = 0;
};  // the day the record moved on to
// "day_{d}_stage_{stage}_mode{mode}" with its "step_{i}/{n}/{shop}/{bucket}".
struct Step {
  int day = 0;
  std::string stage, mode;
  int index = 0, count = 0;
  std::string shop;
  int bucket = 0;
};
// The "day_{d}_stage_{stage}" that follows every step.
struct StepStage {
  int day = 0;
  std::string stage, mode;
};
struct Coins {
  bool earned = true;  // currency_earn; false: currency_use
  std::int64_t value = 0;
  std::string placement;
};
enum class AdStage { Call, Loaded, Opened, Shown };
struct Ad {
  std::string type;
  AdStage stage = AdStage::Call;
  std::string placement;
};
struct AdRevenue {
  std::string type, currency;
  double value = 0;
};
// Events the report only counts by name (pop-it, colour, shop unlocks, the tracker, unknowns).
struct Other {};

using Meaning = std::variant<DayStart, DayFinish, Step, StepStage, Coins, Ad, AdRevenue, Other>;

struct Event {
  Meaning meaning;
  std::string name;
  std::string time;
  std::string device;  // empty for events without the common parameters
};

// What the line says, or why its parameters are not what its name calls for.
std::optional<Event> Interpret(const Line& line, std::string* error);

// The day a finished play of `day` moves the record to: the next one, and after the last day
// (10) back to 5.
int NextDay(int day);

// Splits "step_{i}/{n}/{shop}/{bucket}"; false when it is not of that shape.
bool ParseStepText(std::string_view text, int* index, int* count, std::string* shop, int* bucket);

// ---- The report ------------------------------------------------------------------------------

struct FunnelKey {
  int day = 0;
  std::string mode;  // kNoMode for plays that sent no step
  auto operator<=>(const FunnelKey&) const = default;
};
inline constexpr const char* kNoMode = "(none)";

// One stage of a funnel. A step's events can outnumber the plays that reached it: the game
// sends some indices twice in a play (the closing step at i = n among them).
struct FunnelStage {
  std::string label;
  std::int64_t plays = 0;   // plays that got here
  std::int64_t events = 0;  // step events of this index; for the start and the finish, = plays
  bool operator==(const FunnelStage&) const = default;
};

struct Funnel {
  std::int64_t started = 0;
  std::int64_t finished = 0;
  std::map<int, std::int64_t> steps;         // step index -> step events with it
  std::map<int, std::int64_t> playsReached;  // step index -> plays with at least one such event
  int stepCount = 0;                         // the largest n the steps named
  std::set<std::string> players;             // who started it
  // The stages in order: started, step 0 .. the last step, finished.
  std::vector<FunnelStage> stages() const;
};

struct CoinBook {
  std::map<std::string, std::int64_t> earned, spent;
  std::int64_t earnedTotal = 0, spentTotal = 0;
};

struct AdCounts {
  std::int64_t call = 0, loaded = 0, opened = 0, shown = 0;
};

struct RevenueSum {
  double value = 0;
  std::int64_t reports = 0;
};

struct Report {
  // Reading.
  int filesRead = 0;
  std::vector<std::string> fileProblems;  // inputs that gave nothing, with why
  std::vector<std::string> warnings;
  std::int64_t lines = 0, events = 0, malformed = 0;
  std::map<std::string, std::int64_t> malformedByReason;
  std::vector<std::string> malformedSamples;  // "file:line: reason", the first few
  std::vector<std::string> players;           // device ids, sorted
  std::map<std::string, std::int64_t> eventsByName;

  // The day funnel over every player.
  std::map<FunnelKey, Funnel> funnel;
  std::int64_t unmatchedFinishes = 0;  // a finish outside a play, or naming another day

  CoinBook coins;
  std::map<std::string, CoinBook> coinsByPlayer;

  std::map<std::pair<std::string, std::string>, AdCounts> adsByPlacement;  // (type, placement)
  std::map<std::string, AdCounts> adsByType;
  std::map<std::pair<std::string, std::string>, RevenueSum> revenue;  // (type, currency)
};

inline constexpr std::size_t kMalformedSamples = 10;

// Files named analytics*.jsonl in `folder`, oldest rotation first.
std::vector<std::filesystem::path> AnalyticsFilesIn(const std::filesystem::path& folder);

// Every input is a file or a folder of analytics files.
Report BuildReport(const std::vector<std::filesystem::path>& inputs);

std::string FormatText(const Report& report);
std::string RenderSvg(const Report& report);

// The command: arguments without the program name. Exit code 0, 1 when nothing at all could be
// read, 2 on a usage error, 3 when the chart could not be written.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace cc::report
