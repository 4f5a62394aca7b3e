/*
 * Tests how an audio source plays clips through the audio system, using the silent output, which
 * keeps time without making sound. Stepping the world moves the voices on, and the tests read the
 * result from both ends: the source's own state, and the voice count and gains of the output.
 * Playing needs an AudioSystem installed in the world first; the last test leaves it out.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_system.h"
#include "platform/audio/source.h"
#include "platform/core/log.h"
#include "platform/core/runner.h"
#include "wav_fixture.h"

namespace eng {
namespace {

constexpr float kFrame = 1 / 60.f;

// The members are initialised in the order they are declared, and each builds on those above: the
// system needs the world, and the output comes from the system. The cast holds only while
// install() without further arguments gives the silent output.
struct Rig {
  World w;
  AudioSystem& audio = AudioSystem::install(w);
  NullAudioOutput& out = static_cast<NullAudioOutput&>(audio.output());
  AudioSource& source = w.createObject("_sounds").addComponent<AudioSource>();
  std::shared_ptr<AudioClip> half = AudioClip::fromWav(test::silence(0.5), "tap");
};

TEST(AudioSource, AClipPlaysOutOnTheSilentOutputAndStopsPlaying) {
  Rig r;
  r.source.setClip(r.half);
  r.source.play();
  EXPECT_TRUE(r.source.isPlaying());
  EXPECT_EQ(r.source.time(), 0) << "not advanced yet";
  advance(r.w, 0.3, kFrame);
  EXPECT_TRUE(r.source.isPlaying());
  EXPECT_NEAR(r.source.time(), 0.3 - kFrame, 1e-6) << "a voice does not move in the frame it starts";
  // 0.3 + 0.25 s less the starting frame is about 0.53 s, just past the clip's half second.
  advance(r.w, 0.25, kFrame);
  EXPECT_FALSE(r.source.isPlaying());
  EXPECT_EQ(r.source.time(), 0) << "a played-out source reads as not advanced";
  EXPECT_EQ(r.out.voiceCount(), 0u);
}

TEST(AudioSource, PlaysOnRealTimeAndHoldsWhileTheApplicationIsPaused) {
  Rig r;
  r.source.setClip(r.half);
  r.source.play();
  r.w.setTimeScale(0);  // a full-screen ad froze the game
  advance(r.w, 0.2, kFrame);
  EXPECT_GT(r.source.time(), 0.15) << "game time is frozen, audio is not";
  r.w.appPause(true);
  const double held = r.source.time();
  // Ten times the clip's length, so a voice that still moved would have ended.
  advance(r.w, 5.0, kFrame);
  EXPECT_TRUE(r.source.isPlaying());
  EXPECT_EQ(r.source.time(), held);
  r.w.appPause(false);
  advance(r.w, 1.0, kFrame);
  EXPECT_FALSE(r.source.isPlaying());
}

TEST(AudioSource, LoopsPausesStopsAndEndsWithItsObject) {
  Rig r;
  r.source.setClip(r.half);
  r.source.setLoop(true);
  r.source.play();
  // Four times the clip's length: only a position that wraps round stays below 0.5.
  advance(r.w, 2.0, kFrame);
  EXPECT_TRUE(r.source.isPlaying());
  EXPECT_LT(r.source.time(), 0.5);
  r.source.pause();
  EXPECT_FALSE(r.source.isPlaying());
  const double at = r.source.time();
  EXPECT_GT(at, 0) << "a paused source keeps its place";
  advance(r.w, 1.0, kFrame);
  EXPECT_EQ(r.source.time(), at);
  r.source.resume();
  EXPECT_TRUE(r.source.isPlaying());
  r.source.stop();
  EXPECT_FALSE(r.source.isPlaying());
  EXPECT_EQ(r.source.time(), 0);

  r.source.play();
  r.source.object().setActive(false);
  EXPECT_EQ(r.out.voiceCount(), 0u) << "deactivating stops it";
  r.source.object().setActive(true);
  r.source.play();
  r.w.destroy(r.source.object());
  // The voices are counted after a step, so that the destruction has been carried out by then.
  r.w.step(kFrame);
  EXPECT_EQ(r.out.voiceCount(), 0u) << "destroying stops it";
}

TEST(AudioSource, OneShotsOverlapAndEveryGainFollowsTheMasterVolume) {
  Rig r;
  auto longer = AudioClip::fromWav(test::silence(1.0), "music");
  r.source.setClip(longer);
  r.source.setVolume(0.5f);
  r.source.play();
  r.source.playOnce(r.half, 0.5f);
  r.source.playOnce(r.half);
  EXPECT_EQ(r.out.voiceCount(), 3u);
  AudioListener::setMasterVolume(r.w, 0.5f);
  EXPECT_FLOAT_EQ(AudioListener::masterVolume(r.w), 0.5f);
  std::vector<float> gains;
  // Voices are numbered from 1 in the order they start. The gain is source volume times one-shot
  // volume times master: 0.5 * 0.5 = 0.25 for the music, 0.5 * 0.5 * 0.5 = 0.125 for the first
  // one-shot and 0.25 for the second. A missing voice shows up as -1.
  for (VoiceId id = 1; id <= 3; ++id) gains.push_back(r.out.gain(id).value_or(-1));
  EXPECT_EQ(gains, (std::vector<float>{0.25f, 0.125f, 0.25f}));
  // Long enough to end the half-second one-shots but not the one-second music.
  advance(r.w, 0.7, kFrame);
  EXPECT_EQ(r.out.voiceCount(), 1u) << "the one-shots played out";
  EXPECT_TRUE(r.source.isPlaying());
  // A source made later starts at the current master volume.
  auto& late = r.w.createObject("late").addComponent<AudioSource>();
  late.setClip(r.half);
  late.play();
  // The fourth voice: its source has the default volume of 1, so its gain is the master volume
  // alone.
  EXPECT_FLOAT_EQ(r.out.gain(4).value_or(-1), 0.5f);
}

TEST(AudioSource, WithoutAnAudioSystemPlaySaysSoAndDoesNothing) {
  World w;
  LogCapture log;
  auto& s = w.createObject("s").addComponent<AudioSource>();
  s.setClip(AudioClip::fromWav(test::silence(0.1)));
  s.play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(log.contains(LogLevel::Warning, "no AudioSystem"));
  // With no system to hold a master volume, it reads as full.
  EXPECT_FLOAT_EQ(AudioListener::masterVolume(w), 1);
}

}  // namespace
}  // namespace eng
