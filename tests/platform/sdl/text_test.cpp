// Text layout with the glyph atlas (no GL needed).
#include <gtest/gtest.h>

#include "platform/sdl/font.h"

namespace eng {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Each test gets a fresh atlas of 512 pixels a side, so glyphs packed by one test never affect
// another. A font that fails to load stops the test in SetUp, before its body uses the pointer.
struct TextLayout : ::testing::Test {
  std::unique_ptr<FontAtlas> font;
  void SetUp() override {
    std::string error;
    font = FontAtlas::load(kFont, 512, error);
    ASSERT_TRUE(font) << error;
  }
  // The corners start inverted, so the first quad sets both. With no quads the result is
  // meaningless, so callers pass text that leaves ink.
  static Rect bounds(const std::vector<GlyphQuad>& quads) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (auto& q : quads) {
      lo = glm::min(lo, q.position.min());
      hi = glm::max(hi, q.position.max());
    }
    return Rect::fromMinMax(lo, hi);
  }
  // Quads whose y lies within 5 units of one already seen count as the same line. A deep descender
  // would count as a line of its own, which is why the wrapped sample texts have none.
  static int lines(const std::vector<GlyphQuad>& quads) {
    std::vector<float> bottoms;
    for (auto& q : quads) {
      bool seen = false;
      for (float b : bottoms) seen |= std::abs(b - q.position.y) < 5;
      if (!seen) bottoms.push_back(q.position.y);
    }
    return static_cast<int>(bottoms.size());
  }
};

TEST_F(TextLayout, WordsWrapInsideTheBoxAndLinesBreakAtNewlines) {
  const Rect box{-100, -200, 200, 400};
  EXPECT_EQ(lines(font->layout("HHH", 32, 1, box, TextAlign::Center)), 1);
  EXPECT_EQ(lines(font->layout("one two three four five six", 32, 1, box, TextAlign::Center)), 3);
  EXPECT_EQ(lines(font->layout("a\nb\n\nc", 32, 1, box, TextAlign::Center)), 3)
      << "an empty line takes room but no quads";
  const auto wrapped = font->layout("one two three four five six", 32, 1, box, TextAlign::Left);
  EXPECT_LE(bounds(wrapped).xMax(), box.xMax() + 1);
  EXPECT_EQ(lines(font->layout("unbreakablewordthatiswide", 32, 1, box, TextAlign::Left)), 1)
      << "a word wider than the box stays whole";
  EXPECT_EQ(lines(font->layout("one two three four five six", 32, 1, {0, 0, 0, 0}, TextAlign::Left)), 1)
      << "no width: no wrapping";
}

TEST_F(TextLayout, AlignmentPlacesTheBlockInItsBox) {
  const Rect box{0, 0, 400, 300};
  struct Case {
    TextAlign align;
    float x, y;  // where the ink's centre is expected, roughly
  };
  const float w = font->lineWidth("Mm", 40, 1);
  EXPECT_NEAR(w, 40 * (0.863f + 0.974f), 4) << "DejaVu's advances of M and m";
  // y grows upwards: Top expects the ink near 300 - 25 = 275 and BottomRight near 25. With w about
  // 73, BottomRight expects x near 400 - 37 = 363.
  const Case cases[] = {
      {TextAlign::TopLeft, w / 2, 300 - 25}, {TextAlign::Center, 200, 150},   {TextAlign::BottomRight, 400 - w / 2, 25},
      {TextAlign::Right, 400 - w / 2, 150},  {TextAlign::Top, 200, 300 - 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    const Rect b = bounds(font->layout("Mm", 40, 1, box, c.align));
    // The tolerances are loose because the ink box differs from the advance width and line height
    // that place the block.
    EXPECT_NEAR(b.center().x, c.x, 8);
    EXPECT_NEAR(b.center().y, c.y, 14);
  }
}

TEST_F(TextLayout, GlyphsAreRasterisedAtTheShownSizeButLaidOutInUnits) {
  const Rect box{-200, -50, 400, 100};
  const Rect small = bounds(font->layout("Hi", 20, 1, box, TextAlign::Center));
  const Rect sharp = bounds(font->layout("Hi", 20, 3, box, TextAlign::Center));
  EXPECT_NEAR(small.width, sharp.width, 1.5f) << "the same size in units at any pixel density";
  EXPECT_NEAR(small.height, sharp.height, 1.5f);
  EXPECT_TRUE(font->layout("", 20, 1, box, TextAlign::Center).empty());
  EXPECT_TRUE(font->layout("x", 0, 1, box, TextAlign::Center).empty());
}

TEST_F(TextLayout, AFullAtlasStartsOverAndTheLayoutPointsAtLiveGlyphs) {
  std::string error;
  auto tiny = FontAtlas::load(kFont, 96, error);
  ASSERT_TRUE(tiny);
  int clears = 0;
  tiny->beforeClear = [&] { ++clears; };
  (void)tiny->layout("ABCDEFG", 40, 1, {0, 0, 0, 0}, TextAlign::Left);
  // The first text may itself have cleared the atlas, so only clears made during the second layout
  // count.
  const int before = clears;
  const auto quads = tiny->layout("WXYZ", 40, 1, {0, 0, 0, 0}, TextAlign::Left);
  EXPECT_GT(clears, before) << "the second text does not fit in what is left";
  ASSERT_EQ(quads.size(), 4u);
  for (const GlyphQuad& q : quads) {
    // UVs are fractions of the 96-pixel atlas: 0.25 becomes pixel 24. The pixel rows are 96 bytes
    // long, one byte per pixel.
    const int x0 = int(q.uv.x * 96), y0 = int(q.uv.y * 96), x1 = int(q.uv.xMax() * 96), y1 = int(q.uv.yMax() * 96);
    int ink = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ink += tiny->pixels()[size_t(y * 96 + x)] > 128;
    EXPECT_GT(ink, 10) << "each quad shows a glyph that is in the atlas now";
  }
}

TEST(Utf8, DecodesCodePointsAndReplacesBrokenBytes) {
  // Valid sequences combine their payload bits: c3 a9 gives 3 * 64 + 0x29 = 0xe9. A sequence cut
  // short yields one U+FFFD per byte, and a broken lead byte does not swallow the '(' after it.
  struct Case {
    std::string text;
    std::vector<uint32_t> want;
  };
  const Case cases[] = {
      {"Ab", {'A', 'b'}},
      {"\xc3\xa9", {0xe9}},
      {"\xe2\x82\xac!", {0x20ac, '!'}},
      {"\xf0\x9f\x98\x80", {0x1f600}},
      {"\xff", {0xfffd}},
      {"\xe2\x82", {0xfffd, 0xfffd}},
      {"\xc3(", {0xfffd, '('}},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace eng
