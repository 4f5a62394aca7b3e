// The analytics report: analytics files the test writes as the game does, read back into the day
// funnel, coins and ads; bad lines and bad files skipped and counted; the chart well-formed.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "analytics_report_lib.h"
#include "support/temp_folder.h"

namespace cc::report {
namespace {
namespace fs = std::filesystem;
using nlohmann::ordered_json;

using cc::test::TempFolder;

// One player's lines as the game's analytics stand-in writes them, on a clock of whole seconds.
struct Player {
  // Goes into each event sent with the common params. Coin events leave it out, so a file of only
  // coin events doesn't say whose it is.
  std::string device;
  // Seconds past ten o'clock on the fixed day, raised by one for each event so that no two lines
  // of a player share a time.
  int second = 0;
  // Lines not yet handed to a file; take() empties it.
  std::string lines;

  explicit Player(std::string id, int startSecond = 0) : device(std::move(id)), second(startSecond) {}

  // Derives the declared type from the JSON value: "Spray" gives string, 40 gives int, 0.015 gives
  // double. Whatever is neither text nor a whole number is labelled double, so pass a value in the
  // form the event needs.
  static ordered_json param(const std::string& name, const ordered_json& value) {
    const char* type = value.is_string() ? "string" : value.is_number_integer() ? "int" : "double";
    return ordered_json{{"name", name}, {"type", type}, {"value", value}};
  }
  // Appends one line: the event's own params first, then the three common ones unless `common` is
  // false. The clock moves on after the line is stamped.
  void event(const std::string& name, std::vector<std::pair<std::string, ordered_json>> params, bool common = true) {
    ordered_json list = ordered_json::array();
    for (auto& [n, v] : params) list.push_back(param(n, v));
    if (common) {
      list.push_back(param("deviceUniqueIdentifier", device));
      // Both factors are 64 bits wide before they are multiplied: second 5000 gives
      // 50,000,000,000, which a 32-bit int could not hold.
      list.push_back(param("timeStamp", std::int64_t{639000000000000000} + std::int64_t{second} * 10'000'000));
      list.push_back(param("network", "ReachableViaLocalAreaNetwork"));
    }
    char time[40];
    // Second 5000 comes out as 11:23:20. The hour is not wrapped at midnight, so `second` has to
    // stay below 50400 for the text to remain a real time of day.
    std::snprintf(time, sizeof time, "2026-12-25T%02d:%02d:%02d.000Z", 10 + second / 3600, second / 60 % 60,
                  second % 60);
    ++second;
    // The ordered JSON type keeps the keys as inserted, so a line begins with its time and then
    // its name, like the lines written by hand further down.
    ordered_json line{{"time", time}, {"name", name}, {"params", list}};
    // dump() without an indent gives a single line and escapes any line break inside a string, so
    // one event is exactly one '\n'. The fixture's line count relies on that.
    lines += line.dump() + "\n";
  }
  void start(int day) { event("day_all_start", {{"day_number", day}}); }
  // The number sent is that of the day that follows, not of the day played: finish(2) ends a play
  // of day 1.
  void finish(int nextDay) { event("day_all_finish", {{"day_number", nextDay}}); }
  // One step is two lines. For step(1, "Spray", 0, 3) the first is named
  // day_1_stage_SinglePhone_modeSpray and holds step_0/3/TableShop/2; the second is named
  // day_1_stage_SinglePhone and holds only the mode. Just the first counts as a step in the
  // funnel, but both count as events.
  void step(int day, const std::string& mode, int i, int n, const std::string& stage = "SinglePhone") {
    const std::string prefix = "day_" + std::to_string(day) + "_stage_" + stage;
    event(prefix + "_mode" + mode, {{"step", "step_" + std::to_string(i) + "/" + std::to_string(n) + "/TableShop/2"}});
    event(prefix, {{"mode", mode}});
  }
  // A whole play: its start, `passed` of the mode's `n` steps, and its finish when all passed.
  void play(int day, const std::string& mode, int passed, int n) {
    // play(2, "Sticker", 1, 2) writes a start and step 0 and stops there, which is a play left
    // halfway. With `passed` equal to `n` the finish follows, carrying NextDay(day).
    start(day);
    for (int i = 0; i < passed; ++i) step(day, mode, i, n);
    if (passed == n) finish(NextDay(day));
  }
  void earn(int value, const std::string& from) {
    // Sent without the common params, so the report has to find the player from the other lines of
    // the same file or folder.
    event("currency_earn", {{"value", value}, {"placement", from}}, false);
  }
  void use(int value, const std::string& on) { event("currency_use", {{"value", value}, {"placement", on}}, false); }
  void ad(const std::string& name, const std::string& placement) { event(name, {{"placement", placement}}); }
  // `value` should have a fractional part or be a double, since param() picks the declared type
  // from it; the `double` parameter sees to that even for a whole amount.
  void revenue(const std::string& type, double value) {
    event(type + "_admob_revenue", {{"value", value}, {"currency_code", "USD"}});
  }
  // Hands over the pending lines and leaves the buffer empty, but keeps the clock running. Two
  // calls therefore give the text of two consecutive files of one player.
  std::string take() { return std::exchange(lines, {}); }
};

// Tells two kinds of nothing apart: -1 when the day and mode have no funnel at all, 0 when the
// funnel exists but step `i` was not sent.
std::int64_t StepCount(const Report& r, int day, const std::string& mode, int i) {
  const auto f = r.funnel.find({day, mode});
  if (f == r.funnel.end()) return -1;
  const auto s = f->second.steps.find(i);
  return s == f->second.steps.end() ? 0 : s->second;
}

// Two players over days 1 and 2. Player a's older, rotated file ends in the middle of a play.
struct TwoPlayers : ::testing::Test {
  TempFolder temp;
  fs::path folderA, fileB;
  // Newlines written to the analytics files. Each test gets its own fixture object, so the count
  // starts from 0 every time.
  std::int64_t lineCount = 0;

  void SetUp() override {
    Player a("device-a");
    a.start(1);
    // This play is split over two files: the start and steps 0 and 1 go to the older one, step 2
    // and the finish to the newer. It counts as finished only if both are read as one stream,
    // older first.
    a.step(1, "Spray", 0, 3);
    a.step(1, "Spray", 1, 3);
    a.event("select_color_id", {{"color_id", 4}});
    countAndWrite(a, "a/analytics.1.jsonl");
    a.step(1, "Spray", 2, 3);
    a.finish(2);
    a.earn(40, "UIResult");
    a.play(2, "Sticker", 1, 2);  // left after the first step
    a.ad("inter_home_call", "pass_step");
    a.ad("inter_home_loaded", "pass_step");
    a.ad("inter_home_opened", "pass_step");
    a.ad("inter_home_show_success", "pass_step");
    a.revenue("inter_home", 0.015);
    a.play(2, "Sticker", 2, 2);
    a.use(30, "TableShop");
    countAndWrite(a, "a/analytics.jsonl");
    temp.write("a/notes.txt", "not analytics\n");  // ignored: not analytics*.jsonl

    // Starts at second 5000, which puts this player's events later in the day than the other's.
    Player b("device-b", 5000);
    // Two plays of the same day: the first stops after steps 0 and 1, the second passes the three
    // steps and finishes. Together with the other player's play that makes 3 starts and 2
    // finishes.
    b.play(1, "Spray", 2, 3);
    b.play(1, "Spray", 3, 3);
    b.earn(40, "UIResult");
    b.earn(80, "x3_coin");
    // Two requests but one load and one show, so the counters for asking and for filling must come
    // out different.
    b.ad("reward_video_call", "claim");
    b.ad("reward_video_call", "claim");
    b.ad("reward_video_loaded", "claim");
    b.ad("reward_video_show_success", "claim");
    b.ad("inter_home_call", "home");
    b.revenue("reward_video", 0.02);
    // Belongs to no section of the report; it should only raise the event counts.
    b.event("appflyer_tracker", {{"status", "Organic"}});
    fileB = countAndWrite(b, "b/analytics.jsonl");
    folderA = temp.path / "a";
  }
  fs::path countAndWrite(Player& p, const std::string& name) {
    std::string text = p.take();
    // Counts before writing and works because each event ends with its own '\n'; a text with a
    // torn last line would come out one short.
    for (char c : text) lineCount += c == '\n';
    return temp.write(name, text);
  }
};

// Steps 0 and 1 are reached by three plays, step 2 by the two that finished. In each expected
// stage the first number is the plays that got there and the second the events sent; here they
// agree because no step is repeated within a play.
TEST_F(TwoPlayers, DayFunnelCountsPlaysStepsAndFinishesPerDayAndMode) {
  const Report r = BuildReport({folderA, fileB});
  ASSERT_EQ(r.funnel.size(), 2u);
  const Funnel& spray = r.funnel.at({1, "Spray"});
  EXPECT_EQ(spray.started, 3);  // a once, b twice
  EXPECT_EQ(spray.finished, 2);
  EXPECT_EQ(spray.stepCount, 3);
  EXPECT_EQ(spray.players.size(), 2u);
  EXPECT_EQ(StepCount(r, 1, "Spray", 0), 3);
  EXPECT_EQ(StepCount(r, 1, "Spray", 1), 3);
  EXPECT_EQ(StepCount(r, 1, "Spray", 2), 2);
  EXPECT_EQ(spray.playsReached, (std::map<int, std::int64_t>{{0, 3}, {1, 3}, {2, 2}}));
  const Funnel& sticker = r.funnel.at({2, "Sticker"});
  // The same player played day 2 twice and left the first time after step 0, hence 2 starts, 1
  // finish, step 0 twice and step 1 once.
  EXPECT_EQ(sticker.started, 2);
  EXPECT_EQ(sticker.finished, 1);
  EXPECT_EQ(StepCount(r, 2, "Sticker", 0), 2);
  EXPECT_EQ(StepCount(r, 2, "Sticker", 1), 1);
  EXPECT_EQ(r.unmatchedFinishes, 0);

  EXPECT_EQ(spray.stages(),
            (std::vector<FunnelStage>{
                {"started", 3, 3}, {"step 0", 3, 3}, {"step 1", 3, 3}, {"step 2", 2, 2}, {"finished", 2, 2}}));
}

TEST_F(TwoPlayers, CoinsBySourceAndPurposePerPlayerAndOverall) {
  const Report r = BuildReport({folderA, fileB});
  // 40 from the first player plus 40 and 80 from the second.
  EXPECT_EQ(r.coins.earnedTotal, 160);
  EXPECT_EQ(r.coins.spentTotal, 30);
  EXPECT_EQ(r.coins.earned, (std::map<std::string, std::int64_t>{{"UIResult", 80}, {"x3_coin", 80}}));
  EXPECT_EQ(r.coins.spent, (std::map<std::string, std::int64_t>{{"TableShop", 30}}));
  ASSERT_EQ(r.coinsByPlayer.size(), 2u);
  // The coin events name no device: they go to the player whose file holds them.
  EXPECT_EQ(r.coinsByPlayer.at("device-a").earnedTotal, 40);
  EXPECT_EQ(r.coinsByPlayer.at("device-a").spentTotal, 30);
  EXPECT_EQ(r.coinsByPlayer.at("device-b").earnedTotal, 120);
  EXPECT_EQ(r.coinsByPlayer.at("device-b").spentTotal, 0);
}

TEST_F(TwoPlayers, AdsAskedFilledShownAndRevenue) {
  const Report r = BuildReport({folderA, fileB});
  const AdCounts& inter = r.adsByType.at("inter_home");
  // One request came from pass_step and one from home. Only the first was loaded, opened and
  // shown, so the placement figures below must split what the type figure adds up.
  EXPECT_EQ(inter.call, 2);
  EXPECT_EQ(inter.loaded, 1);
  EXPECT_EQ(inter.opened, 1);
  EXPECT_EQ(inter.shown, 1);
  EXPECT_EQ(r.adsByPlacement.at({"inter_home", "pass_step"}).shown, 1);
  EXPECT_EQ(r.adsByPlacement.at({"inter_home", "home"}).call, 1);
  EXPECT_EQ(r.adsByPlacement.at({"inter_home", "home"}).loaded, 0);
  const AdCounts& reward = r.adsByType.at("reward_video");
  EXPECT_EQ(reward.call, 2);
  EXPECT_EQ(reward.loaded, 1);
  EXPECT_EQ(reward.opened, 0);
  EXPECT_EQ(reward.shown, 1);
  // The revenue events share the ad types' prefixes but must not appear as ad types of their own.
  EXPECT_EQ(r.adsByType.size(), 2u);
  ASSERT_EQ(r.revenue.size(), 2u);
  // Compared with a tolerance of a few rounding steps, since the amount has been through JSON text
  // and a sum.
  EXPECT_DOUBLE_EQ(r.revenue.at({"inter_home", "USD"}).value, 0.015);
  EXPECT_EQ(r.revenue.at({"reward_video", "USD"}).reports, 1);
}

TEST_F(TwoPlayers, CountsFilesPlayersLinesAndEvents) {
  const Report r = BuildReport({folderA, fileB, fileB});  // a file named twice is read once
  // Two files from the first player's folder and one from the second; notes.txt and the repeated
  // path add nothing.
  EXPECT_EQ(r.filesRead, 3);
  EXPECT_EQ(r.players, (std::vector<std::string>{"device-a", "device-b"}));
  // Each written line is one well-formed event, so lines, events and the counted newlines have to
  // agree.
  EXPECT_EQ(r.lines, lineCount);
  EXPECT_EQ(r.events, lineCount);
  EXPECT_EQ(r.malformed, 0);
  EXPECT_TRUE(r.fileProblems.empty());
  // Three by the first player (day 1 once, day 2 twice) and two by the second.
  EXPECT_EQ(r.eventsByName.at("day_all_start"), 5);
  EXPECT_EQ(r.eventsByName.at("appflyer_tracker"), 1);
}

TEST_F(TwoPlayers, TheCommandPrintsEverySection) {
  std::ostringstream out, err;
  const fs::path svg = temp.path / "chart.svg";
  ASSERT_EQ(RunCommand({"--svg", svg.string(), folderA.string(), fileB.string()}, out, err), 0) << err.str();
  const std::string text = out.str();
  // One piece from each section, with figures that follow from the fixture. The spacing is part of
  // the match: "earned  160" has two spaces.
  for (const char* expected : {"1. Day funnel", "Day 1, mode \"Spray\": 3 plays by 2 players, step count 3", "2. Coins",
                               "earned  160: \"UIResult\" 80, \"x3_coin\" 80", "player \"device-b\"", "3. Ads",
                               "inter_home", "0.015000", "4. Counts", "files read 3, players 2"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_TRUE(fs::exists(svg));
}

// ---- Bad lines ---------------------------------------------------------------------------------

struct BadLine {
  const char* what;
  std::string text;
  // The exact text the report must give. A reason that opens with the event's name means the line
  // had the right shape but its params did not suit that event.
  const char* reason;
};

// Ends with a comma, so the next key can follow it directly.
const std::string kTime = R"("time":"2026-12-25T10:00:00.000Z",)";
// Pastes `params` in as raw text, which lets a case put something there that is not a valid list.
std::string Start(const std::string& params) {
  return "{" + kTime + R"("name":"day_all_start","params":)" + params + "}";
}
std::string EventLine(const std::string& name, const std::string& params) {
  return "{" + kTime + R"("name":")" + name + R"(","params":)" + params + "}";
}

// Each entry should break a single rule, because the test expects exactly one reason per line.
// When adding an entry, begin from the well-formed `good` and change one thing.
std::vector<BadLine> BadLines() {
  const std::string good = Start(R"([{"name":"day_number","type":"int","value":1}])");
  return {
      {"not JSON", "hello there", "not JSON"},
      {"truncated line", good.substr(0, good.size() / 2), "not JSON"},
      {"empty line", "", "empty line"},
      {"an array, not an object", "[1,2,3]", "not an object"},
      {"missing name", "{" + kTime + R"("params":[]})", "missing name"},
      {"name not a string", "{" + kTime + R"("name":7,"params":[]})", "missing name"},
      {"time not a string", R"({"time":5,"name":"day_all_start","params":[]})", "time not a string"},
      {"missing params", "{" + kTime + R"("name":"day_all_start"})", "missing params"},
      {"params not a list", Start(R"({"day_number":1})"), "params not a list"},
      {"param not an object", Start("[1]"), "param not an object"},
      {"param without name", Start(R"([{"type":"int","value":1}])"), "param without name"},
      {"param without type", Start(R"([{"name":"day_number","value":1}])"), "param without type"},
      {"param of unknown type", Start(R"([{"name":"day_number","type":"long","value":1}])"), "param of unknown type"},
      {"param without value", Start(R"([{"name":"day_number","type":"int"}])"), "param without value"},
      {"int holding text", Start(R"([{"name":"day_number","type":"int","value":"1"}])"), "param value not of its type"},
      {"int holding a fraction", Start(R"([{"name":"day_number","type":"int","value":1.5}])"),
       "param value not of its type"},
      {"int past 64 bits", Start(R"([{"name":"day_number","type":"int","value":18446744073709551615}])"),
       "param value not of its type"},
      {"event without its param", Start("[]"), "day_all_start: no int day_number"},
      {"param of the wrong type for the event", Start(R"([{"name":"day_number","type":"string","value":"1"}])"),
       "day_all_start: no int day_number"},
      {"day zero", Start(R"([{"name":"day_number","type":"int","value":0}])"),
       "day_all_start: day_number out of range"},
      {"device id not a string",
       Start(
           R"([{"name":"day_number","type":"int","value":1},{"name":"deviceUniqueIdentifier","type":"int","value":3}])"),
       "day_all_start: deviceUniqueIdentifier not a string"},
      {"coins without placement", EventLine("currency_earn", R"([{"name":"value","type":"int","value":5}])"),
       "currency_earn: no string placement"},
      {"coins past 32 bits",
       EventLine(
           "currency_use",
           R"([{"name":"value","type":"int","value":9000000000},{"name":"placement","type":"string","value":"x"}])"),
       "currency_use: value out of range"},
      {"step of the wrong shape",
       EventLine("day_1_stage_SinglePhone_modeSpray", R"([{"name":"step","type":"string","value":"step_a/3/x/1"}])"),
       "day_1_stage_SinglePhone_modeSpray: step not step_i/n/shop/bucket"},
      {"step event without a mode",
       EventLine("day_1_stage_Odd", R"([{"name":"step","type":"string","value":"step_0/3/x/1"}])"),
       "day_1_stage_Odd: no mode in the name"},
      {"ad without placement", EventLine("inter_home_show_success", "[]"),
       "inter_home_show_success: no string placement"},
      {"revenue as text",
       EventLine(
           "inter_home_admob_revenue",
           R"([{"name":"value","type":"string","value":"0.1"},{"name":"currency_code","type":"string","value":"USD"}])"),
       "inter_home_admob_revenue: no number value"},
      {"100000 open brackets", std::string(100000, '['), "nested too deep"},
      // Well-formed JSON too: so deep a line is turned away before it is parsed.
      {"a value nested 100000 deep",
       R"({"name":"x","params":[],"deep":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
       "nested too deep"},
      {"objects nested 100000 deep",
       [] {
         std::string s;
         // Opens 100000 objects and closes none, half a million characters in all. The expected
         // reason is the nesting and not "not JSON", so the depth check has to come before the
         // parser.
         for (int i = 0; i < 100000; ++i) s += R"({"a":)";
         return s;
       }(),
       "nested too deep"},
      {"deep nesting inside a param",
       Start(R"([{"name":"day_number","type":"int","value":1,"x":)" + std::string(kMaxNesting, '[') +
             std::string(kMaxNesting, ']') + "}]"),
       "nested too deep"},
  };
}

// Puts each bad line between a start and its finish. If the bad line upset the reading of its
// neighbours, the play of day 1 would no longer come out as finished.
TEST(AnalyticsReportLines, AMalformedLineIsCountedAndSkippedAndTheRestIsRead) {
  TempFolder temp;
  Player p("device-a");
  p.start(1);
  const std::string before = p.take();
  p.finish(2);
  const std::string after = p.take();
  for (const BadLine& bad : BadLines()) {
    SCOPED_TRACE(bad.what);
    const fs::path file = temp.write("analytics.jsonl", before + bad.text + "\n" + after);
    const Report r = BuildReport({file});
    EXPECT_EQ(r.filesRead, 1);
    // An empty line in the middle counts as a line too, and as a malformed one.
    EXPECT_EQ(r.lines, 3);
    EXPECT_EQ(r.events, 2);
    EXPECT_EQ(r.malformed, 1);
    // Comparing the whole map also shows that no second reason was recorded for the same line.
    EXPECT_EQ(r.malformedByReason, (std::map<std::string, std::int64_t>{{bad.reason, 1}}));
    ASSERT_EQ(r.malformedSamples.size(), 1u);
    EXPECT_EQ(r.malformedSamples[0], file.string() + ":2: " + bad.reason);
    // The play has a start and a finish but no step, and only steps name a mode, so it is filed
    // under kNoMode.
    EXPECT_EQ(r.funnel.at({1, kNoMode}).finished, 1);  // the lines around it still make a play
  }
}

TEST(AnalyticsReportLines, ATornLastLineIsOneMalformedLine) {
  TempFolder temp;
  Player p("device-a");
  // A one-step play is four lines: the start, the two lines of the step and the finish. The torn
  // line makes five.
  p.play(1, "Spray", 1, 1);
  std::string text = p.take();
  const std::string torn = R"({"time":"2026-12-25T10:00:09.000Z","name":"day_all_st)";
  const fs::path file = temp.write("analytics.jsonl", text + torn);  // no '\n' after it
  const Report r = BuildReport({file});
  EXPECT_EQ(r.lines, 5);
  EXPECT_EQ(r.events, 4);
  EXPECT_EQ(r.malformed, 1);
  EXPECT_EQ(r.funnel.at({1, "Spray"}).finished, 1);
}

TEST(AnalyticsReportLines, BracketsInsideStringsAreNotNesting) {
  const std::string deepName(200, '[');
  // The mode is 200 opening brackets and the shop three opening braces. A depth count that did not
  // skip strings would take them for nesting and refuse the line.
  const std::string line = EventLine("day_1_stage_SinglePhone_mode" + deepName,
                                     R"([{"name":"step","type":"string","value":"step_0/1/{{{/1"}])");
  std::string why;
  const std::optional<Line> parsed = ParseLine(line, &why);
  ASSERT_TRUE(parsed) << why;
  const std::optional<Event> e = Interpret(*parsed, &why);
  ASSERT_TRUE(e) << why;
  EXPECT_EQ(std::get<Step>(e->meaning).mode, deepName);
  EXPECT_EQ(std::get<Step>(e->meaning).shop, "{{{");
  // The real depth is 3: the outer object, the list and the object in it. The escaped quote does
  // not end the string, so the brackets after it are still text. The limit is inclusive: 3 passes
  // and 2 does not.
  EXPECT_TRUE(eng::jsonNestingWithin(R"({"a":"[\"[[[","b":[{}]})", 3));
  EXPECT_FALSE(eng::jsonNestingWithin(R"({"a":"[\"[[[","b":[{}]})", 2));
}

TEST(AnalyticsReportLines, StepEventNamesAndTexts) {
  // What the event's name alone must yield; the step text is the same for each case.
  struct Case {
    std::string name;
    int day;
    std::string stage, mode;
  };
  // The mode runs from after "_mode" to the end, whatever it holds.
  for (const Case& c :
       std::vector<Case>{{"day_3_stage_PhoneAndAirDrop_modeSpray", 3, "PhoneAndAirDrop", "Spray"},
                         {"day_1_stage_SinglePhone_modeMy_mode 2 <&>", 1, "SinglePhone", "My_mode 2 <&>"},
                         {"day_2_stage_None_mode", 2, "None", ""},
                         {"day_12_stage_Later_modeX", 12, "Later", "X"}}) {
    SCOPED_TRACE(c.name);
    std::string why;
    const auto line = ParseLine(EventLine(c.name, R"([{"name":"step","type":"string","value":"step_1/4/a/2"}])"), &why);
    ASSERT_TRUE(line) << why;
    const auto e = Interpret(*line, &why);
    ASSERT_TRUE(e) << why;
    const Step& s = std::get<Step>(e->meaning);
    EXPECT_EQ(s.day, c.day);
    EXPECT_EQ(s.stage, c.stage);
    EXPECT_EQ(s.mode, c.mode);
  }

  // The three numbers and the shop matter only where `ok` is true.
  struct Text {
    const char* text;
    bool ok;
    int index, count, bucket;
    const char* shop;
  };
  // The index and count are read from the front and the bucket from after the last slash; what
  // lies between is the shop. So step_1/4/Panel/Inner/2 gives the shop Panel/Inner, and
  // step_1/4//2 an empty one, while step_1/3/1 has too few parts and is refused.
  for (const Text& t : std::vector<Text>{{"step_0/3/TableShop/1", true, 0, 3, 1, "TableShop"},
                                         {"step_2/5/blurr/13", true, 2, 5, 13, "blurr"},
                                         {"step_1/4/Panel/Inner/2", true, 1, 4, 2, "Panel/Inner"},
                                         {"step_1/4//2", true, 1, 4, 2, ""},
                                         {"step_1/3/1", false, 0, 0, 0, ""},
                                         {"step_x/3/a/1", false, 0, 0, 0, ""},
                                         {"step_-1/3/a/1", false, 0, 0, 0, ""},
                                         {"step_1//a/1", false, 0, 0, 0, ""},
                                         {"step_1/3/a/", false, 0, 0, 0, ""},
                                         {"1/3/a/1", false, 0, 0, 0, ""}}) {
    SCOPED_TRACE(t.text);
    // -1 is not a value an accepted text can give, so an output left unwritten shows up in the
    // comparisons.
    int index = -1, count = -1, bucket = -1;
    std::string shop;
    ASSERT_EQ(ParseStepText(t.text, &index, &count, &shop, &bucket), t.ok);
    if (!t.ok) continue;
    EXPECT_EQ(index, t.index);
    EXPECT_EQ(count, t.count);
    EXPECT_EQ(bucket, t.bucket);
    EXPECT_EQ(shop, t.shop);
  }
}

// ---- Days past 5, and the wrap after day 10 ----------------------------------------------------

TEST(AnalyticsReportDays, FinishingDayTenSendsFiveAndStillFinishesThePlay) {
  TempFolder temp;
  Player p("device-a");
  for (int day = 6; day <= 10; ++day) {
    // Each finish names NextDay of the day played, so the last round starts day 10 and sends 5.
    p.start(day);
    p.finish(NextDay(day));
  }
  p.start(5);  // the days come round again
  p.finish(6);
  // The second play of day 10 ends with 11 instead of 5, so that day should show 2 starts and 2
  // finishes.
  p.start(10);
  p.finish(11);  // a finish sent before the record wrapped still counts
  // Opens a second play of day 7. Neither 7 nor 9 is the day after it, so the play stays
  // unfinished and both finishes are counted as unmatched.
  p.start(7);
  p.finish(7);  // names its own day, not the next: no finish of that play
  p.finish(9);
  const Report r = BuildReport({temp.write("analytics.jsonl", p.take())});
  EXPECT_EQ(NextDay(10), 5);
  EXPECT_EQ(NextDay(4), 5);
  // Day 7 and day 10 are left out because they were played twice; they are checked on their own
  // below.
  for (int day : {5, 6, 8, 9}) {
    SCOPED_TRACE(day);
    EXPECT_EQ(r.funnel.at({day, kNoMode}).started, 1);
    EXPECT_EQ(r.funnel.at({day, kNoMode}).finished, 1);
  }
  EXPECT_EQ(r.funnel.at({10, kNoMode}).started, 2);
  EXPECT_EQ(r.funnel.at({10, kNoMode}).finished, 2);
  EXPECT_EQ(r.funnel.at({7, kNoMode}).started, 2);
  EXPECT_EQ(r.funnel.at({7, kNoMode}).finished, 1);
  EXPECT_EQ(r.unmatchedFinishes, 2);
  // Plays without steps show only their start and finish.
  EXPECT_EQ(r.funnel.at({10, kNoMode}).stages(), (std::vector<FunnelStage>{{"started", 2, 2}, {"finished", 2, 2}}));
}

// The game sends some indices twice in a play, and the closing step with i = n: the events say
// so, the plays reaching each step stay a funnel.
TEST(AnalyticsReportDays, AStepSentTwiceInAPlayIsOnePlayReachingIt) {
  TempFolder temp;
  Player p("device-a");
  p.start(4);
  p.step(4, "Marble Dip", 0, 2);
  p.step(4, "Marble Dip", 0, 2);
  p.step(4, "Marble Dip", 1, 2);
  // The index equals the step count here, one past the last ordinary step, and must still get a
  // stage of its own.
  p.step(4, "Marble Dip", 2, 2);
  p.step(4, "Marble Dip", 2, 2);
  p.finish(5);
  p.start(4);
  p.step(4, "Marble Dip", 0, 2);
  const Report r = BuildReport({temp.write("analytics.jsonl", p.take())});
  // Step 0 was sent three times by two plays, giving 2 and 3. Step 2 was sent twice by one play,
  // giving 1 and 2. Counting events alone would make the funnel widen from step 1 to step 2.
  EXPECT_EQ(r.funnel.at({4, "Marble Dip"}).stages(),
            (std::vector<FunnelStage>{
                {"started", 2, 2}, {"step 0", 2, 3}, {"step 1", 1, 1}, {"step 2", 1, 2}, {"finished", 1, 1}}));
}

TEST(AnalyticsReportDays, AFinishOutsideAnyPlayOrTwiceInOneIsNotCounted) {
  TempFolder temp;
  Player p("device-a");
  // Three finishes are sent but only the one inside the play counts: this one comes before any
  // start, and the last one after the play is already closed. That leaves 2 unmatched.
  p.finish(2);  // its start was lost with an older file
  p.play(1, "Spray", 1, 1);
  p.finish(2);
  const Report r = BuildReport({temp.write("analytics.jsonl", p.take())});
  EXPECT_EQ(r.funnel.at({1, "Spray"}).finished, 1);
  EXPECT_EQ(r.unmatchedFinishes, 2);
}

// ---- The rotated file --------------------------------------------------------------------------

TEST(AnalyticsReportFiles, TheRotatedFileIsReadFirstAndIsTheSamePlayer) {
  TempFolder temp;
  Player p("device-a");
  p.start(1);
  p.step(1, "Spray", 0, 2);
  p.earn(10, "daily");
  const std::string older = p.take();
  p.earn(5, "UIResult");  // the newer file opens with coin events, which name no device
  p.step(1, "Spray", 1, 2);
  p.finish(2);
  const std::string newer = p.take();
  // The newer file is written to disk first, so the order in which the files were made is the
  // reverse of the order of play.
  temp.write("player/analytics.jsonl", newer);
  temp.write("player/analytics.1.jsonl", older);
  const fs::path folder = temp.path / "player";

  const std::vector<fs::path> listed = AnalyticsFilesIn(folder);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].filename(), "analytics.1.jsonl");
  EXPECT_EQ(listed[1].filename(), "analytics.jsonl");

  // Named newest first on the command line, the files are still walked oldest first.
  const Report r = BuildReport({folder / "analytics.jsonl", folder / "analytics.1.jsonl"});
  EXPECT_EQ(r.filesRead, 2);
  EXPECT_EQ(r.players, std::vector<std::string>{"device-a"});
  // The start is in the older file and the finish in the newer. Read the other way round, the
  // finish would come before any start and be counted as unmatched.
  const Funnel& f = r.funnel.at({1, "Spray"});
  EXPECT_EQ(f.started, 1);
  EXPECT_EQ(f.finished, 1);
  EXPECT_EQ(r.unmatchedFinishes, 0);
  // 10 from the older file and 5 from the newer, both credited to the device that the other lines
  // name.
  EXPECT_EQ(r.coinsByPlayer.at("device-a").earnedTotal, 15);
}

TEST(AnalyticsReportFiles, AFileOfOnlyCoinEventsWithNoOtherFileIsItsOwnPlayer) {
  TempFolder temp;
  Player p("device-a");
  p.earn(10, "daily");
  const fs::path file = temp.write("lonely/analytics.jsonl", p.take());
  const Report r = BuildReport({file});
  ASSERT_EQ(r.players.size(), 1u);
  // With no device id to go by, the path stands in for the player's name, so the coins still
  // belong to somebody.
  EXPECT_EQ(r.players[0], "(no device id: " + file.string() + ")");
  EXPECT_EQ(r.coins.earnedTotal, 10);
}

TEST(AnalyticsReportFiles, MissingFilesAndEmptyFoldersAreReportedAndSkipped) {
  TempFolder temp;
  Player p("device-a");
  p.start(1);
  const fs::path good = temp.write("a/analytics.jsonl", p.take());
  const fs::path junk = temp.write("b/analytics.jsonl", "junk\n");  // read, but no player's
  fs::create_directories(temp.path / "empty");
  // Two inputs that give nothing to read, one good file and one with a single malformed line. The
  // last still counts as read, which is why two files are read but only one player is found.
  const Report r = BuildReport({temp.path / "missing.jsonl", temp.path / "empty", good, junk});
  EXPECT_EQ(r.filesRead, 2);
  EXPECT_EQ(r.malformed, 1);
  EXPECT_EQ(r.events, 1);
  EXPECT_EQ(r.players.size(), 1u);
  ASSERT_EQ(r.fileProblems.size(), 2u);
  // The problems are listed in the order the inputs were named.
  EXPECT_NE(r.fileProblems[0].find("missing.jsonl: no such file"), std::string::npos);
  EXPECT_NE(r.fileProblems[1].find("no analytics*.jsonl"), std::string::npos);
}

// A FIFO among the inputs once hung the report in its read.
TEST(AnalyticsReportFiles, WhatIsNoRegularFileIsReportedNotRead) {
  TempFolder temp;
  const fs::path fifo = temp.path / "analytics.jsonl";
  // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
  // does here. The report has to look at the kind of file before opening it, even when the name
  // fits.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Report r = BuildReport({fifo});
  EXPECT_EQ(r.filesRead, 0);
  ASSERT_EQ(r.fileProblems.size(), 1u);
  EXPECT_NE(r.fileProblems[0].find("analytics.jsonl: not a regular file"), std::string::npos) << r.fileProblems[0];
}

// ---- The command -------------------------------------------------------------------------------

TEST(AnalyticsReportCommand, ExitCodes) {
  TempFolder temp;
  Player p("device-a");
  p.start(1);
  const std::string good = temp.write("analytics.jsonl", p.take()).string();
  const std::string missing = (temp.path / "gone.jsonl").string();
  fs::create_directories(temp.path / "empty");
  // The parent folder is not created, so the chart file cannot be opened for writing.
  const std::string unwritable = (temp.path / "no-such-folder" / "chart.svg").string();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int code;
    // An empty string is found in any text, so a case with "" here checks only the exit code.
    const char* err;  // part of what goes to the error stream
  };
  // The codes: 2 for a wrong command line, 1 when no input could be read, 3 when the chart could
  // not be written, 0 otherwise. One readable file is enough for 0, though the missing one beside
  // it is still named on the error stream.
  for (const Case& c : std::vector<Case>{
           {"no inputs", {}, 2, "usage:"},
           {"unknown option", {"--chart", good}, 2, "unknown option --chart"},
           {"--svg without a file", {good, "--svg"}, 2, "--svg needs a file name"},
           {"--svg= without a file", {"--svg=", good}, 2, "--svg needs a file name"},
           {"only a missing file", {missing}, 1, "nothing could be read"},
           {"only an empty folder", {(temp.path / "empty").string()}, 1, "nothing could be read"},
           {"a missing file beside a good one", {missing, good}, 0, "gone.jsonl: no such file"},
           {"a chart that cannot be written", {"--svg", unwritable, good}, 3, "cannot write"},
           {"a file after --", {"--", good}, 0, ""},
       }) {
    SCOPED_TRACE(c.what);
    std::ostringstream out, err;
    EXPECT_EQ(RunCommand(c.args, out, err), c.code);
    EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
  }
  std::ostringstream out, err;
  EXPECT_EQ(RunCommand({"--help"}, out, err), 0);
  // Help that was asked for goes to the normal output with code 0; the usage shown for a wrong
  // command line goes to the error stream with code 2.
  EXPECT_NE(out.str().find("usage: analytics_report"), std::string::npos);
}

// ---- The chart ---------------------------------------------------------------------------------

// Every tag closed in order, every '&' an entity, no '<' in text; `why` says what is wrong.
bool WellFormed(const std::string& svg, std::string* why) {
  // Names of the elements opened and not yet closed, the innermost last.
  std::vector<std::string> open;
  std::size_t i = 0;
  while (i < svg.size()) {
    if (svg[i] == '&') {
      const std::size_t semi = svg.find(';', i);
      // Taken from the '&' through the next ';', both included. Without a ';' it stays empty and
      // so matches none of the five allowed entities.
      const std::string entity = semi == std::string::npos ? "" : svg.substr(i, semi - i + 1);
      if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;" && entity != "&apos;") {
        *why = "a bare & at " + std::to_string(i);
        return false;
      }
    }
    if (svg[i] != '<') {
      ++i;
      continue;
    }
    const std::size_t end = svg.find('>', i);
    if (end == std::string::npos) {
      *why = "an unclosed tag at " + std::to_string(i);
      return false;
    }
    const std::string tag = svg.substr(i + 1, end - i - 1);
    if (tag.find('<') != std::string::npos) {
      *why = "a '<' inside a tag at " + std::to_string(i);
      return false;
    }
    if (!tag.empty() && tag[0] == '/') {
      // Only the innermost open element may be closed, so <g></svg> fails here although svg is
      // open further out.
      if (open.empty() || open.back() != tag.substr(1)) {
        *why = "</" + tag.substr(1) + "> closes " + (open.empty() ? std::string("nothing") : open.back());
        return false;
      }
      open.pop_back();
    } else if (!tag.empty() && tag.back() != '/') {
      // Keeps the name up to the first space, without attributes. A tag with no space is kept
      // whole, because substr takes npos as "to the end". Self-closing tags do not get here, as
      // nothing will close them.
      open.push_back(tag.substr(0, tag.find(' ')));
    }
    i = end + 1;
  }
  if (!open.empty()) *why = "<" + open.back() + "> never closed";
  return open.empty();
}

TEST(AnalyticsReportChart, TheChartIsWellFormedAndEscapesNames) {
  TempFolder temp;
  Player p("device-<&>");
  // The mode already holds the text "&amp;", which must be escaped once more to be shown as it is,
  // and a control character that XML 1.0 does not allow.
  const std::string mode = "Glitter <b>&amp; \"more\"\x01";
  p.play(1, mode, 2, 2);
  p.earn(20, "UIResult");
  p.use(5, "Shop & more");
  // Everything before _show_success is the ad type, so angle brackets reach the chart through the
  // ads as well.
  p.ad("inter_<home>_show_success", "pass");
  const Report r = BuildReport({temp.write("analytics.jsonl", p.take())});
  ASSERT_EQ(r.funnel.at({1, mode}).finished, 1);
  const std::string svg = RenderSvg(r);
  std::string why;
  EXPECT_TRUE(WellFormed(svg, &why)) << why << "\n" << svg;
  EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
  // Steps back over trailing newlines to the last '>' and takes the six characters that end there.
  EXPECT_EQ(svg.substr(svg.find_last_not_of('\n') - 5, 6), "</svg>");
  // The '&' of the name's own "&amp;" has become "&amp;amp;", and the control character a '?'.
  EXPECT_NE(svg.find("Glitter &lt;b&gt;&amp;amp; &quot;more&quot;?"), std::string::npos) << svg;
  EXPECT_NE(svg.find("inter_&lt;home&gt;"), std::string::npos);
  EXPECT_EQ(svg.find("<b>"), std::string::npos);
  EXPECT_EQ(svg.find('\x01'), std::string::npos);
  EXPECT_NE(svg.find("font-family=\"sans-serif\""), std::string::npos);

  // The checker itself catches what it is for.
  for (const char* broken :
       {"<svg><text>a < b</text></svg>", "<svg><text>a & b</text></svg>", "<svg><g></svg>", "<svg><text>x</g></svg>"})
    EXPECT_FALSE(WellFormed(broken, &why)) << broken;
}

TEST(AnalyticsReportChart, AnEmptyReportStillDrawsAWellFormedChart) {
  const std::string svg = RenderSvg(Report{});
  std::string why;
  EXPECT_TRUE(WellFormed(svg, &why)) << why;
  EXPECT_NE(svg.find("no plays"), std::string::npos);
  EXPECT_NE(svg.find("no ad events"), std::string::npos);
}

TEST(AnalyticsReportChart, LongNamesAreShortenedOnWholeCharacters) {
  Report r;
  std::string mode;
  for (int i = 0; i < 80; ++i) mode += "\xC3\xA9";  // é, two bytes each
  // Filled in by hand without reading a file: one started play is enough for the funnel to be
  // drawn with its mode's name.
  r.funnel[{1, mode}].started = 1;
  const std::string svg = RenderSvg(r);
  const std::size_t at = svg.find("\xE2\x80\xA6");  // the ellipsis
  ASSERT_NE(at, std::string::npos);
  const std::size_t from = svg.find("\xE2\x80\x9C");  // the opening quote
  ASSERT_NE(from, std::string::npos);
  // The opening quote takes three bytes, so the name starts at from + 3. 47 characters of two
  // bytes are 94; a cut inside a character would leave an odd number of bytes.
  EXPECT_EQ(at - (from + 3), 47u * 2);  // 47 whole characters, then the ellipsis
}

}  // namespace
}  // namespace cc::report
