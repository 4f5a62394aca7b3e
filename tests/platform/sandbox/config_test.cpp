/*
 * Checks how sandbox ad settings are built up from defaults and JSON layers, first in memory and
 * then from files. Merge applies one layer over the current values or throws SandboxConfigError
 * and leaves them untouched; resolve then combines a format's settings with those of a unit.
 * LoadSandboxAdConfig does the same for a list of files, in list order, and reports faults through
 * an error string with the file's path in front. Most expectations start from the defaults, so the
 * first test pins those down.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/sandbox/sandbox_config.h"
#include "support/temp_folder.h"

namespace eng {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

TEST(SandboxConfig, DefaultsAreThoseTheHeaderPromises) {
  const SandboxAdConfig c = SandboxAdConfig::Defaults();
  EXPECT_DOUBLE_EQ(c.initSeconds, 0.3);
  EXPECT_EQ(c.threads, 2);
  EXPECT_TRUE(c.ordered);
  EXPECT_FALSE(c.noAds);
  EXPECT_EQ(c.scale, 0);
  EXPECT_EQ(c.safeWidth, 0);
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
    EXPECT_DOUBLE_EQ(c.format(f).fill, 0.9) << adFormatName(f);
    EXPECT_FALSE(c.format(f).autoClose) << "the game's player presses close itself";
  }
  for (AdFormat f : {AdFormat::Banner, AdFormat::Mrec, AdFormat::Native}) EXPECT_DOUBLE_EQ(c.format(f).fill, 1);
  EXPECT_DOUBLE_EQ(c.interstitial.countdownSeconds, 5);
  EXPECT_DOUBLE_EQ(c.rewarded.countdownSeconds, 8);
  EXPECT_DOUBLE_EQ(c.appOpen.countdownSeconds, 3);
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen, AdFormat::Banner, AdFormat::Mrec,
                     AdFormat::Native}) {
    // The load time and the payment are held to ranges, ends included, so a default may be tuned
    // within them without touching this test. 8000 to 30000 micros is 0.008 to 0.03 of a currency
    // unit.
    const SandboxFormatConfig& fc = c.format(f);
    EXPECT_GE(fc.loadSeconds, 0.5) << adFormatName(f);
    EXPECT_LE(fc.loadSeconds, 1.5) << adFormatName(f);
    EXPECT_GE(fc.paidMicros, 8000) << adFormatName(f);
    EXPECT_LE(fc.paidMicros, 30000) << adFormatName(f);
    EXPECT_EQ(fc.currency, "USD");
    EXPECT_EQ(fc.showFailure, 0);
  }
  // Other tests start from a default-constructed config and compare with Defaults(), which works
  // only while the two are equal.
  EXPECT_EQ(SandboxAdConfig{}, c);
}

TEST(SandboxConfig, ToJsonCarriesEveryKeySoMergingItRebuildsTheConfig) {
  SandboxAdConfig changed;
  // A key that ToJson left out would stay at its default in the rebuilt config, so a loss shows
  // only where the changed value differs from the default, as with 5 threads against 2.
  changed.Merge(json::parse(R"({
    "initSeconds": 1.5, "threads": 5, "ordered": false, "scale": 3, "safeWidth": 400, "noAds": true,
    "interstitial": {"fill": 0.25, "loadSeconds": 2, "showFailure": 0.5, "countdownSeconds": 7,
                     "closeEarly": true, "autoClose": true, "paidMicros": 1, "currency": "EUR", "expireSeconds": 9},
    "native": {"paidMicros": 77},
    "units": {"u1": {"fill": 0, "currency": "GBP"}, "u2": {"autoClose": true}}
  })"));
  SandboxAdConfig rebuilt;
  rebuilt.Merge(changed.ToJson());
  EXPECT_EQ(rebuilt, changed);
  EXPECT_EQ(rebuilt.resolve(AdFormat::Rewarded, "u1").currency, "GBP");
  // The unit u1 sets only fill and currency, so its load time must come through from the rewarded
  // format.
  EXPECT_EQ(rebuilt.resolve(AdFormat::Rewarded, "u1").loadSeconds, changed.rewarded.loadSeconds);
}

// The layers are merged in order into one fresh config. The check runs only for rows without an
// error and may itself be null.
struct MergeCase {
  const char* name;
  std::vector<const char*> layers;
  const char* error;  // a fragment of the fault; null: merges
  std::function<void(const SandboxAdConfig&)> check;
};

TEST(SandboxConfig, LayersChangeOnlyTheirKeysAndFaultsNameTheKey) {
  // Untouched defaults to compare with; a check in the table captures this by reference, so it
  // must live as long as the table.
  const SandboxAdConfig d;
  // Rows with an error have a single layer, and their fragment starts with the dotted path of the
  // key, such as units.u1.fil. The other rows show that merging goes key by key: a later layer
  // replaces the keys it names and keeps the rest.
  const std::vector<MergeCase> cases = {
      {"one format key",
       {R"({"rewarded": {"fill": 0.5}})"},
       nullptr,
       [&](const SandboxAdConfig& c) {
         EXPECT_DOUBLE_EQ(c.rewarded.fill, 0.5);
         EXPECT_DOUBLE_EQ(c.rewarded.loadSeconds, d.rewarded.loadSeconds);
         EXPECT_DOUBLE_EQ(c.interstitial.fill, d.interstitial.fill);
       }},
      {"top level keys",
       {R"({"threads": 8, "ordered": false, "noAds": true, "initSeconds": 0})"},
       nullptr,
       [](const SandboxAdConfig& c) {
         EXPECT_EQ(c.threads, 8);
         EXPECT_FALSE(c.ordered);
         EXPECT_TRUE(c.noAds);
         EXPECT_EQ(c.initSeconds, 0);
       }},
      {"later layer wins, earlier keys stay",
       {R"({"rewarded": {"fill": 0.2, "loadSeconds": 3}})", R"({"rewarded": {"fill": 1}})"},
       nullptr,
       [](const SandboxAdConfig& c) {
         EXPECT_DOUBLE_EQ(c.rewarded.fill, 1);
         EXPECT_DOUBLE_EQ(c.rewarded.loadSeconds, 3);
       }},
      {"unit keys merge across layers and override the format",
       {R"({"units": {"a": {"fill": 0}}})", R"({"units": {"a": {"loadSeconds": 2}}, "rewarded": {"fill": 0.7}})"},
       nullptr,
       [](const SandboxAdConfig& c) {
         // Unit a gets fill 0 from the first layer and loadSeconds 2 from the second. The second
         // layer also sets the format's fill to 0.7, which must reach only units without a fill of
         // their own.
         const SandboxFormatConfig a = c.resolve(AdFormat::Rewarded, "a");
         EXPECT_DOUBLE_EQ(a.fill, 0);
         EXPECT_DOUBLE_EQ(a.loadSeconds, 2);
         EXPECT_DOUBLE_EQ(c.resolve(AdFormat::Rewarded, "other").fill, 0.7);
       }},
      {"null forgets a unit",
       {R"({"units": {"a": {"fill": 0}}})", R"({"units": {"a": null}})"},
       nullptr,
       [](const SandboxAdConfig& c) { EXPECT_TRUE(c.units.empty()); }},
      {"whole number as a number key",
       {R"({"interstitial": {"loadSeconds": 2}})"},
       nullptr,
       [](const SandboxAdConfig& c) { EXPECT_DOUBLE_EQ(c.interstitial.loadSeconds, 2); }},
      {"unknown top key", {R"({"thread": 2})"}, "thread: unknown key", nullptr},
      {"unknown format key", {R"({"rewarded": {"fil": 1}})"}, "rewarded.fil: unknown key", nullptr},
      {"unknown unit key", {R"({"units": {"u1": {"fil": 1}}})"}, "units.u1.fil: unknown key", nullptr},
      {"number expected",
       {R"({"rewarded": {"fill": "high"}})"},
       "rewarded.fill: expected a number, got string",
       nullptr},
      {"boolean expected", {R"({"ordered": 1})"}, "ordered: expected true or false, got number", nullptr},
      {"whole number expected", {R"({"threads": 2.5})"}, "threads: expected a whole number", nullptr},
      {"threads in range", {R"({"threads": 0})"}, "threads: expected a whole number from 1 to 64", nullptr},
      {"chance in range",
       {R"({"interstitial": {"showFailure": 1.5}})"},
       "interstitial.showFailure: expected a number from 0 to 1",
       nullptr},
      {"seconds not negative",
       {R"({"appOpen": {"countdownSeconds": -1}})"},
       "appOpen.countdownSeconds: expected a number at least 0",
       nullptr},
      {"micros are whole",
       {R"({"banner": {"paidMicros": 1.5}})"},
       "banner.paidMicros: expected a whole number",
       nullptr},
      {"currency named", {R"({"native": {"currency": ""}})"}, "native.currency: expected a currency code", nullptr},
      {"format is an object", {R"({"banner": 3})"}, "banner: expected an object", nullptr},
      {"unit is an object", {R"({"units": {"u": true}})"}, "units.u: expected an object", nullptr},
      {"top level is an object", {R"([1, 2])"}, "(top level): expected an object", nullptr},
  };
  for (const MergeCase& mc : cases) {
    SCOPED_TRACE(mc.name);
    SandboxAdConfig c;
    std::string fault;
    for (const char* layer : mc.layers) {
      // The copy is taken anew for each layer, so a fault is measured against the state just
      // before it, with earlier good layers still in place.
      const SandboxAdConfig before = c;
      try {
        c.Merge(json::parse(layer));
      } catch (const SandboxConfigError& e) {
        fault = e.what();
        EXPECT_EQ(c, before) << "a faulty layer changes nothing";
      }
    }
    if (mc.error) {
      // If nothing was thrown the fault is still empty, the search finds nothing and the row
      // fails, so a missing error cannot pass unnoticed.
      EXPECT_NE(fault.find(mc.error), std::string::npos) << "got: " << fault;
    } else {
      EXPECT_EQ(fault, "");
      if (mc.check) mc.check(c);
    }
  }
}

TEST(SandboxConfig, EveryFaultOfALayerIsReportedAndNoneOfItsGoodKeysApply) {
  SandboxAdConfig c;
  try {
    // Two faults and two good keys share one layer. Stopping at the first fault would lose the
    // other message, and applying keys while checking them could leave loadSeconds at 4 or noAds
    // set.
    c.Merge(json::parse(R"({"thread": 1, "rewarded": {"fill": 2, "loadSeconds": 4}, "noAds": true})"));
    // FAIL returns from the test, so the final comparison is reached only through the catch block.
    FAIL() << "the layer is faulty";
  } catch (const SandboxConfigError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("thread: unknown key"), std::string::npos) << what;
    EXPECT_NE(what.find("rewarded.fill: expected a number from 0 to 1, got 2"), std::string::npos) << what;
  }
  EXPECT_EQ(c, SandboxAdConfig::Defaults());
}

using cc::test::TempFolder;

TEST(SandboxConfig, LoaderLayersFilesInOrderOverTheDefaults) {
  TempFolder dir;
  const std::string data =
      dir.write("sandbox-ads.json", R"({"rewarded": {"fill": 0.2, "loadSeconds": 3}, "threads": 3})");
  // JSON itself has no comments, and the nlohmann parser rejects them unless told to ignore them,
  // so this line holds the loader to accepting them.
  const std::string cli = dir.write("cli.json", "// a comment for the reader\n{\"rewarded\": {\"fill\": 1}}");
  // The string starts non-empty to show that a successful load clears it and does not just leave
  // it alone.
  std::string error = "stale";
  auto c = LoadSandboxAdConfig({SandboxConfigFile::Optional(data), SandboxConfigFile::Required(cli)}, &error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(error, "");
  // The second file raises fill from 0.2 to 1, while loadSeconds and threads, which it does not
  // mention, stay as the first file set them.
  EXPECT_DOUBLE_EQ(c->rewarded.fill, 1);
  EXPECT_DOUBLE_EQ(c->rewarded.loadSeconds, 3);
  EXPECT_EQ(c->threads, 3);

  // An empty list is not a fault: the result holds a value, and that value equals the defaults.
  auto none = LoadSandboxAdConfig({}, &error);
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, SandboxAdConfig::Defaults());
}

TEST(SandboxConfig, LoaderSkipsOnlyOptionalMissingFilesAndNamesTheFileOfAFault) {
  TempFolder dir;
  const std::string missing = (dir.path / "nope.json").string();
  const std::string good = dir.write("good.json", R"({"threads": 4})");
  const std::string broken = dir.write("broken.json", R"({"threads": 4,)");
  const std::string badKey = dir.write("bad.json", R"({"rewarded": {"fill": "x"}})");

  std::string error;
  // The true flag marks a file as optional; left out, as for the good file, the file is required.
  auto skipped = LoadSandboxAdConfig({{missing, true}, {good}}, &error);
  ASSERT_TRUE(skipped) << error;
  EXPECT_EQ(skipped->threads, 4);

  struct Case {
    std::vector<SandboxConfigFile> files;
    std::string fault;
  };
  // Damaged or hostile files are faults like any other, never a crash or a hang.
  const std::string overflow = dir.write("overflow.json", R"({"threads": 1e999})");
  // The 200000 bytes stay well under the 1048576 byte limit, so it is the depth limit that must
  // stop this file.
  const std::string deep = dir.write("deep.json", std::string(100000, '[') + std::string(100000, ']'));
  // 2u << 20 is 2097152 spaces, twice the size limit. The text is otherwise valid JSON, so only
  // its size can be at fault.
  const std::string large = dir.write("large.json", "{\"threads\": 4" + std::string(2u << 20, ' ') + "}");
  std::filesystem::create_directory(dir.path / "folder.json");
  const std::string folder = (dir.path / "folder.json").string();
  // A good file earlier in the list does not rescue the load, and the message names the file at
  // fault, not the first one. The folder is marked optional and must still fail, because that flag
  // excuses only a path that does not exist.
  const std::vector<Case> cases = {
      {{{good}, {missing}}, missing + ": no such file"},
      {{{broken}}, broken + ": not valid JSON: "},
      {{{overflow}}, overflow + ": not valid JSON: number overflow"},
      {{{deep}}, deep + ": nested deeper than 64 levels"},
      {{{large}}, large + ": larger than 1048576 bytes"},
      {{{folder, true}}, folder + ": cannot be read"},
      {{{good, true}, {badKey}}, badKey + ": rewarded.fill: expected a number"},
  };
  // The file has thread before ordered, but the faults come out the other way round: nlohmann's
  // default object type keeps its keys sorted.
  const std::string twoFaults = dir.write("two.json", R"({"thread": 1, "ordered": 2})");
  EXPECT_FALSE(LoadSandboxAdConfig({twoFaults}, &error));
  // One line each, in key order.
  EXPECT_EQ(error,
            twoFaults + ": ordered: expected true or false, got number 2\n" + twoFaults + ": thread: unknown key");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // Clearing first keeps the message of one row from satisfying the next.
    error.clear();
    EXPECT_FALSE(LoadSandboxAdConfig(c.files, &error));
    // Searching backwards from position 0 can match only at the very start, so the message must
    // begin with the path and fault, while whatever follows, such as the parser's own wording, is
    // left open.
    EXPECT_EQ(error.rfind(c.fault, 0), 0u) << error;
  }
}

}  // namespace
}  // namespace eng
