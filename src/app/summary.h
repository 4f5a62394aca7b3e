#pragma once
// The one line of JSON the command prints on standard output when a run ends.
#include <cstdint>
#include <string>

#include "app/ad_sandbox.h"
#include "app/scripted_player.h"

namespace app {

struct Summary {
  bool ok = true;
  std::string exitReason;  // done, stuck, frames, screenshot, quit, no-moment, error
  std::string scene;       // the active scene at the end
  PlayTally tally;
  int day = 0;    // from the player record
  int coins = 0;  // from the player record
  uint64_t seed = 0;
  double simSeconds = 0;
  uint64_t frames = 0;
  int photos = 0;  // picture files the game wrote during the run
  AdsShown ads;    // from the ad sandbox: what really came on screen and paid
};

std::string toJson(const Summary& s);

}  // namespace app
