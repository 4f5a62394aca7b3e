#pragma once
// The game's one random source: seedable, and the same sequence on every platform
// (no standard-library distributions, whose results differ between implementations).
#include <cstdint>

#include "platform/core/math.h"

namespace eng {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed) { setSeed(seed); }
  void setSeed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  uint32_t nextU32();
  // [min, max): max itself never comes; an empty range gives min.
  int range(int min, int max);
  // [min, max], both ends included.
  int rangeInclusive(int min, int max);
  // [min, max] for floats.
  float range(float min, float max);
  // [0, 1].
  float value();
  Color colorBetween(Color a, Color b);

 private:
  uint64_t seed_ = 0;
  uint64_t state_[2] = {};
};

}  // namespace eng
