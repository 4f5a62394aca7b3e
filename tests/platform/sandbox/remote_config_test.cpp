/*
 * Checks a sandbox remote config service and the layered JSON settings that shape its answers. A
 * settings layer applies whole or not at all. The service tells apart the game's defaults, the
 * values a fetch brought and the values made active: a fetch alone changes no read, activating
 * puts the fetched values in force, and reads look at active values before defaults. Answers come
 * in later frames on one SDK thread, in due order, and the tests step the world by hand to place
 * them exactly.
 */
#include "platform/sandbox/sandbox_remote_config.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/world.h"
#include "support/temp_folder.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using Values = std::map<std::string, RemoteValue>;

// A power of two, so adding it up in floating point stays exact: 0.25 s is 16 steps and 0.125 s is
// 8, with no rounding that could shift an answer by a frame.
constexpr float kConfigStep = 1.0f / 64;

// What the callbacks said and whether each ran on the sandbox's SDK thread.
class HeardConfig {
 public:
  // Takes the thread id from whoever calls, so it has to be called in the callback itself. The
  // three lists grow together under one lock and share their index.
  void add(std::string what, bool onSdkThread) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(what));
    sdk_.push_back(onSdkThread);
    threads_.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  size_t size() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
  }
  // Every callback on the SDK thread (one thread, not the main one).
  bool allOnOneSdkThread(std::thread::id main) const {
    std::lock_guard lock(mutex_);
    // The first entry stands for the SDK thread and the rest must match it. With nothing heard the
    // loop does not run and the result is true, so pair this with a check of the lines.
    for (size_t i = 0; i < lines_.size(); ++i)
      if (!sdk_[i] || threads_[i] == main || threads_[i] != threads_[0]) return false;
    return true;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<bool> sdk_;
  std::vector<std::thread::id> threads_;
};

// World, service and record of callbacks for one test. The helper callbacks capture `this`, so
// they must not run after the fixture is gone.
struct SandboxRemote : ::testing::Test {
  World w;
  const std::thread::id mainThread = std::this_thread::get_id();
  std::shared_ptr<SandboxRemoteConfig> remote;
  HeardConfig heard;

  // Starts from the default settings at each call, so nothing of an earlier layer carries over,
  // then swaps `remote` for the new service. A test that still needs the old one has to hold a
  // copy of it.
  SandboxRemoteConfig& install(const json& layer = json::object()) {
    SandboxRemoteSettings s;
    s.Merge(layer);
    remote = SandboxRemoteConfig::Install(w, s);
    return *remote;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.step(kConfigStep);
  }
  // Looks up `remote` when the callback runs, not when it was made. Tests that install again
  // capture their own copy of the service, or the thread question would go to the wrong one.
  void note(const std::string& what) { heard.add(what, remote->onSdkThread()); }
  std::function<void()> fetched(const std::string& tag = "fetched") {
    // The tag is copied, as the argument may be a temporary that is gone before the answer comes.
    return [this, tag] { note(tag); };
  }
  std::function<void(bool)> activated() {
    return [this](bool changed) { note(changed ? "activated changed" : "activated same"); };
  }
};

// --- Settings

TEST(SandboxRemoteSettings, DefaultsAreThoseTheHeaderPromises) {
  const SandboxRemoteSettings d = SandboxRemoteSettings::Defaults();
  EXPECT_TRUE(d.values.empty()) << "the server knows no key";
  EXPECT_EQ(d.dependencies, DependencyStatus::Available);
  EXPECT_EQ(d.fetch, SandboxFetchOutcome::Success);
  EXPECT_DOUBLE_EQ(d.fetchSeconds, 0.4);
  EXPECT_DOUBLE_EQ(d.throttleSeconds, 3600);
  EXPECT_DOUBLE_EQ(d.dependencySeconds, 0.05);
  EXPECT_STREQ(kSandboxRemoteFileName, "sandbox-remote.json");
}

TEST(SandboxRemoteSettings, LayersChangeOnlyTheirKeysAndFaultsNameTheKey) {
  struct Case {
    const char* name;
    std::vector<const char*> layers;
    const char* error;  // a fragment of the fault; null: merges
    std::function<void(const SandboxRemoteSettings&)> check;
  };
  // Each case merges its layers in order into fresh settings. Either the fault holds the given
  // fragment, or no fault came and the check looks at the result.
  const std::vector<Case> cases = {
      {"values of each kind",
       {R"({"values": {"b": true, "i": 30, "d": 2.5, "s": "x", "big": 18446744073709551615}})"},
       nullptr,
       [](const SandboxRemoteSettings& s) {
         // Whole numbers stay int64 while they fit. 18446744073709551615 is 2^64 - 1, past the
         // int64 limit, so it is kept as the nearest double, which is 2^64.
         EXPECT_EQ(s.values, (Values{{"b", true},
                                     {"i", int64_t{30}},
                                     {"d", 2.5},
                                     {"s", std::string("x")},
                                     {"big", 18446744073709551615.0}}));
       }},
      {"values merge across layers; null forgets one",
       {R"({"values": {"a": 1, "b": 2}})", R"({"values": {"b": null, "c": 3}, "fetch": "error"})"},
       nullptr,
       [](const SandboxRemoteSettings& s) {
         EXPECT_EQ(s.values, (Values{{"a", int64_t{1}}, {"c", int64_t{3}}}));
         EXPECT_EQ(s.fetch, SandboxFetchOutcome::Error);
       }},
      {"the choices",
       {R"({"dependencies": "missing", "fetch": "throttled"})", R"({"dependencies": "disabled"})"},
       nullptr,
       [](const SandboxRemoteSettings& s) {
         // The second layer replaces `dependencies` and says nothing of `fetch`, which keeps its
         // value from the first.
         EXPECT_EQ(s.dependencies, DependencyStatus::UnavailableDisabled);
         EXPECT_EQ(s.fetch, SandboxFetchOutcome::Throttled);
       }},
      {"latencies",
       {R"({"fetchSeconds": 0, "throttleSeconds": 60, "dependencySeconds": 1})"},
       nullptr,
       [](const SandboxRemoteSettings& s) {
         EXPECT_EQ(s.fetchSeconds, 0);
         EXPECT_EQ(s.throttleSeconds, 60);
         EXPECT_EQ(s.dependencySeconds, 1);
       }},
      {"unknown key", {R"({"fetchSecond": 1})"}, "fetchSecond: unknown key", nullptr},
      {"unknown choice",
       {R"({"fetch": "slow"})"},
       R"(fetch: expected "success", "throttled", "error" or "timeout", got string "slow")",
       nullptr},
      {"choice is a text", {R"({"dependencies": true})"}, "dependencies: expected \"available\"", nullptr},
      {"choices are spelt exactly", {R"({"dependencies": "Available"})"}, "dependencies: expected", nullptr},
      {"seconds are numbers",
       {R"({"fetchSeconds": "1"})"},
       "fetchSeconds: expected a number at least 0, got string",
       nullptr},
      {"seconds not negative",
       {R"({"throttleSeconds": -1})"},
       "throttleSeconds: expected a number at least 0",
       nullptr},
      {"values is an object", {R"({"values": [1]})"}, "values: expected an object, got array", nullptr},
      {"a value is no array",
       {R"({"values": {"k": [1]}})"},
       "values.k: expected true or false, a number or a text",
       nullptr},
      {"a value is no object", {R"({"values": {"k": {"x": 1}}})"}, "values.k: expected", nullptr},
      {"top level is an object", {R"("values")"}, "(top level): expected an object", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SandboxRemoteSettings s;
    std::string fault;
    for (const char* layer : c.layers) {
      // Taken before each merge, so that a fault in a later layer is measured against what the
      // earlier ones had built up.
      const SandboxRemoteSettings before = s;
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

TEST(SandboxRemoteSettings, AFaultyLayerReportsEveryFaultAndAppliesNoneOfItsGoodKeys) {
  SandboxRemoteSettings s;
  try {
    // The empty array and the unknown name are the two faults. `fetch` and `ok` would be fine
    // alone, which makes them the ones the final comparison looks for. A null asks to forget a key
    // and is no fault.
    s.Merge(json::parse(R"({"fetch": "error", "values": {"ok": 1, "bad": null, "worse": []}, "nope": 1})"));
    FAIL() << "the layer is faulty";
  } catch (const SandboxConfigError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("values.worse: expected"), std::string::npos) << what;
    EXPECT_NE(what.find("nope: unknown key"), std::string::npos) << what;
  }
  EXPECT_EQ(s, SandboxRemoteSettings::Defaults());
}

TEST(SandboxRemoteSettings, ToJsonRebuildsTheSettings) {
  SandboxRemoteSettings changed;
  // Every setting here differs from its default, down to 0 against 0.05, so one that the JSON form
  // left out would come back as the default and break the comparison.
  changed.Merge(json::parse(R"({"values": {"b": false, "i": -4, "d": 0.25, "s": "t"}, "dependencies": "other",
                                "fetch": "timeout", "fetchSeconds": 2, "throttleSeconds": 5, "dependencySeconds": 0})"));
  SandboxRemoteSettings rebuilt;
  rebuilt.Merge(changed.ToJson());
  EXPECT_EQ(rebuilt, changed);
}

using cc::test::TempFolder;

TEST(SandboxRemoteSettings, LoaderLayersFilesAndNamesTheFileOfAFault) {
  TempFolder dir;
  const std::string data = dir.write(kSandboxRemoteFileName, R"({"values": {"UseInter": false}, "fetch": "error"})");
  // Opens with a comment line, which plain JSON forbids, so the loader has to accept it.
  const std::string cli = dir.write("cli.json", "// the command's layer\n{\"fetch\": \"success\"}");
  const std::string missing = (dir.path / "nope.json").string();
  const std::string broken = dir.write("broken.json", R"({"fetch": )");
  const std::string badKey = dir.write("bad.json", R"({"values": {"k": [true]}, "x": 1})");

  std::string error = "stale";
  auto s = LoadSandboxRemoteSettings(
      {SandboxConfigFile::Optional(missing), SandboxConfigFile::Optional(data), SandboxConfigFile::Required(cli)},
      &error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(s->fetch, SandboxFetchOutcome::Success);
  EXPECT_EQ(s->values, (Values{{"UseInter", false}}));

  struct Case {
    std::vector<SandboxConfigFile> files;
    std::string fault;
  };
  // Faults are compared from the start of the text, so the parser's own words after "not valid
  // JSON: " stay open. The two faults of the bad file get a line each, with the path in front of
  // both.
  const std::vector<Case> cases = {
      {{SandboxConfigFile::Required(missing)}, missing + ": no such file"},
      {{SandboxConfigFile::Required(data), SandboxConfigFile::Required(broken)}, broken + ": not valid JSON: "},
      {{SandboxConfigFile::Required(badKey)},
       badKey + ": values.k: expected true or false, a number or a text, got array [true]\n" + badKey +
           ": x: unknown key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    error.clear();
    EXPECT_FALSE(LoadSandboxRemoteSettings(c.files, &error));
    EXPECT_EQ(error.rfind(c.fault, 0), 0u) << error;
  }
}

// --- The service

TEST_F(SandboxRemote, InstallPutsItInTheResourcesAndASecondInstallReplacesIt) {
  SandboxRemoteConfig& first = install();
  EXPECT_EQ(RemoteConfigService::Of(w).get(), static_cast<RemoteConfigService*>(&first));
  EXPECT_EQ(SandboxRemoteConfig::Of(w).get(), &first);
  // Both requests are still unanswered at the second install. The 64 frames below are 1 s, longer
  // than the default latencies of 0.05 s and 0.4 s.
  first.checkDependencies([&](DependencyStatus) { heard.add("old", true); });
  first.fetch(0, [&] { heard.add("old fetch", true); });

  // Holds the first service past its replacement, so that its queue can still be asked about.
  auto old = remote;
  SandboxRemoteConfig& second = install();
  EXPECT_EQ(RemoteConfigService::Of(w).get(), static_cast<RemoteConfigService*>(&second));
  EXPECT_EQ(SandboxRemoteConfig::Of(w).get(), &second);
  frames(64);
  EXPECT_EQ(heard.size(), 0u) << "the replaced sandbox answers nothing more";
  EXPECT_EQ(old->pendingAnswers(), 0u);
}

TEST_F(SandboxRemote, TheDependencyCheckAnswersTheConfiguredStatusAfterItsLatencyOnTheSdkThread) {
  const std::pair<const char*, DependencyStatus> cases[] = {{"available", DependencyStatus::Available},
                                                            {"missing", DependencyStatus::UnavailableMissing},
                                                            {"disabled", DependencyStatus::UnavailableDisabled},
                                                            {"other", DependencyStatus::UnavailableOther}};
  for (const auto& [text, status] : cases) {
    SCOPED_TRACE(text);
    HeardConfig h;
    install({{"dependencies", text}, {"dependencySeconds", 0.125}});
    std::optional<DependencyStatus> got;
    uint64_t frame = 0;
    const uint64_t asked = w.time().frame();
    remote->checkDependencies([&, r = remote](DependencyStatus s) {
      got = s;
      frame = w.time().frame();
      h.add("answered", r->onSdkThread());
    });
    EXPECT_EQ(h.size(), 0u) << "never inside the call";
    frames(7);
    EXPECT_EQ(h.size(), 0u) << "0.125 s is 8 frames";
    frames(1);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(*got, status);
    EXPECT_EQ(frame, asked + 8);
    EXPECT_TRUE(h.allOnOneSdkThread(mainThread));
  }
}

TEST_F(SandboxRemote, EachFetchOutcomeSetsTheStatusBeforeTheAnswer) {
  struct Case {
    const char* fetch;
    FetchStatus status;
    FetchFailureReason reason;
    bool answers;
    bool throttled;
  };
  // Timeout is the odd one: it gives no answer at all, so its status stays pending. The throttled
  // case alone sets an end time.
  const Case cases[] = {
      {"success", FetchStatus::Success, FetchFailureReason::None, true, false},
      {"throttled", FetchStatus::Failure, FetchFailureReason::Throttled, true, true},
      {"error", FetchStatus::Failure, FetchFailureReason::Error, true, false},
      {"timeout", FetchStatus::Pending, FetchFailureReason::None, false, false},
  };
  const auto wall = std::chrono::system_clock::time_point(std::chrono::seconds(1798237800));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fetch);
    install({{"fetch", c.fetch}, {"fetchSeconds", 0.25}, {"throttleSeconds", 90}, {"values", {{"UseInter", false}}}});
    // A fixed clock makes the end of the throttle exact: 1798237800 + 90 = 1798237890.
    remote->setWallClock([wall] { return wall; });
    remote->setDefaults({{"UseInter", true}});
    EXPECT_EQ(remote->lastFetchStatus(), FetchStatus::None);

    std::optional<FetchStatus> statusInAnswer;
    std::optional<FetchFailureReason> reasonInAnswer;
    int answers = 0;
    bool onSdk = false;
    remote->fetch(0, [&, r = remote] {
      // Read inside the answer, because game code acts on the status right there. Read afterwards,
      // a status set too late would go unnoticed.
      statusInAnswer = r->lastFetchStatus();
      reasonInAnswer = r->lastFailureReason();
      onSdk = r->onSdkThread() && std::this_thread::get_id() != mainThread;
      ++answers;
    });
    EXPECT_EQ(remote->lastFetchStatus(), FetchStatus::Pending) << "from the call until the answer";
    frames(15);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(remote->lastFetchStatus(), FetchStatus::Pending);
    frames(1);
    if (!c.answers) {
      // 30 s of frames against a latency of 0.25 s. The queue is empty as well, so the unanswered
      // fetch does not linger in it.
      frames(64 * 30);
      EXPECT_EQ(answers, 0) << "the fetch task never ends";
      EXPECT_EQ(remote->lastFetchStatus(), FetchStatus::Pending);
      EXPECT_EQ(remote->pendingAnswers(), 0u);
      continue;
    }
    ASSERT_EQ(answers, 1);
    EXPECT_TRUE(onSdk);
    EXPECT_EQ(*statusInAnswer, c.status) << "the status is set when `done` runs";
    EXPECT_EQ(*reasonInAnswer, c.reason);
    EXPECT_EQ(remote->lastFetchStatus(), c.status);
    EXPECT_EQ(remote->lastFailureReason(), c.reason);
    EXPECT_EQ(remote->throttledEndTime(), c.throttled ? 1798237800.0 + 90 : 0.0);
    EXPECT_EQ(remote->getBool("UseInter"), true) << "nothing fetched is active before activate";

    bool changed = false;
    // Server and default differ on purpose, false against true, so one read tells which is in
    // force. After a failed fetch there is nothing new to activate and the default still holds.
    remote->activate([&](bool ch) { changed = ch; });
    frames(1);
    EXPECT_EQ(changed, c.status == FetchStatus::Success);
    EXPECT_EQ(remote->getBool("UseInter"), c.status != FetchStatus::Success);
  }
}

TEST_F(SandboxRemote, ThrottleEndTimeFollowsTheUtcWallClock) {
  install({{"fetch", "throttled"}, {"fetchSeconds", 0}});
  // The real clock is in use here, so the end time is held between two readings taken around the
  // fetch, each moved on by the default 3600 s.
  const double before = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  remote->fetch(0, {});
  frames(1);
  const double after = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_GE(remote->throttledEndTime(), before + 3600);
  EXPECT_LE(remote->throttledEndTime(), after + 3600);
}

TEST_F(SandboxRemote, ReadsGiveDefaultsThenActivatedServerValuesNeverMerelyFetchedOnes) {
  install({{"values", {{"UseInter", false}, {"timeReloadNative", 45.5}, {"serverOnly", "1"}}}, {"fetchSeconds", 0.25}});
  EXPECT_EQ(remote->getBool("UseInter"), std::nullopt) << "neither a default nor an active value";
  remote->setDefaults({{"UseInter", true}, {"timeReloadNative", 30.0}, {"nativeFullShowTimer", int64_t{5}}});
  EXPECT_EQ(remote->getBool("UseInter"), true);
  EXPECT_EQ(remote->getDouble("timeReloadNative"), 30.0);
  EXPECT_EQ(remote->getBool("serverOnly"), std::nullopt);

  remote->fetch(0, fetched());
  // The answer is due at frame 16; one more frame shows that time alone does not make fetched
  // values active.
  frames(17);
  EXPECT_EQ(remote->lastFetchStatus(), FetchStatus::Success);
  EXPECT_EQ(remote->getBool("UseInter"), true) << "fetched, not active";

  std::optional<bool> readInside;
  remote->activate([&, r = remote](bool changed) {
    readInside = r->getBool("UseInter");
    note(changed ? "activated changed" : "activated same");
  });
  EXPECT_EQ(remote->getBool("UseInter"), true) << "activation comes with the next delivery";
  frames(1);
  EXPECT_EQ(readInside, false) << "the callback already reads the activated values";
  EXPECT_EQ(remote->getBool("UseInter"), false);
  EXPECT_EQ(remote->getDouble("timeReloadNative"), 45.5);
  EXPECT_EQ(remote->getLong("nativeFullShowTimer"), 5) << "a key the server does not know keeps its default";
  EXPECT_EQ(remote->getBool("serverOnly"), true);

  // There are two ways to get "same": activating again without a fetch, and activating a fetch
  // that brought equal values. The flag tells whether the values changed, not whether a fetch came
  // in.
  remote->activate(activated());
  frames(1);
  remote->fetch(0, fetched());
  frames(17);
  remote->activate(activated());
  frames(1);
  EXPECT_EQ(heard.lines(),
            (std::vector<std::string>{"fetched", "activated changed", "activated same", "fetched", "activated same"}))
      << "nothing new to activate, or the same values again: not changed";
  EXPECT_TRUE(heard.allOnOneSdkThread(mainThread));

  // New defaults replace the old ones; active values still win.
  remote->setDefaults({{"other", true}});
  EXPECT_EQ(remote->getLong("nativeFullShowTimer"), std::nullopt);
  EXPECT_EQ(remote->getBool("UseInter"), false);
}

TEST_F(SandboxRemote, ReadsConvertOrGiveNothing) {
  install();
  struct Case {
    const char* what;
    RemoteValue value;
    std::optional<bool> b;
    std::optional<double> d;
    std::optional<int64_t> l;
  };
  const std::optional<bool> nb;
  const std::optional<double> nd;
  const std::optional<int64_t> nl;
  // Bool reads take real bools and the texts true, false, 1 and 0; numbers do not count, not even
  // 1. Double reads take numbers and texts that are a finite decimal number from end to end. Long
  // reads need a whole value within int64, and a text has to be written as an integer, so 5.0 and
  // 1e3 give a double but no long. At the edges, 2^63 is one past the largest int64, while -2^63
  // is the smallest and still fits.
  const std::vector<Case> cases = {
      {"true", true, true, nd, nl},
      {"false", false, false, nd, nl},
      {"text true", std::string("true"), true, nd, nl},
      {"text false", std::string("false"), false, nd, nl},
      {"text 1", std::string("1"), true, 1.0, 1},
      {"text 0", std::string("0"), false, 0.0, 0},
      {"text True is not a bool", std::string("True"), nb, nd, nl},
      {"text yes", std::string("yes"), nb, nd, nl},
      {"whole number", int64_t{42}, nb, 42.0, 42},
      {"number 1 is not a bool", int64_t{1}, nb, 1.0, 1},
      {"negative", int64_t{-7}, nb, -7.0, -7},
      {"int64 limits", INT64_MIN, nb, -9223372036854775808.0, INT64_MIN},
      {"double", 2.5, nb, 2.5, nl},
      {"double without a fraction", 30.0, nb, 30.0, 30},
      {"double -2^63 converts", -9223372036854775808.0, nb, -9223372036854775808.0, INT64_MIN},
      {"double 2^63 is too large", 9223372036854775808.0, nb, 9223372036854775808.0, nl},
      {"double 1e300", 1e300, nb, 1e300, nl},
      {"text decimal", std::string("2.5"), nb, 2.5, nl},
      {"text exponent", std::string("1e3"), nb, 1000.0, nl},
      {"text with plus", std::string("+7"), nb, 7.0, 7},
      {"text negative", std::string("-12"), nb, -12.0, -12},
      {"text int64 max", std::string("9223372036854775807"), nb, 9223372036854775807.0, INT64_MAX},
      {"text past int64", std::string("9223372036854775808"), nb, 9223372036854775808.0, nl},
      {"text 5.0 is no long", std::string("5.0"), nb, 5.0, nl},
      {"text with a space", std::string(" 1"), nb, nd, nl},
      {"text with a tail", std::string("1x"), nb, nd, nl},
      {"text with a trailing space", std::string("3 "), nb, nd, nl},
      {"text plus minus", std::string("+-3"), nb, nd, nl},
      {"text plus alone", std::string("+"), nb, nd, nl},
      {"text inf", std::string("inf"), nb, nd, nl},
      {"text nan", std::string("nan"), nb, nd, nl},
      {"text too large", std::string("1e400"), nb, nd, nl},
      {"text hex", std::string("0x10"), nb, nd, nl},
      {"empty text", std::string(""), nb, nd, nl},
      {"words", std::string("high"), nb, nd, nl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces the previous case's value, so no case sees another's. Defaults can be read at once,
    // which spares a fetch and an activation for each row.
    remote->setDefaults({{"k", c.value}});
    EXPECT_EQ(remote->getBool("k"), c.b);
    EXPECT_EQ(remote->getDouble("k"), c.d);
    EXPECT_EQ(remote->getLong("k"), c.l);
  }
}

TEST_F(SandboxRemote, AnActiveValueThatDoesNotConvertGivesNothingNotTheDefault) {
  // An active value decides even where it cannot be read. "maybe" is no bool, and 2.5 has a
  // fraction and so gives no long; falling back would return true and 3 and hide the bad server
  // value.
  install({{"values", {{"UseInter", "maybe"}, {"count", 2.5}}}, {"fetchSeconds", 0}});
  remote->setDefaults({{"UseInter", true}, {"count", int64_t{3}}});
  remote->fetch(0, {});
  frames(1);
  remote->activate({});
  frames(1);
  EXPECT_EQ(remote->getBool("UseInter"), std::nullopt);
  EXPECT_EQ(remote->getLong("count"), std::nullopt);
  EXPECT_EQ(remote->getDouble("count"), 2.5);
}

TEST_F(SandboxRemote, AnswersComeInDueOrderTiesInCallOrderAndThoseAskedInsideWaitAFrame) {
  // Both latencies are 8 frames, so the two fetches and the check tie and come out in call order.
  // Activation has no such latency: it is due one frame after the call, and the one asked inside
  // it a frame later. The steps add up as 1 + 1 + 6 = 8.
  install({{"fetchSeconds", 0.125}, {"dependencySeconds", 0.125}});
  frames(1);
  remote->fetch(0, fetched("fetch 1"));
  remote->checkDependencies([this](DependencyStatus) { note("dependencies"); });
  remote->activate([this](bool) {
    note("activate");
    // From inside a callback: answered in a later frame, not in this one.
    remote->activate([this](bool) { note("inner activate " + std::to_string(w.time().frame())); });
  });
  remote->fetch(0, fetched("fetch 2"));
  const uint64_t asked = w.time().frame();
  frames(1);
  EXPECT_EQ(heard.lines(), (std::vector<std::string>{"activate"}));
  frames(1);
  EXPECT_EQ(heard.lines().back(), "inner activate " + std::to_string(asked + 2));
  frames(6);
  EXPECT_EQ(heard.lines(), (std::vector<std::string>{"activate", "inner activate " + std::to_string(asked + 2),
                                                     "fetch 1", "dependencies", "fetch 2"}));
  EXPECT_TRUE(heard.allOnOneSdkThread(mainThread));
}

TEST_F(SandboxRemote, UnscaledTimeDrivesTheLatency) {
  install({{"fetchSeconds", 0.25}});
  // Scale 0 stops the game's scaled time, so an answer at frame 16 can come from unscaled time
  // alone.
  w.setTimeScale(0);
  remote->fetch(0, fetched());
  frames(16);
  EXPECT_EQ(heard.lines(), (std::vector<std::string>{"fetched"})) << "a paused game still hears its fetch";
}

TEST_F(SandboxRemote, TheWorldGoingFirstLeavesNothingToDeliver) {
  // On the heap, so that it can end before the service, which the shared pointer below keeps
  // alive.
  auto world = std::make_unique<World>();
  auto service = SandboxRemoteConfig::Install(*world, {});
  bool called = false;
  service->fetch(0, [&] { called = true; });
  // Drops the waiting fetch without answering it, so the callback does not run after its world is
  // gone.
  world.reset();
  EXPECT_FALSE(called);
  EXPECT_EQ(service->pendingAnswers(), 0u);
  service->fetch(0, [&] { called = true; });  // no world: nothing happens, nothing breaks
  EXPECT_EQ(service->pendingAnswers(), 0u);
}

}  // namespace
}  // namespace eng
