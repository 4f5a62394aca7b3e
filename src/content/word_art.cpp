/*
 * Turns a line of text into a signed distance field with stb_truetype. Both make() and measure()
 * go through build(), which walks a pen along the text, places one padded box per visible glyph
 * and sizes the whole shape to hold them. For make() it then merges the glyph fields into one
 * grid, which distance() samples. The shape built for measure() has a size but an empty field, so
 * only its size may be read.
 */
#include "content/word_art.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
// Static, so this copy never meets the desktop text atlas's copy at link time.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace cc {

std::string WordArtFontFile() { return CASECRAFT_WORDART_FONT; }

std::unique_ptr<TextShape> TextShape::make(std::string_view text, const std::string& fontFile, float pixelHeight,
                                           float padding, float wave) {
  return build(text, fontFile, pixelHeight, padding, wave, true);
}

std::optional<eng::Vec2> TextShape::measure(std::string_view text, const std::string& fontFile, float pixelHeight,
                                            float padding, float wave) {
  const auto shape = build(text, fontFile, pixelHeight, padding, wave, false);
  if (!shape) return std::nullopt;
  return shape->size();
}

std::unique_ptr<TextShape> TextShape::build(std::string_view text, const std::string& fontFile, float pixelHeight,
                                            float padding, float wave, bool withField) {
  std::ifstream in(fontFile, std::ios::binary);
  if (!in) return nullptr;
  // The font info keeps pointing into these bytes, so they must outlive every stb call below.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  stbtt_fontinfo font{};
  const int offset = stbtt_GetFontOffsetForIndex(data, 0);
  if (bytes.size() < 12 || offset < 0 || !stbtt_InitFont(&font, data, offset)) return nullptr;
  const float scale = stbtt_ScaleForMappingEmToPixels(&font, pixelHeight);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);

  // The field's edge value and its slope: distances up to `padding` pixels fit a byte.
  const int pad = std::max(1, static_cast<int>(std::ceil(padding)));
  constexpr unsigned char kEdge = 128;
  // With pad 8 this is 128 / 8 = 16 steps per pixel: byte 128 is the edge, 0 is 8 pixels outside
  // and 255 is about 7.9 pixels inside. Pad is at least 1, so the division holds for zero padding.
  const float perPixel = static_cast<float>(kEdge) / static_cast<float>(pad);

  struct Placed {
    int x, y, w, h;
    std::vector<float> d;
  };
  std::vector<Placed> glyphs;
  float pen = static_cast<float>(pad);
  // Descent is negative below the baseline, so negating it gives the room needed under the
  // letters; abs(wave) adds room for the lowest dip. With pad 8, a scaled descent of -10.4 and
  // wave 3, the baseline is 8 + ceil(13.4) = 22.
  const float baseline = static_cast<float>(pad) + std::ceil(-static_cast<float>(descent) * scale + std::abs(wave));
  int previous = 0, i = 0;
  for (unsigned char c : text) {  // the word art is plain ASCII
    const int glyph = stbtt_FindGlyphIndex(&font, c);
    if (previous) pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&font, previous, glyph)) * scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = nullptr;
    bool placed = false;
    if (withField) {
      sdf = stbtt_GetGlyphSDF(&font, scale, glyph, pad, kEdge, perPixel, &w, &h, &xoff, &yoff);
      placed = sdf != nullptr;
    } else {
      // The box the field would have, as stb works it out, without the costly distances.
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetGlyphBitmapBoxSubpixel(&font, glyph, scale, scale, 0, 0, &x0, &y0, &x1, &y1);
      // The same cases in which stb returns no field, such as a space; such a glyph gets no box
      // but still advances the pen.
      placed = scale != 0 && x0 != x1 && y0 != y1;
      xoff = x0 - pad;
      yoff = y0 - pad;
      w = x1 - x0 + 2 * pad;
      h = y1 - y0 + 2 * pad;
    }
    if (placed) {
      // Rounded to whole pixels so that each glyph's grid lines up with the texels of the shared
      // field.
      Placed p{static_cast<int>(std::lround(pen)) + xoff, 0, w, h, {}};
      // stb's rows run top down from yoff below the baseline (y down); ours run bottom up.
      const float lift = wave * std::sin(1.7f * static_cast<float>(i));
      // yoff + h is how far the box's bottom lies below the baseline. With baseline 22, no lift,
      // yoff -30 and h 40, the bottom row lands at 22 - 10 = 12.
      p.y = static_cast<int>(std::lround(baseline + lift)) - (yoff + h);
      if (sdf) {
        p.d.resize(static_cast<size_t>(w * h));
        // Flips the rows and the sign: stb's bytes grow towards the inside, while the distances
        // here are negative inside.
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            p.d[static_cast<size_t>((h - 1 - y) * w + x)] =
                (static_cast<float>(kEdge) - static_cast<float>(sdf[y * w + x])) / perPixel;
        stbtt_FreeSDF(sdf, nullptr);
      }
      glyphs.push_back(std::move(p));
    }
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font, glyph, &advance, &bearing);
    pen += static_cast<float>(advance) * scale;
    previous = glyph;
    ++i;
  }

  // The constructor is private, so std::make_unique cannot call it.
  auto shape = std::unique_ptr<TextShape>(new TextShape());
  shape->width_ = static_cast<int>(std::ceil(pen)) + pad;
  shape->height_ = static_cast<int>(std::ceil(baseline + static_cast<float>(ascent) * scale + std::abs(wave))) + pad;
  for (const Placed& g : glyphs) {
    // A glyph's padded box can reach past its advance, so the size grows to fit it.
    shape->width_ = std::max(shape->width_, g.x + g.w);
    shape->height_ = std::max(shape->height_, g.y + g.h);
  }
  if (!withField) return shape;
  // Texels no glyph covers keep the greatest outside distance a byte can hold.
  shape->field_.assign(static_cast<size_t>(shape->width_ * shape->height_), static_cast<float>(pad));
  for (const Placed& g : glyphs)
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x) {
        const int fx = g.x + x, fy = g.y + y;
        if (fx < 0 || fy < 0 || fx >= shape->width_ || fy >= shape->height_) continue;
        float& d = shape->field_[static_cast<size_t>(fy * shape->width_ + fx)];
        // Neighbouring padded boxes overlap; the smaller distance wins, which joins the letters
        // into one shape.
        d = std::min(d, g.d[static_cast<size_t>(y * g.w + x)]);
      }
  return shape;
}

float TextShape::distance(eng::Vec2 p) const {
  // Texel centres sit at whole + 0.5.
  const float fx = p.x - 0.5f, fy = p.y - 0.5f;
  const float cx = std::clamp(fx, 0.f, static_cast<float>(width_ - 1));
  const float cy = std::clamp(fy, 0.f, static_cast<float>(height_ - 1));
  const int x0 = static_cast<int>(cx), y0 = static_cast<int>(cy);
  const int x1 = std::min(x0 + 1, width_ - 1), y1 = std::min(y0 + 1, height_ - 1);
  const float tx = cx - static_cast<float>(x0), ty = cy - static_cast<float>(y0);
  const auto at = [this](int x, int y) { return field_[static_cast<size_t>(y * width_ + x)]; };
  const float d = (at(x0, y0) * (1 - tx) + at(x1, y0) * tx) * (1 - ty) + (at(x0, y1) * (1 - tx) + at(x1, y1) * tx) * ty;
  // Outside the grid, the way back to the nearest texel centre is added to the edge value: at
  // width 100, p.x = 110.5 gives fx 110, cx 99 and 11 more pixels.
  return d + std::hypot(fx - cx, fy - cy);
}

}  // namespace cc
