#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/texture.h"

namespace eng {
namespace {

// Every channel takes many values, including 0 and 255, and no two neighbours are alike.
std::shared_ptr<Texture> patterned(int w, int h) {
  auto t = Texture::create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->setTexel(x, y,
                  {static_cast<uint8_t>(x * 7 + y * 3), static_cast<uint8_t>(255 - x * 11),
                   static_cast<uint8_t>(y * 13 + 1), static_cast<uint8_t>((x * y * 5) & 0xff)});
  return t;
}

TEST(TexturePng, RoundTripKeepsEveryPixelAndTheSize) {
  auto t = patterned(37, 23);
  t->setTexel(0, 0, {0, 0, 0, 0});
  t->setTexel(36, 22, {255, 255, 255, 255});
  const std::string png = t->encodePng();
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  auto back = Texture::decodePng(png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), 37);
  EXPECT_EQ(back->height(), 23);
  ASSERT_EQ(back->texels().size(), t->texels().size());
  for (size_t i = 0; i < t->texels().size(); ++i) ASSERT_EQ(back->texels()[i], t->texels()[i]) << "texel " << i;
}

// Empty IDAT chunks are legal and carry no image data; the decoder once copied them through a
// null buffer (undefined behaviour the sanitizer build reports). Found by the PNG fuzz target.
TEST(TexturePng, EmptyImageDataChunksAreSkipped) {
  auto t = patterned(5, 4);
  const std::string png = t->encodePng();
  const size_t idat = png.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  // An empty IDAT (length 0, type, a CRC the decoder does not check) before the real one, and
  // one before the end chunk.
  const std::string empty("\0\0\0\0IDAT\0\0\0\0", 12);
  std::string withEmpty = png;
  withEmpty.insert(idat - 4, empty);
  withEmpty.insert(withEmpty.find("IEND") - 4, empty);
  auto back = Texture::decodePng(withEmpty);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->texels().size(), t->texels().size());
  for (size_t i = 0; i < t->texels().size(); ++i) ASSERT_EQ(back->texels()[i], t->texels()[i]) << "texel " << i;
}

// A chunk declaring more bytes than the file holds is refused before the decoder reserves that
// much (2 GiB from a 75-byte file; the PNG fuzz target's regression case replays one).
TEST(TexturePng, AChunkLongerThanTheFileIsRefused) {
  const std::string png = patterned(3, 3)->encodePng();
  std::string lying = png;
  lying.insert(lying.find("IEND") - 4, std::string("\x40\0\0\0IDAT", 8));
  EXPECT_FALSE(Texture::decodePng(lying));
  EXPECT_TRUE(Texture::decodePng(png));
}

TEST(TexturePng, DecodingIntoASmallTextureResizesIt) {
  auto picture = patterned(16, 9);
  Texture t(2, 2);
  ASSERT_TRUE(t.loadPng(picture->encodePng()));
  EXPECT_EQ(t.width(), 16);
  EXPECT_EQ(t.height(), 9);
  EXPECT_EQ(t.texel(15, 8), picture->texel(15, 8));
}

struct DamagedCase {
  const char* name;
  std::string (*make)(const std::string& goodPng);
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedPng : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedPng, GivesNothingAndLeavesATextureAsItWas) {
  const std::string good = patterned(20, 20)->encodePng();
  const std::string bad = GetParam().make(good);
  EXPECT_EQ(Texture::decodePng(bad), nullptr);
  Texture t(3, 2, Color(1, 0, 0, 1));
  t.apply();
  const uint64_t version = t.version();
  EXPECT_FALSE(t.loadPng(bad));
  EXPECT_EQ(t.width(), 3);
  EXPECT_EQ(t.height(), 2);
  EXPECT_EQ(t.pixel(2, 1), Color(1, 0, 0, 1));
  EXPECT_EQ(t.version(), version);
}

INSTANTIATE_TEST_SUITE_P(
    TexturePng, DamagedPng,
    ::testing::Values(DamagedCase{"Empty", [](const std::string&) { return std::string(); }},
                      DamagedCase{"NotAPictureAtAll",
                                  [](const std::string&) { return std::string("RIFF....WAVEfmt "); }},
                      DamagedCase{"SignatureOnly", [](const std::string& g) { return g.substr(0, 8); }},
                      DamagedCase{"CutInHalf", [](const std::string& g) { return g.substr(0, g.size() / 2); }},
                      DamagedCase{"HeaderClaimsAHugePicture",
                                  [](const std::string& g) {
                                    std::string b = g;
                                    // IHDR width, big-endian, at byte 16.
                                    b[16] = '\x7f';
                                    b[17] = '\xff';
                                    return b;
                                  }},
                      DamagedCase{"PictureDataScrambled",
                                  [](const std::string& g) {
                                    std::string b = g;
                                    for (size_t i = 41; i < b.size() - 12; ++i) b[i] = static_cast<char>(b[i] ^ 0x5a);
                                    return b;
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TexturePng, SizesPastTheTextureLimitAreNotAllowed) {
  struct Case {
    int width, height;
    bool allowed;
  };
  for (const Case& c : {Case{1, 1, true}, Case{kMaxTextureSize, kMaxTextureSize, true}, Case{kMaxTextureSize, 1, true},
                        Case{kMaxTextureSize + 1, 1, false}, Case{1, kMaxTextureSize + 1, false},
                        Case{16384, 16384, false}, Case{0, 5, false}, Case{5, -1, false},
                        Case{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), false}})
    EXPECT_EQ(pngDimensionsAllowed(c.width, c.height), c.allowed) << c.width << "x" << c.height;
}

uint32_t crc32(std::string_view bytes) {
  uint32_t crc = 0xffffffffu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The PNG with its IHDR size set to width x height and the chunk's check sum made right again,
// so only the size is wrong.
std::string withDeclaredSize(std::string png, uint32_t width, uint32_t height) {
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + static_cast<size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
  };
  put(16, width);  // after the signature, the IHDR's length and type
  put(20, height);
  put(29, crc32(std::string_view(png).substr(12, 17)));  // over the type and the 13 data bytes
  return png;
}

// Real, readable pictures whose size is past the limit are refused, and ones at the limit kept.
TEST(TexturePng, PicturesPastTheTextureLimitAreRefused) {
  struct Case {
    const char* name;
    int width, height;
    bool decodes;
  };
  for (const Case& c :
       {Case{"WidestAllowed", kMaxTextureSize, 1, true}, Case{"TallestAllowed", 1, kMaxTextureSize, true},
        Case{"OneTooWide", kMaxTextureSize + 1, 1, false}, Case{"OneTooTall", 1, kMaxTextureSize + 1, false}}) {
    SCOPED_TRACE(c.name);
    const std::string png = patterned(c.width, c.height)->encodePng();
    ASSERT_FALSE(png.empty());
    auto back = Texture::decodePng(png);
    EXPECT_EQ(back != nullptr, c.decodes);
    if (back) {
      EXPECT_EQ(back->width(), c.width);
    }
  }
  // A small file whose header declares 16384 x 16384 (1 GiB of texels) is refused from the
  // header, and a texture it is loaded into stays as it was.
  const std::string huge = withDeclaredSize(patterned(4, 4)->encodePng(), 16384, 16384);
  EXPECT_EQ(Texture::decodePng(huge), nullptr);
  Texture t(3, 2);
  EXPECT_FALSE(t.loadPng(huge));
  EXPECT_EQ(t.width(), 3);
  // The same patch with a size in range still reads (the header is what was refused).
  EXPECT_NE(Texture::decodePng(withDeclaredSize(patterned(4, 4)->encodePng(), 4, 4)), nullptr);
}

// Every way of needing a deferred texture's texels draws it, once, before it answers.
TEST(DeferredTexture, IsDrawnOnceWhenItsTexelsAreFirstNeeded) {
  struct Need {
    const char* what;
    std::function<void(Texture&)> use;
  };
  const std::vector<Need> needs = {
      {"texel",
       [](Texture& t) {
         EXPECT_EQ(t.texel(2, 1), (Rgba8{2, 1, 0, 255}));
       }},
      {"texels",
       [](Texture& t) {
         EXPECT_EQ(t.texels()[1 * 4 + 3], (Rgba8{3, 1, 0, 255}));
       }},
      {"sample",
       [](Texture& t) {
         EXPECT_NEAR(t.sample({0.625f, 0.5f}).r, 2.f / 255.f, 1e-6f);
       }},
      {"mutableTexels",
       [](Texture& t) {
         EXPECT_EQ(t.mutableTexels()[0], (Rgba8{0, 0, 0, 255}));
       }},
      {"setTexel keeps the rest",
       [](Texture& t) {
         t.setTexel(0, 0, {9, 9, 9, 9});
         EXPECT_EQ(t.texel(3, 2), (Rgba8{3, 2, 0, 255}));
       }},
      {"encodePng",
       [](Texture& t) {
         auto back = Texture::decodePng(t.encodePng());
         ASSERT_TRUE(back);
         EXPECT_EQ(back->texel(1, 2), (Rgba8{1, 2, 0, 255}));
       }},
  };
  for (const Need& need : needs) {
    int draws = 0;
    auto t = Texture::deferred(4, 3, [&draws] {
      ++draws;
      auto made = Texture::create(4, 3);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) made->setTexel(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 255});
      return made;
    });
    // Size, name and sampling settings are there without drawing.
    t->setName("late");
    t->setWrap(TextureWrap::Clamp);
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(t->height(), 3);
    EXPECT_EQ(draws, 0) << need.what;
    EXPECT_FALSE(t->drawn());
    need.use(*t);
    need.use(*t);
    EXPECT_EQ(draws, 1) << need.what;
    EXPECT_TRUE(t->drawn());
    EXPECT_EQ(t->name(), "late");
    EXPECT_EQ(t->wrap(), TextureWrap::Clamp) << need.what;
  }
}

// A renderer holding its own copy lets a drawn picture's texels go; readers still get the same
// texels (drawn again), and a picture anything has written to keeps its own.
TEST(DeferredTexture, ReleasedTexelsAreDrawnAgainWhenReadAndWrittenOnesAreKept) {
  int draws = 0;
  const auto gradient = [&draws] {
    ++draws;
    auto made = Texture::create(4, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) made->setTexel(x, y, {static_cast<uint8_t>(x * 60), static_cast<uint8_t>(y), 7, 255});
    return made;
  };
  auto t = Texture::deferred(4, 3, gradient);
  EXPECT_FALSE(t->releaseTexels()) << "nothing drawn yet";
  const std::vector<Rgba8> first(t->texels().begin(), t->texels().end());
  t->apply();
  const uint64_t version = t->version();
  EXPECT_TRUE(t->releaseTexels());
  EXPECT_FALSE(t->drawn());
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(t->texel(3, 2), (Rgba8{180, 2, 7, 255}));
  EXPECT_EQ(draws, 2);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), t->texels().begin(), t->texels().end()));
  EXPECT_EQ(t->version(), version) << "drawing again is no change to publish";

  using Write = void (*)(Texture&);
  const std::pair<const char*, Write> writes[] = {
      {"setTexel",
       [](Texture& x) {
         x.setTexel(0, 0, {1, 1, 1, 1});
       }},
      {"mutableTexels",
       [](Texture& x) {
         x.mutableTexels()[0] = {1, 1, 1, 1};
       }},
      {"fill", [](Texture& x) { x.fill(Color::white()); }},
      {"resizeBilinear", [](Texture& x) { x.resizeBilinear(2, 2); }},
  };
  for (const auto& [what, write] : writes) {
    auto w = Texture::deferred(4, 3, gradient);
    (void)w->texels();
    write(*w);
    EXPECT_FALSE(w->releaseTexels()) << what;
    EXPECT_TRUE(w->drawn()) << what;
  }
  EXPECT_FALSE(Texture::create(2, 2)->releaseTexels()) << "a texture made whole has nothing to draw it again";
}

TEST(DeferredTexture, ReplacingEveryTexelSkipsTheDrawingAndAWrongSizeIsScaledAndSaid) {
  int draws = 0;
  const auto counted = [&draws] {
    ++draws;
    return Texture::create(2, 2, Color(1, 0, 0, 1));
  };
  auto filled = Texture::deferred(2, 2, counted);
  filled->fill(Color(0, 0, 1, 1));
  const std::vector<Rgba8> green(4, Rgba8{0, 255, 0, 255});
  auto replaced = Texture::deferred(2, 2, counted);
  ASSERT_TRUE(replaced->setTexels(green));
  EXPECT_EQ(filled->texel(1, 1), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(replaced->texel(1, 1), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(draws, 0);

  LogCapture log;
  auto wrong = Texture::deferred(4, 4, [] { return Texture::create(2, 2, Color(1, 0, 0, 1)); });
  wrong->setName("wrong");
  EXPECT_EQ(wrong->texel(3, 3), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(wrong->texels().size(), 16u);
  EXPECT_TRUE(log.contains(LogLevel::Error, "texture \"wrong\" was drawn at 2x2 for a size of 4x4"));

  // A drawing that gives nothing leaves the texture clear, at its size.
  auto none = Texture::deferred(3, 2, [] { return std::shared_ptr<Texture>(); });
  EXPECT_EQ(none->texels().size(), 6u);
  EXPECT_EQ(none->texel(2, 1), Rgba8{});
}

TEST(Texture, WritesGrowADirtyRectangleThatApplyPublishesOnce) {
  Texture t(16, 16);
  t.apply();
  (void)t.takeUploadRect();  // the renderer took the first full upload
  const uint64_t v0 = t.version();

  t.setPixel(2, 3, Color::white());
  t.setPixel(5, 1, Color::white());
  t.setPixel(40, 40, Color::white());  // outside: ignored
  EXPECT_EQ(t.pendingRect(), (PixelRect{2, 1, 4, 3}));
  EXPECT_EQ(t.version(), v0) << "nothing is published before apply";
  t.apply();
  EXPECT_EQ(t.version(), v0 + 1);
  EXPECT_EQ(t.takeUploadRect(), (PixelRect{2, 1, 4, 3}));
  EXPECT_TRUE(t.takeUploadRect().empty());
  t.apply();
  EXPECT_EQ(t.version(), v0 + 1) << "an apply with no writes changes nothing";

  // Two applies before the renderer looks: it uploads both rectangles at once.
  t.setPixel(0, 0, Color::black());
  t.apply();
  t.setPixel(15, 15, Color::black());
  t.apply();
  EXPECT_EQ(t.takeUploadRect(), (PixelRect{0, 0, 16, 16}));
}

TEST(Texture, ReadsOutsideFollowTheWrapModeAndSamplingFilters) {
  Texture t(4, 1);
  for (int x = 0; x < 4; ++x) t.setTexel(x, 0, {static_cast<uint8_t>(x * 10), 0, 0, 255});
  struct Case {
    TextureWrap wrap;
    int x;
    uint8_t red;
  };
  for (const Case& c :
       {Case{TextureWrap::Repeat, -1, 30}, Case{TextureWrap::Repeat, 5, 10}, Case{TextureWrap::Clamp, -3, 0},
        Case{TextureWrap::Clamp, 9, 30}, Case{TextureWrap::Mirror, -1, 0}, Case{TextureWrap::Mirror, 4, 30},
        Case{TextureWrap::Mirror, 6, 10}}) {
    t.setWrap(c.wrap);
    EXPECT_EQ(t.texel(c.x, 0).r, c.red) << "wrap " << static_cast<int>(c.wrap) << " at " << c.x;
  }
  t.setWrap(TextureWrap::Clamp);
  t.setFilter(TextureFilter::Bilinear);
  // Halfway between the centres of texels 1 and 2.
  EXPECT_NEAR(t.sample({0.5f, 0.5f}).r, 15 / 255.0f, 1e-5f);
  t.setFilter(TextureFilter::Point);
  EXPECT_NEAR(t.sample({0.5f, 0.5f}).r, 20 / 255.0f, 1e-5f);
}

TEST(Texture, BilinearResizeKeepsTheGradient) {
  Texture t(2, 1);
  t.setPixel(0, 0, Color::black());
  t.setPixel(1, 0, Color::white());
  t.resizeBilinear(8, 2);
  ASSERT_EQ(t.width(), 8);
  ASSERT_EQ(t.height(), 2);
  EXPECT_EQ(t.texel(0, 0).r, 0);
  EXPECT_EQ(t.texel(7, 1).r, 255);
  for (int x = 1; x < 8; ++x) EXPECT_GE(t.texel(x, 0).r, t.texel(x - 1, 0).r);
  EXPECT_EQ(t.pendingRect(), (PixelRect{0, 0, 8, 2})) << "a new size must be uploaded whole";
}

}  // namespace
}  // namespace eng
