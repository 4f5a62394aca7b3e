#include <gtest/gtest.h>

#include "content/word_art.h"

namespace {

using eng::Vec2;

TEST(TextShape, TellsInsideFromOutsideOfTheLetters) {
  const auto i = cc::TextShape::make("I", cc::WordArtFontFile(), 100, 12);
  const auto o = cc::TextShape::make("O", cc::WordArtFontFile(), 100, 12);
  ASSERT_TRUE(i && o) << cc::WordArtFontFile();
  // The bar of the I lies across the middle of its box, the hole of the O in the middle of its.
  const Vec2 ic = i->size() * 0.5f, oc = o->size() * 0.5f;
  EXPECT_LT(i->distance(ic), 0.f);
  EXPECT_GT(o->distance(oc), 0.f) << "the hole of the O is outside";
  // The O's ring: left of its hole, still at half height.
  float ring = 1e9f;
  for (float x = 0; x < oc.x; x += 1) ring = std::min(ring, o->distance({x, oc.y}));
  EXPECT_LT(ring, -3.f);
  // The box's corner is clear of the letter, and distances keep growing outside the box.
  EXPECT_GT(i->distance({1, 1}), 5.f);
  EXPECT_GT(i->distance({-40, -40}), i->distance({1, 1}) + 30.f);
  // Moving one pixel changes the distance by about one pixel.
  for (float x = 2; x < i->size().x - 2; x += 3) {
    const float step = std::abs(i->distance({x + 1, ic.y}) - i->distance({x, ic.y}));
    EXPECT_LT(step, 1.6f) << x;
  }
}

TEST(TextShape, LongerWordsAreWiderAndAWrongFontFileGivesNothing) {
  const auto wow = cc::TextShape::make("WOW!", cc::WordArtFontFile(), 80, 10);
  const auto amazing = cc::TextShape::make("AMAZING!", cc::WordArtFontFile(), 80, 10);
  ASSERT_TRUE(wow && amazing);
  EXPECT_GT(amazing->size().x, wow->size().x * 1.5f);
  EXPECT_NEAR(amazing->size().y, wow->size().y, 3.f);
  EXPECT_FALSE(cc::TextShape::make("WOW!", "/no/such/font.ttf", 80, 10));
  EXPECT_FALSE(cc::TextShape::make("WOW!", CASECRAFT_THIS_FILE, 80, 10)) << "not a TrueType face";
}

// Pictures of word art are sized before they are drawn: the measure must be make()'s size exactly,
// for letters with and without descenders, spaces, a wave, and faces that cannot be read.
TEST(TextShape, MeasureGivesTheSizeMakeGivesWithoutDrawing) {
  struct Case {
    const char* text;
    float em, padding, wave;
  };
  for (const Case& c : {Case{"WOW!", 150, 26, 5}, Case{"AMAZING!", 150, 26, 5}, Case{"gjpqy", 80, 10, 0},
                        Case{"A B", 40, 3, 2}, Case{"i", 12, 1, 0}, Case{" ", 60, 4, 0}, Case{"", 60, 4, 0}}) {
    const auto shape = cc::TextShape::make(c.text, cc::WordArtFontFile(), c.em, c.padding, c.wave);
    const auto size = cc::TextShape::measure(c.text, cc::WordArtFontFile(), c.em, c.padding, c.wave);
    ASSERT_TRUE(shape && size) << c.text;
    EXPECT_EQ(*size, shape->size()) << c.text;
  }
  EXPECT_FALSE(cc::TextShape::measure("WOW!", "/no/such/font.ttf", 80, 10));
  EXPECT_FALSE(cc::TextShape::measure("WOW!", CASECRAFT_THIS_FILE, 80, 10));
}

}  // namespace
