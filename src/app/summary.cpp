/*
 * Turns the totals of a finished run into its exit code and its JSON line. Both functions only
 * read what they are given.
 */
#include "app/summary.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/run.h"
#include "platform/services/ad_network.h"

namespace app {

int exitCodeWithSaves(int code, int savesFailed) {
  // With 2 failed saves kExitDone becomes kExitRuntimeError, while a run that already ended with
  // another code keeps it, so the first cause is not hidden.
  return savesFailed > 0 && code == kExitDone ? kExitRuntimeError : code;
}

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
  // Rounded to four decimals: 0.123456 becomes 1234.56, then 1235, then 0.1235.
  j["painted"] = std::round(s.tally.painted * 10000) / 10000;
  j["day"] = s.day;
  j["coins"] = s.coins;
  j["seed"] = s.seed;
  j["sim_seconds"] = std::round(s.simSeconds * 1000) / 1000;
  j["frames"] = s.frames;
  j["photos"] = s.photos;
  j["daily_cards"] = s.tally.dailyCards;
  j["spins"] = s.tally.spins;
  j["skins_bought"] = s.tally.skins;
  j["coins_spent"] = s.coinsSpent;
  nlohmann::ordered_json shown;
  shown[eng::adFormatName(eng::AdFormat::Interstitial)] = s.ads.interstitial;
  shown[eng::adFormatName(eng::AdFormat::Rewarded)] = s.ads.rewarded;
  shown[eng::adFormatName(eng::AdFormat::AppOpen)] = s.ads.appOpen;
  j["ads_shown"] = shown;
  j["ads_rewarded"] = s.ads.rewards;
  j["ads_closed"] = s.tally.adsClosed;
  j["saves_failed"] = s.savesFailed;
  // Each result screen: the record's day after it, the play's mode, its passes and what the claim did.
  nlohmann::ordered_json results = nlohmann::ordered_json::array();
  // The array is made explicitly, so a run with no result screens prints [] and not null.
  for (const PlayResult& r : s.tally.results) {
    nlohmann::ordered_json e;
    e["day"] = r.day;
    e["mode"] = r.mode;
    e["passes"] = r.passes;
    e["claim"] = claimName(r.claim);
    results.push_back(e);
  }
  j["results"] = results;
  // Without an indent argument dump() writes no line breaks, which keeps the output to one line.
  return j.dump();
}

}  // namespace app
