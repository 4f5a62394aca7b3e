#pragma once
// Audio sources play clips; the listener stands for the ears of the scene.
//
// A source needs the world's AudioSystem; without one, play() says so in the log and does
// nothing. Disabling or destroying a source stops what it plays. Its volume is multiplied by
// the listener's master volume (one per world, AudioListener::setMasterVolume).
#include <memory>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/audio/output.h"
#include "platform/core/world.h"

namespace eng {

class AudioSystem;

class AudioSource : public Component {
 public:
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A new clip stops the old one.
  void setClip(std::shared_ptr<AudioClip> c);
  float volume() const { return volume_; }
  void setVolume(float v);
  bool loop() const { return loop_; }
  void setLoop(bool l);
  // Plays the clip when the source starts, and each time it is re-enabled.
  bool playOnStart = false;

  // From the beginning (a playing clip starts over).
  void play();
  void stop();
  void pause();
  void resume();
  // Its clip, or one of its one-shots, is sounding (paused does not count).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds into the clip; 0 once stopped or played out.
  double time() const;
  // Plays `c` once on top of whatever plays, at volume × scale; stop() ends these too.
  void playOnce(std::shared_ptr<AudioClip> c, float volumeScale = 1);

  // The gain of this source's voices changed (the master volume moved).
  void refreshGain();

 protected:
  void onCreate() override;
  void onStart() override;
  void onEnable() override;
  void onDisable() override { stop(); }

 private:
  AudioSystem* system() const;
  AudioOutput* output() const;
  float gainOf(float scale) const;

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  bool loop_ = false;
  VoiceId voice_ = 0;
  bool paused_ = false;
  std::vector<std::pair<VoiceId, float>> oneShots_;
};

// Marks the object that hears the scene. The master volume is the world's, not the component's,
// so it holds with no listener made yet and across scene loads.
class AudioListener : public Component {
 public:
  // 1 when the world has no audio system.
  static float masterVolume(World& world);
  static void setMasterVolume(World& world, float v);
};

}  // namespace eng
