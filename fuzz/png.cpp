// The PNG loader (assets and the photo album's pictures): a decode keeps the texture limit and
// fills exactly width x height texels.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  int width = 0, height = 0;
  std::vector<eng::Rgba8> texels;
  if (!eng::decodePngRgba(fuzz::Bytes(data, size), width, height, texels)) return 0;
  if (!eng::pngDimensionsAllowed(width, height)) __builtin_trap();
  if (texels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) __builtin_trap();
  return 0;
}
