/*
 * Turns WAV bytes into float samples, and samples back into a 16-bit WAV. readLayout checks the
 * header and finds the sample bytes, then decode converts them one by one through sampleAt.
 * fromWav does both at once; fromWavLater does only the first and stores a closure, which load()
 * runs when the samples are first wanted. A layout only views the bytes it was read from, so they
 * must outlive any decoding.
 */
#include "platform/audio/clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/core/log.h"

namespace eng {
namespace {
constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

struct Reader {
  std::string_view bytes;
  size_t at = 0;
  // Subtracts rather than adding `n` to `at`, which could overflow. `at` may lie one past the end
  // when the last chunk has an odd size and no padding byte; the first test catches that.
  bool has(size_t n) const { return at <= bytes.size() && bytes.size() - at >= n; }
  // Builds the little-endian value byte by byte, so neither the host's byte order nor alignment
  // matters. There is no bounds check: call has() first.
  uint32_t u32(size_t p) const {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  }
  uint16_t u16(size_t p) const {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + p);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
  }
};

float sampleAt(const unsigned char* p, uint16_t format, int bits) {
  if (format == kFloat) {
    if (bits == 32) {
      uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
      float f;
      std::memcpy(&f, &u, 4);
      return f;
    }
    // Here the sample is 64 bits wide, the only other float size readLayout lets through. The loop
    // starts at byte 7, the most significant.
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = u << 8 | p[i];
    double d;
    std::memcpy(&d, &u, 8);
    return static_cast<float>(d);
  }
  switch (bits) {
    case 8:
      // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives about 0.992.
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      return static_cast<int16_t>(p[0] | p[1] << 8) / 32768.0f;
    case 24: {
      int32_t v = p[0] | p[1] << 8 | p[2] << 16;
      // Extends the sign from bit 23: 0xFFFFFF is 16777215, less 16777216 is -1.
      if (v & 0x800000) v -= 0x1000000;
      return static_cast<float>(v) / 8388608.0f;
    }
    case 32: {
      const int32_t v =
          static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
      return static_cast<float>(static_cast<double>(v) / 2147483648.0);
    }
  }
  return 0;
}

void put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int channels, int sampleRate,
                                                  std::vector<float> interleaved) {
  if (channels <= 0 || sampleRate <= 0) return nullptr;
  // Drops an incomplete last frame: 7 samples in 2 channels become 6, which is 3 frames.
  interleaved.resize(interleaved.size() - interleaved.size() % static_cast<size_t>(channels));
  // NaN would pass through std::clamp unchanged, so anything not finite becomes silence first.
  for (float& f : interleaved) f = std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
  // The constructor is private, which rules out std::make_shared.
  std::shared_ptr<AudioClip> c(new AudioClip());
  c->name_ = std::move(name);
  c->channels_ = channels;
  c->sampleRate_ = sampleRate;
  c->frames_ = interleaved.size() / static_cast<size_t>(channels);
  c->samples_ = std::move(interleaved);
  return c;
}

namespace {
// What a WAV file's header says, and where its samples lie in the bytes.
struct WavLayout {
  uint16_t format = 0;
  int channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
  std::string_view data;
  // Valid only on a layout that readLayout returned, since blockAlign starts at 0 and would divide
  // by zero. Bytes after the last whole frame are not counted.
  size_t frames() const { return data.size() / static_cast<size_t>(blockAlign); }
};

std::optional<WavLayout> readLayout(std::string_view bytes) {
  Reader r{bytes};
  // The size field in bytes 4 to 7 is not looked at; the chunk sizes are checked against the real
  // length instead.
  if (!r.has(12) || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return std::nullopt;
  r.at = 12;
  std::optional<uint16_t> format;
  WavLayout w;
  bool haveData = false;
  while (r.has(8)) {
    const std::string_view id = bytes.substr(r.at, 4);
    const uint32_t size = r.u32(r.at + 4);
    r.at += 8;
    if (!r.has(size)) return std::nullopt;  // a chunk runs past the end: cut off or damaged
    if (id == "fmt ") {
      if (size < 16) return std::nullopt;
      format = r.u16(r.at);
      w.channels = r.u16(r.at + 2);
      w.rate = r.u32(r.at + 4);
      w.blockAlign = r.u16(r.at + 12);
      w.bits = r.u16(r.at + 14);
      if (*format == kExtensible) {
        // The sub-format is read at offset 24 of the chunk, beyond the 16 bytes checked so far.
        if (size < 40) return std::nullopt;
        format = r.u16(r.at + 24);  // the sub-format's first two bytes name the coding
      }
    } else if (id == "data") {
      if (!format) return std::nullopt;  // data before its format
      w.data = bytes.substr(r.at, size);
      haveData = true;
    }
    // Chunks are padded to an even length: one of 5 bytes moves on by 6.
    r.at += size + (size & 1);
    // Whatever follows the samples is not examined, so damage there does not reject the file.
    if (haveData) break;
  }
  if (!format || !haveData) return std::nullopt;
  w.format = *format;
  const int bits = w.bits;
  const bool pcm = w.format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = w.format == kFloat && (bits == 32 || bits == 64);
  if (!pcm && !flt) return std::nullopt;
  // The upper limit on the rate also keeps its later conversion to int in range.
  if (w.channels < 1 || w.channels > 8 || w.rate < 1 || w.rate > 768000) return std::nullopt;
  // 16-bit stereo must say 2 * 16 / 8 = 4. decode relies on this, as it steps by the sample width
  // alone and never by blockAlign.
  if (w.blockAlign != w.channels * bits / 8) return std::nullopt;
  return w;
}

std::vector<float> decode(const WavLayout& w) {
  // Sized by whole frames, which keeps the reads inside the data: 10 bytes of 16-bit stereo are 2
  // frames, so 4 samples, and the last 2 bytes are left out.
  std::vector<float> samples(w.frames() * static_cast<size_t>(w.channels));
  const auto* p = reinterpret_cast<const unsigned char*>(w.data.data());
  const size_t step = static_cast<size_t>(w.bits / 8);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = sampleAt(p + i * step, w.format, w.bits);
  return samples;
}

// Compares format and length, not content: a file replaced by another sound of the same shape is
// accepted.
bool sameSound(const WavLayout& a, const WavLayout& b) {
  return a.format == b.format && a.channels == b.channels && a.bits == b.bits && a.rate == b.rate &&
         a.frames() == b.frames();
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::fromWav(std::string_view bytes, std::string name) {
  const std::optional<WavLayout> w = readLayout(bytes);
  if (!w) return nullptr;
  return fromSamples(std::move(name), w->channels, static_cast<int>(w->rate), decode(*w));
}

std::shared_ptr<AudioClip> AudioClip::fromWavLater(std::string_view bytes, std::string name,
                                                   std::function<std::optional<std::string>()> readAgain) {
  const std::optional<WavLayout> w = readLayout(bytes);
  if (!w || !readAgain) return nullptr;
  std::shared_ptr<AudioClip> c(new AudioClip());
  c->name_ = std::move(name);
  c->channels_ = w->channels;
  c->sampleRate_ = static_cast<int>(w->rate);
  c->frames_ = w->frames();
  // The copy's data view may outlive the bytes it points to. Only its length may be used, which is
  // all that frames() needs.
  const WavLayout expected = *w;
  // The decoder checks the bytes it gets against the header read now, so that the clip's
  // length, which voices have been timed by, stays true.
  c->readAgain_ = [expected, read = std::move(readAgain)]() -> std::optional<std::string> {
    std::optional<std::string> bytes = read();
    if (!bytes) return std::nullopt;
    const std::optional<WavLayout> again = readLayout(*bytes);
    if (!again || !sameSound(*again, expected)) return std::nullopt;
    return bytes;
  };
  return c;
}

bool AudioClip::load() const {
  // Has to come before the next test: a failed load clears readAgain_ too, and would otherwise
  // look like a finished one.
  if (failed_) return false;
  if (!readAgain_) return true;
  const std::optional<std::string> bytes = readAgain_();
  // Cleared whatever the outcome, so the file is read again at most once, and loaded() can tell
  // that nothing is pending.
  readAgain_ = nullptr;
  if (!bytes) {
    failed_ = true;
    logWarning("sound \"" + name_ + "\" can no longer be read as it was; it stays silent");
    return false;
  }
  // Checked by readAgain_ against the format read when the clip was made.
  std::vector<float> s = decode(*readLayout(*bytes));
  // The same clean-up as in fromSamples, which this path does not go through because the clip
  // already exists.
  for (float& f : s) f = std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
  samples_ = std::move(s);
  return true;
}

std::string AudioClip::toWav16() const {
  // Loads a clip still waiting for its samples; if that fails, the result is a header with no
  // data.
  const std::span<const float> all = samples();
  const uint32_t dataBytes = static_cast<uint32_t>(all.size() * 2);
  std::string s;
  s.reserve(44 + dataBytes);
  s += "RIFF";
  // Everything after this field: 4 for "WAVE", 24 for the format chunk and 8 for the data chunk's
  // header make 36, plus the samples.
  put32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, kPcm);
  put16(s, static_cast<uint16_t>(channels_));
  put32(s, static_cast<uint32_t>(sampleRate_));
  // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400.
  put32(s, static_cast<uint32_t>(sampleRate_ * channels_ * 2));
  put16(s, static_cast<uint16_t>(channels_ * 2));
  put16(s, 16);
  s += "data";
  put32(s, dataBytes);
  for (float f : all) {
    // Scaling by 32767 keeps 1.0 within int16_t. Reading divides by 32768, so 1.0 comes back as
    // about 0.99997.
    const long v = std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f);
    put16(s, static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  return s;
}

}  // namespace eng
