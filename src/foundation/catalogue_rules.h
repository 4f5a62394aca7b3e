#pragma once
// What the game relies on in the catalogue's content. Each fault is one line naming the file and
// the entry: "<folder>/modeData.json: listModes[2]: actionList is empty".
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/catalogue.h"

namespace cc {

// Every id equals its position (days: position + 1).
std::vector<std::string> CheckCatalogueIds(const Catalogue& catalogue, const std::filesystem::path& folder);

// The sizes and shapes the game's screens and steps depend on: enough entries where a special
// item is drawn, twelve skins of each kind, seven daily rewards, ten days whose case kinds match
// their case counts, modes whose step lists are playable (with mode 2 the pop-it mode and the
// last one the special mode), the ad-locked phones the player record expects, and no ad lock on
// the first entry of a list (a step picks it by itself).
std::vector<std::string> CheckContentRules(const Catalogue& catalogue, const std::filesystem::path& folder);

// Constants of those rules.
struct CatalogueRules {
  static constexpr size_t kSpecialItemMinimum = 3;
  static constexpr size_t kSkinCount = 12;
  static constexpr size_t kDailyRewardCount = 7;
  static constexpr size_t kMinimumDays = 10;
  static constexpr size_t kMinimumModes = ModeId::kGalaxySlime + 1;  // up to the special mode, the last
  static constexpr size_t kMinimumPhones = 6;
  static constexpr size_t kMinimumPictures = 2;  // the stencil step uses record 1
};

}  // namespace cc
