#pragma once
// What a headless world running one of the game's real scenes needs first: a portrait phone
// screen, the shipped catalogue, a player record on a fresh data folder, the content, and the
// moments the game announces. The test programs that use it define CASECRAFT_SOURCE_ASSETS
// (support/catalogue.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/game_storage.h"
#include "foundation/helper_manager.h"
#include "platform/core/world.h"
#include "support/catalogue.h"

namespace cc::test {

// Sets `w` up before its scene loads; the caller closes the storage (GameStorage::Close) when done.
// The screen a scene world starts on: the portrait phone unless a test asks for another shape.
struct ScreenShape {
  int width = 720, height = 1280;
  eng::ScreenRect safeArea{0, 0, 720, 1280};
};

inline void PrepareSceneWorld(eng::World& w, const std::filesystem::path& dataFolder, DataPlayer record,
                              const eng::Resources& content, std::vector<std::string>& moments,
                              const ScreenShape& shape = {}) {
  using MomentHook = std::function<void(const std::string&)>;
  w.device().screenWidth = shape.width;
  w.device().screenHeight = shape.height;
  w.device().safeArea = shape.safeArea;
  GameStorage::Open(dataFolder);
  HelperManager::DataPlayer(std::move(record));
  Catalogue::Install(ShippedCatalogue());
  w.resources() = content;
  w.resources().add("casecraft/moment",
                    std::make_shared<MomentHook>([&moments](const std::string& m) { moments.push_back(m); }));
}

}  // namespace cc::test
