#pragma once
// The desktop stand-ins for the remote configuration, analytics and attribution services as the
// command sets them up: the settings layers of the remote-config and attribution sandboxes (the
// built-in defaults, the data folder's sandbox-remote.json / sandbox-attribution.json, then
// --remote-config FILE / --attribution-config FILE), and the analytics sandbox writing to the data
// folder's analytics.jsonl (ad revenue reports go to its attribution.jsonl); the consent sandbox
// with the data folder's sandbox-consent.json and --consent required|not-required over it, keeping
// the player's answer in the data folder's consent.json.
#include <filesystem>
#include <optional>
#include <string>

#include "app/options.h"
#include "platform/core/world.h"
#include "platform/sandbox/sandbox_attribution.h"
#include "platform/sandbox/sandbox_consent.h"
#include "platform/sandbox/sandbox_remote_config.h"

namespace app {

struct ServicesSandboxSettings {
  std::optional<eng::SandboxRemoteSettings> remote;            // empty on a fault
  std::optional<eng::SandboxAttributionSettings> attribution;  // empty on a fault
  std::optional<eng::SandboxConsentSettings> consent;          // empty on a fault
  std::string remoteLayers;                                    // the layers used, in order ("built-in defaults + FILE")
  std::string attributionLayers;                               // the same for the attribution sandbox
  std::string consentLayers;                                   // the same for the consent sandbox
  std::string error;                                           // one line naming the file and the key, on a fault
  int exitCode = 0;  // on a fault: a usage error for the command line's file, a runtime error for
                     // the data folder's
  bool ok() const { return remote && attribution && consent; }
};

// Both sandboxes' layers; the first fault stops the loading.
ServicesSandboxSettings loadServicesSandboxSettings(const Options& options, const std::filesystem::path& dataFolder);

// Puts the remote-config, analytics, attribution and consent sandboxes into the world's resources, where
// the game finds them when it starts in "InitScene", and logs one line naming the layers and the
// files. `settings` must be ok().
void installServicesSandbox(eng::World& world, const ServicesSandboxSettings& settings,
                            const std::filesystem::path& dataFolder);

}  // namespace app
