/*
 * Exercises the sandbox attribution service: its layered settings, the answers it gives a
 * listener, its parsing of callback texts and its file of ad revenue reports. A conversion test
 * installs the service, calls initSDK and then startSDK, and steps the World until the configured
 * delay has passed. The answer arrives on the service's own thread, where the listener records it
 * with its thread and frame for the test to read. Revenue takes a separate path: after
 * startAdRevenue, each report goes to memory and to a JSON lines file in the temporary folder. Log
 * captures check warnings, errors and that the key and app id stay out of the log.
 */
#include "platform/sandbox/sandbox_attribution.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "support/temp_folder.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using Dict = std::map<std::string, std::string>;
using std::chrono::milliseconds;
using std::chrono::system_clock;

// A power of two, so a float holds it exactly and adding it up brings no rounding: 0.5 s is
// exactly 32 steps.
constexpr float kAttributionStep = 1.0f / 64;
// The key and the id below are distinctive texts, so finding either in a log line or file can only
// mean that the service let it through.
const std::string kDevKey = "devKey-Zq81xW7r";
const std::string kAppId = "id5550001234";

using cc::test::TempFolder;

std::string readAttributionText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the listener heard, where and when.
struct HeardAttribution {
  // onSdkThread is what the service says about the calling thread, while thread is the real id;
  // tests check one against the other. frame is the World's frame at the time of the call.
  struct Call {
    std::string what, text;
    bool onSdkThread;
    std::thread::id thread;
    uint64_t frame;
  };
  // Callbacks add from the service's thread while the test reads from its own. It is mutable so
  // that the const all() can lock it.
  mutable std::mutex mutex;
  std::vector<Call> calls;
  void add(Call c) {
    std::lock_guard lock(mutex);
    calls.push_back(std::move(c));
  }
  // Hands out a copy, so the caller can look through the calls after the lock is released.
  std::vector<Call> all() const {
    std::lock_guard lock(mutex);
    return calls;
  }
};

struct SandboxAttributionTest : ::testing::Test {
  World w;
  TempFolder dir;
  // Taken while the fixture is built on the test's thread, so that a callback can be shown to have
  // run on another one.
  const std::thread::id mainThread = std::this_thread::get_id();
  std::shared_ptr<SandboxAttribution> att;
  HeardAttribution heard;

  // Merges the layer over the defaults, so an empty object leaves them as they are and a test
  // names only the keys it changes. A faulty layer throws here, before the service is installed.
  SandboxAttribution& install(const json& layer = json::object(), uint64_t maxBytes = 8 << 20) {
    SandboxAttributionSettings s;
    s.Merge(layer);
    att = SandboxAttribution::Install(w, s, dir.path, maxBytes);
    return *att;
  }
  // Answer delays are counted in World time, so tests step frames and never sleep: frames(32)
  // passes half a second at once.
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.step(kAttributionStep);
  }
  // Builds a listener whose four callbacks all record into heard, each under its own word. The
  // callbacks hold the fixture, not a service, and look up att when called, so onSdkThread() is
  // asked of whichever service is installed at that time.
  std::shared_ptr<ConversionListener> listener() {
    auto l = std::make_shared<ConversionListener>();
    auto rec = [this](const char* what) {
      return [this, what](const std::string& text) {
        heard.add({what, text, att->onSdkThread(), std::this_thread::get_id(), w.time().frame()});
      };
    };
    l->onConversionDataSuccess = rec("success");
    l->onConversionDataFail = rec("fail");
    l->onAppOpenAttribution = rec("appOpen");
    l->onAppOpenAttributionFailure = rec("appOpenFailure");
    return l;
  }
  fs::path revenueFile() const { return dir.path / kSandboxRevenueFileName; }
};

// --- Settings

TEST(SandboxAttributionSettings, DefaultsAreThoseTheHeaderPromises) {
  const SandboxAttributionSettings d = SandboxAttributionSettings::Defaults();
  EXPECT_EQ(d.status, "Organic");
  EXPECT_DOUBLE_EQ(d.conversionSeconds, 1.5);
  // With no fail text the conversion answer is a success, and with no appOpen text no deep link
  // answer follows it.
  EXPECT_EQ(d.fail, std::nullopt);
  EXPECT_EQ(d.appOpen, std::nullopt);
  EXPECT_STREQ(kSandboxAttributionFileName, "sandbox-attribution.json");
}

TEST(SandboxAttributionSettings, LayersChangeOnlyTheirKeysAndFaultsNameTheKey) {
  struct Case {
    const char* name;
    std::vector<const char*> layers;
    const char* error;
    std::function<void(const SandboxAttributionSettings&)> check;
  };
  // A case has either an error, which must be part of the message, or a check, which runs after
  // all its layers merged without fault. In the case with two layers, conversionSeconds stays 0
  // because the second layer does not name it, while an explicit null clears fail.
  const std::vector<Case> cases = {
      {"status text",
       {R"({"status": "Non-organic"})"},
       nullptr,
       [](const SandboxAttributionSettings& s) {
         EXPECT_EQ(s.status, "Non-organic");
         EXPECT_DOUBLE_EQ(s.conversionSeconds, 1.5);
       }},
      {"status null",
       {R"({"status": null})"},
       nullptr,
       [](const SandboxAttributionSettings& s) { EXPECT_EQ(s.status, std::nullopt); }},
      {"later layers win and null clears",
       {R"({"fail": "no network", "appOpen": "{}", "conversionSeconds": 0})", R"({"fail": null, "status": "x"})"},
       nullptr,
       [](const SandboxAttributionSettings& s) {
         EXPECT_EQ(s.fail, std::nullopt);
         EXPECT_EQ(s.appOpen, "{}");
         EXPECT_EQ(s.status, "x");
         EXPECT_EQ(s.conversionSeconds, 0);
       }},
      {"unknown key", {R"({"Status": "Organic"})"}, "Status: unknown key", nullptr},
      {"status is a text", {R"({"status": 1})"}, "status: expected a text or null, got number 1", nullptr},
      {"fail is a text", {R"({"fail": true})"}, "fail: expected a text or null, got boolean", nullptr},
      {"appOpen is a text",
       {R"({"appOpen": {"af_dp": "x"}})"},
       "appOpen: expected a text or null, got object",
       nullptr},
      {"seconds are numbers",
       {R"({"conversionSeconds": "1"})"},
       "conversionSeconds: expected a number at least 0",
       nullptr},
      {"seconds not negative",
       {R"({"conversionSeconds": -0.5})"},
       "conversionSeconds: expected a number at least 0",
       nullptr},
      {"top level is an object", {R"(null)"}, "(top level): expected an object", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SandboxAttributionSettings s;
    std::string fault;
    for (const char* layer : c.layers) {
      // Merge is all or nothing: this copy, taken before each layer, must still equal the settings
      // after a throw.
      const SandboxAttributionSettings before = s;
      try {
        s.Merge(json::parse(layer));
      } catch (const SandboxConfigError& e) {
        fault = e.what();
        EXPECT_EQ(s, before) << "a faulty layer changes nothing";
      }
    }
    if (c.error) {
      EXPECT_NE(fault.find(c.error), std::string::npos) << "got: " << fault;
    } else {
      EXPECT_EQ(fault, "");
      c.check(s);
    }
  }
}

TEST(SandboxAttributionSettings, ToJsonRebuildsAndTheLoaderNamesTheFile) {
  SandboxAttributionSettings changed;
  changed.Merge(
      json::parse(R"({"status": null, "conversionSeconds": 0.5, "fail": "offline", "appOpen": "{\"a\":1}"})"));
  SandboxAttributionSettings rebuilt;
  // rebuilt starts from the defaults, where status is "Organic", so ToJson has to write the null
  // status out. If it left the key away, the default would come back.
  rebuilt.Merge(changed.ToJson());
  EXPECT_EQ(rebuilt, changed);

  TempFolder dir;
  const std::string data =
      dir.write(kSandboxAttributionFileName, R"({"status": "Non-organic", "conversionSeconds": 3})");
  const std::string cli = dir.write("cli.json", R"({"conversionSeconds": 0.25})");
  const std::string bad = dir.write("bad.json", R"({"status": 2, "late": 1})");
  // Starts with a text so that the next check shows a successful load empties it.
  std::string error = "stale";
  // Files are merged in list order: the second replaces the 3 seconds with 0.25 and leaves the
  // status of the first alone.
  auto s =
      LoadSandboxAttributionSettings({SandboxConfigFile::Optional(data), SandboxConfigFile::Required(cli)}, &error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(s->status, "Non-organic");
  EXPECT_EQ(s->conversionSeconds, 0.25);
  EXPECT_FALSE(LoadSandboxAttributionSettings({SandboxConfigFile::Required(bad)}, &error));
  // One bad file reports all its faults, one a line and each with the file's path. "late" comes
  // before "status" although the file names them the other way round.
  EXPECT_EQ(error, bad + ": late: unknown key\n" + bad + ": status: expected a text or null, got number 2");
  EXPECT_FALSE(
      LoadSandboxAttributionSettings({SandboxConfigFile::Required((dir.path / "none.json").string())}, &error));
  EXPECT_NE(error.find("none.json: no such file"), std::string::npos) << error;
}

// --- Conversion data

TEST_F(SandboxAttributionTest, InstallPutsItInTheResourcesAndASecondInstallReplacesIt) {
  // A delay of 0.25 s is 16 frames, so the 64 frames stepped below would be enough for the first
  // service to answer if it had not been replaced.
  SandboxAttribution& first = install({{"conversionSeconds", 0.25}});
  EXPECT_EQ(AttributionService::Of(w).get(), static_cast<AttributionService*>(&first));
  EXPECT_EQ(SandboxAttribution::Of(w).get(), &first);
  first.initSDK(kDevKey, kAppId, listener());
  first.startSDK();
  first.startAdRevenue();
  auto old = att;
  SandboxAttribution& second = install();
  EXPECT_EQ(AttributionService::Of(w).get(), static_cast<AttributionService*>(&second));
  EXPECT_EQ(SandboxAttribution::Of(w).get(), &second);
  // The old service had already been through startAdRevenue, so it is the replacement that stops
  // this report and not a missing start.
  old->logAdRevenue({"admob", "Google AdMob", "USD", 0.01, {}});
  frames(64);
  EXPECT_TRUE(heard.all().empty()) << "the replaced sandbox answers nothing more";
  EXPECT_FALSE(fs::exists(revenueFile())) << "and writes nothing more";
}

TEST_F(SandboxAttributionTest, WithoutAListenerNothingIsAnswered) {
  // With no delay and a deep link text, two answers would be due at once; without a listener none
  // is even queued, although the service counts as started.
  install({{"conversionSeconds", 0}, {"appOpen", "{}"}});
  att->initSDK(kDevKey, kAppId, nullptr);
  att->startSDK();
  EXPECT_TRUE(att->isStarted());
  EXPECT_EQ(att->pendingAnswers(), 0u);
  frames(200);
  EXPECT_TRUE(heard.all().empty());
}

TEST_F(SandboxAttributionTest, TheConversionAnswerCarriesTheConfiguredStatusAfterItsLatencyOnTheSdkThread) {
  struct Case {
    const char* name;
    json layer;
    const char* call;
    std::optional<std::string> afStatus;  // in the data's dictionary; nothing: no such key
    std::string failText;
  };
  const std::vector<Case> cases = {
      {"organic (the default)", json::object(), "success", "Organic", ""},
      {"non-organic", {{"status", "Non-organic"}}, "success", "Non-organic", ""},
      {"another text", {{"status", "Weird \"status\""}}, "success", "Weird \"status\"", ""},
      {"null: no af_status", {{"status", nullptr}}, "success", std::nullopt, ""},
      {"failure", {{"fail", "network unreachable"}}, "fail", std::nullopt, "network unreachable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is shared by all cases, so the calls heard in the previous one are cleared. The
    // service is installed anew as well, because it answers once a run.
    heard.calls.clear();
    json layer = c.layer;
    layer["conversionSeconds"] = 0.5;
    install(layer);
    att->initSDK(kDevKey, kAppId, listener());
    EXPECT_FALSE(att->isStarted());
    // Frames pass before the start so that a delay counted from install or initSDK would come out
    // three frames early.
    frames(3);
    const uint64_t asked = w.time().frame();
    att->startSDK();
    EXPECT_TRUE(att->isStarted());
    EXPECT_TRUE(heard.all().empty()) << "never inside the call";
    // 0.5 s * 64 frames a second = 32: nothing may be heard after 31 steps, and the next step
    // brings the answer.
    frames(31);
    EXPECT_TRUE(heard.all().empty()) << "0.5 s is 32 frames";
    frames(1);
    // Nothing waits here, so the step must not return before the callback has finished on the
    // other thread.
    const auto calls = heard.all();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, c.call);
    EXPECT_EQ(calls[0].frame, asked + 32);
    EXPECT_TRUE(calls[0].onSdkThread);
    EXPECT_NE(calls[0].thread, mainThread);
    // A failure carries the configured text itself and no JSON object, so the dictionary checks
    // below do not apply to it.
    if (std::string(c.call) == "fail") {
      EXPECT_EQ(calls[0].text, c.failText);
      continue;
    }
    const Dict data = att->callbackStringToDictionary(calls[0].text);
    EXPECT_FALSE(data.empty()) << calls[0].text;
    if (c.afStatus) {
      ASSERT_TRUE(data.count("af_status")) << calls[0].text;
      EXPECT_EQ(data.at("af_status"), *c.afStatus);
    } else {
      EXPECT_FALSE(data.count("af_status")) << calls[0].text;
    }
    EXPECT_EQ(data.at("is_first_launch"), "true");
    EXPECT_EQ(json::parse(calls[0].text).is_object(), true);

    // Once a run: starting again asks for nothing more.
    att->startSDK();
    frames(64);
    EXPECT_EQ(heard.all().size(), 1u);
  }
}

TEST_F(SandboxAttributionTest, TheDeepLinkAnswerFollowsTheConversionAnswerAsGiven) {
  const std::string deepLink = R"({"af_dp":"casecraft://home","deep_link_value":"case_17"})";
  install({{"conversionSeconds", 0.25}, {"appOpen", deepLink}, {"status", "Non-organic"}});
  auto l = listener();
  att->initSDK(kDevKey, kAppId, l);
  att->startSDK();
  // 0.25 s is 16 frames, and both answers are due in that same frame. Only their order sets them
  // apart: conversion data first, then the deep link.
  frames(16);
  const auto calls = heard.all();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].what, "success");
  EXPECT_EQ(calls[1].what, "appOpen");
  // Equal byte for byte: the configured text is passed on and not parsed and written again.
  EXPECT_EQ(calls[1].text, deepLink);
  EXPECT_EQ(calls[0].thread, calls[1].thread);
  EXPECT_EQ(calls[0].frame, calls[1].frame);
  EXPECT_EQ(att->callbackStringToDictionary(calls[1].text).at("deep_link_value"), "case_17");
}

TEST_F(SandboxAttributionTest, StartBeforeInitIsRefusedAndEmptyListenerMembersAreSkipped) {
  install({{"conversionSeconds", 0}, {"appOpen", "{}"}});
  {
    // Captured in a scope of its own, so the expected error is not counted by the second capture
    // further down.
    LogCapture log;
    att->startSDK();
    EXPECT_TRUE(log.contains(LogLevel::Error, "startSDK before initSDK"));
  }
  EXPECT_FALSE(att->isStarted());
  frames(2);
  EXPECT_TRUE(heard.all().empty());

  // This comes after a refused start, so the refusal must not use up the one start of the run.
  // Every member of this listener is an empty std::function, and calling one would throw
  // std::bad_function_call.
  att->initSDK(kDevKey, kAppId, std::make_shared<ConversionListener>());
  att->startSDK();
  LogCapture log;
  frames(2);
  // The answers are used up although nobody could be called; they do not stay queued for later
  // frames.
  EXPECT_EQ(att->pendingAnswers(), 0u);
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << "an empty member is not called";
}

TEST_F(SandboxAttributionTest, AListenerMayCallTheServiceFromItsCallback) {
  install({{"conversionSeconds", 0}});
  auto l = std::make_shared<ConversionListener>();
  std::map<std::string, std::string> parsed;
  bool started = false;
  // Runs on the service's thread and calls back into the service. If the service held a lock that
  // these methods need while it called the listener, the step would never return.
  l->onConversionDataSuccess = [&](const std::string& data) {
    parsed = att->callbackStringToDictionary(data);
    started = att->isStarted();
    att->sendLog("onConversionDataSuccess", parsed);
  };
  att->initSDK(kDevKey, kAppId, l);
  att->startSDK();
  frames(1);
  EXPECT_TRUE(started);
  EXPECT_EQ(parsed.at("af_status"), "Organic");
  EXPECT_EQ(parsed.at("af_message"), "organic install");
}

// --- callbackStringToDictionary

TEST_F(SandboxAttributionTest, CallbackTextOfAnObjectGivesItsMembersAsTexts) {
  install();
  const Dict got = att->callbackStringToDictionary(
      R"({"af_status":"Non-organic","is_first_launch":true,"n":2,"x":1.5,"none":null,"arr":[1,"a"],"obj":{"k":"v"},"e":"","u":"\u00e9"})");
  EXPECT_EQ(got, (Dict{{"af_status", "Non-organic"},
                       {"is_first_launch", "true"},
                       {"n", "2"},
                       {"x", "1.5"},
                       {"none", "null"},
                       {"arr", R"([1,"a"])"},
                       {"obj", R"({"k":"v"})"},
                       {"e", ""},
                       {"u", "\xC3\xA9"}}));
  EXPECT_EQ(att->callbackStringToDictionary("  {}  "), Dict{});
  EXPECT_EQ(att->callbackStringToDictionary(R"({"a":"1","a":"2"})").at("a"), "2") << "the last of a repeated key";
}

TEST_F(SandboxAttributionTest, CallbackTextThatIsNoObjectGivesAnEmptyMapAndNeverThrows) {
  install();
  struct Case {
    const char* what;
    std::string text;
  };
  // Some of these are not JSON at all, while others, such as 42 or the array, are valid JSON but
  // no object. All must give the same empty map, so a caller cannot tell the two kinds apart.
  std::vector<Case> cases = {
      {"empty", ""},
      {"spaces", "   \n\t"},
      {"plain words", "network unreachable"},
      {"an array", R"([{"af_status":"Organic"}])"},
      {"a text", R"("af_status")"},
      {"a number", "42"},
      {"null", "null"},
      {"true", "true"},
      {"cut short", R"({"af_status":"Org)"},
      {"no closing brace", R"({"af_status":"Organic",)"},
      {"trailing garbage", R"({"a":1} x)"},
      {"two objects", R"({"a":1}{"b":2})"},
      {"single quotes", "{'a':1}"},
      {"a bare key", "{a:1}"},
      {"a comment", "{/* c */\"a\":1}"},
      {"a zero byte inside", std::string("{\"a\":\"x\0y\"}", 11)},
      {"bytes that are not UTF-8", "{\"a\":\"\xC3\x28\"}"},
      {"a lone surrogate escape", R"({"a":"\ud800"})"},
      {"NaN", R"({"a":NaN})"},
      {"10000 [", std::string(10000, '[')},
      {"10000 [ closed", std::string(10000, '[') + std::string(10000, ']')},
      {"100000 {", std::string(100000, '{')},
      {"an object nesting 10000 deep",
       [] {
         // This text is a well-formed object, so only the limit on nesting can turn it down. The
         // same holds for the object with the deep array that follows.
         std::string s;
         for (int i = 0; i < 10000; ++i) s += "{\"a\":";
         s += "1";
         s += std::string(10000, '}');
         return s;
       }()},
      {"an object holding a 10000 deep array", "{\"a\":" + std::string(10000, '[') + std::string(10000, ']') + "}"},
      {"closing brackets only", std::string(10000, '}')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts with an entry, so the comparison below fails unless the call really returned an empty
    // map.
    Dict got{{"stale", "x"}};
    EXPECT_NO_THROW(got = att->callbackStringToDictionary(c.text));
    EXPECT_EQ(got, Dict{});
  }

  // Brackets inside texts are not nesting; 64 levels are fine, 65 are too deep.
  const Dict inText = att->callbackStringToDictionary("{\"a\":\"" + std::string(10000, '[') + "\"}");
  EXPECT_EQ(inText.at("a").size(), 10000u);
  // The object itself is the first level, so depth - 1 arrays go inside it: nested(3) is
  // {"a":[[0]]}.
  auto nested = [](int depth) {
    std::string s = "{\"a\":";
    for (int i = 1; i < depth; ++i) s += "[";
    s += "0";
    s += std::string(static_cast<size_t>(depth - 1), ']');
    return s + "}";
  };
  EXPECT_EQ(att->callbackStringToDictionary(nested(64)).count("a"), 1u);
  EXPECT_EQ(att->callbackStringToDictionary(nested(65)), Dict{});
}

// --- Ad revenue

TEST_F(SandboxAttributionTest, RevenueIsIgnoredBeforeStartAdRevenueAndAppendedAfter) {
  install();
  att->setWallClock([] { return system_clock::time_point(milliseconds(1798237800123)); });
  {
    LogCapture log;
    att->logAdRevenue({"admob", "Google AdMob", "USD", 0.5, {}});
    att->logAdRevenue({"admob", "Google AdMob", "USD", 0.5, {}});
    // Two reports are turned away but the warning comes once, so an app that forgot the start does
    // not flood the log.
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  }
  EXPECT_TRUE(att->revenueReports().empty());
  EXPECT_FALSE(fs::exists(revenueFile()));

  att->startAdRevenue();
  att->logAdRevenue({"admob", "Google AdMob", "USD", 0.015, {}});
  att->logAdRevenue(
      {"admob", "Google AdMob", "EUR", 1e-6, {{"ad_unit", "rewarded-high"}, {"placement", "shop \"x\""}}});
  std::vector<std::string> lines;
  std::ifstream in(revenueFile());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u);
  // The whole line is compared, which holds the key order and the number format fixed; an empty
  // extra is still written, as {}.
  EXPECT_EQ(lines[0],
            R"({"time":"2026-12-25T22:30:00.123Z","monetizationNetwork":"admob","mediationNetwork":"Google AdMob",)"
            R"("currency":"USD","revenue":0.015,"extra":{}})");
  const json second = json::parse(lines[1]);
  EXPECT_EQ(second["currency"], "EUR");
  EXPECT_EQ(second["revenue"].get<double>(), 1e-6);
  EXPECT_EQ(second["extra"], json({{"ad_unit", "rewarded-high"}, {"placement", "shop \"x\""}}));

  const auto reports = att->revenueReports();
  // The two reports from before the start are missing in memory as well; they are not kept back
  // and added later.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].currencyCode, "EUR");
  EXPECT_EQ(reports[1].extra.at("ad_unit"), "rewarded-high");
}

TEST_F(SandboxAttributionTest, RevenueLinesRotateLikeTheAnalyticsFile) {
  // A line takes roughly 145 bytes, so two fit into 400 and a third does not. Ten reports
  // therefore rotate the file several times.
  install(json::object(), 400);
  att->startAdRevenue();
  for (int i = 0; i < 10; ++i) att->logAdRevenue({"admob", "Google AdMob", "USD", i * 0.001, {}});
  const JsonlContents now = readJsonl(revenueFile());
  const JsonlContents old = readJsonl(dir.path / kSandboxRevenueRotatedFileName);
  EXPECT_FALSE(old.records.empty());
  EXPECT_FALSE(now.records.empty());
  EXPECT_LE(fs::file_size(revenueFile()), 400u);
  // Computed just as in the loop, so both sides are the same double even if the product differs
  // from 0.009 in its last digit.
  EXPECT_EQ(now.records.back()["revenue"].get<double>(), 9 * 0.001);
  EXPECT_EQ(now.malformed + old.malformed, 0u);
}

// --- Secrets and the log

TEST_F(SandboxAttributionTest, TheKeyAndAppIdNeverReachALogLineOrAFile) {
  // Opened before the install and followed by debug mode before initSDK, so the lines logged
  // during setup are searched too.
  LogCapture log;
  install({{"conversionSeconds", 0}, {"appOpen", "{}"}});
  att->setIsDebug(true);
  att->enableTcfDataCollection(true);
  att->initSDK(kDevKey, kAppId, listener());
  att->startSDK();
  frames(2);
  // Even a caller handing them on.
  att->sendLog("init", {{"devKey", kDevKey}, {"appId", kAppId}, {"note", "key " + kDevKey + " for " + kAppId}});
  att->startAdRevenue();
  // Puts the secrets in three places of one report: inside the network's name, as a value in extra
  // and as a key in extra.
  att->logAdRevenue({"admob " + kAppId, "Google AdMob", "USD", 0.02, {{"key", kDevKey}, {kAppId, "app"}}});
  att->startSDK();
  EXPECT_TRUE(att->tcfDataCollection());

  // Without any lines the loop below would pass while checking nothing.
  ASSERT_FALSE(log.lines().empty()) << "debug mode logs";
  EXPECT_TRUE(log.contains(LogLevel::Info, "\"init\""));
  EXPECT_TRUE(log.contains(LogLevel::Info, "[redacted]"));
  for (const LogLine& line : log.lines()) {
    EXPECT_EQ(line.text.find(kDevKey), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(kAppId), std::string::npos) << line.text;
  }
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir.path)) {
    if (!e.is_regular_file()) continue;
    ++files;
    const std::string text = readAttributionText(e.path());
    EXPECT_EQ(text.find(kDevKey), std::string::npos) << e.path();
    EXPECT_EQ(text.find(kAppId), std::string::npos) << e.path();
  }
  EXPECT_EQ(files, 1u) << "attribution.jsonl only";
  // Only the id within the text is replaced; the word before it is kept.
  EXPECT_EQ(readJsonl(revenueFile()).records.at(0)["monetizationNetwork"], "admob [redacted]");
}

TEST_F(SandboxAttributionTest, SendLogWritesOnlyInDebugMode) {
  install();
  att->initSDK(kDevKey, kAppId, nullptr);
  LogCapture log;
  att->sendLog("purchase", {{"item", "case_3"}});
  EXPECT_TRUE(log.lines().empty());
  att->setIsDebug(true);
  att->sendLog("purchase", {{"item", "case_3"}, {"price", "0.99"}});
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, R"(attribution: log "purchase" {"item":"case_3","price":"0.99"})");
  att->setIsDebug(false);
  att->sendLog("purchase", {{"item", "case_3"}});
  // Still the one line from debug mode, so switching the mode off takes effect at once.
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(SandboxAttributionTest, AFolderThatCannotBeWrittenIsReportedAndTheReportsAreStillKept) {
  // A regular file blocks the path, so the folder "data" cannot be made below it.
  const fs::path blocker = dir.path / "file";
  std::ofstream(blocker) << "x";
  att = SandboxAttribution::Install(w, {}, blocker / "data");
  att->startAdRevenue();
  LogCapture log;
  att->logAdRevenue({"admob", "Google AdMob", "USD", 0.02, {}});
  att->logAdRevenue({"admob", "Google AdMob", "USD", 0.03, {}});
  // The error is logged once for both failures, while droppedLines and the reports in memory count
  // each of them.
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_EQ(att->droppedLines(), 2u);
  EXPECT_EQ(att->revenueReports().size(), 2u);
}

TEST_F(SandboxAttributionTest, RevenueFromSeveralThreadsIsWrittenWhole) {
  install();
  att->startAdRevenue();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([this] {
      for (int i = 0; i < 200; ++i) att->logAdRevenue({"admob", "Google AdMob", "USD", 0.001 * i, {}});
    });
  for (std::thread& t : threads) t.join();
  const JsonlContents back = readJsonl(revenueFile());
  // 4 threads * 200 reports = 800. At roughly 150 bytes a line the file stays far below the
  // default 8 MiB, so no rotation can remove records. The order among threads is left open.
  EXPECT_EQ(back.records.size(), 800u);
  EXPECT_EQ(back.malformed, 0u);
  EXPECT_EQ(att->revenueReports().size(), 800u);
}

}  // namespace
}  // namespace eng
