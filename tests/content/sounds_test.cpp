#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/assets/assets.h"
#include "platform/audio/clip.h"
#include "platform/audio/sound_index.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
const fs::path kAssets = CASECRAFT_SOURCE_ASSETS;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every key a game screen plays, with the length range that suits it (seconds) and whether
// the tool holding it loops it.
struct Expected {
  double minLength, maxLength;
  bool loops;
};
const std::map<std::string, Expected> kSounds = {
    {"TouchingButton", {0.02, 0.1, false}},
    {"FinishStep", {0.2, 0.8, false}},
    {"coin", {0.05, 0.3, false}},
    {"Win", {0.6, 2.0, false}},
    {"popit", {0.03, 0.15, false}},
    {"ShowPhone", {0.3, 0.8, false}},
    {"TakePhone", {0.15, 0.5, false}},
    {"Spray", {0.5, 2.0, true}},
    {"dry", {0.5, 2.0, true}},
    {"wetCotton", {0.5, 2.0, true}},
    {"Home", {15.0, 45.0, true}},
};

TEST(Sounds, TheIndexNamesEveryPlayedKeyAndEachClipDecodesUnderItsKey) {
  const auto index = eng::parseSoundIndex(ReadFile(kAssets / "audio.xml"));
  ASSERT_TRUE(index);
  std::map<std::string, std::string> byName;
  for (const auto& e : *index) byName[e.fileName] = e.fullPath;
  for (const auto& [key, want] : kSounds) {
    ASSERT_TRUE(byName.count(key)) << key;
    // Loaded the way the game loads its assets: by path without the extension.
    eng::Resources r;
    const fs::path file = fs::path(byName[key] + key + ".wav");
    ASSERT_TRUE(eng::loadAsset(r, kAssets, file)) << file;
    auto clip = r.get<eng::AudioClip>(byName[key] + key);
    ASSERT_TRUE(clip) << key;
    EXPECT_EQ(clip->name(), key);  // the tools stop their loops by this name
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), 44100);
    EXPECT_GE(clip->length(), want.minLength) << key;
    EXPECT_LE(clip->length(), want.maxLength) << key;

    const auto s = clip->samples();
    float peak = 0, step = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      peak = std::max(peak, std::abs(s[i]));
      if (i > 0) step = std::max(step, std::abs(s[i] - s[i - 1]));
    }
    EXPECT_GT(peak, 0.2f) << key;   // audible
    EXPECT_LT(peak, 0.99f) << key;  // never clipped
    if (want.loops) {
      // The seam is no bigger a jump than the sound makes anywhere else.
      EXPECT_LE(std::abs(s.front() - s.back()), step) << key;
    } else {
      // One-shots start and end silent, without a click.
      EXPECT_LT(std::abs(s.front()), 0.01f) << key;
      EXPECT_LT(std::abs(s.back()), 0.01f) << key;
    }
  }
}

TEST(Sounds, CommittedFilesAreWhatTheGeneratorMakes) {
  const cc::test::TempFolder temp("casecraft-sounds");
  const fs::path out = temp.path / "made";
  const std::string cmd = std::string("\"") + CASECRAFT_MAKE_SOUNDS + "\" \"" + out.string() + "\" > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(ReadFile(out / "audio.xml"), ReadFile(kAssets / "audio.xml"));
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), out);
    EXPECT_TRUE(ReadFile(e.path()) == ReadFile(kAssets / rel)) << rel << " differs: run make_sounds";
  }
}

}  // namespace
