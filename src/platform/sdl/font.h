#pragma once
// Text: one TrueType face rasterised glyph by glyph into a one-channel atlas with stb_truetype,
// at the pixel size each text is shown at, so text stays sharp at any UI scale.
//
// Layout works in the text's own units (canvas units): a text of font size S has an em of S
// units. Lines break at '\n' and, when a box width is given, between words that would overflow
// it (a word longer than the box stays whole). Alignment places the block of lines in the box.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/rect.h"
#include "platform/render/texture.h"
#include "platform/ui/elements.h"

namespace eng {

struct GlyphQuad {
  Rect position;  // in the text's own units, y up
  Rect uv;        // in the atlas, 0..1; uv.y is the glyph's top row
};

class FontAtlas {
 public:
  // Null, with the reason, when the font file cannot be read or is not a TrueType face.
  static std::unique_ptr<FontAtlas> load(const std::string& fontFile, int atlasSize, std::string& error);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Glyph quads for `text` inside `box`; glyphs are rasterised at fontSize × pixelsPerUnit
  // pixels (4 to 300) when first needed.
  std::vector<GlyphQuad> layout(std::string_view text, float fontSize, float pixelsPerUnit, Rect box, TextAlign align);
  // Width of one line of text without wrapping, in units.
  float lineWidth(std::string_view text, float fontSize, float pixelsPerUnit);

  // The atlas: size × size coverage values, top row first.
  int size() const { return size_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Rows written since the last call (whole width), for an upload of just those.
  PixelRect takeDirtyRows();
  // Runs before a full atlas is cleared to make room (quads made before it go stale).
  std::function<void()> beforeClear;

 private:
  struct Face;
  struct Glyph {
    int x = 0, y = 0, width = 0, height = 0;  // in the atlas
    int left = 0, top = 0;                    // bitmap offset from the pen, y down (stb's)
    float advance = 0;                        // pixels
  };
  FontAtlas() = default;
  const Glyph& glyph(uint32_t codepoint, int pixels);
  // `cps`: the text's code points.
  std::vector<GlyphQuad> layoutText(const std::vector<uint32_t>& cps, float fontSize, float pixelsPerUnit, Rect box,
                                    TextAlign align, bool retried);
  bool place(int w, int h, int& x, int& y);
  void clear();

  std::unique_ptr<Face> face_;
  int size_ = 0;
  std::vector<uint8_t> pixels_;
  std::unordered_map<uint64_t, Glyph> glyphs_;  // by code point and pixel size
  uint64_t clears_ = 0;
  int penX_ = 1, penY_ = 1, shelf_ = 0;
  int dirtyMin_ = 1 << 30, dirtyMax_ = -1;
};

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::vector<uint32_t> decodeUtf8(std::string_view text);

}  // namespace eng
