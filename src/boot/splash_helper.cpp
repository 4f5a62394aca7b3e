/*
 * Stores each first-run question's answer as an integer under its enum name, and looks for a
 * question still without one.
 */
#include "boot/splash_helper.h"

#include "foundation/game_storage.h"
#include "foundation/sc_static.h"

namespace cc {

int SplashHelper::GetSaveData(SplashPopupType popupType) {
  return GameStorage::GetPref(NameOf(popupType), PrefKeys::kNotAnswered);
}

void SplashHelper::SaveData(SplashPopupType popupType, int value) { GameStorage::SetPref(NameOf(popupType), value); }

bool SplashHelper::_CanUseSplashPopup() {
  // The index is cast to the enum, so its values must run from 0 without gaps.
  for (int i = 0; i < EnumCount<SplashPopupType>(); ++i)
    if (GetSaveData(static_cast<SplashPopupType>(i)) == PrefKeys::kNotAnswered) return true;
  return false;
}

}  // namespace cc
