/*
 * Plays clips through an exchangeable output and keeps their volumes in step. AudioSystem owns the
 * output, moves it on each frame and keeps references to the sources, so that a new master volume
 * reaches voices already started. An AudioSource looks the system up in its world when it needs
 * it, and holds one main voice and a list of one-shots by the ids the output gave out, where 0
 * means no voice.
 */
#include <algorithm>
#include <atomic>

#include "platform/audio/audio_system.h"
#include "platform/audio/source.h"
#include "platform/core/log.h"

namespace eng {

// ---- AudioSystem ----

AudioSystem& AudioSystem::install(World& world, std::unique_ptr<AudioOutput> output) {
  if (auto* s = world.system<AudioSystem>()) return *s;
  auto& s = world.addSystem<AudioSystem>(output ? std::move(output) : std::make_unique<NullAudioOutput>());
  // Sources created before the system found nothing to register with in onCreate, so they are
  // collected here.
  for (AudioSource* src : world.findAll<AudioSource>(true)) s.track(*src);
  return s;
}

AudioSystem::AudioSystem(std::unique_ptr<AudioOutput> output)
    : output_(output ? std::move(output) : std::make_unique<NullAudioOutput>()) {}

void AudioSystem::setMasterVolume(float v) {
  master_ = clamp01(v);
  // Dead references have to go first, because the loop below dereferences each one unchecked.
  std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
  for (auto& r : sources_) r->refreshGain();
}

void AudioSystem::track(AudioSource& s) {
  for (auto& r : sources_)
    if (r.sameAs(&s)) return;
  sources_.emplace_back(&s);
}

void AudioSystem::onFrame(World& world) {
  if (!appPaused_) output_->update(world.time().unscaledDelta());
}

void AudioSystem::onAppPause(World&, bool paused) {
  appPaused_ = paused;
  output_->setSuspended(paused);
}

// ---- AudioSource ----

AudioSystem* AudioSource::system() const { return world().system<AudioSystem>(); }

AudioOutput* AudioSource::output() const {
  AudioSystem* s = system();
  return s ? &s->output() : nullptr;
}

float AudioSource::gainOf(float scale) const {
  AudioSystem* s = system();
  // For example, volume 0.5, scale 0.8 and master 0.5 give 0.2. The main voice uses a scale of 1.
  return volume_ * scale * (s ? s->masterVolume() : 1.0f);
}

void AudioSource::onCreate() {
  if (AudioSystem* s = system()) s->track(*this);
}

void AudioSource::onStart() {
  if (playOnStart) play();
}

void AudioSource::onEnable() {
  // Before the start, onStart does the playing; without the started() test the first enabling
  // could play the clip twice.
  if (started() && playOnStart) play();
}

void AudioSource::setClip(std::shared_ptr<AudioClip> c) {
  // Setting the same clip again leaves its voice running. A different one stops the voice and
  // waits for play(); one-shots go on.
  if (c == clip_) return;
  if (AudioOutput* out = output(); out && voice_) out->stop(voice_);
  voice_ = 0;
  paused_ = false;
  clip_ = std::move(c);
}

void AudioSource::setVolume(float v) {
  volume_ = clamp01(v);
  refreshGain();
}

void AudioSource::setLoop(bool l) {
  loop_ = l;
  if (AudioOutput* out = output(); out && voice_) out->setLoop(voice_, l);
}

void AudioSource::refreshGain() {
  AudioOutput* out = output();
  if (!out) return;
  if (voice_) out->setGain(voice_, gainOf(1));
  for (auto& [id, scale] : oneShots_) out->setGain(id, gainOf(scale));
}

void AudioSource::play() {
  AudioOutput* out = output();
  if (!out) {
    static std::atomic<bool> said{false};
    // The flag is shared by all sources, so the warning appears once per run and names only the
    // first source that hit it.
    if (!said.exchange(true))
      logWarning("audio source \"" + name() + "\" cannot play: the world has no AudioSystem installed");
    return;
  }
  if (!clip_ || !isActiveAndEnabled()) return;
  // Playing again restarts from 0.0. The old voice is stopped first, since its id is about to be
  // overwritten and could not be stopped afterwards.
  if (voice_) out->stop(voice_);
  voice_ = out->start({clip_, 0.0, loop_, gainOf(1)});
  paused_ = false;
}

void AudioSource::stop() {
  AudioOutput* out = output();
  if (out) {
    if (voice_) out->stop(voice_);
    for (auto& [id, scale] : oneShots_) out->stop(id);
  }
  // The ids are forgotten even when there is no output.
  voice_ = 0;
  paused_ = false;
  oneShots_.clear();
}

void AudioSource::pause() {
  AudioOutput* out = output();
  if (!out || paused_) return;
  paused_ = true;
  if (voice_) out->setPaused(voice_, true);
  for (auto& [id, scale] : oneShots_) out->setPaused(id, true);
}

void AudioSource::resume() {
  AudioOutput* out = output();
  if (!out || !paused_) return;
  paused_ = false;
  if (voice_) out->setPaused(voice_, false);
  for (auto& [id, scale] : oneShots_) out->setPaused(id, false);
}

bool AudioSource::isPlaying() const {
  const AudioOutput* out = output();
  if (!out || paused_) return false;
  // Tests whether there is a position, not its value, so a voice still at 0.0 counts as playing.
  if (voice_ && out->position(voice_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [out](auto& v) { return out->position(v.first).has_value(); });
}

double AudioSource::time() const {
  const AudioOutput* out = output();
  if (!out || !voice_) return 0;
  return out->position(voice_).value_or(0.0);
}

void AudioSource::playOnce(std::shared_ptr<AudioClip> c, float volumeScale) {
  AudioOutput* out = output();
  if (!out || !c || !isActiveAndEnabled()) return;
  // Forget the ones that have played out.
  std::erase_if(oneShots_, [out](auto& v) { return !out->position(v.first); });
  const VoiceId id = out->start({std::move(c), 0.0, false, gainOf(volumeScale)});
  // The scale is kept with the id so that refreshGain can work out this voice's gain again.
  if (id) oneShots_.emplace_back(id, volumeScale);
}

// ---- AudioListener ----

float AudioListener::masterVolume(World& world) {
  auto* s = world.system<AudioSystem>();
  return s ? s->masterVolume() : 1.0f;
}

void AudioListener::setMasterVolume(World& world, float v) {
  if (auto* s = world.system<AudioSystem>())
    s->setMasterVolume(v);
  else
    logWarning("the listener's volume cannot be set: the world has no AudioSystem installed");
}

}  // namespace eng
