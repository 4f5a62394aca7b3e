#pragma once
// The answers of the first-run questions, kept in the preferences store under the question's
// name ("SelectMode", "SelectAge"); -1 (also when absent) means not answered.
#include <array>
#include <string_view>

#include "foundation/enums.h"

namespace cc {

enum class SplashPopupType { SelectMode = 0, SelectAge = 1 };

template <>
struct EnumNames<SplashPopupType> {
  static constexpr std::array<std::string_view, 2> names{"SelectMode", "SelectAge"};
};

struct SplashHelper {
  static int GetSaveData(SplashPopupType popupType);
  static void SaveData(SplashPopupType popupType, int value);
  // True while some question, taken in order, is still unanswered.
  static bool _CanUseSplashPopup();
};

}  // namespace cc
