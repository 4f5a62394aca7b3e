/*
 * Tests how an assets folder is turned into resources looked up by path. Each test writes files
 * into a throw-away folder, runs the loader or the folder search on it, and compares the report,
 * the resources and the log with what was written. The loader fills the resource table of a World,
 * so the lookups afterwards go through that same World. A bad file ends up in the report and does
 * not stop the rest from loading.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "support/temp_folder.h"

namespace eng {
namespace {
namespace fs = std::filesystem;

// A throw-away assets folder.
struct AssetsFolder : cc::test::TempFolder {
  AssetsFolder() : TempFolder("casecraft-assets") {}
};

TEST(Assets, LoadsTextsPicturesAndSoundsByPathAndReportsTheRest) {
  AssetsFolder f;
  auto coin = Texture::create(4, 3, Color(1, 0.8f, 0, 1));
  const std::string png = coin->encodePng();
  // 250 samples at 1000 Hz last 0.25 s, the length expected below. The clip is called "x" here so
  // that the name "tap" can only come from the file's path.
  const std::string wav = AudioClip::fromSamples("x", 1, 1000, std::vector<float>(250, 0.0f))->toWav16();
  f.write("audio.xml", "<AudioSerialization/>");
  f.write("catalogue.json", "{\"days\": 10}");
  f.write("Icons/coin.png", png);
  f.write("Icons/torn.png", png.substr(0, png.size() / 2));
  f.write("Sounds/tap.wav", wav);
  f.write("Sounds/hiss.wav", "RIFF not really");
  f.write("README.md", "notes");

  World w;
  LogCapture log;
  const AssetLoadReport report = loadAssets(w.resources(), f.path);
  // The four are audio.xml, catalogue.json, coin.png and tap.wav.
  EXPECT_EQ(report.loaded, 4u);
  EXPECT_EQ(report.failed, (std::vector<std::string>{"Icons/torn.png", "Sounds/hiss.wav"}));
  EXPECT_EQ(report.ignored, (std::vector<std::string>{"README.md"}));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Icons/torn.png"));

  Resources& r = w.resources();
  ASSERT_TRUE(r.get<TextResource>("audio"));
  EXPECT_EQ(r.get<TextResource>("audio")->text, "<AudioSerialization/>");
  EXPECT_EQ(r.get<TextResource>("catalogue")->name, "catalogue");
  auto tex = r.get<Texture>("Icons/coin");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->name(), "coin");
  EXPECT_EQ(tex->width(), 4);
  // The last pixel of the 4 by 3 picture, so a wrong size or row order would show.
  EXPECT_EQ(tex->pixel(3, 2), coin->pixel(3, 2));
  auto clip = r.get<AudioClip>("Sounds/tap");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "tap") << "a clip is named after its file, the sound's id";
  EXPECT_DOUBLE_EQ(clip->length(), 0.25);
  // This has to be asked before samples() below, which makes the clip read its file.
  EXPECT_FALSE(clip->loaded()) << "its samples are read from the file when first played";
  EXPECT_EQ(clip->samples().size(), 250u);
  EXPECT_EQ(r.get<Texture>("Sounds/tap"), nullptr) << "lookups are type-checked";
  EXPECT_FALSE(r.has("Icons/torn"));

  auto sprite = spriteResource(r, "Icons/coin");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->texture, tex);
  EXPECT_EQ(sprite->pivot, Vec2(0.5f));
  // A second request gives back the same sprite, not a new one around the same texture.
  EXPECT_EQ(spriteResource(r, "Icons/coin"), sprite);
  EXPECT_EQ(spriteResource(r, "Icons/none"), nullptr);
}

TEST(Assets, TheFirstFileOfAPathWinsAndPathsDropTheirExtension) {
  AssetsFolder f;
  // Without their extensions both files claim the path "audio"; the loser is logged and not
  // counted as loaded.
  f.write("audio.txt", "first");
  f.write("audio.xml", "second");
  World w;
  LogCapture log;
  const AssetLoadReport report = loadAssets(w.resources(), f.path);
  EXPECT_EQ(report.loaded, 1u);
  EXPECT_EQ(w.resources().get<TextResource>("audio")->text, "first");
  EXPECT_TRUE(log.contains(LogLevel::Warning, "already taken"));
  EXPECT_EQ(resourcePathOf("Sounds/UI/tap.wav"), "Sounds/UI/tap");
}

TEST(Assets, FindsTheFolderTheCallerNamesAndRefusesOneThatIsNotThere) {
  AssetsFolder f;
  EXPECT_EQ(findAssetsFolder(f.path), f.path);
  LogCapture log;
  EXPECT_EQ(findAssetsFolder(f.path / "missing"), std::nullopt);
  EXPECT_TRUE(log.contains(LogLevel::Error, "not a folder"));
}

}  // namespace
}  // namespace eng
