#pragma once
// The world's clocks. The loop outside the world decides how much real time a frame lasts
// (a fixed 1/60 s when headless, the wall clock on the desktop); everything else follows.
#include <cstdint>

namespace eng {

class Time {
 public:
  static constexpr float kFixedStep = 0.02f;
  static constexpr float kMaximumDelta = 1.0f / 3.0f;  // a long stall is not replayed as many steps

  // Scaled frame time; inside a fixed step this is the fixed step's length.
  float delta() const { return inFixedStep_ ? fixedDelta_ : delta_; }
  float unscaledDelta() const { return unscaledDelta_; }
  float fixedDelta() const { return fixedDelta_; }
  // Scaled seconds since the world started (inside a fixed step: the fixed clock).
  double sinceStart() const { return inFixedStep_ ? fixedTime_ : time_; }
  double unscaledSinceStart() const { return unscaledTime_; }
  float scale() const { return scale_; }
  uint64_t frame() const { return frame_; }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  friend class World;
  double time_ = 0;
  double unscaledTime_ = 0;
  double fixedTime_ = 0;
  double accumulator_ = 0;
  float delta_ = 0;
  float unscaledDelta_ = 0;
  float fixedDelta_ = kFixedStep;
  float scale_ = 1;
  uint64_t frame_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace eng
