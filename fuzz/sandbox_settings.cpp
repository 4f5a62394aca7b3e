// The stand-ins' settings files (sandbox-ads.json, sandbox-remote.json, the attribution and
// consent settings): the input as a layer over the defaults, through the loaders the game uses. The first
// byte picks the loader.
#include "fuzz/fuzz_support.h"
#include "platform/sandbox/sandbox_attribution.h"
#include "platform/sandbox/sandbox_config.h"
#include "platform/sandbox/sandbox_consent.h"
#include "platform/sandbox/sandbox_remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  if (size == 0) return 0;
  const std::filesystem::path file = fuzz::Scratch() / "layer.json";
  fuzz::WriteBytes(file, fuzz::Bytes(data + 1, size - 1));
  const std::vector<eng::SandboxConfigFile> layers{eng::SandboxConfigFile::Required(file.string())};
  std::string error;
  bool ok = false;
  switch (data[0] % 4) {
    case 0:
      ok = eng::LoadSandboxAdConfig(layers, &error).has_value();
      break;
    case 1:
      ok = eng::LoadSandboxRemoteSettings(layers, &error).has_value();
      break;
    case 2:
      ok = eng::LoadSandboxAttributionSettings(layers, &error).has_value();
      break;
    default:
      ok = eng::LoadSandboxConsentSettings(layers, &error).has_value();
      break;
  }
  // A refused layer always says why.
  if (!ok && error.empty()) __builtin_trap();
  return 0;
}
