// prefs.json as the game reads it: through the preferences store, then one key written back.
#include "foundation/game_storage.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::filesystem::path folder = fuzz::FreshFolder("prefs");
  fuzz::WriteBytes(folder / "prefs.json", fuzz::Bytes(data, size));
  eng::PrefsStore prefs(folder);
  for (const char* key : {"first", "Step", "ads", ""}) (void)prefs.getInt(key, -1);
  (void)prefs.setInt("Step", 1);
  return 0;
}
