/*
 * Tests sound clips made from WAV bytes, and the index that maps sound names to resource paths.
 * WAV files are built in memory, whole or deliberately damaged, and then decoded either at once or
 * later through a reader callback. In the later case the header gives channels, rate and length
 * straight away, while the samples wait for the first load, which must find the same sound again.
 * The index tests parse XML, write it back and check that malformed or foreign documents are
 * refused.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/audio/clip.h"
#include "platform/audio/output.h"
#include "platform/audio/sound_index.h"
#include "platform/core/log.h"
#include "wav_fixture.h"

namespace eng {
namespace {

// One WAV layout to decode. In a WAV header, format 1 is integer PCM and 3 is floating point;
// `extensible` asks for the longer header form, where the real coding sits in an extension of the
// format chunk.
struct WavCase {
  const char* name;
  uint16_t format;
  int channels, bits;
  bool extensible;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of WavCase;
// a failure then prints the case's name instead of its raw bytes.
void PrintTo(const WavCase& c, std::ostream* os) { *os << c.name; }

class WavDecode : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavDecode, ReadsChannelsRateLengthAndSamples) {
  const WavCase& c = GetParam();
  // 0.5, -0.25, 0, -1 per channel, 250 frames at 500 Hz: half a second.
  std::vector<double> values;
  const double pattern[] = {0.5, -0.25, 0, -1};
  // Each channel runs one step ahead of the one before it: stereo starts 0.5, -0.25 and then
  // -0.25, 0. Swapped or merged channels therefore cannot pass.
  for (int f = 0; f < 250; ++f)
    for (int ch = 0; ch < c.channels; ++ch) values.push_back(pattern[(f + ch) % 4]);
  auto clip = AudioClip::fromWav(test::wav(c.format, c.channels, 500, c.bits, values, c.extensible), "tap");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "tap");
  EXPECT_EQ(clip->channels(), c.channels);
  EXPECT_EQ(clip->sampleRate(), 500);
  EXPECT_EQ(clip->frameCount(), 250u);
  EXPECT_DOUBLE_EQ(clip->length(), 0.5);
  // An 8-bit sample has steps of 1/128, so it can be off by that much; the steps of 16 bits, about
  // 0.00003, already fit well within 1e-4.
  const float tolerance = c.bits == 8 ? 1 / 128.0f : 1e-4f;
  // Eight values cover the pattern twice in mono and the first four frames in stereo.
  for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(clip->samples()[i], values[i], tolerance) << "sample " << i;
  EXPECT_TRUE(clip->isReady());
}

// The name of each case becomes part of the test's name, so it may hold only letters and digits
// and must be unique.
INSTANTIATE_TEST_SUITE_P(AudioClip, WavDecode,
                         ::testing::Values(WavCase{"Pcm16Mono", 1, 1, 16, false},
                                           WavCase{"Pcm16Stereo", 1, 2, 16, false}, WavCase{"Pcm8", 1, 1, 8, false},
                                           WavCase{"Pcm24Stereo", 1, 2, 24, false}, WavCase{"Pcm32", 1, 1, 32, false},
                                           WavCase{"Float32Stereo", 3, 2, 32, false},
                                           WavCase{"Float64", 3, 1, 64, false},
                                           WavCase{"ExtensiblePcm16", 1, 2, 16, true},
                                           WavCase{"ExtensibleFloat", 3, 1, 32, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioClip, NonWavAndDamagedFilesGiveNothing) {
  // Three 16-bit mono samples make 6 bytes of data, so cutting 3 bytes below ends the file in the
  // middle of a sample.
  const std::string good = test::wav(1, 1, 8000, 16, {0.1, 0.2, 0.3});
  // Whole chunks, header included, kept apart so that the cases can leave one out, swap them or
  // pair the data with a different format.
  const std::string fmt = test::chunk("fmt ", test::fmtBody(1, 1, 8000, 16));
  const std::string data = test::chunk("data", test::samples(1, 16, {0.1, 0.2}));
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Most cases break one thing in an otherwise valid file. The last one skips the 8-byte chunk
  // header of `fmt` and keeps 10 of the 16 body bytes, so the format chunk ends before the bits
  // per sample.
  for (const Case& c : {
           Case{"empty", ""},
           Case{"mp3", "ID3\x03\x00\x00\x00\x00\x00\x21\xff\xfb\x90\x64"},
           Case{"png", "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR"},
           Case{"header only", good.substr(0, 12)},
           Case{"cut in the data", good.substr(0, good.size() - 3)},
           Case{"no data chunk", test::riff(fmt)},
           Case{"data before format", test::riff(data + fmt)},
           Case{"12-bit samples", test::riff(test::chunk("fmt ", test::fmtBody(1, 1, 8000, 12)) + data)},
           Case{"compressed coding", test::riff(test::chunk("fmt ", test::fmtBody(2, 1, 8000, 16)) + data)},
           Case{"no channels", test::riff(test::chunk("fmt ", test::fmtBody(1, 0, 8000, 16)) + data)},
           Case{"format chunk too short", test::riff(test::chunk("fmt ", fmt.substr(8, 10)) + data)},
       }) {
    EXPECT_EQ(AudioClip::fromWav(c.bytes), nullptr) << c.name;
  }
}

TEST(AudioClip, SixteenBitRoundTrip) {
  auto clip = AudioClip::fromSamples("beep", 2, 22050, {0.5f, -0.5f, 1.0f, -1.0f, 0.0f, 0.25f});
  auto back = AudioClip::fromWav(clip->toWav16(), "beep");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->channels(), 2);
  EXPECT_EQ(back->frameCount(), 3u);
  // Six values are three stereo frames. One step of 16 bits, 1/32767, is the most that rounding
  // may cost, and the full-scale values 1 and -1 must survive without wrapping round.
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(back->samples()[i], clip->samples()[i], 1.0f / 32767);
}

// A sound file the clip can read again, counting how often it is read.
struct SoundFile {
  std::string bytes;
  int reads = 0;
  // The callback keeps a pointer to this object, so the SoundFile must outlive every clip that may
  // still read through it. It looks at `bytes` at the time of the call, which lets a test change
  // the file after the clip is made.
  std::function<std::optional<std::string>()> reader() {
    return [this]() -> std::optional<std::string> {
      ++reads;
      // Empty bytes stand for a file that is gone.
      if (bytes.empty()) return std::nullopt;
      return bytes;
    };
  }
};

TEST(AudioClip, FromAFileItIsTimedAtOnceAndDecodedOnlyWhenItsSamplesAreFirstNeeded) {
  const std::string wav = test::wav(1, 2, 500, 16, {0.5, -0.25, 0.125, -1, 0.75, 0.0});
  SoundFile file{wav};
  auto clip = AudioClip::fromWavLater(wav, "tap", file.reader());
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frameCount(), 3u);
  EXPECT_DOUBLE_EQ(clip->length(), 3 / 500.0);
  EXPECT_TRUE(clip->isReady());
  EXPECT_FALSE(clip->loaded());

  // The silent output plays it out on its length alone.
  NullAudioOutput out;
  const VoiceId v = out.start({clip, 0, false, 1});
  // The first update does not move a voice that has just started, so two updates of 0.001 s leave
  // it at 0.001.
  out.update(0.001);
  out.update(0.001);
  EXPECT_NEAR(*out.position(v), 0.001, 1e-9);
  // This takes the voice past the clip's 3 / 500 = 0.006 s, after which it has no position any
  // more.
  out.update(0.01);
  EXPECT_FALSE(out.position(v)) << "played out";
  EXPECT_EQ(file.reads, 0) << "nothing decoded for a silent output";

  // The samples, when asked for, are those of decoding the same bytes at once.
  const auto now = AudioClip::fromWav(wav);
  ASSERT_TRUE(clip->load());
  EXPECT_TRUE(clip->loaded());
  ASSERT_EQ(clip->samples().size(), now->samples().size());
  for (size_t i = 0; i < now->samples().size(); ++i) EXPECT_EQ(clip->samples()[i], now->samples()[i]) << i;
  EXPECT_EQ(file.reads, 1) << "decoded once";

  EXPECT_EQ(AudioClip::fromWavLater("RIFF not really", "x", file.reader()), nullptr) << "checked when made";
}

TEST(AudioClip, AFileThatNoLongerHoldsTheSameSoundLeavesTheClipSilent) {
  const std::string wav = test::wav(1, 1, 8000, 16, {0.1, 0.2, 0.3, 0.4});
  struct Case {
    const char* name;
    std::string later;
  };
  // Each case is what the file holds by the time it is read again. The last keeps the rate and the
  // four frames and changes only the coding from 16-bit integer to 32-bit float, which is enough
  // to be refused.
  for (const Case& c : {
           Case{"gone", ""},
           Case{"damaged", wav.substr(0, 20)},
           Case{"longer", test::wav(1, 1, 8000, 16, {0.1, 0.2, 0.3, 0.4, 0.5})},
           Case{"another rate", test::wav(1, 1, 4000, 16, {0.1, 0.2, 0.3, 0.4})},
           Case{"another coding", test::wav(3, 1, 8000, 32, {0.1, 0.2, 0.3, 0.4})},
       }) {
    SoundFile file{wav};
    auto clip = AudioClip::fromWavLater(wav, "tap", file.reader());
    ASSERT_TRUE(clip) << c.name;
    // Swapped only after the clip has taken its length from the good bytes.
    file.bytes = c.later;
    LogCapture log;
    EXPECT_FALSE(clip->load()) << c.name;
    EXPECT_TRUE(clip->samples().empty()) << c.name;
    EXPECT_EQ(clip->frameCount(), 4u) << c.name << ": the length voices were timed by stays";
    EXPECT_TRUE(log.contains(LogLevel::Warning, "\"tap\"")) << c.name;
    // The failure is remembered: this second load gives up without calling the reader, so the
    // count below stays at 1.
    EXPECT_FALSE(clip->load()) << c.name;
    EXPECT_EQ(file.reads, 1) << c.name << ": not read again at every play";
  }
}

TEST(SoundIndex, ReadsTheStandardSerialisationWithItsUsualDecorations) {
  const std::string xml = R"(<?xml version="1.0" encoding="utf-8"?>
<AudioSerialization xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <files>
    <AudioFile><fileName>TouchingButton</fileName><fullPath>Sounds/UI/</fullPath></AudioFile>
    <AudioFile>
      <fileName>coin</fileName>
      <fullPath>Sounds/</fullPath>
    </AudioFile>
    <AudioFile><fullPath>Sounds/</fullPath></AudioFile>
  </files>
</AudioSerialization>)";
  auto index = parseSoundIndex(xml);
  ASSERT_TRUE(index);
  ASSERT_EQ(index->size(), 2u) << "an entry without a name is dropped";
  // The resource path is the folder, with its trailing slash, followed by the file name.
  EXPECT_EQ((*index)[0].resourcePath(), "Sounds/UI/TouchingButton");
  EXPECT_EQ((*index)[1].fileName, "coin");
  EXPECT_EQ((*index)[1].fullPath, "Sounds/");

  // Writing the parsed index and reading it back must keep the entries and their order.
  auto again = parseSoundIndex(writeSoundIndex(*index));
  ASSERT_TRUE(again);
  ASSERT_EQ(again->size(), 2u);
  EXPECT_EQ((*again)[0].resourcePath(), "Sounds/UI/TouchingButton");
}

TEST(SoundIndex, RefusesWhatIsNotAnIndexAndNeverReadsOutside) {
  EXPECT_FALSE(parseSoundIndex(""));
  // Unclosed elements are refused, and so is a well-formed document with another root element.
  EXPECT_FALSE(parseSoundIndex("<AudioSerialization><files>"));
  EXPECT_FALSE(parseSoundIndex("<Catalogue/>"));
  // An external entity is neither fetched nor expanded.
  const std::string sneaky = R"(<?xml version="1.0"?>
<!DOCTYPE AudioSerialization [ <!ENTITY secret SYSTEM "file:///etc/hostname"> ]>
<AudioSerialization><files><AudioFile><fileName>a&secret;</fileName><fullPath>S/</fullPath></AudioFile></files></AudioSerialization>)";
  auto index = parseSoundIndex(sneaky);
  // Refusing the document and keeping the entry are both accepted. If an entry is kept, its name
  // must have no line break and be no longer than the nine characters written in the XML, so no
  // file's text can have been put in.
  if (index) {
    for (const auto& e : *index) EXPECT_EQ(e.fileName.find('\n'), std::string::npos);
    for (const auto& e : *index) EXPECT_LE(e.fileName.size(), std::string("a&secret;").size());
  }
}

}  // namespace
}  // namespace eng
