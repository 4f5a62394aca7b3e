/*
 * Generates repeatable random numbers: setSeed expands one seed into two state words, and nextU32
 * advances them for the other draws. The order and number of calls therefore determine later
 * results.
 */
#include "platform/core/random.h"

namespace eng {
namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
}  // namespace

void Random::setSeed(uint64_t seed) {
  seed_ = seed;
  uint64_t x = seed;
  // The generator would stay at zero from an all-zero state; splitmix cannot give zero twice in a
  // row.
  state_[0] = splitmix(x);
  state_[1] = splitmix(x);
}

uint32_t Random::nextU32() {
  // xorshift128+
  uint64_t s1 = state_[0];
  const uint64_t s0 = state_[1];
  state_[0] = s0;
  s1 ^= s1 << 23;
  state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return static_cast<uint32_t>((state_[1] + s0) >> 32);
}

int Random::range(int min, int max) {
  // An empty range takes no draw, so the sequence does not advance.
  if (max <= min) return min;
  // Widened first so that max - min cannot overflow. The multiply and shift scale the draw: for
  // range(0, 10), 0x80000000 gives 5.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(nextU32()) * span) >> 32));
}

int Random::rangeInclusive(int min, int max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
  return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(nextU32()) * span) >> 32));
}

// 24 bits fit a float exactly, and the largest draw gives exactly 1.
float Random::value() { return static_cast<float>(nextU32() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::range(float min, float max) { return min + (max - min) * value(); }

Color Random::colorBetween(Color a, Color b) { return lerp(a, b, value()); }

}  // namespace eng
