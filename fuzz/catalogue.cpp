// One catalogue data file replaced by the input (its first byte picks which), the rest shipped:
// the catalogue as the game loads it at start, format and content rules.
#include "foundation/catalogue_files.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  static const std::filesystem::path folder = [] {
    const std::filesystem::path copy = fuzz::Scratch() / "catalogue";
    std::filesystem::copy(cc::CatalogueFolder(CASECRAFT_SOURCE_ASSETS), copy,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    return copy;
  }();
  if (size == 0) return 0;
  const auto& files = cc::CatalogueFiles();
  const cc::CatalogueFile& file = files[data[0] % files.size()];
  const std::filesystem::path target = folder / file.file;
  const std::filesystem::path shipped = cc::CatalogueFolder(CASECRAFT_SOURCE_ASSETS) / file.file;
  fuzz::WriteBytes(target, fuzz::Bytes(data + 1, size - 1));
  const cc::CatalogueLoad load = cc::LoadCatalogue(folder);
  // A catalogue that loads never comes with faults, and a failed one always says why.
  if (load.ok() != load.errors.empty()) __builtin_trap();
  std::filesystem::copy_file(shipped, target, std::filesystem::copy_options::overwrite_existing);
  return 0;
}
