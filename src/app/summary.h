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
  int day = 0;               // from the player record
  int coins = 0;             // from the player record
  long long coinsSpent = 0;  // taken by purchases during the run
  uint64_t seed = 0;
  double simSeconds = 0;
  uint64_t frames = 0;
  int photos = 0;       // picture files the game wrote during the run
  AdsShown ads;         // from the ad sandbox: what really came on screen and paid
  int savesFailed = 0;  // saves of the player record that did not reach the disk
};

// The exit code once the run's saves are counted: a run that would end well ends with a
// runtime error when a save failed (the game itself went on); any other code stands.
int exitCodeWithSaves(int code, int savesFailed);

std::string toJson(const Summary& s);

}  // namespace app
