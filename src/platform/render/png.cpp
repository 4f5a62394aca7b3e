// PNG coding through stb. This is the one file that compiles the stb image code: its functions
// are kept static so another module compiling them too cannot clash at link time.
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>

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

uint32_t readBigEndian32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return (uint32_t{u[0]} << 24) | (uint32_t{u[1]} << 16) | (uint32_t{u[2]} << 8) | uint32_t{u[3]};
}

// Walks the chunks before the decoder sees them. A chunk that declares more bytes than the file
// has makes the decoder reserve that much before it finds the data missing (gigabytes from a
// 75-byte file), so such a stream is refused here (false). Empty IDAT chunks are legal and add no
// image data, but the decoder copies them through a null buffer (undefined behaviour): `cleaned`
// gets the stream without them when there are any.
bool checkChunks(std::string_view png, std::optional<std::string>& cleaned) {
  // A chunk is its length and type, the data, then a CRC; the decoder reserves the data's room
  // as soon as it has read the first two, so even a header cut off at the end is checked.
  constexpr size_t kSignature = 8, kHeader = 8, kCrc = 4;
  if (png.size() < kSignature) return true;  // the decoder refuses it
  std::string out(png.substr(0, kSignature));
  bool dropped = false;
  size_t at = kSignature;
  while (at + kHeader <= png.size()) {
    const size_t length = readBigEndian32(png.data() + at);
    if (length > png.size() - at - kHeader) return false;
    if (length == 0 && png.substr(at + 4, 4) == "IDAT")
      dropped = true;
    else
      out.append(png.substr(at, kHeader + length + kCrc));
    at += kHeader + length + kCrc;
  }
  if (dropped && at < png.size()) out.append(png.substr(at));
  if (dropped) cleaned = std::move(out);
  return true;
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
  std::optional<std::string> cleaned;
  if (!checkChunks(bytes, cleaned)) return false;
  if (cleaned) bytes = *cleaned;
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
