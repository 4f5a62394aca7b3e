/*
 * Prepares the ad sandbox's settings and reads back what it showed. Loading parses the data
 * folder's file alone, then all files together, and stops at the first fault with the error and
 * exit code filled in. AdMoments is called after each frame and remembers the current ad's view
 * between calls, while adsShown simply copies the sandbox's counts, all zero when there is no
 * sandbox.
 */
#include "app/ad_sandbox.h"

#include "app/run.h"
#include "platform/core/log.h"

namespace app {

namespace fs = std::filesystem;

// Trailing newlines go first, so no separator is left hanging: "a\nb\n" becomes "a; b".
std::string oneLine(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, "; ");
  return text;
}

AdSandboxSettings loadAdSandboxSettings(const Options& options, const fs::path& dataFolder) {
  AdSandboxSettings out;
  const std::string dataFile = (dataFolder / eng::kSandboxAdConfigFileName).string();
  std::string error;
  // The data folder's file alone first, so a fault is put down to the right file: that one is
  // the player's data (a runtime error), the command line's is the caller's (a usage error).
  if (!eng::LoadSandboxAdConfig({eng::SandboxConfigFile::Optional(dataFile)}, &error)) {
    out.error = "the ad sandbox's settings cannot be used: " + oneLine(error);
    out.exitCode = kExitRuntimeError;
    return out;
  }
  std::vector<eng::SandboxConfigFile> files{eng::SandboxConfigFile::Optional(dataFile)};
  if (options.adsConfig) files.push_back(eng::SandboxConfigFile::Required(*options.adsConfig));
  out.config = eng::LoadSandboxAdConfig(files, &error);
  // The folder's file has just loaded by itself, so a fault now is put down to the command line's
  // file.
  if (!out.config) {
    out.error = "--ads-config " + oneLine(error);
    out.exitCode = kExitUsage;
    return out;
  }
  if (options.noAds) out.config->noAds = true;

  out.layers = "built-in defaults";
  // With an error code, a lookup that fails counts as an absent file instead of throwing.
  std::error_code ec;
  if (fs::exists(dataFile, ec)) out.layers += " + " + dataFile;
  if (options.adsConfig) out.layers += " + " + *options.adsConfig;
  if (options.noAds) out.layers += " + --no-ads";
  return out;
}

void AdMoments::afterFrame(Moments& moments) {
  const auto sandbox = eng::SandboxAdNetwork::Of(world_);
  const auto ad = sandbox ? sandbox->presented() : std::nullopt;
  eng::SceneObject* view = ad ? world_.findByName("TestAd") : nullptr;
  if (!view) {
    shown_ = {};
    return;
  }
  // A new view is only noted on this call; the next call fires and later ones do nothing. A
  // different view restarts the wait, so an ad that directly follows another gets its own moment.
  if (!shown_.sameAs(view)) {
    shown_ = view;
    fired_ = false;
    return;
  }
  if (fired_) return;
  fired_ = true;
  const std::string name = std::string("ad:") + eng::adFormatName(ad->format);
  moments.fire(name);
  if (const eng::Scene* scene = world_.activeScene()) moments.fire(name + ":" + scene->name());
}

AdsShown adsShown(eng::World& world) {
  AdsShown out;
  const auto sandbox = eng::SandboxAdNetwork::Of(world);
  if (!sandbox) return out;
  out.interstitial = sandbox->counts(eng::AdFormat::Interstitial).shows;
  out.rewarded = sandbox->counts(eng::AdFormat::Rewarded).shows;
  out.appOpen = sandbox->counts(eng::AdFormat::AppOpen).shows;
  out.rewards = sandbox->counts(eng::AdFormat::Rewarded).rewards;
  return out;
}

}  // namespace app
