// The built casecraft command, run as a player or a script would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "command_fixture.h"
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
  };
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
  EXPECT_NE(r.out.find("--ads-config FILE"), std::string::npos);
  EXPECT_NE(r.out.find("--no-ads"), std::string::npos);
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
TEST_F(CasecraftCommand, AnAdSandboxSettingsFileThatCannotBeUsedStopsTheRunNamingTheFileAndTheKey) {
  struct Case {
    std::string what, args, dataFile;
    int code;
    std::vector<std::string> said;
  };
  std::ofstream(dir / "bad-key.json") << R"({"rewarded": {"fill": 3}})";
  std::ofstream(dir / "not-json.json") << "{ fill: 1";
  std::ofstream(dir / "good.json") << R"({"rewarded": {"fill": 1}})";
  const std::string d = dir.string();
  const Case cases[] = {
      {"missing", "--ads-config '" + d + "/none.json'", "", 2, {"--ads-config ", "none.json: no such file"}},
      {"not JSON", "--ads-config '" + d + "/not-json.json'", "", 2, {"not-json.json: not valid JSON"}},
      {"a bad value", "--ads-config '" + d + "/bad-key.json'", "", 2, {"bad-key.json: ", "rewarded.fill"}},
      {"the data folder's", "--ads-config '" + d + "/good.json'", R"({"threads": 0})", 1,
       {"sandbox-ads.json: ", "threads"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(dir / "data");
    fs::remove(dir / "data" / "sandbox-ads.json");
    if (!c.dataFile.empty()) std::ofstream(dir / "data" / "sandbox-ads.json") << c.dataFile;
    const Outcome r = run("--headless --frames 1 " + c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, "") << "nothing ran";
    const std::string first = r.err.substr(0, r.err.find('\n'));
    EXPECT_EQ(first.rfind("casecraft: ", 0), 0u) << r.err;
    for (const std::string& part : c.said) EXPECT_NE(first.find(part), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("usage: casecraft") != std::string::npos, c.code == 2) << "the usage follows a usage error";
  }
}

TEST_F(CasecraftCommand, AHeadlessRunPrintsItsSummaryWithEveryField) {
  const Outcome r = run("--headless --frames 30 --seed 42");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto j = summary(r);
  ASSERT_TRUE(j.is_object()) << r.out;
  for (const char* f : {"ok", "exit_reason", "scene", "days", "plays", "cases", "passes", "painted", "day", "coins",
                        "seed", "sim_seconds", "frames", "photos", "ads_shown", "ads_rewarded", "ads_closed", "results"})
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
  EXPECT_TRUE(fs::exists(dir / "data" / "save.json"));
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

  // The next launch asks the other question.
  r = run("--headless --autoplay-days 0");
  ASSERT_EQ(r.code, 0) << r.err;
  prefs = nlohmann::json::parse(slurp(dir / "data" / "prefs.json"), nullptr, false);
  EXPECT_EQ(prefs["SelectMode"], 0);
  EXPECT_EQ(prefs["SelectAge"], 8) << "one step up from 7, then submit";
}

TEST_F(CasecraftCommand, ADayPlayedHeadlessEndsAtHomeWithTheRecordAndAPhotoOfTheCase) {
  // The claim's ad always fills here: the command line's layer over the data folder's.
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "sandbox-ads.json") << R"({"rewarded": {"fill": 0}, "threads": 3})";
  std::ofstream(dir / "fills.json") << R"({"rewarded": {"fill": 1}})";
  Outcome r = run("--headless --autoplay-days 1 --ads-config '" + (dir / "fills.json").string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("ad sandbox: built-in defaults + " + (dir / "data" / "sandbox-ads.json").string() + " + " +
                       (dir / "fills.json").string() + ", seed "),
            std::string::npos)
      << "the layers used are logged";
  const auto s = summary(r);
  EXPECT_EQ(s["scene"], "HomeScene");
  EXPECT_EQ(s["days"], 1);
  EXPECT_EQ(s["plays"], 1);
  EXPECT_EQ(s["cases"], 1);
  EXPECT_EQ(s["passes"], 4) << "day 1's four steps";
  EXPECT_EQ(s["photos"], 1);

  const auto saved = nlohmann::json::parse(slurp(dir / "data" / "save.json"), nullptr, false)["Phone_DIY_Data"];
  EXPECT_EQ(saved["dayNumber"], 2);
  EXPECT_EQ(saved["dayComplete"], 0);
  EXPECT_EQ(s["results"], nlohmann::json::parse(R"([{"day": 2, "passes": 4, "claim": "paid"}])"));
  EXPECT_EQ(s["ads_rewarded"], 1);
  EXPECT_EQ(saved["playerCoin"], 240) << "20 a step, and the claim's ad paid twice that again";
  EXPECT_EQ(s["coins"], 240);
  EXPECT_EQ(saved["listMode"], nlohmann::json::array({2, 3, 4}));

  // The photo: the case drawn in the middle on a clear background.
  const auto photo = eng::Texture::decodePng(slurp(dir / "data" / "capturedImage0.png"));
  ASSERT_TRUE(photo) << "a readable PNG";
  EXPECT_EQ(photo->width(), 540);
  EXPECT_EQ(photo->height(), 720);
  EXPECT_EQ(photo->texel(3, 3).a, 0) << "nothing but the case is drawn";
  EXPECT_EQ(photo->texel(photo->width() / 2, photo->height() / 2).a, 255) << "the case fills the middle";
}

}  // namespace
