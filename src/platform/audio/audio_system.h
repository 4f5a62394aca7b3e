#pragma once
// The world's audio: the output, the listener's master volume, and application pauses.
//
// Install it once at start-up: `AudioSystem::install(world)` (the silent output) or with the
// desktop mixer. Each frame it moves the output on by the frame's real time, so sounds keep
// playing while the game's time is frozen. While the application is paused (in the
// background) the output holds every voice and nothing advances.
#include <memory>
#include <vector>

#include "platform/audio/output.h"
#include "platform/core/world.h"

namespace eng {

class AudioSource;

class AudioSystem : public System {
 public:
  // The world's audio system, added when missing (with `output`, or a NullAudioOutput when
  // none is given). An existing system keeps its output.
  static AudioSystem& install(World& world, std::unique_ptr<AudioOutput> output = nullptr);
  explicit AudioSystem(std::unique_ptr<AudioOutput> output);

  AudioOutput& output() { return *output_; }
  // The listener's volume, 0..1; every voice's gain is its source's volume times this.
  float masterVolume() const { return master_; }
  void setMasterVolume(float v);
  bool appPaused() const { return appPaused_; }

  // Sources announce themselves once, when created.
  void track(AudioSource& s);

  void onFrame(World& world) override;
  void onAppPause(World& world, bool paused) override;

 private:
  std::unique_ptr<AudioOutput> output_;
  float master_ = 1;
  bool appPaused_ = false;
  std::vector<Ref<AudioSource>> sources_;
};

}  // namespace eng
