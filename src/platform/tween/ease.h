#pragma once
// Eases: how a tween's progress (0 at its start, 1 at its end) maps onto the change of its value.
//
// An ease is a stored value (an enum), so it can sit in a component's configured fields; the
// functions behind it are pure float(float) in one table. Every ease maps 0 to 0 and 1 to 1;
// back and elastic overshoot in between.
#include <cstdint>
#include <optional>
#include <string_view>

namespace eng {

enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The ease a tween gets when it names none: starts briskly and settles gently, which suits the
// short moves, fades and pops the game makes most.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

using EaseFunction = float (*)(float);

// The function behind an ease; its input is clamped to [0, 1] by evaluateEase, not by it.
EaseFunction easeFunction(Ease ease);
// Eased progress for linear progress t (clamped to [0, 1]).
float evaluateEase(Ease ease, float t);

// "Linear", "InOutSine", ... as written in the enum.
std::string_view easeName(Ease ease);
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace eng
