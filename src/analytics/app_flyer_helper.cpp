#include "analytics/app_flyer_helper.h"

#include <sstream>

#include "platform/core/log.h"

namespace cc {

void AppFlyerHelper::LogAdRevenue(const std::string& monetizationNetwork, const std::string& mediationNetwork,
                                  const std::string& currencyCode, double revenue) {
  std::ostringstream line;
  line << "[AppsFlyer] ad revenue " << monetizationNetwork << " (" << mediationNetwork << ") " << revenue << " "
       << currencyCode;
  eng::logInfo(line.str());
}

}  // namespace cc
