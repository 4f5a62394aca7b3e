// PNG coding through stb. This is the one file that compiles the stb image code: its functions
// are kept static so another module compiling them too cannot clash at link time.
#include <cstring>
#include <limits>

#include "platform/render/texture.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wconversion"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// A damaged header must not make us allocate gigabytes; decodePngRgba checks the size itself too.
#define STBI_MAX_DIMENSIONS 4096
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

static_assert(STBI_MAX_DIMENSIONS == eng::kMaxTextureSize, "the decoder's own cap follows the texture limit");

namespace eng {
namespace {
void appendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

std::string encodePngRgba(int width, int height, std::span<const Rgba8> texels) {
  if (width <= 0 || height <= 0 || texels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return {};
  // PNG rows run from the top; ours from the bottom.
  std::vector<Rgba8> topDown(texels.size());
  const size_t w = static_cast<size_t>(width);
  for (int y = 0; y < height; ++y)
    std::memcpy(&topDown[static_cast<size_t>(height - 1 - y) * w], &texels[static_cast<size_t>(y) * w],
                w * sizeof(Rgba8));
  std::string out;
  if (!stbi_write_png_to_func(appendBytes, &out, width, height, 4, topDown.data(), width * 4)) return {};
  return out;
}

bool decodePngRgba(std::string_view bytes, int& width, int& height, std::vector<Rgba8>& texels) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
  const auto* begin = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // The header first: a picture past the texture limit is refused before any pixel is decoded.
  if (!stbi_info_from_memory(begin, length, &w, &h, &channels) || !pngDimensionsAllowed(w, h)) return false;
  stbi_uc* data = stbi_load_from_memory(begin, length, &w, &h, &channels, 4);
  if (!data) return false;
  if (w <= 0 || h <= 0) {
    stbi_image_free(data);
    return false;
  }
  const size_t rowTexels = static_cast<size_t>(w);
  texels.resize(rowTexels * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    std::memcpy(&texels[static_cast<size_t>(h - 1 - y) * rowTexels], data + static_cast<size_t>(y) * rowTexels * 4,
                rowTexels * 4);
  stbi_image_free(data);
  width = w;
  height = h;
  return true;
}

}  // namespace eng
