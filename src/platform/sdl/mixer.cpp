/*
 * Mixes playing clips into stereo float frames and feeds them to an SDL audio device. The game's
 * calls add and change voices in a map under one mutex; SDL's audio thread enters through fill(),
 * and mix() then adds up and advances the voices under that same mutex. A voice can therefore
 * vanish between two calls of the game, and a setter naming one that is gone does nothing. When no
 * device opens, openAudioOutput() hands back the silent output instead.
 */
#include "platform/sdl/mixer.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {
namespace {

// Without a sound card, the ALSA library under SDL's ALSA driver prints a dozen lines of its own
// to stderr (card 0 not found, the default device unknown) before SDL says the same in one error.
// Its error printer is one for the process, so it is set to say nothing before SDL loads the
// library; SDL's driver then uses this same copy. No ALSA on the machine: nothing would print.
void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsaErrors() {
  // A static local is initialised once even when several threads arrive, so later calls skip the
  // lookup and keep the first result.
  static const bool silenced = [] {
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"));
    return set && set(&quietAlsaError) == 0;  // the library stays loaded for the process
  }();
  (void)silenced;
}

}  // namespace

Mixer::Mixer(int sampleRate) : rate_(std::max(1, sampleRate)) {}

// Returns 0 for a missing, empty or unloadable clip; ids count up from 1, so 0 stands for no
// voice.
VoiceId Mixer::start(const VoiceStart& v) {
  // The samples are made here, on the caller's thread, so that mixing only ever reads them.
  if (!v.clip || v.clip->frameCount() == 0 || !v.clip->load()) return 0;
  std::lock_guard lock(mutex_);
  const VoiceId id = next_++;
  Voice voice;
  voice.clip = v.clip;
  // Seconds become clip frames: a start at 0.5 s in a 44100 Hz clip is frame 22050, and a negative
  // start becomes 0.
  voice.cursor = std::max(0.0, v.from) * v.clip->sampleRate();
  voice.loop = v.loop;
  // heard starts equal to gain, so the first buffer plays at full gain without a fade-in.
  voice.gain = voice.heard = v.gain;
  voices_.emplace(id, std::move(voice));
  return id;
}

void Mixer::stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  voices_.erase(id);
}

void Mixer::setGain(VoiceId id, float gain) {
  std::lock_guard lock(mutex_);
  if (auto it = voices_.find(id); it != voices_.end()) it->second.gain = gain;
}

void Mixer::setLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (auto it = voices_.find(id); it != voices_.end()) it->second.loop = loop;
}

void Mixer::setPaused(VoiceId id, bool paused) {
  std::lock_guard lock(mutex_);
  if (auto it = voices_.find(id); it != voices_.end()) it->second.paused = paused;
}

void Mixer::setSuspended(bool s) {
  std::lock_guard lock(mutex_);
  suspended_ = s;
}

bool Mixer::suspended() const {
  std::lock_guard lock(mutex_);
  return suspended_;
}

size_t Mixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

std::optional<double> Mixer::position(VoiceId id) const {
  std::lock_guard lock(mutex_);
  auto it = voices_.find(id);
  if (it == voices_.end()) return std::nullopt;
  return it->second.cursor / it->second.clip->sampleRate();
}

void Mixer::mix(float* out, int frames) {
  // Zeroed before the suspended check, so a suspended mixer hands out silence and not whatever the
  // buffer held.
  std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
  std::lock_guard lock(mutex_);
  if (suspended_ || frames <= 0) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (v.paused) {
      ++it;
      continue;
    }
    const AudioClip& clip = *v.clip;
    const auto samples = clip.samples();
    const int channels = clip.channels();
    const auto length = static_cast<double>(clip.frameCount());
    // Clip frames per output frame: a 44100 Hz clip at an output rate of 48000 Hz moves on by
    // 0.91875.
    const double step = static_cast<double>(clip.sampleRate()) / rate_;
    auto sampleAt = [&](size_t frame, int channel) {
      // A mono clip gives channel 0 to both sides; of more than two channels only the first two
      // are heard.
      return samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(std::min(channel, channels - 1))];
    };
    bool ended = false;
    for (int f = 0; f < frames; ++f) {
      if (v.cursor >= length) {
        if (v.loop) {
          // Keeps the fraction past the end, so cursor 100.4 in a clip of 100 frames goes on at
          // 0.4 and the loop stays in time.
          v.cursor = std::fmod(v.cursor, length);
        } else {
          ended = true;
          break;
        }
      }
      const auto i0 = static_cast<size_t>(v.cursor);
      const auto t = static_cast<float>(v.cursor - static_cast<double>(i0));
      size_t i1 = i0 + 1;
      const bool pastEnd = i1 >= clip.frameCount();
      // The last frame blends towards frame 0 when looping, else towards itself, so no read goes
      // past the samples.
      if (pastEnd) i1 = v.loop ? 0 : i0;
      // Going from 0 to 1 over 4 frames the gain is 0.25, 0.5, 0.75, 1, so the buffer ends on the
      // target.
      const float g = v.heard + (v.gain - v.heard) * (static_cast<float>(f + 1) / static_cast<float>(frames));
      for (int c = 0; c < 2; ++c) {
        const float a = sampleAt(i0, c), b = sampleAt(i1, c);
        out[f * 2 + c] += (a + (b - a) * t) * g;
      }
      v.cursor += step;
    }
    v.heard = v.gain;
    // Also drops a voice whose cursor passed the end on the buffer's last frame, without waiting
    // for the next mix().
    if (ended || (!v.loop && v.cursor >= length)) {
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {

// An SDL device pulling from a mixer on SDL's audio thread.
class DeviceOutput : public AudioOutput {
 public:
  static std::unique_ptr<DeviceOutput> open(std::string& note) {
    silenceAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      note = std::string("no sound: ") + SDL_GetError();
      return nullptr;
    }
    std::unique_ptr<DeviceOutput> d(new DeviceOutput());
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &DeviceOutput::fill;
    want.userdata = d.get();
    // Only the rate may differ from what was asked; SDL converts the rest, so fill() can count on
    // stereo floats.
    d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (d->device_ == 0) {
      note = std::string("no sound device: ") + SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    d->mixer_ = std::make_unique<Mixer>(have.freq);
    SDL_PauseAudioDevice(d->device_, 0);
    return d;
  }

  ~DeviceOutput() override {
    // Closed in the body, before mixer_ is destroyed, so no callback can run on a freed mixer.
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  VoiceId start(const VoiceStart& v) override { return mixer_->start(v); }
  void stop(VoiceId id) override { mixer_->stop(id); }
  void setGain(VoiceId id, float g) override { mixer_->setGain(id, g); }
  void setLoop(VoiceId id, bool l) override { mixer_->setLoop(id, l); }
  void setPaused(VoiceId id, bool p) override { mixer_->setPaused(id, p); }
  void setSuspended(bool s) override {
    mixer_->setSuspended(s);
    SDL_PauseAudioDevice(device_, s ? 1 : 0);
  }
  std::optional<double> position(VoiceId id) const override { return mixer_->position(id); }
  void update(double) override {}

 private:
  DeviceOutput() = default;
  static void fill(void* self, Uint8* stream, int bytes) {
    auto* d = static_cast<DeviceOutput*>(self);
    // The callback may come before open() has made the mixer.
    if (!d->mixer_) {
      std::fill(stream, stream + bytes, Uint8{0});
      return;
    }
    // A stereo float frame takes 8 bytes, so 8192 bytes are 1024 frames.
    d->mixer_->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
  }
  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<Mixer> mixer_;
};

}  // namespace

std::unique_ptr<AudioOutput> openAudioOutput(std::string* note) {
  std::string why;
  if (auto d = DeviceOutput::open(why)) return d;
  if (note) *note = why;
  return std::make_unique<NullAudioOutput>();
}

}  // namespace eng
