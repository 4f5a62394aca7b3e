#include "app/run.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <optional>

#include "app/ad_sandbox.h"
#include "app/device_id.h"
#include "app/moments.h"
#include "app/scripted_player.h"
#include "app/services_sandbox.h"
#include "app/summary.h"
#include "content/content.h"
#include "daychoice/player_coin_controller.h"
#include "foundation/game_clock.h"
#include "foundation/helper_manager.h"
#include "foundation/scene_names.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/sdl/desktop.h"
#include "platform/storage/files.h"
#include "scenes/scenes.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The game's pictures ("capturedImage<slot>.png") and when each was last written.
std::map<std::string, fs::file_time_type> pictures(const fs::path& folder) {
  std::map<std::string, fs::file_time_type> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("capturedImage", 0) == 0 && e.path().extension() == ".png") out[name] = e.last_write_time(ec);
  }
  return out;
}

int picturesWritten(const std::map<std::string, fs::file_time_type>& before, const fs::path& folder) {
  int n = 0;
  for (const auto& [name, time] : pictures(folder)) {
    auto it = before.find(name);
    if (it == before.end() || it->second != time) ++n;
  }
  return n;
}

eng::DisplayMode modeOf(DisplayChoice c) {
  switch (c) {
    case DisplayChoice::Offscreen:
      return eng::DisplayMode::Offscreen;
    case DisplayChoice::Headless:
      return eng::DisplayMode::Headless;
    case DisplayChoice::Window:
      break;
  }
  return eng::DisplayMode::Window;
}

}  // namespace

int run(const Options& opt, const fs::path& dataFolder, const fs::path& assetsFolder) {
  if (opt.display == DisplayChoice::Window) {
    std::string why;
    if (!eng::displayAvailable(&why)) {
      std::cerr << "casecraft: cannot open a window: " << why << "; run with --headless or --offscreen\n" << usage();
      return kExitUsage;
    }
  }

  // The sandboxes' settings before anything opens: a bad file named on the command line is
  // the caller's mistake.
  const AdSandboxSettings ads = loadAdSandboxSettings(opt, dataFolder);
  if (!ads.config) {
    std::cerr << "casecraft: " << ads.error << "\n";
    if (ads.exitCode == kExitUsage) std::cerr << usage();
    return ads.exitCode;
  }
  const ServicesSandboxSettings services = loadServicesSandboxSettings(opt, dataFolder);
  if (!services.ok()) {
    std::cerr << "casecraft: " << services.error << "\n";
    if (services.exitCode == kExitUsage) std::cerr << usage();
    return services.exitCode;
  }

  eng::World world;
  world.random().setSeed(opt.seed);
  // The days the game counts: from the given date, or, for a scripted run, from the device's
  // clock now, so that the days the player completes can move it on.
  if (opt.clockStart)
    cc::GameClock::Set(world, *opt.clockStart);
  else if (opt.autoplayDays)
    cc::GameClock::Set(world, cc::DateTime::Now());
  // The install's own id, which the analytics events carry; never logged.
  try {
    world.device().uniqueId = loadOrMakeDeviceId(dataFolder);
  } catch (const std::exception& e) {
    std::cerr << "casecraft: no device id can be made: " << e.what() << "\n";
    return kExitRuntimeError;
  }
  eng::DesktopSettings settings;
  settings.mode = modeOf(opt.display);
  if (opt.size) settings.window.size = {opt.size->first, opt.size->second};
  if (opt.frameTimes) {
    settings.recordFrameTimes = true;
    settings.framesInFlight = 0;
  }
  std::string error;
  std::unique_ptr<eng::Desktop> desktop = eng::Desktop::open(world, settings, error);
  if (!desktop) {
    std::cerr << "casecraft: " << error << "\n";
    return kExitRuntimeError;
  }

  // The files of assets/ (the sounds and their index), then the content drawn in code.
  const eng::AssetLoadReport assets = eng::loadAssets(world.resources(), assetsFolder);
  eng::logInfo("assets: " + std::to_string(assets.loaded) + " files loaded from " + assetsFolder.string());
  for (const std::string& f : assets.failed) eng::logWarning("asset not loaded: " + f);
  cc::RegisterContent(world);
  cc::RegisterScenes(world);
  // The ads facade finds its network when it starts in "InitScene".
  eng::SandboxAdNetwork::Install(world, *ads.config, opt.seed);
  eng::logInfo("ad sandbox: " + ads.layers + ", seed " + std::to_string(opt.seed));
  // The remote switches, analytics and attribution are found the same way.
  installServicesSandbox(world, services, dataFolder);
  world.loadScene(cc::kInitScene);
  Moments moments(world);
  AdMoments adMoments(world);
  std::optional<ScriptedPlayer> player;
  if (opt.autoplayDays) {
    player.emplace(world, desktop->engine().input, *opt.autoplayDays, opt.simulatedLimit());
    player->watchMoments(moments);
    player->state().extras = opt.autoplayExtras;
    player->state().modes = opt.autoplayModes;
    addKnownScreens(*player);
  }
  const auto picturesBefore = pictures(dataFolder);

  std::string reason = "quit";
  bool shotTaken = false, shotFailed = false;
  auto takeShot = [&] {
    shotTaken = true;
    std::shared_ptr<eng::Texture> frame = desktop->capture();
    if (!frame) {
      eng::logError("the screenshot cannot be drawn: no GL context");
      shotFailed = true;
    } else if (!eng::writeFileAtomic(*opt.screenshot, frame->encodePng())) {
      shotFailed = true;
    } else {
      eng::logInfo("saved frame " + std::to_string(desktop->frames()) + " to " + *opt.screenshot);
    }
  };
  const bool atEnd = opt.screenshotAt && *opt.screenshotAt == "end";
  // How long a screenshot's moment may still take once the player is done.
  constexpr double kMomentGraceSeconds = 20;
  std::optional<double> playerDoneAt;

  eng::FrameHooks hooks;
  hooks.beforeFrame = [&] {
    if (player) player->beforeFrame();
  };
  hooks.afterFrame = [&] {
    adMoments.afterFrame(moments);
    moments.afterFrame();
    if (opt.screenshot && !atEnd) {
      const bool now = opt.screenshotAt ? moments.happened(*opt.screenshotAt) : desktop->frames() == opt.frames;
      if (now) {
        takeShot();
        reason = "screenshot";
        return false;
      }
    }
    if (opt.quitAt && moments.happened(*opt.quitAt)) desktop->requestQuit();
    if (player) {
      const PlayerStatus s = player->afterFrame();
      // The player may be done a little before the screenshot's moment comes (a pushed moment
      // waits for the screen to be uncovered): the run then goes on a while without it.
      const bool shotDue = opt.screenshotAt && !atEnd && !shotTaken;
      if (s == PlayerStatus::Stuck || (s == PlayerStatus::Done && !shotDue)) {
        reason = s == PlayerStatus::Done ? "done" : "stuck";
        return false;
      }
      if (s == PlayerStatus::Done) {
        if (!playerDoneAt) playerDoneAt = world.time().unscaledSinceStart();
        if (world.time().unscaledSinceStart() - *playerDoneAt > kMomentGraceSeconds) {
          reason = "no-moment";
          return false;
        }
      }
    }
    if (opt.frames && desktop->frames() >= opt.frames) {
      reason = "frames";
      return false;
    }
    // A moment nobody fires must not keep a run going for ever.
    if (((opt.screenshotAt && !atEnd) || opt.quitAt) && !player &&
        world.time().unscaledSinceStart() > opt.simulatedLimit()) {
      reason = "no-moment";
      return false;
    }
    return true;
  };

  const eng::LoopEnd end = desktop->run(hooks);
  if (end == eng::LoopEnd::Quit) {
    // Closing the window (or a signal) is how a player leaves: what they did since the game
    // last saved (coins paid, a case counted) is kept, through the game's own save.
    if (cc::HelperManager::Save()) eng::logInfo("quit: the player's record is saved");
  }
  if (opt.frameTimes) {
    const eng::FrameTimes t = desktop->frameTimes();
    char line[256];
    std::snprintf(line, sizeof line,
                  "frame times: %llu frames, mean %.2f ms (%.1f a second; %.2f ms of it stepping the world), "
                  "p99 %.2f ms, worst %.2f ms (frame %llu), %llu over 1/60 s",
                  static_cast<unsigned long long>(t.count), t.meanMs, t.meanMs > 0 ? 1000 / t.meanMs : 0.0,
                  t.meanStepMs, t.p99Ms, t.worstMs, static_cast<unsigned long long>(t.worstFrame),
                  static_cast<unsigned long long>(t.over60Hz));
    eng::logInfo(line);
  }
  if (atEnd) takeShot();
  const AdsShown shownAds = adsShown(world);
  world.quit();  // the quit call-backs run at every end, as they do when the window closes

  int code = kExitDone;
  if (reason == "stuck") {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", opt.simulatedLimit());
    eng::logError(std::string("the scripted player is stuck: ") + seconds + " simulated seconds passed on screen \"" +
                  (player ? player->screen() : std::string()) + "\"");
    code = kExitStuck;
  } else if (opt.quitAt && end != eng::LoopEnd::Quit && reason == "no-moment") {
    eng::logError("the moment \"" + *opt.quitAt + "\" did not come");
    code = kExitRuntimeError;
  } else if (opt.screenshot && (!shotTaken || shotFailed)) {
    if (!shotTaken)
      eng::logError(opt.screenshotAt ? "the moment \"" + *opt.screenshotAt + "\" did not come"
                                     : "the run ended before the screenshot's frame");
    if (reason == "no-moment" || reason == "quit") reason = shotTaken ? reason : "no-moment";
    code = kExitRuntimeError;
  }

  const int savesFailed = cc::HelperManager::FailedSaves();
  if (savesFailed > 0)
    eng::logError(std::to_string(savesFailed) + " save(s) of the player record failed during the run");
  code = exitCodeWithSaves(code, savesFailed);

  Summary s;
  s.ok = code == kExitDone;
  s.savesFailed = savesFailed;
  s.exitReason = reason;
  s.scene = world.activeScene() ? world.activeScene()->name() : "";
  if (player) s.tally = player->state().tally;
  const cc::DataPlayer& record = cc::HelperManager::DataPlayer();
  s.day = record.dayNumber;
  s.coins = record.playerCoin;
  s.coinsSpent = cc::CoinsSpentThisRun();
  s.seed = opt.seed;
  s.simSeconds = world.time().unscaledSinceStart();
  s.frames = desktop->frames();
  s.photos = picturesWritten(picturesBefore, dataFolder);
  s.ads = shownAds;
  std::cout << toJson(s) << std::endl;
  return code;
}

}  // namespace app
