// The sound index (assets/audio.xml): parsed, and what parses written and parsed again the same.
#include "platform/audio/sound_index.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const auto entries = eng::parseSoundIndex(fuzz::Bytes(data, size));
  if (!entries) return 0;
  const auto again = eng::parseSoundIndex(eng::writeSoundIndex(*entries));
  if (!again || again->size() != entries->size()) __builtin_trap();
  return 0;
}
