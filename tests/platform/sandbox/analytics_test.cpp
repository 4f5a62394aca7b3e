/*
 * Drives the sandbox analytics service through real files in a temporary folder and checks what it
 * stores, logs and keeps in memory. The fixture installs the service into a World with its clock
 * fixed at one instant, so whole lines can be compared as text. Tests then log events and read the
 * result back as raw lines, as records from readJsonl or as typed values from events(). Where
 * warnings or errors matter, a LogCapture is opened just before the calls under test, so that only
 * their lines are counted.
 */
#include "platform/sandbox/sandbox_analytics.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "support/temp_folder.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;
using std::chrono::milliseconds;
using std::chrono::system_clock;

using cc::test::TempFolder;

// Gives the whole file as raw bytes: the stream buffer iterators skip no white space and binary
// mode changes no line ends. A file that cannot be opened reads as an empty text.
std::string readAnalyticsText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Splits at "\n" only, so a "\r" would stay in its line. A last piece without a line end still
// counts as a line, which the torn line test relies on, while a final "\n" adds no empty one.
std::vector<std::string> linesOf(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p, std::ios::binary);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// 2026-12-25T22:30:00.123Z
const system_clock::time_point kChristmas{milliseconds(1798237800123)};

// Installs nothing by itself, so a test can first prepare the folder, choose a size limit or keep
// the system clock.
struct SandboxAnalyticsTest : ::testing::Test {
  World w;
  TempFolder dir;
  std::shared_ptr<SandboxAnalytics> analytics;

  // May be called again within a test: the new service takes over the same World, folder and file,
  // and the fixture's pointer moves to it. The default limit of 8 << 20 bytes (8 MiB) is far above
  // what these tests write, so the file rotates only where a smaller limit is passed.
  SandboxAnalytics& install(uint64_t maxBytes = 8 << 20) {
    analytics = SandboxAnalytics::Install(w, dir.path, maxBytes);
    analytics->setWallClock([] { return kChristmas; });
    return *analytics;
  }
  fs::path file() const { return dir.path / kSandboxAnalyticsFileName; }
};

TEST_F(SandboxAnalyticsTest, InstallPutsItInTheResourcesAndASecondInstallReplacesIt) {
  SandboxAnalytics& first = install();
  EXPECT_EQ(AnalyticsService::Of(w).get(), static_cast<AnalyticsService*>(&first));
  EXPECT_EQ(SandboxAnalytics::Of(w).get(), &first);
  first.logEvent("first", {});

  // This copy keeps the first service alive, because install() overwrites the fixture's pointer
  // and the old one is still called below.
  auto old = analytics;
  SandboxAnalytics& second = install();
  EXPECT_EQ(AnalyticsService::Of(w).get(), static_cast<AnalyticsService*>(&second));
  old->logEvent("from_the_old_one", {});
  second.logEvent("second", {});
  // The one event is "first". The late event must be missing from the file too, which is why
  // exactly two records are expected there.
  EXPECT_EQ(old->events().size(), 1u) << "the replaced sandbox takes no more events";
  const JsonlContents back = readJsonl(file());
  ASSERT_EQ(back.records.size(), 2u);
  EXPECT_EQ(back.records[0]["name"], "first");
  EXPECT_EQ(back.records[1]["name"], "second");
}

TEST_F(SandboxAnalyticsTest, EachEventIsOneLineInTheAgreedFormat) {
  install();
  analytics->logEvent(
      "day_all_start",
      {{"day_number", int64_t{1}}, {"deviceUniqueIdentifier", std::string("desktop")}, {"progress", 0.5}});
  analytics->logEvent("no_params", {});
  const std::vector<std::string> lines = linesOf(file());
  ASSERT_EQ(lines.size(), 2u);
  // Compared as text, not as parsed JSON, so spacing, key order and the type word of each value
  // are all held fixed. The type word follows the alternative the caller put in, such as int64_t
  // or double.
  EXPECT_EQ(lines[0], R"({"time":"2026-12-25T22:30:00.123Z","name":"day_all_start","params":[)"
                      R"({"name":"day_number","type":"int","value":1},)"
                      R"({"name":"deviceUniqueIdentifier","type":"string","value":"desktop"},)"
                      R"({"name":"progress","type":"double","value":0.5}]})");
  EXPECT_EQ(lines[1], R"({"time":"2026-12-25T22:30:00.123Z","name":"no_params","params":[]})");

  // Parsed back, the fields come in the agreed order.
  const ordered_json first = ordered_json::parse(lines[0]);
  // Needs ordered_json: plain json sorts its keys and would give name, params, time whatever the
  // file holds.
  std::vector<std::string> keys;
  for (auto it = first.begin(); it != first.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"time", "name", "params"}));

  const auto events = analytics->events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].time, "2026-12-25T22:30:00.123Z");
  EXPECT_EQ(events[0].name, "day_all_start");
  ASSERT_EQ(events[0].parameters.size(), 3u);
  // std::get throws if the value holds another alternative, so these lines check the stored type
  // as well as the value.
  EXPECT_EQ(std::get<int64_t>(events[0].parameters[0].value), 1);
  EXPECT_EQ(std::get<std::string>(events[0].parameters[1].value), "desktop");
  EXPECT_EQ(std::get<double>(events[0].parameters[2].value), 0.5);
  EXPECT_EQ(analytics->droppedLines(), 0u);
}

// Calls Install directly, because the fixture's install() would replace the system clock with the
// fixed one.
TEST_F(SandboxAnalyticsTest, TheSystemClockStampsLinesInUtc) {
  analytics = SandboxAnalytics::Install(w, dir.path);
  const auto before = system_clock::now();
  analytics->logEvent("now", {});
  const auto after = system_clock::now();
  const std::string t = analytics->events().at(0).time;
  // Same format, and between the two readings (the text sorts as the time does).
  EXPECT_EQ(t.size(), 24u);
  EXPECT_EQ(t.back(), 'Z');
  // The first 23 characters are everything but the final Z. Both bounds allow equality, since all
  // three readings can fall in the same millisecond.
  EXPECT_LE(utcMillisText(before).substr(0, 23), t.substr(0, 23));
  EXPECT_GE(utcMillisText(after).substr(0, 23), t.substr(0, 23));
}

TEST_F(SandboxAnalyticsTest, NamesAndValuesAreEscapedSoEveryLineParsesBackToWhatWasLogged) {
  install();
  struct Case {
    const char* what;
    std::string text;
    std::string readBack;  // the same unless the bytes are not UTF-8
  };
  // Texts with control or zero bytes are given a length, as a plain literal would end at its first
  // zero. In the case that is not UTF-8, \xC3 opens a two-byte character but "(" cannot continue
  // it, so \xC3 alone becomes the replacement character and the bracket survives.
  const std::vector<Case> cases = {
      {"quotes and backslashes", R"(say "hi" \ there)", R"(say "hi" \ there)"},
      {"line breaks", "one\ntwo\r\nthree", "one\ntwo\r\nthree"},
      {"control bytes", std::string("a\x01\x1f\tb", 5), std::string("a\x01\x1f\tb", 5)},
      {"a zero byte", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"UTF-8", "ÿ €  \xF0\x9F\x93\xB1", "ÿ €  \xF0\x9F\x93\xB1"},
      {"bytes that are not UTF-8", "bad \xC3\x28 \xFF end", "bad \xEF\xBF\xBD( \xEF\xBF\xBD end"},
      {"a fake line of our own", R"(x"}]}
{"time":"forged")",
       R"(x"}]}
{"time":"forged")"},
  };
  {
    LogCapture quiet;  // the names are warned about
    for (const Case& c : cases) analytics->logEvent(c.text, {{c.text, c.text}, {"n", int64_t{-9}}});
  }

  const std::vector<std::string> lines = linesOf(file());
  // linesOf would cut at any unescaped line break, so an equal count shows that the breaks in the
  // names and values were escaped. It is an ASSERT because the loop indexes lines by case.
  ASSERT_EQ(lines.size(), cases.size()) << "one line an event, whatever the texts hold";
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const json back = json::parse(lines[i]);
    EXPECT_EQ(back["name"], cases[i].readBack);
    EXPECT_EQ(back["params"][0]["name"], cases[i].readBack);
    EXPECT_EQ(back["params"][0]["type"], "string");
    EXPECT_EQ(back["params"][0]["value"], cases[i].readBack);
    // The second parameter follows the difficult text directly, so a text that ran past its quotes
    // would damage it.
    EXPECT_EQ(back["params"][1], json({{"name", "n"}, {"type", "int"}, {"value", -9}}));
  }
}

TEST_F(SandboxAnalyticsTest, NumbersKeepTheirTypeAndValueAtTheLimits) {
  install();
  analytics->logEvent("limits", {{"min", INT64_MIN},
                                 {"max", INT64_MAX},
                                 {"tiny", 5e-324},
                                 {"third", 1.0 / 3},
                                 {"whole", 2.0},
                                 {"nan", std::nan("")}});
  const json back = json::parse(linesOf(file()).at(0));
  const json& p = back["params"];
  EXPECT_EQ(p[0]["value"].get<int64_t>(), INT64_MIN);
  EXPECT_EQ(p[1]["value"].get<int64_t>(), INT64_MAX);
  // Doubles are compared exactly on purpose: 5e-324 is the smallest positive double and 1.0 / 3
  // needs 17 significant digits, so a shortened number would not read back equal.
  EXPECT_EQ(p[2]["value"].get<double>(), 5e-324);
  EXPECT_EQ(p[3]["value"].get<double>(), 1.0 / 3);
  EXPECT_EQ(p[4]["type"], "double");
  EXPECT_TRUE(p[4]["value"].is_number_float()) << "a whole double stays a double: " << p[4]["value"].dump();
  EXPECT_EQ(p[5]["type"], "double");
  // JSON has no NaN, so the value is written as null and only the type word still says it was a
  // double.
  EXPECT_TRUE(p[5]["value"].is_null());
}

TEST_F(SandboxAnalyticsTest, RotationKeepsOneOldFileAndTheNewFileStartsFresh) {
  // Every "e10".."e99" line is as long as the first.
  install();
  analytics->logEvent("e10", {});
  // The size includes the line end. Clock and name length are fixed, so three times this number is
  // exactly three lines.
  const uint64_t lineBytes = fs::file_size(file());
  // The measured line must go, or it would use up a third of the limit before the loop starts.
  fs::remove(file());
  install(3 * lineBytes);
  // e10 to e12 fill the file exactly to the limit. e13 no longer fits, so the file is rotated and
  // e13 to e15 fill the next one. e16 rotates again, and the file with e10 to e12 is lost.
  for (int i = 10; i < 17; ++i) analytics->logEvent("e" + std::to_string(i), {});

  const fs::path rotated = dir.path / kSandboxAnalyticsRotatedFileName;
  auto names = [](const fs::path& p) {
    std::vector<std::string> out;
    for (const json& r : readJsonl(p).records) out.push_back(r["name"]);
    return out;
  };
  EXPECT_EQ(names(rotated), (std::vector<std::string>{"e13", "e14", "e15"}));
  EXPECT_EQ(names(file()), (std::vector<std::string>{"e16"}));
  EXPECT_EQ(readJsonl(file()).malformed + readJsonl(rotated).malformed, 0u);
  size_t count = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++count;
  EXPECT_EQ(count, 2u) << "the current file and one old one";
  // Rotation drops lines from disk but not from memory: e10 to e16 are seven events. The measuring
  // event belonged to the earlier service.
  EXPECT_EQ(analytics->events().size(), 7u);
}

TEST_F(SandboxAnalyticsTest, ATornLastLineFromACrashLeavesEarlierLinesWhole) {
  const std::string whole = R"({"time":"2026-12-24T10:00:00.000Z","name":"before","params":[]})";
  // The second record breaks off with no line end. The service has to start a new line before it
  // appends, or the new event would be glued to the torn one and lost with it.
  std::ofstream(file(), std::ios::binary) << whole << "\n"
                                          << R"({"time":"2026-12-24T10:00:01.000Z","name":"tor)";
  install();
  analytics->logEvent("after_crash", {{"day_number", int64_t{2}}});

  const std::vector<std::string> lines = linesOf(file());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], whole);
  EXPECT_FALSE(json::accept(lines[1])) << "the torn line stays one malformed line";
  const json next = json::parse(lines[2]);
  EXPECT_EQ(next["name"], "after_crash");
  const JsonlContents back = readJsonl(file());
  EXPECT_EQ(back.records.size(), 2u);
  EXPECT_EQ(back.malformed, 1u);
}

TEST_F(SandboxAnalyticsTest, AFolderThatCannotBeWrittenIsReportedAndTheGameGoesOn) {
  // A regular file stands where the parent folder should be, so creating "data" under it fails
  // whatever rights the user has.
  const fs::path blocker = dir.path / "not-a-folder";
  std::ofstream(blocker) << "x";
  analytics = SandboxAnalytics::Install(w, blocker / "data");
  LogCapture log;
  analytics->logEvent("one", {{"v", int64_t{1}}});
  analytics->logEvent("two", {});
  // Two lines fail but the error is logged once; droppedLines counts both.
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.contains(LogLevel::Error, "analytics.jsonl"));
  EXPECT_EQ(analytics->droppedLines(), 2u);
  EXPECT_EQ(analytics->events().size(), 2u) << "what was logged is still readable";
}

TEST_F(SandboxAnalyticsTest, ParameterValuesNeverReachTheLogEvenWhenANameIsWarnedAbout) {
  install();
  const std::string device = "device-3f9a7c2e-secret";
  LogCapture log;
  std::vector<AnalyticsParameter> many;
  for (int i = 0; i < 30; ++i) many.push_back({"p" + std::to_string(i), device});
  analytics->logEvent("day_all_start", {{"deviceUniqueIdentifier", device}});
  // The long value starts with 101 x's, so a log line quoting only its beginning would show x's
  // and not the device text. That is why the loop searches for both.
  analytics->logEvent("bad name", {{"deviceUniqueIdentifier", device}, {"long", std::string(101, 'x') + device}});
  analytics->logEvent("bad name", {{"deviceUniqueIdentifier", device}});
  analytics->logEvent("many", many);
  for (const LogLine& line : log.lines()) {
    EXPECT_EQ(line.text.find(device), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("xxxxxxxxxx"), std::string::npos) << line.text;
  }
  EXPECT_NE(readAnalyticsText(file()).find(device), std::string::npos)
      << "the file has them, as the phone SDK would send them";
  // These warnings also show that the loop above had lines to search.
  EXPECT_TRUE(log.contains(LogLevel::Warning, "\"long\" has a text value over 100 characters"));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "event \"many\": more than 25 parameters"));
}

TEST_F(SandboxAnalyticsTest, NamesThePhoneSdkWouldRefuseAreWarnedAboutOnce) {
  install();
  struct Case {
    std::string name;
    const char* fault;  // null: accepted
  };
  const std::vector<Case> cases = {
      {"day_all_start", nullptr},
      {"a", nullptr},
      {std::string(40, 'x'), nullptr},
      {std::string(41, 'x'), "is longer than 40 characters"},
      {"", "is empty"},
      {"1st_day", "does not start with a letter"},
      {"_hidden", "does not start with a letter"},
      {"has space", "holds characters other than"},
      {"dash-ed", "holds characters other than"},
      {"firebase_x", "reserved prefix \"firebase_\""},
      {"google_x", "reserved prefix \"google_\""},
      {"ga_x", "reserved prefix \"ga_\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each name is tried as an event and as a parameter, and must warn afresh in the second role
    // although the first has already been reported.
    for (bool asParameter : {false, true}) {
      LogCapture log;
      if (asParameter)
        analytics->logEvent("ok", {{c.name, int64_t{1}}});
      else
        analytics->logEvent(c.name, {});
      if (!c.fault) {
        EXPECT_EQ(log.count(LogLevel::Warning), 0u);
        continue;
      }
      EXPECT_EQ(log.count(LogLevel::Warning), 1u);
      EXPECT_TRUE(log.contains(LogLevel::Warning, c.fault));
      log.clear();
      // The value differs from the first call, so a new value alone does not bring the warning
      // back.
      if (asParameter)
        analytics->logEvent("ok", {{c.name, int64_t{2}}});
      else
        analytics->logEvent(c.name, {});
      EXPECT_EQ(log.count(LogLevel::Warning), 0u) << "once per event and fault";
    }
  }
  // Three accepted names are logged once per role and nine refused ones twice, so 3 * 2 + 9 * 4 =
  // 42 events are expected in both places.
  EXPECT_EQ(readJsonl(file()).records.size(), analytics->events().size()) << "every event is written as given";
}

TEST_F(SandboxAnalyticsTest, EventsFromSeveralThreadsAtOnceAreAllWrittenWhole) {
  install();
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([this, t] {
      for (int i = 0; i < kEach; ++i) analytics->logEvent("paid", {{"thread", int64_t{t}}, {"i", int64_t{i}}});
    });
  for (std::thread& t : threads) t.join();
  const JsonlContents back = readJsonl(file());
  EXPECT_EQ(back.malformed, 0u);
  ASSERT_EQ(back.records.size(), static_cast<size_t>(kThreads * kEach));
  // Threads may interleave freely, so next holds the i expected from each thread on its own; a
  // lost, repeated or reordered event breaks that thread's count.
  std::vector<int> next(kThreads, 0);
  for (const json& r : back.records) {
    const int t = r["params"][0]["value"];
    EXPECT_EQ(r["params"][1]["value"].get<int>(), next[static_cast<size_t>(t)]++)
        << "each thread's events in its order";
  }
}

}  // namespace
}  // namespace eng
