// The mixer's voices, mixed into buffers as the sound device would ask for them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/sdl/mixer.h"

namespace eng {
namespace {

// A clip whose every sample is `value` (per channel: left, right).
std::shared_ptr<AudioClip> steady(int channels, int rate, int frames, std::vector<float> values) {
  std::vector<float> s;
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) s.push_back(values[size_t(c) % values.size()]);
  return AudioClip::fromSamples("steady", channels, rate, std::move(s));
}

struct Mixing : ::testing::Test {
  Mixer mixer{1000};  // 1000 frames a second keeps the numbers plain
  std::vector<float> out;
  // Mixes `frames` frames; returns the left and right sample of the last one.
  std::pair<float, float> mix(int frames) {
    out.assign(size_t(frames) * 2, 99.0f);
    mixer.mix(out.data(), frames);
    return {out[out.size() - 2], out.back()};
  }
};

TEST_F(Mixing, VoicesAddUpWithTheirGainsAndMonoPlaysOnBothSides) {
  const VoiceId a = mixer.start({steady(1, 1000, 5000, {0.25f}), 0, false, 1});
  const VoiceId b = mixer.start({steady(2, 1000, 5000, {0.1f, -0.2f}), 0, false, 0.5f});
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, a);
  auto [l, r] = mix(100);
  EXPECT_FLOAT_EQ(l, 0.25f + 0.05f);
  EXPECT_FLOAT_EQ(r, 0.25f - 0.1f);

  mixer.setGain(a, 0);
  mix(100);  // the change glides over this buffer
  std::tie(l, r) = mix(100);
  EXPECT_NEAR(l, 0.05f, 1e-6);
  EXPECT_NEAR(out[0], 0.05f, 1e-6) << "steady after the glide";

  mixer.setPaused(b, true);
  std::tie(l, r) = mix(10);
  EXPECT_FLOAT_EQ(l, 0);
  const double held = *mixer.position(b);
  mix(500);
  EXPECT_DOUBLE_EQ(*mixer.position(b), held) << "a paused voice keeps its place";
  EXPECT_NEAR(*mixer.position(a), 0.81, 1e-9) << "the others go on";
}

TEST_F(Mixing, AVoiceThatPlayedOutIsGoneAndALoopingOneWrapsAround) {
  const VoiceId once = mixer.start({steady(1, 1000, 150, {0.5f}), 0, false, 1});
  const VoiceId loop = mixer.start({steady(1, 1000, 150, {0.5f}), 0.1, true, 1});
  mix(100);
  EXPECT_NEAR(*mixer.position(once), 0.1, 1e-9);
  EXPECT_NEAR(*mixer.position(loop), 0.05, 1e-9) << "started 0.1 s in, wrapped at 0.15 s";
  mix(100);
  EXPECT_FALSE(mixer.position(once)) << "played out";
  EXPECT_EQ(out[2 * 49], 1.0f) << "both sound while the first still plays";
  EXPECT_EQ(out[2 * 51], 0.5f) << "then only the loop";
  EXPECT_TRUE(mixer.position(loop));
  mixer.setLoop(loop, false);
  mix(200);
  EXPECT_FALSE(mixer.position(loop));
  EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST_F(Mixing, AClipStillOnDiskIsDecodedWhenItsVoiceStartsAndOneThatCannotBeIsNotStarted) {
  const std::string wav = steady(1, 1000, 300, {0.5f})->toWav16();
  std::optional<std::string> onDisk = wav;
  auto clip = AudioClip::fromWavLater(wav, "tap", [&] { return onDisk; });
  ASSERT_TRUE(clip);
  ASSERT_FALSE(clip->loaded());
  const VoiceId v = mixer.start({clip, 0, false, 1});
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(clip->loaded()) << "decoded before the mixing thread reads it";
  auto [l, r] = mix(100);
  EXPECT_NEAR(l, 0.5f, 1.0f / 32767);
  EXPECT_NEAR(r, 0.5f, 1.0f / 32767);

  onDisk.reset();
  auto gone = AudioClip::fromWavLater(wav, "tap", [&] { return onDisk; });
  ASSERT_TRUE(gone);
  EXPECT_EQ(mixer.start({gone, 0, false, 1}), 0u);
  EXPECT_EQ(mixer.voiceCount(), 1u);
}

TEST_F(Mixing, ClipsAtAnotherRateAreResampled) {
  // A ramp at 500 frames a second, played at 1000: each clip frame lasts two output frames.
  std::vector<float> ramp;
  for (int i = 0; i < 100; ++i) ramp.push_back(float(i) / 100);
  const VoiceId v = mixer.start({AudioClip::fromSamples("ramp", 1, 500, ramp), 0, false, 1});
  mix(20);
  EXPECT_NEAR(out[2 * 10], 0.05f, 1e-6);
  EXPECT_NEAR(out[2 * 11], 0.055f, 1e-6) << "half-way between two clip frames";
  EXPECT_NEAR(*mixer.position(v), 20.0 / 1000, 1e-9);
}

TEST_F(Mixing, SuspendedIsSilentAndHoldsEveryVoice) {
  const VoiceId v = mixer.start({steady(1, 1000, 5000, {0.5f}), 0, true, 1});
  mix(100);
  mixer.setSuspended(true);
  auto [l, r] = mix(300);
  EXPECT_EQ(l, 0.0f);
  EXPECT_NEAR(*mixer.position(v), 0.1, 1e-9);
  mixer.setSuspended(false);
  std::tie(l, r) = mix(10);
  EXPECT_EQ(l, 0.5f);
  EXPECT_EQ(mixer.start({nullptr}), 0u) << "no clip, no voice";
}

TEST(SoundDevice, WithoutOneTheGameRunsSilentlyOnTheTimeKeepingOutput) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::string note;
  std::unique_ptr<AudioOutput> out = openAudioOutput(&note);
  ::unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(out);
  EXPECT_NE(dynamic_cast<NullAudioOutput*>(out.get()), nullptr);
  EXPECT_FALSE(note.empty());
  const VoiceId v = out->start({steady(1, 1000, 1000, {0.5f}), 0, false, 1});
  out->update(0.1);
  out->update(0.5);
  EXPECT_NEAR(*out->position(v), 0.5, 1e-9);
}

// What the process writes to stderr (the file descriptor: libraries print there directly) while
// it lives.
class StderrCapture {
 public:
  StderrCapture() : file_(std::tmpfile()), saved_(::dup(2)) {
    std::fflush(stderr);
    ::dup2(::fileno(file_), 2);
  }
  ~StderrCapture() {
    restore();
    std::fclose(file_);
  }
  std::string text() {
    restore();
    std::rewind(file_);
    std::string out;
    for (int c; (c = std::fgetc(file_)) != EOF;) out.push_back(static_cast<char>(c));
    return out;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_;
};

// A machine whose only sound is ALSA and whose default device is a card that is not there, as
// on a server or in a container: the ALSA library's own complaints stay off stderr, and the one
// note says why the game is silent.
TEST(SoundDevice, WithNoSoundCardTheSoundLibraryKeepsQuietAndTheNoteSaysWhy) {
  const std::filesystem::path config = std::filesystem::temp_directory_path() / "casecraft-no-card-alsa.conf";
  // The card looked up by name when the device opens, as the stock configuration does for card 0.
  std::ofstream(config) << "pcm.!default { type hw card { @func card_inum card \"casecraft-no-card\" } }\n"
                           "ctl.!default { type hw card { @func card_inum card \"casecraft-no-card\" } }\n";
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  std::string note;
  std::unique_ptr<AudioOutput> out;
  std::string printed;
  {
    StderrCapture err;
    out = openAudioOutput(&note);
    printed = err.text();
  }
  ::unsetenv("SDL_AUDIODRIVER");
  ::unsetenv("ALSA_CONFIG_PATH");
  std::filesystem::remove(config);
  ASSERT_TRUE(out);
  EXPECT_NE(dynamic_cast<NullAudioOutput*>(out.get()), nullptr);
  EXPECT_NE(note, "");
  EXPECT_EQ(printed, "") << "the note is the caller's to log, once";
}

}  // namespace
}  // namespace eng
