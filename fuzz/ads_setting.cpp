// The ads settings asset (assets/ads/AdsSetting.json) as the game loads it at start: the input
// is the file in an assets folder of its own, read by the asset loader into the resources and
// then by LoadAdsSetting. The strict reader must refuse with a reason or take the file's values
// over exactly.
#include <nlohmann/json.hpp>

#include "ads/ads_setting.h"
#include "fuzz/fuzz_support.h"
#include "platform/assets/assets.h"

namespace {
// An accepted [x, y] offset holds the file's numbers, not a wrapped or rounded copy of them.
void SameOffset(const nlohmann::json& document, const char* field, const cc::IntVec2& read) {
  if (!document.contains("adMobContainer") || !document["adMobContainer"].contains(field)) return;
  const nlohmann::json& pair = document["adMobContainer"][field];
  if (pair[0].get<double>() != read.x || pair[1].get<double>() != read.y) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::filesystem::path folder = fuzz::FreshFolder("assets");
  std::filesystem::create_directories(folder / "ads");
  fuzz::WriteBytes(folder / "ads" / "AdsSetting.json", fuzz::Bytes(data, size));
  eng::Resources resources;
  if (!eng::loadAsset(resources, folder, "ads/AdsSetting.json")) __builtin_trap();
  (void)cc::LoadAdsSetting(resources);

  const nlohmann::json document = nlohmann::json::parse(fuzz::Bytes(data, size), nullptr, false);
  if (document.is_discarded()) return 0;
  std::string error;
  const std::optional<cc::AdsSetting> parsed = cc::ParseAdsSetting(document, &error);
  // A refused file always says why.
  if (!parsed) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  SameOffset(document, "mrec_open_offset", parsed->adMobContainer.mrec_open_offset);
  SameOffset(document, "mrec_default_offset", parsed->adMobContainer.mrec_default_offset);
  return 0;
}
