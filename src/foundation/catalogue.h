#pragma once
// The catalogue: one data asset per item kind, read-only while the game runs. Every list is
// indexed by id; the lookups here are bounds-checked, because ids come from the saved record,
// which may be older or damaged.
#include <memory>
#include <vector>

#include "foundation/item_models.h"

namespace cc {

// Element `id` of `list`, or null when there is none.
template <class T>
const T* ItemAt(const std::vector<T>& list, int id) {
  return id >= 0 && static_cast<size_t>(id) < list.size() ? &list[static_cast<size_t>(id)] : nullptr;
}

// ForceData() is the authoring action that renumbers an asset (ids become positions); the game
// never calls it, the catalogue tool applies it to the data files.

struct ColorData {
  std::vector<ColorDIYObjModel> listColors;
  void ForceData();
  const ColorDIYObjModel* Find(int id) const { return ItemAt(listColors, id); }
};

struct SlimeData {
  std::vector<SlimeModel> listColors;
  void ForceData();
  const SlimeModel* Find(int id) const { return ItemAt(listColors, id); }
};

struct AcrylicData {
  std::vector<AcrylicModel> listAcrylics;
  void ForceData();
  const AcrylicModel* Find(int id) const { return ItemAt(listAcrylics, id); }
};

struct PictureData {
  std::vector<PictureModel> listPictures;
  void ForceData();
  const PictureModel* Find(int id) const { return ItemAt(listPictures, id); }
};

struct GlitterColorData {
  std::vector<GlitterCollorModel> listGlitterColors;  // GlitterCollorModel: a glitter colour
  void ForceData();
  const GlitterCollorModel* Find(int id) const { return ItemAt(listGlitterColors, id); }
};

struct Icon3DData {
  std::vector<Icon3DModel> listIcon3DDatas;  // the 3D icons
  void ForceData();
  const Icon3DModel* Find(int id) const { return ItemAt(listIcon3DDatas, id); }
};

struct DecalData {
  std::vector<DecalModel> listStickers;
  // Also makes every sticker free: stickers are never ad-locked.
  void ForceData();
  const DecalModel* Find(int id) const { return ItemAt(listStickers, id); }
};

// KeyChaim: keychain.
struct KeyChaimData {
  std::vector<KeyChaimModel> listKeyChaims;
  void ForceData();
  const KeyChaimModel* Find(int id) const { return ItemAt(listKeyChaims, id); }
};

struct CrossBodyStrapDIYData {
  std::vector<StrapDIYObjModel> listCrosses;
  void ForceData();
  const StrapDIYObjModel* Find(int id) const { return ItemAt(listCrosses, id); }
};

struct PhoneData {
  std::vector<PhoneModel> listPhones;
  void ForceData();
  const PhoneModel* Find(int id) const { return ItemAt(listPhones, id); }
};

struct ModeData {
  std::vector<ModeModel> listModes;
  void ForceData();
  const ModeModel* Find(int id) const { return ItemAt(listModes, id); }
  // The mode of `id`; mode 0 when there is none (logged).
  const ModeModel& Get(int id) const;
};

struct DayData {
  std::vector<DayModel> listDay;
  void ForceData();
  // Day `dayNumber` (1-based); a number outside the list gives the nearest day (logged).
  const DayModel& GetDay(int dayNumber) const;
};

struct ModeGameFlowDayData {
  std::vector<ModeGameFlowDayModel> listModeFollowDay;
  void ForceData();
};

struct TableData {
  std::vector<TableModel> listTables;
  void ForceData();
  const TableModel* Find(int id) const { return ItemAt(listTables, id); }
  // The skin of `id`; skin 0, which every player owns, when there is none (logged).
  const TableModel& Get(int id) const;
};

struct DryerData {
  std::vector<DryerModel> listDryers;
  void ForceData();
  const DryerModel* Find(int id) const { return ItemAt(listDryers, id); }
  // The skin of `id`; skin 0, which every player owns, when there is none (logged).
  const DryerModel& Get(int id) const;
};

struct DailyRewardData {
  std::vector<ItemDailyRewardModel> listDailyRewards;
  // Also makes every reward a coin reward.
  void ForceData();
  const ItemDailyRewardModel* Find(int dayIndex) const { return ItemAt(listDailyRewards, dayIndex); }
};

// Every asset, under the names the catalogue holder gives them.
struct Catalogue {
  ColorData colorData;       // spray colours
  ColorData penVRColorData;  // pen ("PenVR") colours
  SlimeData slimeData;
  AcrylicData acrylicData;
  PictureData pictureData;
  GlitterColorData gliterColorData;  // glitter colours
  Icon3DData icon3DData;
  DecalData stickerData;
  KeyChaimData keyChamData;  // keychains
  CrossBodyStrapDIYData strapDIYData;
  PhoneData phoneData;
  ModeData modeData;
  DayData dayData;
  ModeGameFlowDayData modeGameFlowDayData;
  TableData tableData;
  DryerData dryerData;
  DailyRewardData dailyRewardData;

  // Renumbers every asset.
  void ForceData();

  // The catalogue loaded at start, shared by the whole process. Before anything is installed
  // this is an empty catalogue (every list empty), never null.
  static void Install(std::shared_ptr<const Catalogue> catalogue);
  static std::shared_ptr<const Catalogue> Installed();
};

}  // namespace cc
