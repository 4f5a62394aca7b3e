#pragma once
// The desktop stand-in for a phone attribution SDK: it answers where the install came from
// (conversion data) as its JSON settings say, on an SDK thread of its own after a latency on the
// world's unscaled clock, and appends the ad revenue reports to <data folder>/attribution.jsonl.
//
// Settings (JSON keys; layers merge over the defaults, as the ad sandbox's do: unknown keys and
// wrong types are errors naming the key, and a layer with an error changes nothing):
//   status             text or null   the af_status the conversion data carries; null: conversion
//                                     data without one ("Organic"; "Non-organic" or any text)
//   conversionSeconds  number >= 0    latency of the answers after startSDK (1.5)
//   fail               text or null   the conversion answer is onConversionDataFail with this
//                                     error text instead (null)
//   appOpen            text or null   the text of a deep-link answer, onAppOpenAttribution, sent
//                                     as given right after the conversion answer (null)
// Example: { "status": "Non-organic", "conversionSeconds": 0.5 }
//
// Conversion data (a JSON object, fields in this order):
//   {"af_status":"Organic","af_message":"organic install","is_first_launch":true}
//   {"af_status":"Non-organic","media_source":"sandbox_network","campaign":"sandbox_campaign",
//    "is_first_launch":true}
//   any other text T: {"af_status":T,"is_first_launch":true}; null: {"is_first_launch":true}
//
// Answers. Only when initSDK was given a listener: the first startSDK after initSDK schedules the
// conversion answer (and the app-open one) conversionSeconds later, once per run (the listener
// they go to is the one initSDK was last given); at that frame's start they
// are delivered one after the other on the SDK thread, which the main thread waits for, never
// inside the call. A listener member left empty is not called. startSDK before initSDK is refused
// with an error in the log.
//
// Ad revenue. logAdRevenue before startAdRevenue is dropped (one warning in the log); after it
// each report is kept (revenueReports()) and appended as one line (jsonl_file.h: crash-safe,
// rotated to attribution.1.jsonl past maxBytes):
//   {"time":"2026-12-25T22:30:00.123Z","monetizationNetwork":"admob","mediationNetwork":"Google AdMob",
//    "currency":"USD","revenue":0.015,"extra":{}}
// ("time" is the UTC wall clock; a revenue that is not finite is written as null.)
//
// Secrets. The developer key and the app id are kept in memory only: never logged, never
// written. Every text the sandbox writes (log lines, file lines) has any occurrence of either
// replaced by "[redacted]", so even a caller passing them on in sendLog data or a report's extra
// does not leak them.
//
// The log. sendLog writes one line (method and data) only in debug mode (setIsDebug(true)); the
// SDK's own steps are logged in debug mode too, without the key or id.
//
// callbackStringToDictionary. The text parsed as JSON: an object gives its members, a text
// value as is and any other value as its JSON text (true -> "true", 2 -> "2", {"a":1} ->
// "{\"a\":1}"). Anything else (not JSON, not an object, nested deeper than 64 levels) gives an
// empty map. It never throws.
//
// Threads. Calls are main-thread calls; calls from other threads (an ad SDK's paid callback, a
// listener callback) are safe too.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/sandbox/jsonl_file.h"
#include "platform/sandbox/sandbox_config.h"
#include "platform/services/attribution.h"

namespace eng {

class SdkThreads;

// The name the optional settings file goes by in the data folder.
inline constexpr const char* kSandboxAttributionFileName = "sandbox-attribution.json";
// Where the sandbox is found as itself; kAttributionPath holds it as an AttributionService.
inline constexpr const char* kSandboxAttributionPath = "services/attribution/sandbox";
inline constexpr const char* kSandboxRevenueFileName = "attribution.jsonl";
inline constexpr const char* kSandboxRevenueRotatedFileName = "attribution.1.jsonl";

struct SandboxAttributionSettings {
  std::optional<std::string> status = "Organic";
  double conversionSeconds = 1.5;
  std::optional<std::string> fail;
  std::optional<std::string> appOpen;

  static SandboxAttributionSettings Defaults() { return {}; }
  // Applies one layer (a JSON object). Throws SandboxConfigError (sandbox_config.h), every fault
  // one line naming its key, and changes nothing when the layer has a fault.
  void Merge(const nlohmann::json& layer);
  // Every key with its value; merging it into the defaults gives this one.
  nlohmann::json ToJson() const;
  bool operator==(const SandboxAttributionSettings&) const = default;
};

// The defaults with each file merged in order; on a fault nothing, and `error` says
// "<path>: <what>" (one line a fault), as LoadSandboxAdConfig does.
std::optional<SandboxAttributionSettings> LoadSandboxAttributionSettings(const std::vector<SandboxConfigFile>& files,
                                                                         std::string* error);

// The conversion data text the settings make (empty when they make a failure instead).
std::string sandboxConversionData(const SandboxAttributionSettings& settings);

namespace sandbox_detail {
template <class Service>
class FrameDriver;
}

class SandboxAttribution : public AttributionService, public std::enable_shared_from_this<SandboxAttribution> {
  struct Key {};

 public:
  // Puts a sandbox into `world`: its resources at kAttributionPath (as AttributionService) and
  // kSandboxAttributionPath (as itself), and the system that delivers its answers. A second
  // Install replaces the first, which answers nothing more and writes no more lines.
  static std::shared_ptr<SandboxAttribution> Install(World& world, SandboxAttributionSettings settings,
                                                     std::filesystem::path dataFolder, uint64_t maxBytes = 8 << 20);
  // The sandbox in `world`, or null.
  static std::shared_ptr<SandboxAttribution> Of(World& world);

  SandboxAttribution(Key, World& world, SandboxAttributionSettings settings, std::filesystem::path dataFolder,
                     uint64_t maxBytes);
  ~SandboxAttribution() override;
  SandboxAttribution(const SandboxAttribution&) = delete;
  SandboxAttribution& operator=(const SandboxAttribution&) = delete;

  // AttributionService.
  void setIsDebug(bool debug) override;
  void enableTcfDataCollection(bool enable) override;
  void initSDK(const std::string& devKey, const std::string& appId,
               std::shared_ptr<ConversionListener> listener) override;
  void startSDK() override;
  bool isStarted() const override;
  void sendLog(const std::string& method, const std::map<std::string, std::string>& data) override;
  std::map<std::string, std::string> callbackStringToDictionary(const std::string& text) const override;
  void startAdRevenue() override;
  void logAdRevenue(const AdRevenueReport& report) override;

  const SandboxAttributionSettings& settings() const { return settings_; }
  bool started() const { return isStarted(); }
  bool isDebug() const;
  bool tcfDataCollection() const;
  // The reports taken since startAdRevenue, in order (also those whose line could not be written).
  std::vector<AdRevenueReport> revenueReports() const;
  // Reports whose line could not be written.
  uint64_t droppedLines() const;
  std::filesystem::path filePath() const;
  // Answers scheduled and not delivered yet.
  size_t pendingAnswers() const;
  // True on the sandbox's SDK thread.
  bool onSdkThread() const;
  // Tests: the clock the revenue lines are stamped with (the system's by default).
  void setWallClock(SandboxWallClock clock);

 private:
  friend class sandbox_detail::FrameDriver<SandboxAttribution>;
  using Delivery = std::function<void()>;
  // Runs on the main thread, under the lock, when the answer is due; returns what to call on
  // the SDK thread.
  using Prepare = std::function<Delivery()>;
  struct Pending {
    double due;
    uint64_t seq;
    Prepare prepare;
  };

  void frameStart();
  void detachWorld();
  void retire();
  // Under the lock.
  double now() const;
  bool gone() const { return !world_ || retired_; }
  std::string redact(std::string text) const;
  void debugLog(const std::string& text) const;

  mutable std::mutex mutex_;
  World* world_;
  const SandboxAttributionSettings settings_;
  std::unique_ptr<SdkThreads> threads_;
  JsonlFile file_;
  SandboxWallClock clock_;
  std::vector<Pending> pending_;
  uint64_t nextSeq_ = 1;
  bool retired_ = false;

  std::string devKey_, appId_;
  std::shared_ptr<ConversionListener> listener_;
  bool initialized_ = false;
  bool started_ = false;
  bool conversionAsked_ = false;
  bool debug_ = false;
  bool tcf_ = false;
  bool revenueStarted_ = false;
  bool warnedEarlyRevenue_ = false;
  std::vector<AdRevenueReport> reports_;
  uint64_t dropped_ = 0;
};

}  // namespace eng
