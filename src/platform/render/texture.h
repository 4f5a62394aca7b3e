#pragma once
// RGBA8 textures.
//
// The CPU copy is the source of truth: pixel reads and writes work on it directly, headless or
// not. A renderer keeps a GPU copy and uploads only what changed: every write grows a dirty
// rectangle, apply() publishes the writes made since the last apply by moving the version on,
// and the renderer takes the published rectangle with takeUploadRect() when it sees a new
// version. Texel (0, 0) is the lower-left corner, matching texture coordinates (v up); PNG files
// store the top row first, so encoding and decoding flip the rows.
//
// Textures are shared resources: materials, sprites and cameras hold them by shared_ptr.
//
// A deferred texture has its size at once but its texels only when something first needs them
// (a read, a write, sampling, the renderer's upload, PNG coding): most pictures a game registers
// are never shown in one run, and a headless run shows none. Textures belong to the main thread,
// the drawing included.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace eng {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba8&) const = default;
};

// Components clamped to [0, 1] and rounded to the nearest step.
Rgba8 toRgba8(Color c);
Color toColor(Rgba8 p);

enum class TextureWrap { Repeat, Clamp, Mirror };
enum class TextureFilter { Point, Bilinear };

// Texels [x, x + width) × [y, y + height).
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  PixelRect united(const PixelRect& o) const;
  bool operator==(const PixelRect&) const = default;
};

class Texture {
 public:
  // Sizes below 1 become 1; every texel starts as `fill`.
  Texture(int width, int height, Color fill = Color::clear());
  static std::shared_ptr<Texture> create(int width, int height, Color fill = Color::clear()) {
    return std::make_shared<Texture>(width, height, fill);
  }

  // A texture of this size whose texels `draw` makes the first time they are needed; `draw` runs
  // once and is then dropped. What it returns gives only the texels (scaled to this size, with an
  // error logged, should it come back at another size); name, wrap and filter are this texture's
  // own. A null result leaves the texels clear.
  static std::shared_ptr<Texture> deferred(int width, int height, std::function<std::shared_ptr<Texture>()> draw);
  // False while a deferred texture's texels are still to be drawn (again, after releaseTexels).
  bool drawn() const { return !draw_; }
  // For a renderer that keeps its own copy: frees the texels of a deferred texture that nothing
  // has written to since it was drawn, keeping its drawing, so that the next read (or write)
  // draws the same texels again. False, and nothing freed, for any other texture.
  bool releaseTexels();
  bool canReleaseTexels() const { return redraw_ && !draw_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  int width() const { return width_; }
  int height() const { return height_; }
  TextureWrap wrap() const { return wrap_; }
  void setWrap(TextureWrap w) { wrap_ = w; }
  TextureFilter filter() const { return filter_; }
  void setFilter(TextureFilter f) { filter_ = f; }

  // Texel access. Reads outside the texture follow the wrap mode; writes outside are ignored.
  Rgba8 texel(int x, int y) const;
  void setTexel(int x, int y, Rgba8 value);
  Color pixel(int x, int y) const { return toColor(texel(x, y)); }
  void setPixel(int x, int y, Color c) { setTexel(x, y, toRgba8(c)); }
  // All texels, rows from the bottom up.
  std::span<const Rgba8> texels() const {
    drawIfDeferred();
    return texels_;
  }
  // Bulk writes in place (brushes write tens of thousands of texels a stamp): the writer then
  // reports the rectangle it changed with markDirty, or the renderer will not see it.
  std::span<Rgba8> mutableTexels() {
    drawIfDeferred();
    redraw_ = nullptr;
    return texels_;
  }
  // Grows the rectangle the next apply() publishes.
  void markDirty(PixelRect r);
  // Replaces every texel; false (and nothing changes) when the count does not match.
  bool setTexels(std::span<const Rgba8> texels);
  void fill(Color c);

  // Colour at texture coordinates (u, v): (0, 0) the lower-left corner, (1, 1) the upper right;
  // the filter and wrap modes apply.
  Color sample(Vec2 uv) const;

  // A new size with every texel `fill`, as a freshly made texture.
  void reinitialize(int width, int height, Color fill = Color::clear());
  // Scales the picture to a new size, sampling bilinearly (clamped at the edges).
  void resizeBilinear(int width, int height);

  // Publishes the writes made since the last apply to the renderer.
  void apply();
  // Moves on at each apply that published something; a renderer compares it with what it holds.
  uint64_t version() const { return version_; }
  // Texels written since the last apply.
  PixelRect pendingRect() const { return pending_; }
  // For the renderer: the published rectangle not yet uploaded, cleared by the call. The whole
  // texture after a size change.
  PixelRect takeUploadRect();

  // PNG (RGBA, 8 bits per channel), upright.
  std::string encodePng() const;
  // Replaces size and contents with the decoded picture and applies it. A damaged or non-PNG
  // input leaves the texture as it was and returns false.
  bool loadPng(std::string_view bytes);
  // A new texture from PNG bytes; null for anything that is not a readable PNG or is larger than
  // the texture limit (kMaxTextureSize).
  static std::shared_ptr<Texture> decodePng(std::string_view bytes);

 private:
  struct DeferredTag {};
  Texture(DeferredTag, int width, int height, std::function<std::shared_ptr<Texture>()> draw);
  void drawIfDeferred() const {
    if (draw_) [[unlikely]]
      drawNow();
  }
  void drawNow() const;

  size_t index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }

  std::string name_;
  int width_ = 1, height_ = 1;
  TextureWrap wrap_ = TextureWrap::Repeat;
  TextureFilter filter_ = TextureFilter::Bilinear;
  // Mutable so that the first read of a deferred texture can draw it.
  mutable std::vector<Rgba8> texels_;
  mutable std::function<std::shared_ptr<Texture>()> draw_;
  // A deferred texture's drawing once it has run, until the first write: what releaseTexels
  // keeps to draw the texels again.
  mutable std::function<std::shared_ptr<Texture>()> redraw_;
  PixelRect pending_;
  PixelRect published_;
  uint64_t version_ = 1;
};

// The largest texture side the platform's renderers take (the lowest GPU limit we support), and
// the most texels a decoded picture may hold: 4096 x 4096 RGBA8 is 64 MiB. A PNG past either is
// refused from its header, before its pixels are decoded, so a small file declaring a huge
// picture cannot claim gigabytes.
inline constexpr int kMaxTextureSize = 4096;
inline constexpr long long kMaxTextureTexels = 1LL * kMaxTextureSize * kMaxTextureSize;
// True when a picture of this size may be decoded: both sides in 1..kMaxTextureSize and no more
// than kMaxTextureTexels in all.
constexpr bool pngDimensionsAllowed(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxTextureSize && height <= kMaxTextureSize &&
         1LL * width * height <= kMaxTextureTexels;
}

// PNG coding of raw RGBA8 rows (bottom row first, as textures hold them). Used by Texture.
std::string encodePngRgba(int width, int height, std::span<const Rgba8> bottomUpTexels);
// False for anything that is not a readable PNG, or one whose size pngDimensionsAllowed refuses;
// on success fills the size and texels.
bool decodePngRgba(std::string_view bytes, int& width, int& height, std::vector<Rgba8>& bottomUpTexels);

}  // namespace eng
