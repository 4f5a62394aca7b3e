#pragma once
// Audio clips: decoded samples, shared by shared_ptr between sources and the output.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AudioClip {
 public:
  // From the bytes of a WAV file: PCM at 8, 16, 24 or 32 bits, or float at 32 or 64 bits,
  // one to eight channels. Null for anything else, or a damaged file.
  static std::shared_ptr<AudioClip> fromWav(std::string_view bytes, std::string name = {});
  // From interleaved samples in [-1, 1]; null for no channels or no sample rate.
  static std::shared_ptr<AudioClip> fromSamples(std::string name, int channels, int sampleRate,
                                                std::vector<float> interleaved);

  // The sound's name: the file name without its extension when loaded from assets.
  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  size_t frameCount() const { return samples_.size() / static_cast<size_t>(channels_); }
  double length() const { return static_cast<double>(frameCount()) / sampleRate_; }
  // Interleaved, in [-1, 1].
  std::span<const float> samples() const { return samples_; }

  // Clips are decoded when made, so their data is always ready; these serve callers that ask
  // for the data and then poll until it is there.
  bool prepare() const { return true; }
  bool isReady() const { return true; }

  // 16-bit PCM WAV bytes (for tools that generate sounds, and tests).
  std::string toWav16() const;

 private:
  AudioClip() = default;
  std::string name_;
  int channels_ = 1;
  int sampleRate_ = 44100;
  std::vector<float> samples_;
};

}  // namespace eng
