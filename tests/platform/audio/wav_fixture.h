/*
 * Builds whole WAV files as byte strings. wav() encodes the sample values, frames the format, a
 * LIST chunk and the data with chunk(), and riff() puts the file header in front. Numbers go
 * through le(), so the bytes are little-endian on any host.
 */
#pragma once
// Hand-built WAV files, so the decoder is checked against bytes it did not write itself.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace eng::test {

inline void le(std::string& s, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

inline std::string chunk(const std::string& id, const std::string& body) {
  std::string s = id;
  le(s, body.size(), 4);
  s += body;
  // The pad byte keeps the next chunk on an even offset and is left out of the size: a 9-byte body
  // writes size 9 but fills 10 bytes.
  if (body.size() & 1) s.push_back('\0');
  return s;
}

inline std::string fmtBody(uint16_t format, int channels, int rate, int bits, bool extensible = false) {
  std::string f;
  le(f, extensible ? 0xFFFE : format, 2);
  le(f, static_cast<uint64_t>(channels), 2);
  le(f, static_cast<uint64_t>(rate), 4);
  le(f, static_cast<uint64_t>(rate * channels * bits / 8), 4);
  le(f, static_cast<uint64_t>(channels * bits / 8), 2);
  le(f, static_cast<uint64_t>(bits), 2);
  if (extensible) {
    le(f, 22, 2);
    le(f, static_cast<uint64_t>(bits), 2);
    le(f, 0, 4);
    le(f, format, 2);  // the sub-format GUID starts with the coding
    // The length is given because the literal holds zero bytes, the first of which would otherwise
    // end it.
    f += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  }
  return f;
}

inline std::string riff(const std::string& chunks) {
  std::string s = "RIFF";
  // The size covers "WAVE" and the chunks, not the 8 bytes before them.
  le(s, 4 + chunks.size(), 4);
  return s + "WAVE" + chunks;
}

// Frames of `value` scaled to the sample format.
inline std::string samples(uint16_t format, int bits, const std::vector<double>& values) {
  std::string d;
  for (double v : values) {
    if (format == 3 && bits == 32) {
      float f = static_cast<float>(v);
      uint32_t u;
      std::memcpy(&u, &f, 4);
      le(d, u, 4);
    } else if (format == 3) {
      uint64_t u;
      std::memcpy(&u, &v, 8);
      le(d, u, 8);
    } else if (bits == 8) {
      // 8-bit samples are unsigned around 128, so -1.0 gives 0 and 0.0 gives 128. Values must stay
      // below 1.0, which would give 256 and wrap to 0.
      le(d, static_cast<uint64_t>(128 + static_cast<int>(v * 128)), 1);
    } else {
      const double scale = static_cast<double>(1ull << (bits - 1));
      // Going through int64_t keeps the two's complement bits of negative values: -0.5 at 16 bits
      // is -16384, written as 00 C0.
      le(d, static_cast<uint64_t>(static_cast<int64_t>(v * scale)), bits / 8);
    }
  }
  return d;
}

inline std::string wav(uint16_t format, int channels, int rate, int bits, const std::vector<double>& values,
                       bool extensible = false) {
  // The 9-byte LIST body makes a reader skip both an unrelated chunk and its pad byte before it
  // reaches the data.
  return riff(chunk("fmt ", fmtBody(format, channels, rate, bits, extensible)) + chunk("LIST", "INFOjunk!") +
              chunk("data", samples(format, bits, values)));
}

// Silence lasting `seconds` at 1000 frames a second, mono 16-bit.
inline std::string silence(double seconds) {
  return wav(1, 1, 1000, 16, std::vector<double>(static_cast<size_t>(seconds * 1000), 0.0));
}

}  // namespace eng::test
