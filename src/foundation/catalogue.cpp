/*
 * Renumbers the catalogue's lists so ids match positions, answers the lookups that must give a
 * record even for an unknown id, and holds the catalogue shared by the process. The fallback
 * lookups return references into a list or to a static default, so a caller holds on to the
 * catalogue while it uses a record. The shared slot has no lock: Install belongs before other
 * threads start calling Installed.
 */
#include "foundation/catalogue.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"

namespace cc {
namespace {
template <class T>
void NumberItems(std::vector<T>& list) {
  for (size_t i = 0; i < list.size(); ++i) list[i].itemID = static_cast<int>(i);
}

// The last resort when the list itself is empty; being static, the value outlives the call that
// returns a reference to it.
template <class T>
const T& DefaultOf() {
  static const T value{};
  return value;
}

// Built on first use, so it is ready even for a call made while other globals are still being
// constructed.
std::shared_ptr<const Catalogue>& InstalledSlot() {
  static std::shared_ptr<const Catalogue> slot;
  return slot;
}
}  // namespace

void ColorData::ForceData() { NumberItems(listColors); }
void SlimeData::ForceData() { NumberItems(listColors); }
void AcrylicData::ForceData() { NumberItems(listAcrylics); }
void PictureData::ForceData() { NumberItems(listPictures); }
void GlitterColorData::ForceData() { NumberItems(listGlitterColors); }
void Icon3DData::ForceData() { NumberItems(listIcon3DDatas); }
void KeyChaimData::ForceData() { NumberItems(listKeyChaims); }
void CrossBodyStrapDIYData::ForceData() { NumberItems(listCrosses); }
void PhoneData::ForceData() { NumberItems(listPhones); }
void TableData::ForceData() { NumberItems(listTables); }
void DryerData::ForceData() { NumberItems(listDryers); }

void DecalData::ForceData() {
  NumberItems(listStickers);
  for (auto& s : listStickers) s.typeUnlock = TypeUnlock::None;
}

void ModeData::ForceData() {
  for (size_t i = 0; i < listModes.size(); ++i) listModes[i].modeID = static_cast<int>(i);
}

// Days count from 1, so the first entry gets dayIndex 1; GetDay undoes this with n - 1.
void DayData::ForceData() {
  for (size_t i = 0; i < listDay.size(); ++i) listDay[i].dayIndex = static_cast<int>(i) + 1;
}

void ModeGameFlowDayData::ForceData() {
  for (size_t i = 0; i < listModeFollowDay.size(); ++i) listModeFollowDay[i].dayIndex = static_cast<int>(i) + 1;
}

void DailyRewardData::ForceData() {
  for (size_t i = 0; i < listDailyRewards.size(); ++i) {
    // Starts at 0, unlike dayIndex, and so equals the position that DailyRewardData::Find takes.
    listDailyRewards[i].dayNumber = static_cast<int>(i);
    listDailyRewards[i].gift = TypeGift::Coin;
  }
}

const ModeModel& ModeData::Get(int id) const {
  if (const ModeModel* m = Find(id)) return *m;
  eng::logWarning("no mode " + std::to_string(id) + " in the catalogue; using mode 0");
  return listModes.empty() ? DefaultOf<ModeModel>() : listModes.front();
}

const DayModel& DayData::GetDay(int dayNumber) const {
  // Must come before the clamp, whose bounds would be 1 and 0 for an empty list, which std::clamp
  // does not allow.
  if (listDay.empty()) {
    eng::logWarning("the catalogue has no days");
    return DefaultOf<DayModel>();
  }
  const int last = static_cast<int>(listDay.size());
  // With 30 days, 0 gives day 1 and 45 gives day 30.
  const int n = std::clamp(dayNumber, 1, last);
  if (n != dayNumber)
    eng::logWarning("no day " + std::to_string(dayNumber) + " in the catalogue; using day " + std::to_string(n));
  return listDay[static_cast<size_t>(n - 1)];
}

const TableModel& TableData::Get(int id) const {
  if (const TableModel* t = Find(id)) return *t;
  eng::logWarning("no table skin " + std::to_string(id) + " in the catalogue; using skin 0");
  return listTables.empty() ? DefaultOf<TableModel>() : listTables.front();
}

const DryerModel& DryerData::Get(int id) const {
  if (const DryerModel* d = Find(id)) return *d;
  eng::logWarning("no dryer skin " + std::to_string(id) + " in the catalogue; using skin 0");
  return listDryers.empty() ? DefaultOf<DryerModel>() : listDryers.front();
}

void Catalogue::ForceData() {
  colorData.ForceData();
  penVRColorData.ForceData();
  slimeData.ForceData();
  acrylicData.ForceData();
  pictureData.ForceData();
  gliterColorData.ForceData();
  icon3DData.ForceData();
  stickerData.ForceData();
  keyChamData.ForceData();
  strapDIYData.ForceData();
  phoneData.ForceData();
  modeData.ForceData();
  dayData.ForceData();
  modeGameFlowDayData.ForceData();
  tableData.ForceData();
  dryerData.ForceData();
  dailyRewardData.ForceData();
}

void Catalogue::Install(std::shared_ptr<const Catalogue> catalogue) { InstalledSlot() = std::move(catalogue); }

std::shared_ptr<const Catalogue> Catalogue::Installed() {
  // The caller gets a share of its own, so a later Install cannot free the catalogue under it.
  // Installing null brings the empty catalogue back.
  if (auto c = InstalledSlot()) return c;
  static const auto empty = std::make_shared<const Catalogue>();
  return empty;
}

}  // namespace cc
