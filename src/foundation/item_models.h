#pragma once
// The catalogue's records. Pictures, materials, textures and templates are named by string:
// the content that provides them resolves the names.
#include <string>
#include <vector>

#include "foundation/enums.h"
#include "platform/core/math.h"

namespace cc {

// A colour gradient as authored: colour keys and alpha keys over [0, 1].
struct GradientKeys {
  struct ColorKey {
    float time = 0;
    eng::Color color;
    bool operator==(const ColorKey&) const = default;
  };
  struct AlphaKey {
    float time = 0;
    float alpha = 1;
    bool operator==(const AlphaKey&) const = default;
  };
  std::vector<ColorKey> colorKeys;
  std::vector<AlphaKey> alphaKeys;
  bool operator==(const GradientKeys&) const = default;
};

// Every choosable item. Its id is its position in its list; the player record stores ids only.
struct ItemModelBase {
  int itemID = 0;
  TypeUnlock typeUnlock = TypeUnlock::None;
  int dayUnlock = 0;  // authored only
  std::string icon;   // the item's picture in its panel
  bool operator==(const ItemModelBase&) const = default;
};

struct ColorDIYObjModel : ItemModelBase {
  bool randomColor = false;  // paint steps through gradientColor
  eng::Color color{0, 1, 1, 1};
  eng::Color particleColor{0, 1, 1, 1};
  std::string material;
  GradientKeys gradientColor;
  bool operator==(const ColorDIYObjModel&) const = default;
};

struct SlimeModel : ItemModelBase {
  bool randomColor = false;
  eng::Vec3 scaleVector{1.8f, 1.8f, 1.8f};
  std::string slime;  // tiling texture
  eng::Color color_1{1, 1, 1, 1};
  eng::Color color_2{1, 1, 1, 1};
  std::string colorMaterial;
  eng::Color particleColor{0, 1, 1, 1};
  std::string material;
  GradientKeys gradientColor;
  GradientKeys gradient_1;
  GradientKeys gradient_2;
  GradientKeys gradient_3;
  bool operator==(const SlimeModel&) const = default;
};

// An acrylic paint has exactly a slime's fields.
struct AcrylicModel : SlimeModel {
  bool operator==(const AcrylicModel&) const = default;
};

// GlitterCollorModel: one glitter colour.
struct GlitterCollorModel : ItemModelBase {
  eng::Color color{0, 1, 1, 1};
  eng::Vec4 colorValue{0, 0, 0, 0};
  float colorY = 0;
  eng::Color hColor{0, 1, 1, 1};
  eng::Color sColor{0, 1, 1, 1};
  float blingSize = 0;
  float blingDensity = 0;
  eng::Color blingColor{0, 1, 1, 1};
  float glitterGlossness = 0;
  std::string material;
  GradientKeys gradient;
  bool operator==(const GlitterCollorModel&) const = default;
};

struct DecalModel : ItemModelBase {
  std::string sticker;   // texture
  std::string material;  // carries the sticker picture
  bool operator==(const DecalModel&) const = default;
};

struct Icon3DModel : ItemModelBase {
  bool scale = false;
  std::string iconPrefab;
  bool operator==(const Icon3DModel&) const = default;
};

// KeyChaimModel: one keychain.
struct KeyChaimModel : ItemModelBase {
  bool sacle = false;  // "scale": its button is drawn at 0.9
  std::string itemPrefab;
  bool operator==(const KeyChaimModel&) const = default;
};

struct StrapDIYObjModel : ItemModelBase {
  std::string crossObj;
  eng::Vec3 _posSpawn{0, 0, 0};  // authored only
  bool operator==(const StrapDIYObjModel&) const = default;
};

struct PhoneModel : ItemModelBase {
  std::string phonePrefab;
  bool operator==(const PhoneModel&) const = default;
};

struct PictureModel : ItemModelBase {
  std::vector<std::string> coreSprite;   // stencil masks, one per picture
  std::vector<std::string> frameSprite;  // their outlines
  float _scale = 1;                      // multiplies the mask's scale on every picture shown
  bool operator==(const PictureModel&) const = default;
};

struct TableModel : ItemModelBase {
  std::string material;
  bool operator==(const TableModel&) const = default;
};

struct DryerModel : ItemModelBase {
  std::string _dryerObj;  // the dryer tool's template
  bool operator==(const DryerModel&) const = default;
};

// One day: its cases, in the order the record's dayComplete counts them.
struct DayModel {
  int dayIndex = 0;              // 1-based day number
  std::vector<bool> actionPass;  // only its length counts: the number of cases
  std::vector<TypeCase> typeCases;

  // The kind of case `index`; None when the day has no such case.
  TypeCase TypeCaseAt(int index) const {
    return index >= 0 && static_cast<size_t>(index) < typeCases.size() ? typeCases[static_cast<size_t>(index)]
                                                                       : TypeCase::None;
  }
  int CaseCount() const { return static_cast<int>(actionPass.size()); }
  // All cases are done once `dayComplete` reaches the count (also when a stored count is past it).
  bool IsComplete(int dayComplete) const { return dayComplete >= CaseCount(); }
  bool operator==(const DayModel&) const = default;
};

struct ModeModel {
  int modeID = 0;  // its position in the list
  int DayUnlock = 0;
  std::string modeIcon;
  std::string modeName;
  int coinUnlock = 150;  // authored only; the special mode costs a fixed price
  std::vector<GameAction> actionList;
  bool operator==(const ModeModel&) const = default;
};

// The modes the game tells apart by id, as the catalogue's mode list (modeData.json, ids are
// positions) describes them. Every other difference between modes comes from their step lists.
struct ModeId {
  static constexpr int kColorSpray = 0;   // "Color Spray", day 1's mode
  static constexpr int kStencil = 1;      // "Stencil Art", the first of the four lockable modes
  static constexpr int kPopIt = 2;        // "Pop It": the pop-it case, its lighting and special step
  static constexpr int kMarble = 3;       // "Marble Dip": the marble case, the one that takes the mix
  static constexpr int kSlime = 4;        // "Slime": the slime case, the last lockable mode
  static constexpr int kGalaxySlime = 5;  // "Galaxy Slime", the special mode, on the slime case too
  // The modes the first days lock and suggest in turn: kStencil to kSlime.
  static constexpr int kLockableCount = kSlime - kStencil + 1;
};

// Authored schedule records ("mode support"); nothing reads them.
struct ModeSuport {
  bool isUnlock = true;
  std::vector<GameAction> listModeAction;
  bool operator==(const ModeSuport&) const = default;
};

struct ModeGameFlowDayModel {
  int dayIndex = 0;
  int limitModeCount = 0;
  std::vector<ModeSuport> modeDay;
  bool operator==(const ModeGameFlowDayModel&) const = default;
};

struct ItemDailyRewardModel {
  int dayNumber = 0;  // 0-based day index
  TypeGift gift = TypeGift::Coin;
  std::string thumb;
  int value = 0;  // coins paid
  bool operator==(const ItemDailyRewardModel&) const = default;
};

}  // namespace cc
