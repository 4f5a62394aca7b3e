// The remote-config, analytics and attribution sandboxes as the command sets them up, in-process:
// the settings' layers, whose file a fault is put down to, and what the install puts in the world.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/run.h"
#include "app/services_sandbox.h"
#include "platform/core/log.h"
#include "platform/sandbox/sandbox_analytics.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/consent.h"
#include "platform/services/remote_config.h"
#include "support/temp_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using cc::test::TempFolder;

// Loads the sandbox settings from a throwaway data folder and checks what comes back: the merged
// values, the text naming the layers behind them, and the error with its exit code when a layer
// cannot be used. Data-folder files are found by the loader under fixed names, while the command
// line's files reach it as paths in Options. Each table case gets its own folder and Options, so a
// file from one case cannot become a layer in the next. The last test hands loaded settings to
// installServicesSandbox, looks the services up in a World and follows one event to its file.
TEST(ServicesSandboxSettings, ConsentComesFromTheDataFolderWithTheCommandLineOver) {
  struct Case {
    const char* data;  // the data folder's sandbox-consent.json (null: none)
    // Empty means the option was not given, which is not the same as false: in the third case the
    // file says true and an explicit false wins.
    std::optional<bool> option;
    bool required;
    double updateSeconds;
    const char* layers;  // after "built-in defaults"
  };
  // A key the file leaves out keeps its built-in value. The second case sets updateSeconds to 1,
  // the third does not name it and stays at 0.3.
  const Case cases[] = {
      {nullptr, std::nullopt, false, 0.3, ""},
      {R"({"required": true, "updateSeconds": 1})", std::nullopt, true, 1, " + D"},
      {R"({"required": true})", false, false, 0.3, " + D + --consent not-required"},
      {nullptr, true, true, 0.3, " + --consent required"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layers);
    TempFolder t;
    Options o;
    o.consentRequired = c.option;
    std::string data;
    if (c.data) data = t.write(eng::kSandboxConsentFileName, c.data).string();
    const ServicesSandboxSettings s = loadServicesSandboxSettings(o, t.path);
    // An assert, because the lines below dereference s.consent.
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(s.consent->required, c.required);
    EXPECT_EQ(s.consent->updateSeconds, c.updateSeconds);
    std::string layers = std::string("built-in defaults") + c.layers;
    // The path is known only once the folder exists, so the table holds a D and the path goes in
    // here. The search is case-sensitive, so the small d of "defaults" is not taken for the
    // marker.
    if (c.data) layers.replace(layers.find(" D"), 2, " " + data);
    EXPECT_EQ(s.consentLayers, layers);
  }
  // A bad data-folder file is the player's data: a runtime error naming the file and the key.
  TempFolder t;
  // Text in place of a boolean is a fault; "yes" is not read as true.
  t.write(eng::kSandboxConsentFileName, R"({"required": "yes"})");
  const ServicesSandboxSettings bad = loadServicesSandboxSettings(Options{}, t.path);
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.exitCode, kExitRuntimeError);
  EXPECT_NE(bad.error.find("required: expected a boolean"), std::string::npos) << bad.error;
  EXPECT_NE(bad.error.find(eng::kSandboxConsentFileName), std::string::npos) << bad.error;
}

// A single value set by two layers takes the later one, while the server values are merged. In the
// third case fetchSeconds is 1 in the data folder and 2 on the command line, giving 2, but
// UseInter from one file and UseReward from the other are both kept, giving two values.
TEST(ServicesSandboxSettings, LayersGoDefaultsThenTheDataFolderThenTheCommandLine) {
  struct Case {
    const char* what;
    const char* remoteData;  // the data folder's sandbox-remote.json (null: none)
    const char* remoteCmd;   // --remote-config's file (null: no option)
    const char* attributionData;
    const char* attributionCmd;
    double fetchSeconds;
    size_t serverValues;
    double conversionSeconds;
    const char* remoteLayers;  // after "built-in defaults", D for the data file, C for the command's
    const char* attributionLayers;
  };
  const Case cases[] = {
      {"defaults", nullptr, nullptr, nullptr, nullptr, 0.4, 0, 1.5, "", ""},
      {"the data folder's files", R"({"fetchSeconds": 1, "values": {"UseInter": false}})", nullptr,
       R"({"conversionSeconds": 3})", nullptr, 1, 1, 3, " + D", " + D"},
      {"the command line's over them", R"({"fetchSeconds": 1, "values": {"UseInter": false}})",
       R"({"fetchSeconds": 2, "values": {"UseReward": false}})", R"({"conversionSeconds": 3})",
       R"({"conversionSeconds": 0.5})", 2, 2, 0.5, " + D + C", " + D + C"},
      {"the command line's alone", nullptr, R"({"values": {"timeReloadNative": 30}})", nullptr,
       R"({"status": "Non-organic"})", 0.4, 1, 1.5, " + C", " + C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder t;
    Options o;
    std::string remoteData, remoteCmd, attributionData, attributionCmd;
    if (c.remoteData) remoteData = t.write("sandbox-remote.json", c.remoteData).string();
    // The path is stored twice: in the option the loader reads, and in remoteCmd, from which the
    // expected layer text is built.
    if (c.remoteCmd) o.remoteConfig = remoteCmd = t.write("remote.json", c.remoteCmd).string();
    if (c.attributionData) attributionData = t.write("sandbox-attribution.json", c.attributionData).string();
    if (c.attributionCmd) o.attributionConfig = attributionCmd = t.write("from.json", c.attributionCmd).string();
    const ServicesSandboxSettings s = loadServicesSandboxSettings(o, t.path);
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(s.remote->fetchSeconds, c.fetchSeconds);
    EXPECT_EQ(s.remote->values.size(), c.serverValues) << "the values of every layer, merged";
    EXPECT_EQ(s.attribution->conversionSeconds, c.conversionSeconds);
    // Turns a table entry into the full layer text. " + D + C" becomes the defaults followed by
    // the data file's path and then the command's. Replacing from at + 1 keeps the space before
    // the letter, and a marker that is not in the text is skipped.
    auto named = [](std::string layers, const std::string& data, const std::string& cmd) {
      layers = "built-in defaults" + layers;
      for (auto [mark, path] : {std::pair{std::string(" D"), data}, std::pair{std::string(" C"), cmd}})
        if (auto at = layers.find(mark); at != std::string::npos) layers.replace(at + 1, 1, path);
      return layers;
    };
    EXPECT_EQ(s.remoteLayers, named(c.remoteLayers, remoteData, remoteCmd));
    EXPECT_EQ(s.attributionLayers, named(c.attributionLayers, attributionData, attributionCmd));
  }
}

// The exit code depends on where the file came from and not on what is wrong with it. Broken JSON
// in remote.json, named by the option, gives kExitUsage; broken JSON in the data folder's
// sandbox-remote.json gives kExitRuntimeError.
TEST(ServicesSandboxSettings, AFaultNamesTheFileAndTheKeyOnOneLineWithTheExitCodeOfWhoseFileItIs) {
  struct Case {
    const char* what;
    const char* remoteData;
    const char* remoteCmd;  // "": --remote-config names a file that is not there
    const char* attributionData;
    const char* attributionCmd;
    int code;
    // Pieces that must each occur somewhere in the error; their order is not checked.
    std::vector<std::string> said;
  };
  // The case with a broken data-folder remote file also passes a valid command-line file. A good
  // later layer does not make up for a bad earlier one.
  const Case cases[] = {
      {"no such file", nullptr, "", nullptr, nullptr, kExitUsage, {"--remote-config ", "missing.json: no such file"}},
      {"not JSON",
       nullptr,
       "{ \"values\": ",
       nullptr,
       nullptr,
       kExitUsage,
       {"--remote-config ", "remote.json: not valid JSON"}},
      {"an unknown key", nullptr, R"({"valuez": {}})", nullptr, nullptr, kExitUsage, {"remote.json: ", "valuez"}},
      {"a value the server cannot hold",
       nullptr,
       R"({"values": {"UseInter": [1]}})",
       nullptr,
       nullptr,
       kExitUsage,
       {"remote.json: ", "UseInter"}},
      {"a fetch outcome there is not",
       nullptr,
       R"({"fetch": "sometimes"})",
       nullptr,
       nullptr,
       kExitUsage,
       {"remote.json: ", "fetch"}},
      {"the data folder's remote file",
       "not json",
       R"({})",
       nullptr,
       nullptr,
       kExitRuntimeError,
       {"the remote-config sandbox's settings cannot be used: ", "sandbox-remote.json: not valid JSON"}},
      {"the data folder's attribution file",
       nullptr,
       nullptr,
       R"({"conversionSeconds": -1})",
       nullptr,
       kExitRuntimeError,
       {"the attribution sandbox's settings cannot be used: ", "sandbox-attribution.json: ", "conversionSeconds"}},
      {"the command line's attribution file",
       nullptr,
       nullptr,
       R"({})",
       R"({"status": 3})",
       kExitUsage,
       {"--attribution-config ", "from.json: ", "status"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder t;
    Options o;
    if (c.remoteData) t.write("sandbox-remote.json", c.remoteData);
    // The null test must come first, since *c.remoteCmd reads the first character. Null leaves the
    // option unset, empty text points it at a file that was not written, and other text is written
    // out and named.
    if (c.remoteCmd)
      o.remoteConfig = *c.remoteCmd ? t.write("remote.json", c.remoteCmd).string() : (t.path / "missing.json").string();
    if (c.attributionData) t.write("sandbox-attribution.json", c.attributionData);
    if (c.attributionCmd) o.attributionConfig = t.write("from.json", c.attributionCmd).string();
    const ServicesSandboxSettings s = loadServicesSandboxSettings(o, t.path);
    EXPECT_FALSE(s.ok());
    // Both parts stay empty whichever file is at fault, so a bad attribution file also leaves no
    // remote settings behind.
    EXPECT_FALSE(s.remote) << "nothing half-loaded";
    EXPECT_FALSE(s.attribution);
    EXPECT_EQ(s.exitCode, c.code);
    EXPECT_EQ(s.error.find('\n'), std::string::npos) << s.error;
    for (const std::string& part : c.said) EXPECT_NE(s.error.find(part), std::string::npos) << s.error;
  }
}

TEST(ServicesSandbox, TheInstallPutsTheThreeServicesInTheWorldAndLogsItsLayersAndFiles) {
  TempFolder t;
  Options o;
  o.remoteConfig = t.write("remote.json", R"({"values": {"UseInter": false}})").string();
  const ServicesSandboxSettings s = loadServicesSandboxSettings(o, t.path);
  ASSERT_TRUE(s.ok()) << s.error;
  eng::World world;
  // The capture starts after the loading, so the one line counted below comes from the install
  // alone.
  eng::LogCapture log;
  installServicesSandbox(world, s, t.path);
  EXPECT_TRUE(eng::RemoteConfigService::Of(world));
  EXPECT_TRUE(eng::AttributionService::Of(world));
  const auto analytics = eng::AnalyticsService::Of(world);
  // An assert, because an event is logged through this handle further down.
  ASSERT_TRUE(analytics);
  ASSERT_EQ(log.lines().size(), 1u) << "one line";
  const std::string line = log.lines()[0].text;
  // The whole line is compared, so a change to its wording or order must be made here too. Only
  // remote config was given a file; attribution and consent therefore show the defaults alone.
  EXPECT_EQ(line, "service sandboxes: remote config from built-in defaults + " + *o.remoteConfig +
                      "; attribution from built-in defaults; analytics to " +
                      (t.path / eng::kSandboxAnalyticsFileName).string() + ", ad revenue to " +
                      (t.path / eng::kSandboxRevenueFileName).string() +
                      "; consent from built-in defaults (not required, the answer kept in " +
                      (t.path / eng::kSandboxConsentAnswerFileName).string() + ")");
  EXPECT_TRUE(eng::ConsentService::Of(world));

  // The analytics go to the data folder.
  analytics->logEvent("day_all_start", {{"day_number", int64_t{1}}});
  // Read straight after logEvent, with no frame stepped and the service still alive: the event has
  // to be in the file by the time the call returns.
  const auto lines = t.read(eng::kSandboxAnalyticsFileName);
  // Counting line ends checks two things at once: the install wrote no event of its own, and the
  // event's line is finished.
  ASSERT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
  // With exceptions off, text that is not JSON gives a discarded value here instead of throwing.
  const auto event = nlohmann::json::parse(lines, nullptr, false);
  EXPECT_EQ(event["name"], "day_all_start");
  // Parameters are kept as a list with the type beside each value, so the 64-bit 1 is recorded as
  // "int".
  EXPECT_EQ(event["params"], nlohmann::json::parse(R"([{"name": "day_number", "type": "int", "value": 1}])"));
}

}  // namespace
}  // namespace app
