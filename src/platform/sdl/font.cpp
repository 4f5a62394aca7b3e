/*
 * Rasterises TrueType glyphs on demand into a one-channel atlas and lays text out as quads that
 * point into it. layout() decodes the text; layoutText() first measures and breaks lines, then
 * places the glyphs, and both passes go through glyph(), which returns a cached entry or
 * rasterises and packs a new one. When packing fails the whole atlas is cleared, so beforeClear
 * runs first and layoutText() starts over if it had begun placing. Written rows add up until
 * takeDirtyRows() collects them.
 */
#include "platform/sdl/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace eng {

// The font info keeps pointers into the file's data, so the bytes must stay unchanged in memory
// for as long as info is used.
struct FontAtlas::Face {
  std::string bytes;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;  // font units
};

// The lead byte gives the number of following bytes and the top bits, and each following byte adds
// six more. For E2 82 AC, extra is 2 and cp goes 0x2, 0x82, 0x20AC.
std::vector<uint32_t> decodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
    // Catches a byte that cannot start a sequence and a sequence cut off by the end of the text.
    // One byte is consumed, so the next is tried as a start of its own.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1fu) : extra == 2 ? (c & 0x0fu) : (c & 0x07u);
    bool good = true;
    for (int k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((d & 0xc0) != 0x80) {
        good = false;
        break;
      }
      cp = (cp << 6) | (d & 0x3fu);
    }
    // Skipping just the lead byte keeps a valid character that follows a broken sequence.
    if (!good) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::unique_ptr<FontAtlas> FontAtlas::load(const std::string& file, int atlasSize, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the font " + file;
    return nullptr;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  std::unique_ptr<FontAtlas> a(new FontAtlas());
  a->face_ = std::make_unique<Face>();
  a->face_->bytes = ss.str();
  const auto* data = reinterpret_cast<const unsigned char*>(a->face_->bytes.data());
  const int offset = stbtt_GetFontOffsetForIndex(data, 0);
  // The info is set up on the bytes already stored in the face, not on a local buffer, as it goes
  // on reading from them.
  if (offset < 0 || !stbtt_InitFont(&a->face_->info, data, offset)) {
    error = "not a TrueType font: " + file;
    return nullptr;
  }
  stbtt_GetFontVMetrics(&a->face_->info, &a->face_->ascent, &a->face_->descent, &a->face_->lineGap);
  a->size_ = std::max(64, atlasSize);
  a->pixels_.assign(static_cast<size_t>(a->size_) * static_cast<size_t>(a->size_), 0);
  return a;
}

FontAtlas::~FontAtlas() = default;

// The call-back runs while the old pixels and entries are still in place. All rows are marked
// dirty so that an upload replaces the whole atlas, and the raised counter tells layoutText() that
// its quads went stale. References returned by glyph() earlier are invalid afterwards.
void FontAtlas::clear() {
  if (beforeClear) beforeClear();
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  glyphs_.clear();
  penX_ = penY_ = 1;
  shelf_ = 0;
  dirtyMin_ = 0;
  dirtyMax_ = size_ - 1;
  ++clears_;
}

// Packs glyphs left to right on shelves, each as tall as its tallest glyph, with one empty pixel
// around every glyph so that filtering does not mix neighbours. In an atlas 64 wide, glyphs 20
// wide land at x = 1, 22 and 43; the fourth starts a new shelf. Returns false, leaving x and y
// alone, when no room is left.
bool FontAtlas::place(int w, int h, int& x, int& y) {
  if (w + 2 > size_ || h + 2 > size_) return false;
  if (penX_ + w + 1 > size_) {
    penX_ = 1;
    penY_ += shelf_ + 1;
    shelf_ = 0;
  }
  if (penY_ + h + 1 > size_) return false;
  x = penX_;
  y = penY_;
  penX_ += w + 1;
  shelf_ = std::max(shelf_, h);
  return true;
}

// The returned reference holds until the atlas is cleared, which a later call for another glyph
// may do, so callers use it or copy from it before asking again.
const FontAtlas::Glyph& FontAtlas::glyph(uint32_t cp, int px) {
  // The pixel size fits in the low 16 bits, as pixelSizeFor() stops at 300: 'A' at 32 pixels gives
  // 0x410020.
  const uint64_t key = (static_cast<uint64_t>(cp) << 16) | static_cast<uint64_t>(px);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  const stbtt_fontinfo& info = face_->info;
  const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(px));
  const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
  Glyph g;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
  g.advance = static_cast<float>(advance) * scale;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
  g.left = x0;
  g.top = y0;
  g.width = x1 - x0;
  g.height = y1 - y0;
  // A space has an empty box: it takes no atlas room but is cached for its advance.
  if (g.width > 0 && g.height > 0) {
    int x = 0, y = 0;
    if (!place(g.width, g.height, x, y)) {
      clear();
      if (!place(g.width, g.height, x, y)) g.width = g.height = 0;  // larger than the whole atlas
    }
    if (g.width > 0) {
      g.x = x;
      g.y = y;
      // The atlas width is the row stride, so the glyph is drawn straight into its place.
      stbtt_MakeGlyphBitmap(&info,
                            &pixels_[static_cast<size_t>(y) * static_cast<size_t>(size_) + static_cast<size_t>(x)],
                            g.width, g.height, size_, scale, scale, index);
      dirtyMin_ = std::min(dirtyMin_, y);
      dirtyMax_ = std::max(dirtyMax_, y + g.height - 1);
    }
  }
  return glyphs_.emplace(key, g).first->second;
}

// Rows 5 to 12 give y 5 and height 8. The reset leaves the range inverted, which reads as empty
// and lets the next glyph set both ends.
PixelRect FontAtlas::takeDirtyRows() {
  if (dirtyMax_ < dirtyMin_) return {};
  PixelRect r{0, dirtyMin_, size_, dirtyMax_ - dirtyMin_ + 1};
  dirtyMin_ = 1 << 30;
  dirtyMax_ = -1;
  return r;
}

namespace {
// Whole pixel sizes keep the number of cached variants down: 14 units at 1.5 pixels each give 21.
// A size that is not finite becomes 4.
int pixelSizeFor(float fontSize, float pixelsPerUnit) {
  const float px = std::round(fontSize * pixelsPerUnit);
  return static_cast<int>(std::clamp(std::isfinite(px) ? px : 4.0f, 4.0f, 300.0f));
}
}  // namespace

// Adds up advances and kerning in atlas pixels, then scales back to units, so a rounded or clamped
// pixel size still measures for the size asked. It fills the atlas like a layout and can also
// cause a clear.
float FontAtlas::lineWidth(std::string_view text, float fontSize, float pixelsPerUnit) {
  if (fontSize <= 0) return 0;
  const int px = pixelSizeFor(fontSize, pixelsPerUnit);
  const float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, static_cast<float>(px));
  float w = 0;
  uint32_t prev = 0;
  for (uint32_t cp : decodeUtf8(text)) {
    if (prev)
      w += static_cast<float>(
               stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(prev), static_cast<int>(cp))) *
           scale;
    w += glyph(cp, px).advance;
    prev = cp;
  }
  return w * fontSize / static_cast<float>(px);
}

std::vector<GlyphQuad> FontAtlas::layout(std::string_view text, float fontSize, float pixelsPerUnit, Rect box,
                                         TextAlign align) {
  if (fontSize <= 0 || text.empty()) return {};
  return layoutText(decodeUtf8(text), fontSize, pixelsPerUnit, box, align, false);
}

// The flag retried marks the second attempt, which returns its quads without a further one.
std::vector<GlyphQuad> FontAtlas::layoutText(const std::vector<uint32_t>& cps, float fontSize, float pixelsPerUnit,
                                             Rect box, TextAlign align, bool retried) {
  std::vector<GlyphQuad> quads;
  const int px = pixelSizeFor(fontSize, pixelsPerUnit);
  const stbtt_fontinfo& info = face_->info;
  const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(px));
  const float unit = fontSize / static_cast<float>(px);  // units per atlas pixel
  const float ascent = static_cast<float>(face_->ascent) * scale * unit;
  // Descent is negative below the baseline, hence ascent minus descent for the height.
  const float descent = static_cast<float>(face_->descent) * scale * unit;
  const float lineHeight = static_cast<float>(face_->ascent - face_->descent + face_->lineGap) * scale * unit;

  // Measures exactly what the placing loop below adds to x; if the two differed, right and centre
  // alignment would be off.
  auto advanceOf = [&](uint32_t prev, uint32_t cp) {
    float a = glyph(cp, px).advance;
    if (prev)
      a += static_cast<float>(stbtt_GetCodepointKernAdvance(&info, static_cast<int>(prev), static_cast<int>(cp))) *
           scale;
    return a * unit;
  };

  // Break into lines: [begin, end) ranges of code points.
  struct Line {
    size_t begin, end;
    float width;
  };
  std::vector<Line> lines;
  const float maxWidth = box.width > 0 ? box.width : 1e30f;
  size_t start = 0;
  // The comparison includes the end so that a final '\n' yields an empty last line: "a\n" has two
  // lines.
  while (start <= cps.size()) {
    size_t stop = start;
    while (stop < cps.size() && cps[stop] != '\n') ++stop;
    // Wrap [start, stop) between words.
    size_t lineBegin = start;
    while (true) {
      float width = 0;
      size_t lastBreak = SIZE_MAX;
      float widthAtBreak = 0;
      size_t i = lineBegin;
      uint32_t prev = 0;
      for (; i < stop; ++i) {
        const float a = advanceOf(prev, cps[i]);
        // The width is noted before the space is added, so a space at a break does not shift the
        // alignment.
        if (cps[i] == ' ') {
          lastBreak = i;
          widthAtBreak = width;
        }
        // With a limit of 50 and 10 per character, "abc def" overflows at 'e' and goes back to the
        // space: the first line is "abc", width 30. Without a space to go back to, the word runs
        // on.
        if (width + a > maxWidth && cps[i] != ' ' && lastBreak != SIZE_MAX) break;
        width += a;
        prev = cps[i];
      }
      if (i >= stop) {
        lines.push_back({lineBegin, stop, width});
        break;
      }
      lines.push_back({lineBegin, lastBreak, widthAtBreak});
      // Skips the space itself, so each wrap moves forward and the loop ends.
      lineBegin = lastBreak + 1;
    }
    start = stop + 1;
  }

  // The last line has no gap below it: two lines of height 14 with 12 from ascent to descent make
  // 26, not 28.
  const float blockHeight = static_cast<float>(lines.size()) * lineHeight - (lineHeight - (ascent - descent));
  float top;
  switch (align) {
    case TextAlign::TopLeft:
    case TextAlign::Top:
    case TextAlign::TopRight:
      top = box.yMax();
      break;
    case TextAlign::BottomLeft:
    case TextAlign::Bottom:
    case TextAlign::BottomRight:
      top = box.y + blockHeight;
      break;
    default:
      top = box.center().y + blockHeight * 0.5f;
      break;
  }
  // Read after the measuring pass, as a clear during it hurts nothing: no quads exist yet.
  const uint64_t clearsBefore = clears_;
  float baseline = top - ascent;
  for (const Line& line : lines) {
    float x;
    switch (align) {
      case TextAlign::TopLeft:
      case TextAlign::Left:
      case TextAlign::BottomLeft:
        x = box.x;
        break;
      case TextAlign::TopRight:
      case TextAlign::Right:
      case TextAlign::BottomRight:
        x = box.xMax() - line.width;
        break;
      default:
        x = box.center().x - line.width * 0.5f;
        break;
    }
    uint32_t prev = 0;
    for (size_t i = line.begin; i < line.end; ++i) {
      const uint32_t cp = cps[i];
      if (prev)
        x += static_cast<float>(stbtt_GetCodepointKernAdvance(&info, static_cast<int>(prev), static_cast<int>(cp))) *
             scale * unit;
      const Glyph& g = glyph(cp, px);
      if (g.width > 0) {
        const float s = static_cast<float>(size_);
        GlyphQuad q;
        // The bitmap's top counts downwards from the baseline, so top + height is its lower edge:
        // -10 and 12 put it 2 pixels below.
        q.position = {x + static_cast<float>(g.left) * unit, baseline - static_cast<float>(g.top + g.height) * unit,
                      static_cast<float>(g.width) * unit, static_cast<float>(g.height) * unit};
        q.uv = {static_cast<float>(g.x) / s, static_cast<float>(g.y) / s, static_cast<float>(g.width) / s,
                static_cast<float>(g.height) / s};
        quads.push_back(q);
      }
      x += g.advance * unit;
      prev = cp;
    }
    baseline -= lineHeight;
  }
  // The atlas filled up half-way: the early quads point at cleared glyphs, so lay out again
  // into the fresh atlas (which now has room for this text).
  if (clears_ != clearsBefore && !retried) return layoutText(cps, fontSize, pixelsPerUnit, box, align, true);
  return quads;
}

}  // namespace eng
