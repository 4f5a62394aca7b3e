/*
 * Keeps time for voices without making a sound. A started voice sits in a table under its id, and
 * the setters change that entry or do nothing when the id is unknown. Each update moves the
 * running voices forward and drops those that have played out, after which position and gain
 * return nothing.
 */
#include "platform/audio/output.h"

#include <cmath>

namespace eng {

VoiceId NullAudioOutput::start(const VoiceStart& voice) {
  if (!voice.clip) return 0;
  // Ids count up from 1, so 0 stays free to mean that nothing started.
  const VoiceId id = next_++;
  voices_[id] = Voice{voice, voice.from, false, true};
  return id;
}

void NullAudioOutput::setGain(VoiceId id, float gain) {
  if (auto it = voices_.find(id); it != voices_.end()) it->second.start.gain = gain;
}

void NullAudioOutput::setLoop(VoiceId id, bool loop) {
  if (auto it = voices_.find(id); it != voices_.end()) it->second.start.loop = loop;
}

void NullAudioOutput::setPaused(VoiceId id, bool paused) {
  if (auto it = voices_.find(id); it != voices_.end()) it->second.paused = paused;
}

std::optional<double> NullAudioOutput::position(VoiceId id) const {
  auto it = voices_.find(id);
  if (it == voices_.end()) return std::nullopt;
  return it->second.position;
}

std::optional<float> NullAudioOutput::gain(VoiceId id) const {
  auto it = voices_.find(id);
  if (it == voices_.end()) return std::nullopt;
  return it->second.start.gain;
}

void NullAudioOutput::update(double seconds) {
  if (suspended_ || seconds <= 0) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    // Tested before the pause flag, so a voice's first update only clears the mark, paused or not.
    if (v.fresh) {
      v.fresh = false;
      ++it;
      continue;
    }
    if (v.paused) {
      ++it;
      continue;
    }
    const double len = v.start.clip->length();
    v.position += seconds;
    if (v.position >= len) {
      // A looping voice keeps its overshoot: with a 2 s clip, 1.9 + 0.5 = 2.4 wraps to 0.4. A clip
      // of zero length cannot wrap and is erased even when looping.
      if (v.start.loop && len > 0) {
        v.position = std::fmod(v.position, len);
      } else {
        it = voices_.erase(it);
        continue;
      }
    }
    ++it;
  }
}

}  // namespace eng
