/*
 * Holds a picture as RGBA8 texels and tracks what a renderer still has to copy. Reads first run a
 * waiting drawing through drawIfDeferred; releaseTexels moves that drawing from redraw_ back to
 * draw_ so that it can run again. Writes grow pending_, apply folds it into published_ and raises
 * version_, and takeUploadRect hands published_ over and empties it. A change of size resets both
 * rectangles, because the old ones count in the old grid.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace eng {
namespace {
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

int wrapIndex(int i, int n, TextureWrap wrap) {
  switch (wrap) {
    case TextureWrap::Clamp:
      return std::clamp(i, 0, n - 1);
    case TextureWrap::Repeat: {
      // The remainder keeps the sign of i: with n = 4, index -1 gives -1 and becomes 3.
      int r = i % n;
      return r < 0 ? r + n : r;
    }
    case TextureWrap::Mirror: {
      // One period is the row forwards and then backwards: with n = 4, index 4 gives 3, 7 gives 0,
      // and -1 becomes 7 and so also 0.
      const int period = 2 * n;
      int r = i % period;
      if (r < 0) r += period;
      return r < n ? r : period - 1 - r;
    }
  }
  return 0;
}

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

Rgba8 toRgba8(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }
Color toColor(Rgba8 p) { return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f}; }

PixelRect PixelRect::united(const PixelRect& o) const {
  // An empty rectangle must not take part in the min and max, or its default origin would stretch
  // the result to (0, 0).
  if (empty()) return o;
  if (o.empty()) return *this;
  const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
  const int x1 = std::max(x + width, o.x + o.width), y1 = std::max(y + height, o.y + o.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

Texture::Texture(int width, int height, Color fill) { reinitialize(width, height, fill); }

Texture::Texture(DeferredTag, int width, int height, std::function<std::shared_ptr<Texture>()> draw)
    : width_(std::max(1, width)), height_(std::max(1, height)), draw_(std::move(draw)) {
  // No texels yet: the renderer makes its copy from texels(), which draws them first.
  pending_ = {0, 0, width_, height_};
}

std::shared_ptr<Texture> Texture::deferred(int width, int height, std::function<std::shared_ptr<Texture>()> draw) {
  if (!draw) return create(width, height);
  return std::shared_ptr<Texture>(new Texture(DeferredTag{}, width, height, std::move(draw)));
}

void Texture::drawNow() const {
  // Dropped before it runs, so a drawing that reads this texture cannot start itself again.
  const auto draw = std::move(draw_);
  draw_ = nullptr;
  // Full-size clear texels are in place before the drawing runs, so a null result, or a drawing
  // that reads this texture, finds valid storage.
  texels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Rgba8{});
  std::shared_ptr<Texture> made = draw();
  if (!made) return;
  const bool sameSize = made->width_ == width_ && made->height_ == height_;
  if (!sameSize) {
    logError("texture \"" + name_ + "\" was drawn at " + std::to_string(made->width_) + "x" +
             std::to_string(made->height_) + " for a size of " + std::to_string(width_) + "x" +
             std::to_string(height_) + "; scaled");
    made->resizeBilinear(width_, height_);
  }
  // The returned texture may be deferred itself; at the same size nothing has drawn it yet, and
  // its texels would still be empty.
  made->drawIfDeferred();
  texels_ = std::move(made->texels_);
  // Kept only when the sizes matched, so a picture that had to be scaled holds on to its texels
  // and releaseTexels refuses it.
  if (sameSize) redraw_ = draw;
}

bool Texture::releaseTexels() {
  if (!canReleaseTexels()) return false;
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<Rgba8>().swap(texels_);
  draw_ = std::move(redraw_);
  redraw_ = nullptr;
  return true;
}

void Texture::reinitialize(int width, int height, Color fill) {
  draw_ = nullptr;
  redraw_ = nullptr;
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  texels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), toRgba8(fill));
  // A new size means the renderer must make a new GPU copy of the whole thing.
  pending_ = {0, 0, width_, height_};
  published_ = {};
}

Rgba8 Texture::texel(int x, int y) const {
  drawIfDeferred();
  x = wrapIndex(x, width_, wrap_);
  y = wrapIndex(y, height_, wrap_);
  return texels_[index(x, y)];
}

void Texture::setTexel(int x, int y, Rgba8 value) {
  // Checked before drawing, so an ignored write does not make a deferred texture draw itself.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  drawIfDeferred();
  texels_[index(x, y)] = value;
  markDirty({x, y, 1, 1});
}

bool Texture::setTexels(std::span<const Rgba8> texels) {
  if (texels.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_)) return false;
  draw_ = nullptr;  // every texel is replaced: what the drawing would make is not needed
  texels_.resize(texels.size());
  std::copy(texels.begin(), texels.end(), texels_.begin());
  markDirty({0, 0, width_, height_});
  return true;
}

void Texture::fill(Color c) {
  draw_ = nullptr;  // every texel is replaced: what the drawing would make is not needed
  // A deferred texture may hold no texels at this point, so the storage is sized before it is
  // filled.
  texels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  std::fill(texels_.begin(), texels_.end(), toRgba8(c));
  markDirty({0, 0, width_, height_});
}

void Texture::markDirty(PixelRect r) {
  redraw_ = nullptr;  // written: a new drawing would no longer give these texels
  pending_ = pending_.united(r);
}

Color Texture::sample(Vec2 uv) const {
  drawIfDeferred();
  if (filter_ == TextureFilter::Point) {
    // Only texel() applies the wrap: at width 4, u = 1 gives index 4, which Repeat turns into 0
    // and Clamp into 3.
    return pixel(static_cast<int>(std::floor(uv.x * static_cast<float>(width_))),
                 static_cast<int>(std::floor(uv.y * static_cast<float>(height_))));
  }
  // Texel centres sit at half-integers.
  const float fx = uv.x * static_cast<float>(width_) - 0.5f;
  const float fy = uv.y * static_cast<float>(height_) - 0.5f;
  // At width 4, u = 0.5 gives fx = 1.5, an even mix of texels 1 and 2. floor matters below zero: u
  // = 0 gives fx = -0.5, so x0 is -1 and tx 0.5, where a plain cast would give 0 and a negative
  // weight.
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  const Color bottom = mix(pixel(x0, y0), pixel(x0 + 1, y0), tx);
  const Color top = mix(pixel(x0, y0 + 1), pixel(x0 + 1, y0 + 1), tx);
  return mix(bottom, top, ty);
}

void Texture::resizeBilinear(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // Must come before width_ and height_ change, since drawNow sizes the texels from them.
  drawIfDeferred();
  redraw_ = nullptr;
  std::vector<Rgba8> out(static_cast<size_t>(width) * static_cast<size_t>(height));
  const TextureWrap oldWrap = wrap_;
  const TextureFilter oldFilter = filter_;
  // sample() reads these members, so they are switched for the loop and put back after it;
  // clamping keeps the opposite edge from bleeding in.
  wrap_ = TextureWrap::Clamp;
  filter_ = TextureFilter::Bilinear;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Goes from the new texel's centre: shrinking 4 texels to 2, x = 0 gives u = 0.25 and fx =
      // 0.5, the average of old texels 0 and 1.
      const Vec2 uv((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                    (static_cast<float>(y) + 0.5f) / static_cast<float>(height));
      out[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = toRgba8(sample(uv));
    }
  wrap_ = oldWrap;
  filter_ = oldFilter;
  width_ = width;
  height_ = height;
  texels_ = std::move(out);
  pending_ = {0, 0, width_, height_};
  published_ = {};
}

void Texture::apply() {
  if (pending_.empty()) return;
  // United with what was not yet taken, so a renderer that skips several versions still gets all
  // their changes in one rectangle.
  published_ = published_.united(pending_);
  pending_ = {};
  ++version_;
}

PixelRect Texture::takeUploadRect() {
  PixelRect r = published_;
  published_ = {};
  return r;
}

std::string Texture::encodePng() const {
  drawIfDeferred();
  return encodePngRgba(width_, height_, texels_);
}

bool Texture::loadPng(std::string_view bytes) {
  int w = 0, h = 0;
  std::vector<Rgba8> px;
  // Decodes into locals, so a refused input leaves the members untouched.
  if (!decodePngRgba(bytes, w, h, px)) return false;
  draw_ = nullptr;
  redraw_ = nullptr;
  width_ = w;
  height_ = h;
  texels_ = std::move(px);
  pending_ = {0, 0, width_, height_};
  published_ = {};
  // Publishes at once, unlike reinitialize and resizeBilinear, which leave the new picture pending
  // until the caller applies it.
  apply();
  return true;
}

std::shared_ptr<Texture> Texture::decodePng(std::string_view bytes) {
  auto t = std::make_shared<Texture>(1, 1);
  if (!t->loadPng(bytes)) return nullptr;
  return t;
}

}  // namespace eng
