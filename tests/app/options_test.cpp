/*
 * Checks how command-line words become Options, or a one-line error. parseOptions returns both in
 * a ParseResult, so the tests first see that error is empty and then read the options. Tables of
 * cases cover repeated options, options that need one another and malformed values, and usage() is
 * searched for the help text that goes with them. The last test also needs real files, because a
 * screenshot path is checked against the file system during parsing.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "app/options.h"
#include "support/temp_folder.h"

namespace app {
namespace {

TEST(CommandOptions, ACommandLineThatMakesSenseIsRead) {
  const ParseResult r = parseOptions({"--offscreen", "--screenshot", "shot.png", "--frames", "600", "--seed", "7",
                                      "--data-dir", "/tmp/x", "--autoplay-days", "2", "--max-sim-seconds", "12.5"});
  // An assertion that stops the test, since the fields read below mean little once parsing has
  // failed.
  ASSERT_EQ(r.error, "");
  const Options& o = r.options;
  EXPECT_EQ(o.display, DisplayChoice::Offscreen);
  EXPECT_EQ(o.screenshot, "shot.png");
  EXPECT_EQ(o.frames, 600u);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.autoplayDays, 2);
  // The explicit limit wins over the one worked out from the days: with 2 days that would have
  // been 2 * 900 = 1800 seconds.
  EXPECT_EQ(o.simulatedLimit(), 12.5);

  // Options that were not given stay unset or false, so a caller can tell a missing file name from
  // one that was passed.
  EXPECT_FALSE(o.adsConfig);
  EXPECT_FALSE(o.noAds);

  EXPECT_EQ(parseOptions({}).options.display, DisplayChoice::Window);
  EXPECT_EQ(parseOptions({"--headless"}).options.display, DisplayChoice::Headless);
  // A moment can take the place of --frames: a screenshot needs one or the other to say when it is
  // taken.
  EXPECT_EQ(parseOptions({"--screenshot", "a.png", "--screenshot-at", "scene:HomeScene"}).error, "");
  EXPECT_EQ(parseOptions({"--screenshot", "a.png", "--screenshot-at", "step:0"}).error, "");
  EXPECT_FALSE(o.size) << "the portrait default";
  // The pair is width first, then height, in the order typed.
  EXPECT_EQ(parseOptions({"--offscreen", "--size", "1280x720"}).options.size, std::make_pair(1280, 720));
  EXPECT_EQ(parseOptions({"--size", "1080x2340"}).options.size, std::make_pair(1080, 2340));
  EXPECT_EQ(parseOptions({"--quit-at", "result"}).options.quitAt, "result");
  EXPECT_EQ(parseOptions({"--screenshot", "a.png", "--screenshot-at", "day3:step:2"}).options.screenshotAt,
            "day3:step:2");
}

TEST(CommandOptions, TheSandboxOptions) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> adsConfig;
    bool noAds;
    // The defaults on the last two fields let rows that are not about them stop after noAds.
    std::optional<std::string> remoteConfig = std::nullopt;
    std::optional<std::string> attributionConfig = std::nullopt;
  };
  const Case cases[] = {
      {{"--headless"}, std::nullopt, false},
      {{"--ads-config", "ads.json"}, "ads.json", false},
      {{"--no-ads"}, std::nullopt, true},
      {{"--no-ads", "--ads-config", "a b.json", "--headless"}, "a b.json", true},
      {{"--ads-config", "first.json", "--ads-config", "second.json"}, "second.json", false},
      {{"--remote-config", "remote.json"}, std::nullopt, false, "remote.json"},
      {{"--attribution-config", "from.json"}, std::nullopt, false, std::nullopt, "from.json"},
      {{"--remote-config", "r.json", "--ads-config", "a.json", "--attribution-config", "f.json", "--no-ads"},
       "a.json",
       true,
       "r.json",
       "f.json"},
      {{"--remote-config", "first.json", "--remote-config", "second.json"}, std::nullopt, false, "second.json"},
  };
  // When an option is repeated the last value wins, as in the rows with first.json and
  // second.json. The first argument labels a failure, so a row must hold at least one.
  for (const Case& c : cases) {
    const ParseResult r = parseOptions(c.args);
    ASSERT_EQ(r.error, "") << c.args[0];
    EXPECT_EQ(r.options.adsConfig, c.adsConfig) << c.args[0];
    EXPECT_EQ(r.options.noAds, c.noAds) << c.args[0];
    EXPECT_EQ(r.options.remoteConfig, c.remoteConfig) << c.args[0];
    EXPECT_EQ(r.options.attributionConfig, c.attributionConfig) << c.args[0];
  }
  const std::string help = usage();
  for (const char* option : {"--ads-config FILE", "--no-ads", "--remote-config FILE", "--attribution-config FILE",
                             "sandbox-remote.json", "sandbox-attribution.json"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  EXPECT_NE(help.find("ad:FORMAT[:SCENE]"), std::string::npos) << "the ad moments are listed";
}

TEST(CommandOptions, ConsentIsRequiredOrNotOrAsTheSettingsSay) {
  // Three states are kept apart: no value leaves the question to the settings, while true and
  // false are explicit answers. Comparing with std::nullopt makes sure that a missing option is
  // not read as "not required".
  EXPECT_EQ(parseOptions({"--headless"}).options.consentRequired, std::nullopt);
  EXPECT_EQ(parseOptions({"--consent", "required"}).options.consentRequired, true);
  EXPECT_EQ(parseOptions({"--consent", "not-required"}).options.consentRequired, false);
  EXPECT_EQ(parseOptions({"--consent", "required", "--consent", "not-required"}).options.consentRequired, false);
  EXPECT_NE(usage().find("--consent required|not-required"), std::string::npos);
}

TEST(CommandOptions, TheSimulatedLimitDefaultsToNineHundredSecondsPerDay) {
  // Zero days still gets the allowance of one day, 900 seconds, the same as when the option is
  // missing; 3 days give 3 * 900 = 2700.
  EXPECT_EQ(parseOptions({"--autoplay-days", "0"}).options.simulatedLimit(), 900);
  EXPECT_EQ(parseOptions({"--autoplay-days", "3"}).options.simulatedLimit(), 2700);
  EXPECT_EQ(parseOptions({}).options.simulatedLimit(), 900);
}

TEST(CommandOptions, TheClockStartsOnADateOrADateAndTimeAndTheExtrasGoWithAScriptedRun) {
  const ParseResult day = parseOptions({"--clock-start", "2026-03-01"});
  ASSERT_EQ(day.error, "");
  // A date without a time means midnight at the start of that day.
  EXPECT_EQ(day.options.clockStart, (cc::DateTime{2026, 3, 1, 0, 0, 0}));
  const ParseResult moment = parseOptions({"--clock-start", "2026-12-31T23:59:30"});
  ASSERT_EQ(moment.error, "");
  EXPECT_EQ(moment.options.clockStart, (cc::DateTime{2026, 12, 31, 23, 59, 30}));
  EXPECT_FALSE(parseOptions({}).options.clockStart);

  // --autoplay-extras is accepted only next to --autoplay-days; the error table below holds the
  // refusal when it stands alone.
  const ParseResult extras = parseOptions({"--headless", "--autoplay-days", "2", "--autoplay-extras"});
  ASSERT_EQ(extras.error, "");
  EXPECT_TRUE(extras.options.autoplayExtras);
  EXPECT_FALSE(parseOptions({"--autoplay-days", "2"}).options.autoplayExtras);

  const ParseResult modes = parseOptions({"--headless", "--autoplay-days", "2", "--autoplay-modes", "0,4,5,4"});
  ASSERT_EQ(modes.error, "");
  // The list keeps the typed order and its repeats, so 4 appears twice; it is not reduced to a
  // set.
  EXPECT_EQ(modes.options.autoplayModes, (std::vector<int>{0, 4, 5, 4}));
  EXPECT_EQ(parseOptions({"--autoplay-days", "1", "--autoplay-modes", "3"}).options.autoplayModes, std::vector<int>{3});
  EXPECT_TRUE(parseOptions({"--autoplay-days", "2"}).options.autoplayModes.empty());
}

TEST(CommandOptions, UsageErrorsSayWhatIsWrongInOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // A word starting with two dashes is never taken as a value, so "--data-dir --headless" reports
  // a missing value, whereas "-3" is taken and then refused as a number. An empty value counts as
  // missing for the file options here. Ranges are checked as well as form: 8x720 has the right
  // shape but 8 is below the minimum of 16, and 30 February is refused as a date.
  const Case cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"headless"}, "unknown option \"headless\""},
      {{"--frames"}, "--frames needs a value"},
      {{"--data-dir", "--headless"}, "--data-dir needs a value"},
      {{"--frames", "ten"}, "--frames needs a whole number, not \"ten\""},
      {{"--seed", "-3"}, "--seed needs a whole number, not \"-3\""},
      {{"--autoplay-days", "1.5"}, "--autoplay-days needs a whole number, not \"1.5\""},
      {{"--max-sim-seconds", "0"}, "--max-sim-seconds needs a number of seconds above 0, not \"0\""},
      {{"--max-sim-seconds", "inf"}, "--max-sim-seconds needs a number of seconds above 0, not \"inf\""},
      {{"--headless", "--offscreen"}, "--headless and --offscreen cannot be used together"},
      {{"--screenshot", "a.png"}, "--screenshot needs --frames N or --screenshot-at EVENT"},
      {{"--screenshot-at", "home"}, "--screenshot-at needs --screenshot FILE"},
      {{"--screenshot", "a.png", "--screenshot-at", "lunch"}, "unknown moment \"lunch\""},
      {{"--screenshot", "a.png", "--screenshot-at", "scene:"}, "unknown moment \"scene:\""},
      {{"--screenshot", "a.png", "--screenshot-at", "ad:banner"}, "unknown moment \"ad:banner\""},
      {{"--screenshot", "a.png", "--screenshot-at", "day11:home"}, "unknown moment \"day11:home\""},
      {{"--screenshot", "a.png", "--screenshot-at", "day2:boot-done"}, "unknown moment \"day2:boot-done\""},
      {{"--screenshot", "a.png", "--screenshot-at", "ad:interstitial:"}, "unknown moment \"ad:interstitial:\""},
      {{"--quit-at", "lunch"}, "unknown moment \"lunch\" for --quit-at"},
      {{"--quit-at"}, "--quit-at needs a value"},
      {{"--ads-config"}, "--ads-config needs a value"},
      {{"--ads-config", "--no-ads"}, "--ads-config needs a value"},
      {{"--ads-config", ""}, "--ads-config needs a value"},
      {{"--no-ads=1"}, "unknown option \"--no-ads=1\""},
      {{"--remote-config"}, "--remote-config needs a value"},
      {{"--remote-config", "--headless"}, "--remote-config needs a value"},
      {{"--attribution-config", ""}, "--attribution-config needs a value"},
      {{"--clock-start"}, "--clock-start needs a value"},
      {{"--clock-start", "2026-02-30"}, "--clock-start needs a date YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS, not"},
      {{"--clock-start", "1 March"}, "--clock-start needs a date"},
      {{"--clock-start", "2026-03-01T25:00:00"}, "--clock-start needs a date"},
      {{"--autoplay-extras"}, "--autoplay-extras needs --autoplay-days N"},
      {{"--autoplay-modes", "4,5"}, "--autoplay-modes needs --autoplay-days N"},
      {{"--autoplay-modes"}, "--autoplay-modes needs a value"},
      {{"--autoplay-days", "2", "--autoplay-modes", "4,,5"}, "--autoplay-modes needs mode indices separated by"},
      {{"--autoplay-days", "2", "--autoplay-modes", "4,"}, "--autoplay-modes needs mode indices"},
      {{"--autoplay-days", "2", "--autoplay-modes", "-1"}, "--autoplay-modes needs mode indices"},
      {{"--autoplay-days", "2", "--autoplay-modes", "slime"}, "not \"slime\""},
      {{"--autoplay-days", "2", "--autoplay-modes", "99999999999"}, "--autoplay-modes needs mode indices"},
      {{"--size"}, "--size needs a value"},
      {{"--size", "1280"}, "--size needs a width and a height like 1280x720 (16 to 8192 each), not \"1280\""},
      {{"--size", "1280x"}, "--size needs a width and a height"},
      {{"--size", "x720"}, "--size needs a width and a height"},
      {{"--size", "1280X720"}, "--size needs a width and a height"},
      {{"--size", "-5x720"}, "--size needs a width and a height"},
      {{"--size", "8x720"}, "--size needs a width and a height"},
      {{"--size", "99999x720"}, "--size needs a width and a height"},
      {{"--consent"}, "--consent needs a value"},
      {{"--consent", "yes"}, "--consent needs required or not-required, not \"yes\""},
      {{"--headless", "--frame-times"}, "--frame-times needs frames drawn: --offscreen or a window, not --headless"},
  };
  for (const Case& c : cases) {
    const ParseResult r = parseOptions(c.args);
    // Only a part of the message has to match, so rows may give just its start or, as for slime,
    // its end. The full error is printed on failure.
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.args[0] << ": " << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

// The frame is renamed over FILE, so a device, a folder or a missing folder is refused before the
// game runs, naming the file; a new file or a regular one is taken.
TEST(CommandOptions, TheScreenshotFileMustBeARegularFileInAFolderThatExists) {
  const cc::test::TempFolder temp("casecraft-options-shot");
  const std::filesystem::path& folder = temp.path;
  // The temporary stream is closed at the end of the statement, so the file exists before any case
  // is parsed.
  std::ofstream(folder / "old.png") << "an older frame";
  // A named pipe exists but is not a regular file. Opening one for writing normally blocks until a
  // reader comes, so a check that opened the path instead of asking for its type could hang here.
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  struct Case {
    std::string file;
    std::string error;  // empty: accepted
  };
  // Both an existing file and a new name are accepted when the folder is there. For a missing
  // folder the message names the folder, not the file, and a bare "a.png" has no folder part to
  // refuse.
  const Case cases[] = {
      {"/dev/null", "--screenshot \"/dev/null\" is not a regular file"},
      {(folder / "pipe").string(), "--screenshot \"" + (folder / "pipe").string() + "\" is not a regular file"},
      {folder.string(), "--screenshot \"" + folder.string() + "\" is not a regular file"},
      {(folder / "missing" / "a.png").string(), "the folder \"" + (folder / "missing").string() + "\" does not exist"},
      {(folder / "old.png").string(), ""},
      {(folder / "new.png").string(), ""},
      {"a.png", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // --frames 1 is there because --screenshot without a frame count or a moment is refused for
    // that reason, which would hide the path checks.
    const ParseResult r = parseOptions({"--headless", "--frames", "1", "--screenshot", c.file});
    if (c.error.empty()) {
      EXPECT_EQ(r.error, "");
    } else {
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
      EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace app
