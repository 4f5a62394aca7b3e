#pragma once
// The home scene's own content: its two backgrounds, the icons of its buttons, the character who
// brings the cases and the two girls who show them, drawn as shaded cut-out figures (sprites)
// around small 3D case models.
//
//   UI/home_1, UI/home_2            the room, and the stage the cases are shown on
//   UI/icon_shop, icon_spin, icon_daily, icon_photo
//   Templates/homePlayer            the character (kHomePlayer)
//   Templates/homeGirlPhone         the girl with a phone case (kHomeGirlPhone)
//   Templates/homeGirlAirDrop       the girl with an air-drop case (kHomeGirlAirDrop)
//
// Each figure's root carries an Animator; its whole body is the child kFigureModel, which the clips
// move with its children "legL", "legR", "armL", "armR" (and a girl's "_hands"). kFigureModel has
// an Animator of its own that loops "breathe" whatever the root's state is: the scale of "body",
// the position and tilt of "head" and the blink of "head/eyes". The character's hand holds
// kPlayerPhonePos (its case under it) and wears kPlayerCrossPos; its states are kStateCome (walks
// in and stands, the first state), kStateGo (walks up to the front holding out the case) and
// kStateTakePhone (a happy hop). A girl's hands hold kGirlPhonePos (where a finished case is
// mounted; turned so a case's back faces the camera) and kGirlDefaultCase (the case she shows when
// none is mounted); her states are kGirlIdleState (the first) and kGirlChooseState (holds the case
// up and bounces), left again when the bool kGirlChooseFlag goes false.
#include <string_view>

#include "platform/core/resources.h"

namespace cc {

inline constexpr std::string_view kHomeBackground = "home_1";
inline constexpr std::string_view kHomeShowBackground = "home_2";
inline constexpr std::string_view kHomeIconShop = "icon_shop";
inline constexpr std::string_view kHomeIconSpin = "icon_spin";
inline constexpr std::string_view kHomeIconDaily = "icon_daily";
inline constexpr std::string_view kHomeIconPhoto = "icon_photo";

inline constexpr std::string_view kHomePlayer = "homePlayer";
inline constexpr std::string_view kHomeGirlPhone = "homeGirlPhone";
inline constexpr std::string_view kHomeGirlAirDrop = "homeGirlAirDrop";

inline constexpr std::string_view kFigureModel = "_model";
inline constexpr std::string_view kPlayerPhonePos = "_phonePos";
inline constexpr std::string_view kPlayerCrossPos = "_crossPos";
inline constexpr std::string_view kGirlPhonePos = "phonePos";
inline constexpr std::string_view kGirlDefaultCase = "objPrefab";

inline constexpr std::string_view kStateCome = "irl_come";
inline constexpr std::string_view kStateGo = "irl_go";
inline constexpr std::string_view kStateTakePhone = "takephone";
inline constexpr std::string_view kGirlIdleState = "idle";
inline constexpr std::string_view kGirlChooseState = "phoneChoose";
inline constexpr std::string_view kGirlChooseFlag = "choosePhone";
inline constexpr std::string_view kGirlNewFlag = "newPhone";

// The figures are this tall (feet at y = 0).
inline constexpr float kFigureHeight = 2.35f;

void RegisterHomeContent(eng::Resources& resources);

}  // namespace cc
