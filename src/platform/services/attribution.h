#pragma once
// The attribution service as the game sees it: started with a developer key and an app id, it
// answers once where the install came from (conversion data), and takes ad revenue reports. A
// back end puts itself into the world's resources at kAttributionPath.
//
// Threads: the listener's calls may come on a thread of the service's own, never inside the
// call that asked. Calls on the interface are main-thread calls.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace eng {

class World;

inline constexpr const char* kAttributionPath = "services/attribution";

// The SDK's four answers; each carries the SDK's text (a JSON object, or an error message).
struct ConversionListener {
  std::function<void(const std::string& data)> onConversionDataSuccess;
  std::function<void(const std::string& error)> onConversionDataFail;
  std::function<void(const std::string& data)> onAppOpenAttribution;
  std::function<void(const std::string& error)> onAppOpenAttributionFailure;
};

struct AdRevenueReport {
  std::string monetizationNetwork;
  std::string mediationNetwork;
  std::string currencyCode;
  double revenue = 0;
  std::map<std::string, std::string> extra;
};

class AttributionService {
 public:
  virtual ~AttributionService() = default;
  static std::shared_ptr<AttributionService> Of(World& world);

  virtual void setIsDebug(bool debug) = 0;
  // Collects the consent string the consent form stored, as the SDK's consent data collection does.
  virtual void enableTcfDataCollection(bool enable) = 0;
  // Without a listener no conversion data is asked for. The key and id are never logged.
  virtual void initSDK(const std::string& devKey, const std::string& appId,
                       std::shared_ptr<ConversionListener> listener) = 0;
  virtual void startSDK() = 0;
  virtual bool isStarted() const = 0;
  // The SDK's own log, written only in debug mode.
  virtual void sendLog(const std::string& method, const std::map<std::string, std::string>& data) = 0;
  // A callback's text as a key/value map; empty for anything that is not a JSON object.
  virtual std::map<std::string, std::string> callbackStringToDictionary(const std::string& text) const = 0;
  // The ad revenue module: reports are taken only once it is started.
  virtual void startAdRevenue() = 0;
  virtual void logAdRevenue(const AdRevenueReport& report) = 0;
};

}  // namespace eng
