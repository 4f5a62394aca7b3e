#pragma once
// Checks a data folder as the game would find it at its next start, without changing it: save.json
// and prefs.json read through the game's own stores (a copy of each, so a damaged file is moved
// aside in the copy only) and the player record through the game's own recovery. The crash-safety
// soak (scripts/soak) runs it after every kill.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/data_player.h"

namespace cc::savecheck {

struct Result {
  bool savePresent = false;
  bool prefsPresent = false;
  // The record as the game would load it, when save.json holds one.
  std::optional<DataPlayer> record;
  // What the game would report, move aside or refuse; empty when the folder reads cleanly.
  std::vector<std::string> problems;
  // Copies of damaged files already in the folder ("save.json.corrupt-...", "*.bak").
  std::vector<std::string> keptAside;

  bool ok() const { return problems.empty() && keptAside.empty(); }
};

Result CheckDataFolder(const std::filesystem::path& folder);

// One line: "ok day=4 dayComplete=1 coins=640 save=1 prefs=1" or "damaged ... : <problems>".
std::string Describe(const Result& result);

}  // namespace cc::savecheck
