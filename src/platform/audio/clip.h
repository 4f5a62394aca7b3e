#pragma once
// Audio clips: samples, shared by shared_ptr between sources and the output.
//
// A clip made from a WAV file it can read again holds only its format and length until an
// output that plays sound first asks for its samples: a silent output only times voices, so a
// headless run never decodes them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
  // The same checks on `bytes` now, but the samples are decoded from `readAgain` (the same file
  // read once more) when they are first needed. Should it then give nothing, or a sound of
  // another format or length, the clip keeps no samples and load() says so.
  static std::shared_ptr<AudioClip> fromWavLater(std::string_view bytes, std::string name,
                                                 std::function<std::optional<std::string>()> readAgain);
  // From interleaved samples in [-1, 1]; null for no channels or no sample rate.
  static std::shared_ptr<AudioClip> fromSamples(std::string name, int channels, int sampleRate,
                                                std::vector<float> interleaved);

  // The sound's name: the file name without its extension when loaded from assets.
  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  size_t frameCount() const { return frames_; }
  double length() const { return static_cast<double>(frameCount()) / sampleRate_; }
  // Interleaved, in [-1, 1]; loaded first if they are not yet (empty if they cannot be).
  std::span<const float> samples() const {
    load();
    return samples_;
  }
  // Makes the samples now if they are still to be decoded; false when they cannot be had. An
  // output that plays sound calls it on the main thread when a voice starts, so that its mixing
  // thread only ever reads samples that are there.
  bool load() const;
  bool loaded() const { return !readAgain_ && !failed_; }

  // Format and length are known once a clip is made, so it can be timed and started at once;
  // these serve callers that ask for the data and then poll until it is there.
  bool prepare() const { return true; }
  bool isReady() const { return true; }

  // 16-bit PCM WAV bytes (for tools that generate sounds, and tests).
  std::string toWav16() const;

 private:
  AudioClip() = default;
  std::string name_;
  int channels_ = 1;
  int sampleRate_ = 44100;
  size_t frames_ = 0;
  // Mutable so that the first play can decode them.
  mutable std::vector<float> samples_;
  mutable std::function<std::optional<std::string>()> readAgain_;
  mutable bool failed_ = false;
};

}  // namespace eng
