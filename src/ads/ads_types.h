/*
 * Gives the ad enums their fixed numbers and text names, and defines the placement strings that ad
 * requests carry. Each EnumNames specialization lists its names in the order of the enum's values,
 * so an enum and its array have to change together. The placements are plain strings with no enum
 * behind them.
 */
#pragma once
// The advertising enums and callback types the rest of the game codes against.
#include <functional>

#include "foundation/enums.h"

namespace cc {

enum class AdvertisingModules { Disable = 0, AdMob = 1 };
// The numbers differ from AdPositionAnchor in ads_setting.h: Bottom is 5 here, while 5 there is
// BottomRight. Convert between the two by name, not by a cast.
enum class RectanglePosition {
  None = 0,
  Center = 1,
  Left = 2,
  Right = 3,
  Top = 4,
  Bottom = 5,
  TopLeft = 6,
  TopRight = 7,
  BottomLeft = 8,
  BottomRight = 9,
};
enum class MrectType { collab_home = 0, collab_game = 1 };
enum class AdmobNativeType { Default = 0, Collab = 1, Inter = 2, Home = 3, Splash = 4 };

template <>
struct EnumNames<AdvertisingModules> {
  static constexpr std::array<std::string_view, 2> names{"Disable", "AdMob"};
};
template <>
struct EnumNames<RectanglePosition> {
  // One name for each value from 0 to 9: TopLeft is 6 and stands at index 6. A value put in the
  // middle of the enum needs its name at the same index.
  static constexpr std::array<std::string_view, 10> names{"None",   "Center",  "Left",     "Right",      "Top",
                                                          "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight"};
};
template <>
struct EnumNames<AdmobNativeType> {
  static constexpr std::array<std::string_view, 5> names{"Default", "Collab", "Inter", "Home", "Splash"};
};
template <>
struct EnumNames<MrectType> {
  static constexpr std::array<std::string_view, 2> names{"collab_home", "collab_game"};
};

// The handler's callback types live in advertising_handler.h.

// The placements callers pass with their requests.
struct AdPlacements {
  static constexpr const char* PassAction = "PassAction";
  static constexpr const char* OnChangeColor = "OnChangeColor";
  static constexpr const char* OnChangeAcrylic = "OnChangeAcrylic";
  static constexpr const char* OnChangeSlime = "OnChangeSlime";
  static constexpr const char* OnChangeDecal = "OnChangeDecal";
  static constexpr const char* SelectIcon3D = "SelectIcon3D";
  static constexpr const char* SelectKeyChaim = "SelectKeyChaim";  // a keychain
  static constexpr const char* SelectTrap = "SelectTrap";          // a strap
  static constexpr const char* SpawPhone = "SpawPhone";            // spawning an ad phone
  static constexpr const char* OnX2Coin = "OnX2Coin";
  static constexpr const char* OnUnlcokModeSlime = "OnUnlcokModeSlime";  // unlocking a mode
  static constexpr const char* OnTryModeLock = "OnTryModeLock";
  static constexpr const char* AdsUnlockShop = "AdsUnlockShop";
  static constexpr const char* LuckySpinAds = "LuckySpinAds";
};

}  // namespace cc
