#pragma once
// Attribution. Ad revenue is reported here for every paid ad. For now the report is a log line
// ("[AppsFlyer] ad revenue ..."); the attribution service itself arrives with the analytics work.
#include <string>

namespace cc {

struct AppFlyerHelper {
  static void LogAdRevenue(const std::string& monetizationNetwork, const std::string& mediationNetwork,
                           const std::string& currencyCode, double revenue);
};

}  // namespace cc
