#include "app/summary.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace app {

std::string toJson(const Summary& s) {
  // Fields in a fixed order, so two runs' lines compare as text.
  nlohmann::ordered_json j;
  j["ok"] = s.ok;
  j["exit_reason"] = s.exitReason;
  j["scene"] = s.scene;
  j["days"] = s.tally.days;
  j["plays"] = s.tally.plays;
  j["cases"] = s.tally.cases;
  j["passes"] = s.tally.passes;
  j["painted"] = std::round(s.tally.painted * 10000) / 10000;
  j["day"] = s.day;
  j["coins"] = s.coins;
  j["seed"] = s.seed;
  j["sim_seconds"] = std::round(s.simSeconds * 1000) / 1000;
  j["frames"] = s.frames;
  j["photos"] = s.photos;
  return j.dump();
}

}  // namespace app
