#pragma once
// The desktop ad sandbox as the command sets it up: its settings in layers (the built-in
// defaults, the data folder's sandbox-ads.json, --ads-config FILE, --no-ads), and what a run reads
// back from it (the moments of full-screen test ads, the counts for the summary).
#include <filesystem>
#include <optional>
#include <string>

#include "app/moments.h"
#include "app/options.h"
#include "platform/core/world.h"
#include "platform/sandbox/sandbox_ad_network.h"
#include "platform/sandbox/sandbox_config.h"

namespace app {

// A settings loader's faults, one a line, as the one line of a usage error.
std::string oneLine(std::string text);

struct AdSandboxSettings {
  std::optional<eng::SandboxAdConfig> config;  // empty on a fault
  std::string layers;                          // the layers used, in order ("built-in defaults + FILE + --no-ads")
  std::string error;                           // one line naming the file and the key, when config is empty
  int exitCode = 0;                            // on a fault: a usage error for the command line's file, a runtime error
                                               // for the data folder's
};

// The layers in order: the built-in defaults, `dataFolder`/sandbox-ads.json when it is there,
// --ads-config FILE, then --no-ads.
AdSandboxSettings loadAdSandboxSettings(const Options& options, const std::filesystem::path& dataFolder);

// The moment of a full-screen test ad coming up: "ad:FORMAT" (the first of that format) and
// "ad:FORMAT:SCENE" (the first over scene SCENE). FORMAT is eng::adFormatName's.
class AdMoments {
 public:
  explicit AdMoments(eng::World& world) : world_(world) {}
  // After each frame: fires the moments when a test ad came up since the last call. The ad is
  // given the frame it came up in to be laid out and drawn, so the moment is the frame after.
  void afterFrame(Moments& moments);

 private:
  eng::World& world_;
  eng::Ref<eng::SceneObject> shown_;  // the view of the ad last seen coming up
  bool fired_ = false;
};

// What full-screen test ads the sandbox showed, by format, and the rewards they paid.
struct AdsShown {
  int interstitial = 0;
  int rewarded = 0;
  int appOpen = 0;
  int rewards = 0;
};
AdsShown adsShown(eng::World& world);

}  // namespace app
