// The built casecraft command, run as a player or a script would run it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "command_fixture.h"
#include "content/textures.h"
#include "platform/render/texture.h"

namespace {

using app::test::CasecraftCommand;
using app::test::Outcome;
namespace fs = std::filesystem;

TEST_F(CasecraftCommand, UsageErrorsExitTwoWithOneLineAndTheUsage) {
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"--headless --bogus", "unknown option \"--bogus\""},
      {"--headless --frames", "--frames needs a value"},
      {"--headless --seed many", "--seed needs a whole number"},
      {"--headless --offscreen", "cannot be used together"},
      {"--headless --screenshot a.png", "--screenshot needs --frames N or --screenshot-at EVENT"},
      {"--headless --screenshot a.png --screenshot-at lunch", "unknown moment \"lunch\""},
      {"--headless --ads-config", "--ads-config needs a value"},
      {"--headless --remote-config", "--remote-config needs a value"},
      // A pipe of the test's own: were the check gone, the frame would replace it, not a device.
      {"--headless --frames 1 --screenshot '" + (dir / "pipe").string() + "'",
       "--screenshot \"" + (dir / "pipe").string() + "\" is not a regular file"},
  };
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome r = run(c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "") << "nothing but the summary goes to stdout";
    const std::string first = r.err.substr(0, r.err.find('\n'));
    EXPECT_EQ(first.rfind("casecraft: ", 0), 0u) << first;
    EXPECT_NE(first.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\nusage: casecraft"), std::string::npos) << "the usage follows the one line";
  }
}

TEST_F(CasecraftCommand, WithoutADisplayTheWindowIsAUsageErrorThatNamesTheWayOut) {
  const Outcome r = run("", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless or --offscreen"), std::string::npos);
  EXPECT_NE(r.err.find("usage:"), std::string::npos);
}

TEST_F(CasecraftCommand, HelpAndVersion) {
  Outcome r = run("--help", "", false);
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("--autoplay-days N"), std::string::npos);
  EXPECT_NE(r.out.find("--screenshot-at EVENT"), std::string::npos);
  // The moments of a day's screens, and the form that names the day.
  EXPECT_NE(r.out.find("dayD:MOMENT for the day D (1 to 10"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("home, opening, step:N, popit, mode-dialog, result, shop-table, shop-dryer, daily-dialog, "
                       "spin-dialog, spin-won"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("--ads-config FILE"), std::string::npos);
  EXPECT_NE(r.out.find("--no-ads"), std::string::npos);
  EXPECT_NE(r.out.find("--remote-config FILE"), std::string::npos);
  EXPECT_NE(r.out.find("--attribution-config FILE"), std::string::npos);
  r = run("--version", "", false);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "casecraft 0.1.0\n");
}

TEST_F(CasecraftCommand, AnUnusableDataFolderIsARuntimeError) {
  std::ofstream(dir / "file") << "not a folder";
  const Outcome r = run("--headless --frames 1 --data-dir '" + (dir / "file").string() + "'", "", false);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("data folder"), std::string::npos) << r.err;
}

// The file named on the command line is the caller's: a usage error. The data folder's is the
// player's data: a runtime error. Either way nothing runs and the line names the file and the key.
// The same for each sandbox's settings: the ads', the remote config's and the attribution's.
TEST_F(CasecraftCommand, ASandboxSettingsFileThatCannotBeUsedStopsTheRunNamingTheFileAndTheKey) {
  struct Case {
    std::string what, args;
    std::string dataName, dataFile;  // a file put in the data folder ("": none)
    int code;
    std::vector<std::string> said;
  };
  std::ofstream(dir / "bad-key.json") << R"({"rewarded": {"fill": 3}})";
  std::ofstream(dir / "not-json.json") << "{ fill: 1";
  std::ofstream(dir / "good.json") << R"({"rewarded": {"fill": 1}})";
  std::ofstream(dir / "remote-bad-key.json") << R"({"fetch": "sometimes"})";
  std::ofstream(dir / "remote.json") << R"({"values": {"UseInter": false}})";
  const std::string d = dir.string();
  const Case cases[] = {
      {"missing", "--ads-config '" + d + "/none.json'", "", "", 2, {"--ads-config ", "none.json: no such file"}},
      {"not JSON", "--ads-config '" + d + "/not-json.json'", "", "", 2, {"not-json.json: not valid JSON"}},
      {"a bad value", "--ads-config '" + d + "/bad-key.json'", "", "", 2, {"bad-key.json: ", "rewarded.fill"}},
      {"the data folder's",
       "--ads-config '" + d + "/good.json'",
       "sandbox-ads.json",
       R"({"threads": 0})",
       1,
       {"sandbox-ads.json: ", "threads"}},
      {"remote config: missing",
       "--remote-config '" + d + "/none.json'",
       "",
       "",
       2,
       {"--remote-config ", "none.json: no such file"}},
      {"remote config: not JSON",
       "--remote-config '" + d + "/not-json.json'",
       "",
       "",
       2,
       {"--remote-config ", "not-json.json: not valid JSON"}},
      {"remote config: a bad value",
       "--remote-config '" + d + "/remote-bad-key.json'",
       "",
       "",
       2,
       {"--remote-config ", "remote-bad-key.json: ", "fetch"}},
      {"remote config: the data folder's is not JSON",
       "--remote-config '" + d + "/remote.json'",
       "sandbox-remote.json",
       "{ \"values\": ",
       1,
       {"remote-config", "sandbox-remote.json: not valid JSON"}},
      {"attribution: a bad value",
       "--attribution-config '" + d + "/bad-key.json'",
       "",
       "",
       2,
       {"--attribution-config ", "bad-key.json: ", "rewarded"}},
      {"attribution: the data folder's",
       "",
       "sandbox-attribution.json",
       R"({"conversionSeconds": "soon"})",
       1,
       {"attribution", "sandbox-attribution.json: ", "conversionSeconds"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    if (!c.dataName.empty()) std::ofstream(dir / "data" / c.dataName) << c.dataFile;
    const Outcome r = run("--headless --frames 1 " + c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, "") << "nothing ran";
    const std::string first = r.err.substr(0, r.err.find('\n'));
    EXPECT_EQ(first.rfind("casecraft: ", 0), 0u) << r.err;
    for (const std::string& part : c.said) EXPECT_NE(first.find(part), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("usage: casecraft") != std::string::npos, c.code == 2) << "the usage follows a usage error";
    EXPECT_FALSE(fs::exists(dir / "data" / "device-id")) << "nothing ran";
  }
}

TEST_F(CasecraftCommand, AHeadlessRunPrintsItsSummaryWithEveryField) {
  // A write a killed run left half done is cleared away at start.
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / ".save.json.tmp-Ab12Cd") << "{\"half";
  fs::last_write_time(dir / "data" / ".save.json.tmp-Ab12Cd", fs::file_time_type::clock::now() - std::chrono::hours(1));
  const Outcome r = run("--headless --frames 30 --seed 42");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto j = summary(r);
  ASSERT_TRUE(j.is_object()) << r.out;
  for (const char* f :
       {"ok",        "exit_reason",  "scene",      "days",         "plays",       "cases",       "passes",
        "painted",   "day",          "coins",      "seed",         "sim_seconds", "frames",      "photos",
        "ads_shown", "ads_rewarded", "ads_closed", "saves_failed", "results",     "daily_cards", "spins"})
    EXPECT_TRUE(j.contains(f)) << f;
  EXPECT_EQ(j["ads_shown"], nlohmann::json::parse(R"({"interstitial": 0, "rewarded": 0, "app-open": 0})"));
  EXPECT_EQ(j["results"], nlohmann::json::array());
  EXPECT_EQ(j["ok"], true);
  EXPECT_EQ(j["exit_reason"], "frames");
  EXPECT_EQ(j["frames"], 30);
  EXPECT_EQ(j["seed"], 42);
  EXPECT_EQ(j["sim_seconds"], 0.5);
  EXPECT_EQ(j["scene"], "InitScene") << "half a second into the boot";
  EXPECT_EQ(j["day"], 1) << "read from the player record at exit";
  EXPECT_EQ(j["saves_failed"], 0);
  EXPECT_TRUE(fs::exists(dir / "data" / "save.json"));
  EXPECT_FALSE(fs::exists(dir / "data" / ".save.json.tmp-Ab12Cd"));
  EXPECT_NE(r.err.find(": 1 stale temporary file(s) of killed writes removed"), std::string::npos) << r.err;
}

TEST_F(CasecraftCommand, TheScriptedPlayerStopsOnceADaysPlayIsOnScreenAndIsStuckPastItsLimit) {
  Outcome r = run("--headless --autoplay-days 0");
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = summary(r);
  EXPECT_EQ(j["ok"], true);
  EXPECT_EQ(j["exit_reason"], "done");
  EXPECT_EQ(j["scene"], "DemoCore");
  EXPECT_LT(j["sim_seconds"].get<double>(), 60) << "boot, the first question, the opening: well under a minute";

  r = run("--headless --autoplay-days 1 --max-sim-seconds 2");
  EXPECT_EQ(r.code, 3);
  j = summary(r);
  EXPECT_EQ(j["ok"], false);
  EXPECT_EQ(j["exit_reason"], "stuck");
  EXPECT_NEAR(j["sim_seconds"].get<double>(), 2.0, 0.05);
  EXPECT_NE(r.err.find("stuck"), std::string::npos);
}

// Closing the window is how a player leaves: whatever point of the day it comes at, the record
// on disk is what they had, and the run ends well. Quitting on the result screen, before its
// claim, is the case the game's own saves miss: its coins are paid but not yet saved.
TEST_F(CasecraftCommand, QuittingMidDayKeepsWhatWasDoneInTheSaveAndExitsZero) {
  const Outcome r = run("--headless --autoplay-days 1 --quit-at result");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto j = summary(r);
  EXPECT_EQ(j["exit_reason"], "quit");
  EXPECT_EQ(j["scene"], "DemoCore") << "mid-day, on the result screen";
  EXPECT_EQ(j["results"][0]["claim"], "none") << "before the claim's own save";
  ASSERT_GT(j["coins"].get<int>(), 0);
  const auto saved = nlohmann::json::parse(slurp(dir / "data" / "save.json"), nullptr, false);
  ASSERT_TRUE(saved.is_object()) << "a readable save";
  const auto& record = saved["Phone_DIY_Data"];
  EXPECT_EQ(record["playerCoin"], j["coins"]) << "the result's coins";
  EXPECT_EQ(record["dayNumber"], j["day"]) << "the finished day";
  EXPECT_EQ(record["dayNumber"], 2);
  EXPECT_NE(r.err.find("quit: the player's record is saved"), std::string::npos) << r.err;

  // A moment that never comes ends the run at the limit, as a failure.
  const Outcome never = run("--headless --quit-at result --max-sim-seconds 1");
  EXPECT_EQ(never.code, 1);
  EXPECT_EQ(summary(never)["exit_reason"], "no-moment");
  EXPECT_NE(never.err.find("the moment \"result\" did not come"), std::string::npos) << never.err;
}

// The frame is drawn without a display: every frame offscreen, or on demand when headless.
TEST_F(CasecraftCommand, ScreenshotsArePngsOfTheWholeScreen) {
  const fs::path shot = dir / "shot.png";
  Outcome r = run("--offscreen --screenshot '" + shot.string() + "' --frames 600");
  ASSERT_EQ(r.code, 0) << r.err;
  auto png = eng::Texture::decodePng(slurp(shot));
  ASSERT_TRUE(png) << "a readable PNG";
  EXPECT_EQ(png->width(), 720);
  EXPECT_EQ(png->height(), 1280);
  EXPECT_EQ(summary(r)["exit_reason"], "screenshot");
  EXPECT_EQ(summary(r)["frames"], 600);

  const fs::path moment = dir / "moment.png";
  r = run("--headless --autoplay-days 1 --screenshot '" + moment.string() + "' --screenshot-at boot-done");
  ASSERT_EQ(r.code, 0) << r.err;
  png = eng::Texture::decodePng(slurp(moment));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->height(), 1280);
  // As the boot hands over, the loading overlay still covers the screen up to its corners.
  EXPECT_EQ(png->texel(5, 1274), eng::toRgba8({1.f, 0.97f, 0.91f, 1}));

  r = run("--headless --screenshot '" + (dir / "never.png").string() + "' --screenshot-at result --max-sim-seconds 1");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(summary(r)["exit_reason"], "no-moment");
  EXPECT_FALSE(fs::exists(dir / "never.png"));
}

// Timed, each frame drawn to its end: one line with the frames' count and times, the summary
// as without.
TEST_F(CasecraftCommand, AnOffscreenRunPrintsItsFrameTimesWhenAsked) {
  const Outcome r = run("--offscreen --frames 30 --frame-times");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(summary(r)["frames"], 30);
  EXPECT_NE(r.err.find("frame times: 30 frames, mean "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(", p99 "), std::string::npos) << r.err;
}

// The lines of standard error, without their level, that are among `wanted`, in the order said.
std::vector<std::string> LinesAmong(const std::string& err, const std::vector<std::string>& wanted) {
  std::vector<std::string> out;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    const size_t level = line.find("] ");
    const std::string text = level == std::string::npos ? line : line.substr(level + 2);
    if (std::find(wanted.begin(), wanted.end(), text) != wanted.end()) out.push_back(text);
  }
  return out;
}

TEST_F(CasecraftCommand, AFreshStartLogsTheBootInOrderAndReachesTheDaysPlay) {
  const std::vector<std::string> boot{
      "Firebase Manager initialize...",
      "[Firebase] Init firebase successful",
      "Firebase Manager getting remote config...",
      "UMP UNKNOWN --> UPDATE",
      "UMP UNKNOWN --> WAIT!",
      "UMP Update NOTREQUIRED -- Consent has already been gathered or not required",
      "UMP NOTREQUIRED",
      "[AdsManager]: Module AdMob trying to initialize!",
      "GameNativeHandle _InitOnOpenSession",
      "AdsLoading HideLoading",
      "GameNativeHandle _InitOnSplash",
      "AdsLoading ShowLoading",
  };
  Outcome r = run("--headless --autoplay-days 0");
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<std::string> said = LinesAmong(r.err, boot);
  said.resize(std::min(said.size(), boot.size()));
  EXPECT_EQ(said, boot) << r.err;
  EXPECT_EQ(summary(r)["scene"], "DemoCore");
  auto prefs = nlohmann::json::parse(slurp(dir / "data" / "prefs.json"), nullptr, false);
  EXPECT_EQ(prefs["SelectMode"], 0) << "the scripted player took the first mode";
  const std::string deviceId = slurp(dir / "data" / "device-id");
  EXPECT_EQ(deviceId.size(), 32u);
  EXPECT_EQ(deviceId.find_first_not_of("0123456789abcdef"), std::string::npos)
      << "the install's id, made at its first start";

  // The next launch asks the other question, on the same install.
  r = run("--headless --autoplay-days 0");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(slurp(dir / "data" / "device-id"), deviceId);
  prefs = nlohmann::json::parse(slurp(dir / "data" / "prefs.json"), nullptr, false);
  EXPECT_EQ(prefs["SelectMode"], 0);
  EXPECT_EQ(prefs["SelectAge"], 8) << "one step up from 7, then submit";
}

// True when `text` has the shape of `pattern`, where 'd' stands for any digit and every other
// character for itself.
bool Shaped(const std::string& text, const std::string& pattern) {
  return text.size() == pattern.size() && std::equal(text.begin(), text.end(), pattern.begin(), [](char c, char p) {
           return p == 'd' ? std::isdigit(static_cast<unsigned char>(c)) != 0 : c == p;
         });
}

// A param's value from an analytics line's list ("params": [{"name", "type", "value"}]); null
// when the event has no such param.
nlohmann::ordered_json Param(const nlohmann::ordered_json& event, const std::string& name) {
  for (const auto& p : event["params"])
    if (p["name"] == name) return p["value"];
  return nullptr;
}

// What a day's play wrote to analytics.jsonl, against the summary of the run: one line per event,
// the day's start and finish, a pair of step events per pass, the coins by the day rules, and the
// common params (the install's device id among them) on every event but the currency ones.
void ExpectTheDaysEvents(const std::vector<nlohmann::ordered_json>& events, const nlohmann::json& s,
                         const std::string& deviceId) {
  ASSERT_FALSE(events.empty());
  std::vector<std::string> names;
  for (const auto& e : events) {
    ASSERT_TRUE(e.is_object()) << "every line is one JSON object";
    std::vector<std::string> keys;
    for (const auto& [k, v] : e.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"time", "name", "params"})) << e.dump();
    EXPECT_TRUE(Shaped(e["time"].get<std::string>(), "dddd-dd-ddTdd:dd:dd.dddZ")) << e["time"];
    const std::string name = e["name"];
    names.push_back(name);
    for (const auto& p : e["params"]) {
      const std::string type = p["type"];
      EXPECT_TRUE(type == "string" ? p["value"].is_string()
                  : type == "int"  ? p["value"].is_number_integer()
                                   : type == "double" && p["value"].is_number())
          << e.dump();
    }
    if (name == "currency_earn" || name == "currency_use") {
      EXPECT_EQ(e["params"].size(), 2u) << "the currency events carry only their own two: " << e.dump();
      continue;
    }
    EXPECT_EQ(Param(e, "deviceUniqueIdentifier"), deviceId) << e.dump();
    EXPECT_TRUE(Param(e, "timeStamp").is_number_integer()) << e.dump();
    EXPECT_TRUE(Param(e, "network").is_string()) << e.dump();
  }
  auto countOf = [&](const std::string& name) { return std::count(names.begin(), names.end(), name); };
  ASSERT_EQ(countOf("day_all_start"), 1) << "a one-day run";
  ASSERT_EQ(countOf("day_all_finish"), 1);
  const auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  EXPECT_EQ(Param(events[at("day_all_start")], "day_number"), 1);
  EXPECT_EQ(Param(events[at("day_all_finish")], "day_number"), 2) << "the record's day after the result";
  EXPECT_LT(at("day_all_start"), at("day_all_finish"));

  // Each pass: "day_1_stage_<stage>_mode<mode>" with its step, then "day_1_stage_<stage>" with
  // the mode, the steps in order from the first.
  int pairs = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    const std::string& name = names[i];
    if (name.rfind("day_1_stage_", 0) != 0 || Param(events[i], "step").is_null()) continue;
    ASSERT_LT(i + 1, events.size()) << name;
    const auto& second = events[i + 1];
    ASSERT_TRUE(Param(second, "mode").is_string()) << second.dump();
    EXPECT_EQ(name, names[i + 1] + "_mode" + Param(second, "mode").get<std::string>()) << "a pair";
    EXPECT_EQ(Param(events[i], "step").get<std::string>().rfind("step_" + std::to_string(pairs) + "/", 0), 0u)
        << events[i].dump();
    EXPECT_GT(i, static_cast<size_t>(at("day_all_start")));
    EXPECT_LT(i, static_cast<size_t>(at("day_all_finish")));
    ++pairs;
  }
  EXPECT_EQ(pairs, s["passes"]);

  // The coins: the result's 20 a pass, and the claim's twice that again when its ad paid.
  std::vector<std::pair<std::string, int>> earned;
  for (const auto& e : events)
    if (e["name"] == "currency_earn")
      earned.emplace_back(Param(e, "placement").get<std::string>(), Param(e, "value").get<int>());
  ASSERT_EQ(s["results"].size(), 1u);
  const int dayCoins = 20 * s["passes"].get<int>();
  std::vector<std::pair<std::string, int>> wanted{{"UIResult", dayCoins}};
  if (s["results"][0]["claim"] == "paid") wanted.emplace_back("x3_coin", 2 * dayCoins);
  EXPECT_EQ(earned, wanted);
}

TEST_F(CasecraftCommand, ADayPlayedHeadlessEndsAtHomeWithTheRecordAPhotoOfTheCaseAndItsAnalytics) {
  // The claim's ad always fills here: the command line's layer over the data folder's. The
  // server turns interstitials off.
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "sandbox-ads.json") << R"({"rewarded": {"fill": 0}, "threads": 3})";
  std::ofstream(dir / "fills.json") << R"({"rewarded": {"fill": 1}})";
  std::ofstream(dir / "no-inter.json") << R"({"values": {"UseInter": false}})";
  Outcome r = run("--headless --autoplay-days 1 --ads-config '" + (dir / "fills.json").string() +
                  "' --remote-config '" + (dir / "no-inter.json").string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("ad sandbox: built-in defaults + " + (dir / "data" / "sandbox-ads.json").string() + " + " +
                       (dir / "fills.json").string() + ", seed "),
            std::string::npos)
      << "the layers used are logged";
  EXPECT_NE(
      r.err.find("service sandboxes: remote config from built-in defaults + " + (dir / "no-inter.json").string() +
                 "; attribution from built-in defaults; analytics to " + (dir / "data" / "analytics.jsonl").string()),
      std::string::npos)
      << r.err;
  const auto s = summary(r);
  EXPECT_EQ(s["scene"], "HomeScene");
  EXPECT_EQ(s["days"], 1);
  EXPECT_EQ(s["plays"], 1);
  EXPECT_EQ(s["cases"], 1);
  EXPECT_EQ(s["passes"], 4) << "day 1's four steps, with interstitials or without";
  EXPECT_EQ(s["photos"], 1);
  EXPECT_EQ(s["ads_shown"]["interstitial"], 0) << "the server's UseInter is false";

  const auto saved = nlohmann::json::parse(slurp(dir / "data" / "save.json"), nullptr, false)["Phone_DIY_Data"];
  EXPECT_EQ(saved["dayNumber"], 2);
  EXPECT_EQ(saved["dayComplete"], 0);
  EXPECT_EQ(s["results"], nlohmann::json::parse(R"([{"day": 2, "mode": 0, "passes": 4, "claim": "paid"}])"));
  EXPECT_EQ(s["ads_rewarded"], 1);
  EXPECT_EQ(saved["playerCoin"], 240) << "20 a step, and the claim's ad paid twice that again";
  EXPECT_EQ(s["coins"], 240);
  EXPECT_EQ(saved["listMode"], nlohmann::json::array({2, 3, 4}));

  // The photo: the case drawn in the middle on the photo's backdrop.
  const auto photo = eng::Texture::decodePng(slurp(dir / "data" / "capturedImage0.png"));
  ASSERT_TRUE(photo) << "a readable PNG";
  EXPECT_EQ(photo->width(), 540);
  EXPECT_EQ(photo->height(), 720);
  const eng::Rgba8 corner = photo->texel(3, 3), backdrop = eng::toRgba8(cc::photo::kBackdropBottom);
  EXPECT_EQ(corner.a, 255);
  EXPECT_NEAR(corner.r, backdrop.r, 3) << "nothing but the case is drawn on the backdrop";
  EXPECT_NEAR(corner.g, backdrop.g, 3);
  EXPECT_NEAR(corner.b, backdrop.b, 3);
  EXPECT_EQ(photo->texel(photo->width() / 2, photo->height() / 2).a, 255) << "the case fills the middle";

  // The analytics, under the install's own id, which no log line says.
  const std::string deviceId = slurp(dir / "data" / "device-id");
  ASSERT_EQ(deviceId.size(), 32u);
  ExpectTheDaysEvents(jsonLines(dir / "data" / "analytics.jsonl"), s, deviceId);
  std::istringstream err(r.err);
  for (std::string line; std::getline(err, line);) EXPECT_EQ(line.find(deviceId), std::string::npos) << line;

  // Every paid ad's revenue went to the attribution service as well, in the same order.
  std::vector<double> analyticsRevenue, attributionRevenue;
  for (const auto& e : jsonLines(dir / "data" / "analytics.jsonl"))
    if (e["name"].get<std::string>().ends_with("_admob_revenue")) analyticsRevenue.push_back(Param(e, "value"));
  for (const auto& report : jsonLines(dir / "data" / "attribution.jsonl")) {
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["currency"], "USD");
    attributionRevenue.push_back(report["revenue"]);
  }
  EXPECT_FALSE(attributionRevenue.empty());
  EXPECT_EQ(attributionRevenue, analyticsRevenue);
}

}  // namespace

// `cmake --install` of this build folder gives a game that runs from its prefix alone: the
// binary, every file of assets/ (the sounds too) found from the executable, the desktop entry
// and the icon. Run from a folder outside the source tree.
TEST_F(CasecraftCommand, TheInstalledGameRunsADayWithItsAssetsFromThePrefix) {
  const fs::path prefix = dir / "prefix";
  const std::string install = "'" + std::string(CASECRAFT_CMAKE) + "' --install '" + CASECRAFT_BUILD_DIR +
                              "' --prefix '" + prefix.string() + "' >'" + (dir / "install.log").string() + "' 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << slurp(dir / "install.log");

  const fs::path source = CASECRAFT_SOURCE_ASSETS;
  const fs::path installed = prefix / "share" / "casecraft" / "assets";
  int sounds = 0;
  for (const auto& e : fs::recursive_directory_iterator(source)) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), source);
    if (*rel.begin() == "Sounds") ++sounds;
    ASSERT_TRUE(fs::is_regular_file(installed / rel)) << rel;
    EXPECT_EQ(fs::file_size(installed / rel), e.file_size()) << rel;
  }
  EXPECT_GT(sounds, 0);
  EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "applications" / "casecraft.desktop"));
  EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "icons" / "hicolor" / "scalable" / "apps" / "casecraft.svg"));

  const std::string command = "cd '" + dir.string() + "' && '" + (prefix / "bin" / "casecraft").string() +
                              "' --headless --autoplay-days 1 --data-dir '" + (dir / "data").string() + "' >'" +
                              (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
  const int status = std::system(command.c_str());
  const std::string err = slurp(dir / "err");
  ASSERT_TRUE(WIFEXITED(status)) << err;
  EXPECT_EQ(WEXITSTATUS(status), 0) << err;
  const std::string marker = "[info] assets: ";
  const size_t at = err.find(marker);
  ASSERT_NE(at, std::string::npos) << err;
  const std::string line = err.substr(at + marker.size(), err.find('\n', at) - at - marker.size());
  EXPECT_GT(std::stoi(line), sounds / 2) << line;
  EXPECT_NE(line.find(" files loaded from " + installed.lexically_normal().string()), std::string::npos) << line;
  EXPECT_EQ(err.find("asset not loaded"), std::string::npos) << err;
  EXPECT_EQ(nlohmann::json::parse(slurp(dir / "out"), nullptr, false)["ok"], true);
}
