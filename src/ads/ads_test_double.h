#pragma once
// The scriptable stand-in for the ad network, until the real handler arrives. Tests (and the
// desktop run) say what the network does; the facade (ads_manager.h) delivers every answer in a
// later frame, never inside the call that asked.
#include <deque>
#include <string>
#include <vector>

namespace cc {

// What the next interstitial request does.
enum class InterAnswer {
  Show,    // an interstitial is shown and closed: callback(true)
  Refuse,  // none can be shown: callback(false)
};

// What the next rewarded request does.
enum class RewardAnswer {
  Pay,         // watched to the end: callback(true)
  Refuse,      // none can be shown: callback(false)
  CloseEarly,  // closed before the reward: no callback at all
};

struct AdsTestDouble {
  // Seconds (real time) from Inititalize until both boot-ad halves are done and the network is
  // up; 0 means the next frame.
  double splashLoadSeconds = 0;
  // Readiness of the boot and app-open ads, once the network is up.
  bool interSplashReady = false;
  bool openAdSplashReady = false;
  bool openAdsReady = false;

  // Answers for the next requests, used first to last; `inter` / `reward` once they run out.
  std::deque<InterAnswer> interScript;
  InterAnswer inter = InterAnswer::Show;
  std::deque<RewardAnswer> rewardScript;
  RewardAnswer reward = RewardAnswer::Pay;
  // Frames from a request to its answer (at least 1).
  int answerFrames = 1;

  // What was asked, in order.
  std::vector<std::string> interPlacements;
  std::vector<std::string> rewardPlacements;
  int interSplashShown = 0;
  int openAdSplashShown = 0;
  int openAdsShown = 0;

  InterAnswer NextInter() {
    if (interScript.empty()) return inter;
    const InterAnswer a = interScript.front();
    interScript.pop_front();
    return a;
  }
  RewardAnswer NextReward() {
    if (rewardScript.empty()) return reward;
    const RewardAnswer a = rewardScript.front();
    rewardScript.pop_front();
    return a;
  }
};

}  // namespace cc
