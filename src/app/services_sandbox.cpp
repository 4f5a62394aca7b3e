/*
 * Loads the settings of the remote-config, attribution and consent sandboxes, then installs those
 * three and the analytics sandbox into a world. Loading runs in a fixed order, remote config,
 * attribution, consent, and stops at the first fault, which is returned as one line of text with
 * an exit code. Nothing is installed while loading, so a caller can check ok() and leave before
 * the world is touched. The layer texts built on the way serve only the log line at the end of the
 * install.
 */
#include "app/services_sandbox.h"

#include "app/ad_sandbox.h"

#include "app/run.h"
#include "platform/core/log.h"
#include "platform/sandbox/sandbox_analytics.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// One sandbox's layers: the data folder's file (optional), then the command line's (required).
// The data folder's file is tried alone first, so a fault is put down to the right file: that
// one is the player's data (a runtime error), the command line's is the caller's (a usage error).
template <class Settings, class Loader>
bool loadLayers(Loader load, const std::string& dataFile, const std::optional<std::string>& commandFile,
                const std::string& option, const std::string& sandbox, std::optional<Settings>& settings,
                std::string& layers, ServicesSandboxSettings& out) {
  std::string error;
  if (!load(std::vector<eng::SandboxConfigFile>{eng::SandboxConfigFile::Optional(dataFile)}, &error)) {
    out.error = "the " + sandbox + " sandbox's settings cannot be used: " + oneLine(error);
    out.exitCode = kExitRuntimeError;
    return false;
  }
  std::vector<eng::SandboxConfigFile> files{eng::SandboxConfigFile::Optional(dataFile)};
  if (commandFile) files.push_back(eng::SandboxConfigFile::Required(*commandFile));
  // The first load's result was only a check and is dropped; this call reads the data folder's
  // file again, with the command line's file after it, so the settings come out of one load.
  settings = load(files, &error);
  if (!settings) {
    out.error = option + " " + oneLine(error);
    out.exitCode = kExitUsage;
    return false;
  }
  layers = "built-in defaults";
  std::error_code ec;
  // The error_code form does not throw. A failed check counts as "no file" and changes only the
  // text, since the settings are already loaded.
  if (fs::exists(dataFile, ec)) layers += " + " + dataFile;
  if (commandFile) layers += " + " + *commandFile;
  return true;
}

}  // namespace

ServicesSandboxSettings loadServicesSandboxSettings(const Options& options, const fs::path& dataFolder) {
  ServicesSandboxSettings out;
  if (!loadLayers(eng::LoadSandboxRemoteSettings, (dataFolder / eng::kSandboxRemoteFileName).string(),
                  options.remoteConfig, "--remote-config", "remote-config", out.remote, out.remoteLayers, out)) {
    out.remote.reset();
    return out;
  }
  if (!loadLayers(eng::LoadSandboxAttributionSettings, (dataFolder / eng::kSandboxAttributionFileName).string(),
                  options.attributionConfig, "--attribution-config", "attribution", out.attribution,
                  out.attributionLayers, out)) {
    // The remote settings were already filled by now. They are dropped too, so that a fault leaves
    // no half-loaded set behind.
    out.remote.reset();
    out.attribution.reset();
    return out;
  }
  std::string error;
  const std::string consentFile = (dataFolder / eng::kSandboxConsentFileName).string();
  out.consent = eng::LoadSandboxConsentSettings({eng::SandboxConfigFile::Optional(consentFile)}, &error);
  if (!out.consent) {
    out.error = "the consent sandbox's settings cannot be used: " + oneLine(error);
    out.exitCode = kExitRuntimeError;
    out.remote.reset();
    out.attribution.reset();
    return out;
  }
  out.consentLayers = "built-in defaults";
  std::error_code ec;
  if (fs::exists(consentFile, ec)) out.consentLayers += " + " + consentFile;
  // The option is applied last and so beats the file: with a file that says required, --consent
  // not-required ends with required = false and both are named in the layers text.
  if (options.consentRequired) {
    out.consent->required = *options.consentRequired;
    out.consentLayers += *options.consentRequired ? " + --consent required" : " + --consent not-required";
  }
  return out;
}

void installServicesSandbox(eng::World& world, const ServicesSandboxSettings& settings, const fs::path& dataFolder) {
  eng::SandboxRemoteConfig::Install(world, *settings.remote);
  const auto analytics = eng::SandboxAnalytics::Install(world, dataFolder);
  const auto attribution = eng::SandboxAttribution::Install(world, *settings.attribution, dataFolder);
  const auto consent = eng::SandboxConsent::Install(world, *settings.consent, dataFolder);
  // The paths are asked of the installed sandboxes, not built again here, so the line names the
  // files they report.
  eng::logInfo("service sandboxes: remote config from " + settings.remoteLayers + "; attribution from " +
               settings.attributionLayers + "; analytics to " + analytics->filePath().string() + ", ad revenue to " +
               attribution->filePath().string() + "; consent from " + settings.consentLayers + " (" +
               (consent->settings().required ? "required" : "not required") + ", the answer kept in " +
               consent->answerPath().string() + ")");
}

}  // namespace app
