// The WAV decoder of the sound assets.
#include "fuzz/fuzz_support.h"
#include "platform/audio/clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const auto clip = eng::AudioClip::fromWav(fuzz::Bytes(data, size), "fuzz");
  if (clip && clip->channels() <= 0) __builtin_trap();
  return 0;
}
