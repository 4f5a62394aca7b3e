#pragma once
// The player's record: all progress lives here, and reaches the disk only through
// HelperManager::Save().
#include <string>
#include <vector>
#include "platform/storage/stores.h"

#include "foundation/date_time.h"

namespace cc {

// Fields in their stored order; every one is stored under its own name, also those no code
// reads (older or newer save files may rely on them).
struct DataPlayer {
  DateTime currentDayLogin = DateTime::Min();  // today as last seen by the daily-reward check
  DateTime lastLogin = DateTime::Min();        // day of the last daily-reward claim
  bool isCanClaimDailyReward = true;
  bool canShowDailyReward = false;
  int playerCoin = 0;
  bool isPlaySound = true;
  bool isPlayMusic = true;
  int currentMode = 0;  // mode id of the coming play
  int dayNumber = 1;    // 1 to 10; after 10 come days 5 to 10 again
  int dayLogin = 0;     // daily-reward day index due next
  int currentTableMaterialIndex = 0;
  int currentDryerIndex = 0;
  std::vector<int> levelMode3 = std::vector<int>(8, 0);
  bool isHaptic = true;
  bool isEffect = true;
  bool isFlash = true;
  bool isFirstOpen = true;
  int dayComplete = 0;  // cases finished within the current day
  bool isChooseDecal = false;
  bool isChooseKeyChaim = false;   // the day offers the keychain step
  bool isChooseCrossTrap = false;  // the day offers the cross-body strap step
  bool isShowTwoPhone = false;
  std::vector<int> listTableMaterial{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};  // still locked; 0 is owned
  std::vector<int> listDryer{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};          // still locked; 0 is owned
  std::vector<int> phoneAds{2, 5};                                        // ad-locked phones not yet watched
  std::vector<int> listDailyDay{0, 1, 2, 3, 4, 5, 6};                     // daily-reward days not claimed
  bool isUnlockSlimeMode = false;
  std::vector<int> listMode{1, 2, 3, 4};  // modes still locked on the first days
  int targetModeID = 1;
  bool isSpinning = true;  // the next lucky spin is free

  static constexpr int kFirstDay = 1;
  static constexpr int kLastDay = 10;

  bool operator==(const DataPlayer&) const = default;
};

// Calls f(name, field) for every field, in declared order.
template <class Record, class F>
void ForEachField(Record& d, F&& f) {
  f("currentDayLogin", d.currentDayLogin);
  f("lastLogin", d.lastLogin);
  f("isCanClaimDailyReward", d.isCanClaimDailyReward);
  f("canShowDailyReward", d.canShowDailyReward);
  f("playerCoin", d.playerCoin);
  f("isPlaySound", d.isPlaySound);
  f("isPlayMusic", d.isPlayMusic);
  f("currentMode", d.currentMode);
  f("dayNumber", d.dayNumber);
  f("dayLogin", d.dayLogin);
  f("currentTableMaterialIndex", d.currentTableMaterialIndex);
  f("currentDryerIndex", d.currentDryerIndex);
  f("levelMode3", d.levelMode3);
  f("isHaptic", d.isHaptic);
  f("isEffect", d.isEffect);
  f("isFlash", d.isFlash);
  f("isFirstOpen", d.isFirstOpen);
  f("dayComplete", d.dayComplete);
  f("isChooseDecal", d.isChooseDecal);
  f("isChooseKeyChaim", d.isChooseKeyChaim);
  f("isChooseCrossTrap", d.isChooseCrossTrap);
  f("isShowTwoPhone", d.isShowTwoPhone);
  f("listTableMaterial", d.listTableMaterial);
  f("listDryer", d.listDryer);
  f("phoneAds", d.phoneAds);
  f("listDailyDay", d.listDailyDay);
  f("isUnlockSlimeMode", d.isUnlockSlimeMode);
  f("listMode", d.listMode);
  f("targetModeID", d.targetModeID);
  f("isSpinning", d.isSpinning);
}

// The stored form: ints and bools as JSON numbers and booleans, lists as arrays of ints,
// dates as "YYYY-MM-DDTHH:MM:SS".
// Fields in declared order, as they are stored.
eng::StoredJson ToJson(const DataPlayer& record);
// So a record can be handed to the save store as it is. Reading goes through DataPlayerFromJson,
// which says what it had to repair.
inline void to_json(eng::StoredJson& out, const DataPlayer& record) { out = ToJson(record); }

// Reads a stored record. A field that is missing or of the wrong type keeps its default and is
// reported in `problems` (with what was found); every other field is kept. A list is read
// element by element: a bad element of an id list is dropped, one of levelMode3 (by level) takes
// the default of its place; the rest of the list is kept. Unknown members are ignored. A
// dayNumber outside 1..10 is brought into range and reported. `valuesLost` tells whether some
// stored value was not taken over (a wrong type, a bad element, a day out of range), so the
// caller can keep the stored original before saving over it; a missing field loses nothing.
DataPlayer DataPlayerFromJson(const eng::StoredJson& stored, std::vector<std::string>* problems = nullptr,
                              bool* valuesLost = nullptr);

}  // namespace cc
