#pragma once
// The catalogue the game ships with, read from the source tree's assets once per test program.
// The test programs that use it define CASECRAFT_SOURCE_ASSETS.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "foundation/catalogue_files.h"

namespace cc::test {

// The shipped catalogue's folder, for tests that copy or read its files.
inline std::filesystem::path ShippedCatalogueFolder() {
  return std::filesystem::path(CASECRAFT_SOURCE_ASSETS) / "catalogue";
}

// The shipped catalogue as the game loads it, faults and all.
inline const CatalogueLoad& ShippedCatalogueLoad() {
  static const CatalogueLoad load = LoadCatalogue(ShippedCatalogueFolder());
  return load;
}

// The shipped catalogue; the test fails when it does not load.
inline std::shared_ptr<const Catalogue> ShippedCatalogue() {
  const CatalogueLoad& load = ShippedCatalogueLoad();
  EXPECT_TRUE(load.ok()) << "the shipped catalogue does not load";
  return load.catalogue;
}

}  // namespace cc::test
