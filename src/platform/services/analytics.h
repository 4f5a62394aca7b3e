#pragma once
// The analytics service as the game sees it: named events with named string, integer and
// double parameters. A back end puts itself into the world's resources at kAnalyticsPath.
// logEvent is a main-thread call that returns at once; delivery is the service's business.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class World;

inline constexpr const char* kAnalyticsPath = "services/analytics";

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, int64_t, double> value;
};

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  static std::shared_ptr<AnalyticsService> Of(World& world);

  virtual void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

}  // namespace eng
