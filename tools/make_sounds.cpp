// Authoring: synthesises the game's sounds (16-bit mono WAV at 44.1 kHz) and writes the sound
// index that names them. Deterministic: the same build writes the same bytes, so the committed
// files can be checked against it.
//
//   make_sounds [assets-folder]     (default: the source tree's assets folder)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/audio/sound_index.h"

namespace {

// Renders each sound as a buffer of floats, one generator function per sound, out of sine sweeps,
// bells and filtered noise. One-shots end with Edges, the tool loops with LoopFrom, and Home
// closes its own loop by wrapping notes round the buffer. A table in main pairs each generator
// with a key, a folder and a peak; main runs them in order, scales, saves each clip and lists it,
// then writes the index last. Generators share no state: phases, filters and noise are locals, so
// one can be changed without altering another's output.
constexpr int kRate = 44100;
constexpr float kPi = std::numbers::pi_v<float>;
using Samples = std::vector<float>;

// Linear congruential generator whose uint32_t state wraps at 2^32 by design. The top 24 bits,
// divided by 2^23 and less 1, give values from -1 up to just under 1. Each user starts from a
// fixed seed, which keeps the output repeatable.
struct Noise {
  uint32_t state;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.f;
  }
};

size_t Frames(float seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }
float Time(size_t i) { return static_cast<float>(i) / kRate; }

// One-pole low-pass coefficient for a cut-off frequency.
float LowPassK(float hz) { return 1.f - std::exp(-2 * kPi * hz / kRate); }

// Scales the loudest sample, of either sign, to peak, so levels inside a generator matter only
// relative to each other. With a maximum of 2 and a peak of 0.7, every sample is multiplied by
// 0.35.
void Normalize(Samples& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::abs(v));
  // A silent buffer stays as it is; dividing by its zero maximum would fill it with NaN.
  if (m > 0)
    for (float& v : s) v *= peak / m;
}

// A loop of n frames from a longer render: the overhang is cross-faded into the start, so the
// last frame runs on into the first without a click.
Samples LoopFrom(const Samples& x, size_t n) {
  // x must hold at least n frames, or this unsigned subtraction wraps, and the overhang must be no
  // longer than n, since y is indexed up to fade.
  const size_t fade = x.size() - n;
  Samples y(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
  for (size_t i = 0; i < fade; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(fade);
    // At i = 0 the weight is 0, so y[0] is x[n], the frame that followed x[n - 1] in the render.
    // The start's own material takes over as the weight nears 1.
    y[i] = x[i] * w + x[n + i] * (1 - w);
  }
  return y;
}

// Short fades at both ends of a one-shot, so it never starts or stops on a click.
void Edges(Samples& s, float in = 0.002f, float out = 0.01f) {
  // Both fades are capped at the buffer's length, so a very short or empty buffer is not overrun.
  const size_t a = std::min(s.size(), Frames(in)), b = std::min(s.size(), Frames(out));
  for (size_t i = 0; i < a; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(a);
  for (size_t i = 0; i < b; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(b);
}

// Equal temperament from 440 Hz at note 69; twelve steps double the frequency, so 81 gives 880 Hz.
float Note(int midi) { return 440.f * std::pow(2.f, static_cast<float>(midi - 69) / 12.f); }

// A soft bell: a few inharmonic partials with their own decays.
void Bell(Samples& s, size_t at, float hz, float seconds, float gain) {
  // Each row is a frequency ratio, a gain and a decay factor; the higher partials die away sooner.
  const float partials[4][3] = {{1, 1, 1}, {2.01f, 0.4f, 1.8f}, {3.02f, 0.2f, 2.6f}, {4.2f, 0.1f, 3.5f}};
  for (size_t i = 0; i < Frames(seconds) && at + i < s.size(); ++i) {
    const float t = Time(i);
    float v = 0;
    for (auto& p : partials) v += p[1] * std::sin(2 * kPi * hz * p[0] * t) * std::exp(-t * 6 * p[2] / seconds);
    // Adds to what is there, so bells may overlap each other and other layers. The 3 ms ramp
    // softens the strike. By the end of its time the fundamental is down to e^-6, about 0.25%, so
    // stopping there is not heard as a cut.
    s[at + i] += gain * v * std::min(1.f, t / 0.003f);
  }
}

Samples Button() {
  Samples s(Frames(0.035f));
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = Time(i), f = 900 + (1300 - 900) * t / 0.035f;
    // The phase is summed frame by frame because f moves. Using sin(2 * pi * f * t) instead would
    // sweep too far: its pitch would end near 1700 Hz, not 1300.
    phase += 2 * kPi * f / kRate;
    s[i] = std::sin(phase) * std::min(1.f, t / 0.005f) * std::exp(-t * 60);
  }
  // The decay alone leaves about 12% of the level at 35 ms (e^-2.1), so the end still needs this
  // fade.
  Edges(s, 0.001f, 0.004f);
  return s;
}

Samples FinishStep() {
  Samples s(Frames(0.45f));
  Bell(s, 0, Note(84), 0.35f, 0.6f);
  Bell(s, Frames(0.09f), Note(91), 0.35f, 0.6f);
  Edges(s);
  return s;
}

Samples Coin() {
  Samples s(Frames(0.16f));
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = Time(i);
    s[i] = std::sin(2 * kPi * 1568 * t) * std::exp(-t * 40);
    // The second tone counts time from its own start, so its sine begins at zero and enters
    // without a jump.
    if (t >= 0.04f) s[i] += std::sin(2 * kPi * 2093 * (t - 0.04f)) * std::exp(-(t - 0.04f) * 30);
  }
  Edges(s);
  return s;
}

Samples Win() {
  Samples s(Frames(1.2f));
  const int arp[4] = {72, 76, 79, 84};
  for (int k = 0; k < 4; ++k) Bell(s, Frames(0.12f * static_cast<float>(k)), Note(arp[k]), 0.3f, 0.5f);
  // The held chord enters on the beat after the fourth arpeggio note (4 * 0.12 s), while that bell
  // still rings.
  const size_t start = Frames(0.48f);
  for (size_t i = 0; start + i < s.size(); ++i) {
    const float t = Time(i);
    const float env = std::min(1.f, t / 0.05f) * std::exp(-t * 3.5f);
    float v = 0;
    for (int m : {60, 64, 67, 72}) v += std::sin(2 * kPi * Note(m) * t) + 0.3f * std::sin(4 * kPi * Note(m) * t);
    s[start + i] += 0.15f * env * v;
  }
  Edges(s);
  return s;
}

Samples PopIt() {
  Samples s(Frames(0.07f));
  float phase = 0;
  Noise n{7};
  for (size_t i = 0; i < s.size(); ++i) {
    // Falls by equal ratios from 700 Hz to 180 Hz in 60 ms, passing about 355 Hz halfway, then
    // holds.
    const float t = Time(i), f = 700 * std::pow(180.f / 700.f, std::min(1.f, t / 0.06f));
    phase += 2 * kPi * f / kRate;
    s[i] = std::sin(phase) * std::exp(-t * 45) + (t < 0.003f ? n.next() * (1 - t / 0.003f) : 0.f);
  }
  Edges(s, 0.0005f, 0.005f);
  return s;
}

Samples ShowPhone() {
  Samples s(Frames(0.5f));
  Noise n{11};
  float lp = 0, lp2 = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = Time(i), k = LowPassK(400 + 5000 * t / 0.5f);
    const float w = n.next();
    lp += k * (w - lp);
    lp2 += k * (lp - lp2);
    // The difference of the two low-passes keeps a band that rises with k, from 400 towards 5400
    // Hz. The half-sine swells to its top at 0.225 s and is back to zero at 0.45 s.
    s[i] = (lp - lp2) * std::sin(kPi * std::min(1.f, t / 0.45f)) * 2.5f;
  }
  Bell(s, Frames(0.33f), Note(96), 0.17f, 0.35f);
  Edges(s);
  return s;
}

Samples TakePhone() {
  Samples s(Frames(0.3f));
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = Time(i), f = 900 * std::pow(0.3f, std::min(1.f, t / 0.08f));
    phase += 2 * kPi * f / kRate;
    s[i] = std::sin(phase) * std::exp(-t * 30);
    if (t > 0.1f) {
      const float u = t - 0.1f;
      s[i] += 0.8f * std::sin(2 * kPi * 90 * u) * std::exp(-u * 25) * std::min(1.f, u / 0.004f);
    }
  }
  Edges(s);
  return s;
}

// Tool loops: rendered a little long, then folded into a seamless loop.
Samples Spray() {
  const size_t n = Frames(1.0f);
  Samples x(n + Frames(0.1f));
  Noise r{3};
  float lo = 0, hi = 0;
  for (float& v : x) {
    const float w = r.next();
    // lo drops what lies above about 7 kHz and hi follows the part of lo below about 2 kHz, so lo
    // - hi leaves the hiss between.
    lo += LowPassK(7000) * (w - lo);
    hi += LowPassK(2000) * (lo - hi);
    v = lo - hi;
  }
  return LoopFrom(x, n);
}

Samples Dryer() {
  // Loop length and hum go together: 1.05 s would hold 115.5 cycles of 110 Hz, and the cross-fade
  // would mix hum half a cycle out of step.
  const size_t n = Frames(1.0f);
  Samples x(n + Frames(0.1f));
  Noise r{5};
  float brown = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    // A random walk gives the low rumble; the clamp and the slight pull towards zero keep it from
    // drifting away.
    brown = std::clamp(brown + r.next() * 0.04f, -1.f, 1.f) * 0.998f;
    const float t = Time(i);
    // Whole cycles per second, so the hum lines up across the seam.
    const float hum =
        std::sin(2 * kPi * 110 * t) + 0.5f * std::sin(2 * kPi * 220 * t) + 0.25f * std::sin(2 * kPi * 330 * t);
    x[i] = brown * 0.8f + hum * 0.12f;
  }
  return LoopFrom(x, n);
}

Samples WetCotton() {
  const size_t n = Frames(0.8f);
  Samples x(n + Frames(0.08f));
  Noise r{9};
  float lp = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    lp += LowPassK(800) * (r.next() - lp);
    // Four squishes per loop (5 Hz).
    x[i] = lp * (0.55f + 0.45f * std::sin(2 * kPi * 5 * Time(i)));
  }
  return LoopFrom(x, n);
}

// Home music: eight bars at 100 bpm over C - G - Am - F, pad, plucked melody and a light
// shaker. Notes that ring past the end wrap to the start, so the loop is seamless.
Samples Home() {
  const float beat = 60.f / 100.f;
  const size_t n = Frames(beat * 32);
  Samples s(n, 0);
  // Layers are summed, and the modulo carries a tail past the last frame to the start. Edges is
  // not used here, as it would put a dip at the seam.
  const auto add = [&](size_t at, float v) { s[at % n] += v; };
  const int chords[4][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}};
  // One row per bar and one note number per eighth; 0 is a rest.
  const int melody[8][8] = {{76, 0, 79, 0, 76, 74, 72, 0}, {74, 0, 71, 0, 74, 0, 79, 0},  {76, 0, 72, 0, 69, 72, 76, 0},
                            {77, 0, 76, 74, 72, 0, 69, 0}, {72, 76, 79, 0, 84, 0, 79, 0}, {79, 0, 74, 0, 71, 74, 79, 0},
                            {76, 0, 81, 0, 79, 76, 72, 0}, {77, 76, 74, 0, 72, 0, 0, 0}};
  for (int bar = 0; bar < 8; ++bar) {
    const size_t start = Frames(beat * 4 * static_cast<float>(bar));
    const size_t len = Frames(beat * 4);
    // Pad: the chord with slow edges, an octave of warmth below.
    for (size_t i = 0; i < len + Frames(0.3f); ++i) {
      const float t = Time(i);
      // A bar lasts 2.4 s. The pad rises over 0.25 s, starts falling at 2.3 s and reaches zero at
      // 2.7 s, overlapping the next bar's rise.
      const float env = std::min(1.f, t / 0.25f) * std::min(1.f, std::max(0.f, (Time(len) + 0.3f - t) / 0.4f));
      float v = 0;
      for (int m : chords[bar % 4]) v += std::sin(2 * kPi * Note(m) * t) + 0.2f * std::sin(2 * kPi * Note(m) * 2 * t);
      v += 0.6f * std::sin(2 * kPi * Note(chords[bar % 4][0] - 12) * t);
      add(start + i, 0.05f * env * v);
    }
    // Pluck melody on eighth notes.
    for (int k = 0; k < 8; ++k) {
      const int m = melody[bar][k];
      if (m == 0) continue;
      const size_t at = start + Frames(beat * 0.5f * static_cast<float>(k));
      for (size_t i = 0; i < Frames(0.5f); ++i) {
        const float t = Time(i), f = Note(m);
        const float v =
            std::sin(2 * kPi * f * t) + 0.35f * std::sin(4 * kPi * f * t) + 0.1f * std::sin(6 * kPi * f * t);
        add(at + i, 0.16f * v * std::exp(-t * 7) * std::min(1.f, t / 0.004f));
      }
    }
    // Shaker on every eighth, accented off-beats.
    Noise r{static_cast<uint32_t>(100 + bar)};
    for (int k = 0; k < 8; ++k) {
      const size_t at = start + Frames(beat * 0.5f * static_cast<float>(k));
      float hp = 0;
      for (size_t i = 0; i < Frames(0.06f); ++i) {
        const float w = r.next();
        // hp holds the low part of the noise; w - hp is the bright remainder that is heard.
        hp += LowPassK(3000) * (w - hp);
        add(at + i, (k % 2 ? 0.05f : 0.03f) * (w - hp) * std::exp(-Time(i) * 60));
      }
    }
  }
  return s;
}

struct Sound {
  const char* key;
  const char* folder;
  std::function<Samples()> make;
  float peak;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef CASECRAFT_SOURCE_ASSETS
  std::filesystem::path assets = CASECRAFT_SOURCE_ASSETS;
#else
  std::filesystem::path assets = "assets";
#endif
  if (argc > 2) {
    std::cerr << "usage: make_sounds [assets-folder]\n";
    return 2;
  }
  if (argc == 2) assets = argv[1];

  const std::vector<Sound> sounds = {
      {"TouchingButton", "Sounds/UI/", Button, 0.7f},  {"coin", "Sounds/UI/", Coin, 0.6f},
      {"Spray", "Sounds/Tools/", Spray, 0.5f},         {"dry", "Sounds/Tools/", Dryer, 0.5f},
      {"wetCotton", "Sounds/Tools/", WetCotton, 0.5f}, {"FinishStep", "Sounds/SFX/", FinishStep, 0.7f},
      {"popit", "Sounds/SFX/", PopIt, 0.8f},           {"Win", "Sounds/SFX/", Win, 0.7f},
      {"ShowPhone", "Sounds/SFX/", ShowPhone, 0.6f},   {"TakePhone", "Sounds/SFX/", TakePhone, 0.7f},
      {"Home", "Sounds/Music/", Home, 0.6f},
  };

  std::vector<eng::SoundIndexEntry> index;
  for (const Sound& s : sounds) {
    Samples samples = s.make();
    Normalize(samples, s.peak);
    // samples is moved from here, so nothing after this may read it.
    auto clip = eng::AudioClip::fromSamples(s.key, 1, kRate, std::move(samples));
    const std::filesystem::path file = assets / s.folder / (std::string(s.key) + ".wav");
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    const std::string bytes = clip->toWav16();
    // A folder that could not be created also shows up here, because the stream failed to open.
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
      std::cerr << "make_sounds: cannot write " << file << "\n";
      return 1;
    }
    index.push_back({s.key, s.folder});
  }
  // Opened only after every clip is written, so an earlier failure leaves an existing index
  // untouched.
  std::ofstream xml(assets / "audio.xml", std::ios::binary);
  if (!(xml << eng::writeSoundIndex(index))) {
    std::cerr << "make_sounds: cannot write " << (assets / "audio.xml") << "\n";
    return 1;
  }
  std::cout << "make_sounds: wrote " << sounds.size() << " sounds and the index to " << assets << "\n";
  return 0;
}
