#pragma once
// Sound out: our own mixer of voices, and the SDL audio device it feeds.
//
// The mixer holds the voices (clip, position, gain, loop, paused) and adds them into stereo
// float frames at its sample rate when the device asks, resampling each clip linearly and
// spreading mono clips on both sides. Gain changes glide over one buffer, so they never click.
// A voice that has played out is dropped there and then; sources see it gone. While suspended
// (the application paused) nothing advances and the output is silent.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/audio/output.h"

namespace eng {

class Mixer : public AudioOutput {
 public:
  explicit Mixer(int sampleRate = 48000);

  VoiceId start(const VoiceStart& voice) override;
  void stop(VoiceId id) override;
  void setGain(VoiceId id, float gain) override;
  void setLoop(VoiceId id, bool loop) override;
  void setPaused(VoiceId id, bool paused) override;
  void setSuspended(bool suspended) override;
  std::optional<double> position(VoiceId id) const override;
  // The device's thread moves the voices on; nothing to do per frame.
  void update(double) override {}

  // Writes `frames` stereo frames (left, right interleaved) into `out`. Any thread.
  void mix(float* out, int frames);

  int sampleRate() const { return rate_; }
  size_t voiceCount() const;
  bool suspended() const;

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double cursor = 0;  // in clip frames
    bool loop = false;
    bool paused = false;
    float gain = 1;
    float heard = 1;  // the gain the last buffer ended on
  };
  mutable std::mutex mutex_;
  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
  int rate_;
  bool suspended_ = false;
};

// The player's speakers: an SDL audio device fed by a Mixer. When no device opens (no sound
// card, as on CI) this is the silent output, which keeps time all the same; `note` then says why,
// in SDL's one line (the ALSA library's own lines about the missing card are kept off stderr).
std::unique_ptr<AudioOutput> openAudioOutput(std::string* note = nullptr);

}  // namespace eng
