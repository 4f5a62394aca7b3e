#pragma once
// The catalogue's enums, with their names as text (the catalogue files, analytics and logs
// spell values by name).
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace cc {

// How an item is obtained. Only Ads changes anything: choosing the item plays a rewarded ad.
enum class TypeUnlock { None = 0, Normal = 1, Ads = 2, DayUnlock = 3, VipUnlock = 4 };

// The kind of one case of a day; the last two are the two-phone cases.
enum class TypeCase { None = 0, SinglePhone = 1, SingleAirDrop = 2, PhoneAndPhone = 3, PhoneAndAirDrop = 4 };

// What a daily reward gives; only Coin pays anything.
enum class TypeGift { None = 0, Coin = 1, Dryer = 2, Table = 3 };

// The step kinds of a mode's step list, in the order of the HUD's step icons (value - 1).
enum class GameAction {
  None = 0,
  SprayPaint = 1,
  Drying = 2,
  AddGlitter = 3,
  SecondaryAction = 4,
  WaterCotton = 5,
  DrawAccording = 6,
  ColorMix = 7,
  ChoosePhone = 8,
  Slime = 9,
  Acrylic = 10,
};

template <class E>
struct EnumNames;  // names indexed by value, from 0

template <>
struct EnumNames<TypeUnlock> {
  static constexpr std::array<std::string_view, 5> names{"None", "Normal", "Ads", "DayUnlock", "VipUnlock"};
};
template <>
struct EnumNames<TypeCase> {
  static constexpr std::array<std::string_view, 5> names{"None", "SinglePhone", "SingleAirDrop", "PhoneAndPhone",
                                                         "PhoneAndAirDrop"};
};
template <>
struct EnumNames<TypeGift> {
  static constexpr std::array<std::string_view, 4> names{"None", "Coin", "Dryer", "Table"};
};
template <>
struct EnumNames<GameAction> {
  static constexpr std::array<std::string_view, 11> names{
      "None",          "SprayPaint", "Drying",      "AddGlitter", "SecondaryAction", "WaterCotton",
      "DrawAccording", "ColorMix",   "ChoosePhone", "Slime",      "Acrylic"};
};

// The value's name ("SprayPaint"); a value outside the enum reads as its number ("12").
template <class E>
std::string NameOf(E value) {
  const auto i = static_cast<int>(value);
  const auto& names = EnumNames<E>::names;
  if (i >= 0 && static_cast<size_t>(i) < names.size()) return std::string(names[static_cast<size_t>(i)]);
  return std::to_string(i);
}

// The value of a name, exactly as NameOf spells it; nothing for any other text.
template <class E>
std::optional<E> ParseEnum(std::string_view name) {
  const auto& names = EnumNames<E>::names;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

// Number of defined values (they run from 0 without gaps).
template <class E>
constexpr int EnumCount() {
  return static_cast<int>(EnumNames<E>::names.size());
}

}  // namespace cc
