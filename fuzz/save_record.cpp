// The player's record as the game reads it at start: save.json in the data folder, through the
// store (caps, damaged files moved aside) and the record's field-by-field recovery, then saved
// back.
#include "foundation/game_storage.h"
#include "foundation/helper_manager.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::filesystem::path folder = fuzz::FreshFolder("save");
  fuzz::WriteBytes(folder / "save.json", fuzz::Bytes(data, size));
  cc::GameStorage::Open(folder);
  cc::DataPlayer& record = cc::HelperManager::DataPlayer();
  // Whatever was read, the record keeps the game's own bounds.
  if (record.dayNumber < 1 || record.dayNumber > 10) __builtin_trap();
  cc::HelperManager::Save();
  cc::GameStorage::Close();
  return 0;
}
