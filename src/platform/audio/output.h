#pragma once
// Where voices play. The desktop back end implements AudioOutput with its mixer; headless runs
// use NullAudioOutput, which plays nothing but keeps time.
//
// A voice is one clip playing from a source. The output owns the play position: sources ask it
// where their voices are, and a voice that has played out (or was stopped) is simply gone.
// Calls come from the main thread; a mixer running on its own thread guards its voices itself.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/audio/clip.h"

namespace eng {

using VoiceId = uint64_t;  // 0 is never a voice

struct VoiceStart {
  std::shared_ptr<const AudioClip> clip;
  double from = 0;  // seconds into the clip
  bool loop = false;
  float gain = 1;  // source volume times the listener's master volume
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // 0 when the voice cannot play (no clip).
  virtual VoiceId start(const VoiceStart& voice) = 0;
  virtual void stop(VoiceId id) = 0;
  virtual void setGain(VoiceId id, float gain) = 0;
  virtual void setLoop(VoiceId id, bool loop) = 0;
  virtual void setPaused(VoiceId id, bool paused) = 0;
  // Holds every voice where it is (the application went to the background) or lets them go on.
  virtual void setSuspended(bool suspended) = 0;
  // Seconds into the clip; nothing once the voice is gone.
  virtual std::optional<double> position(VoiceId id) const = 0;
  // Once per frame, with the real seconds since the last call.
  virtual void update(double realSeconds) = 0;
};

// Silent: advances each voice on real time, so a non-looping voice ends when its clip has
// played out. A voice started since the last update does not move in that update.
class NullAudioOutput : public AudioOutput {
 public:
  VoiceId start(const VoiceStart& voice) override;
  void stop(VoiceId id) override { voices_.erase(id); }
  void setGain(VoiceId id, float gain) override;
  void setLoop(VoiceId id, bool loop) override;
  void setPaused(VoiceId id, bool paused) override;
  void setSuspended(bool s) override { suspended_ = s; }
  std::optional<double> position(VoiceId id) const override;
  void update(double realSeconds) override;

  // For tests.
  size_t voiceCount() const { return voices_.size(); }
  std::optional<float> gain(VoiceId id) const;
  bool suspended() const { return suspended_; }

 private:
  struct Voice {
    VoiceStart start;
    double position = 0;
    bool paused = false;
    bool fresh = true;
  };
  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
  bool suspended_ = false;
};

}  // namespace eng
