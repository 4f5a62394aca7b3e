#pragma once
// The game's storage: the save store (save.json) and the preferences store (prefs.json) in the
// player's data folder, opened once per process.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/storage/files.h"
#include "platform/storage/stores.h"

namespace cc {

class GameStorage {
 public:
  // Opens both stores in `folder` (a damaged file is moved aside by the store and logged; one that
  // cannot be read is left alone, and saving into it fails).
  // Opening again, or closing, also forgets the shared player record, so its next read loads it
  // from disk as a new start of the game would.
  static void Open(const std::filesystem::path& folder);
  static void Close();
  static bool IsOpen();
  static std::optional<std::filesystem::path> Folder();
  // Bare files in the data folder (pictures and the like), opening the stores first when they
  // are not open yet. Nothing only when no data folder can be used at all.
  static std::optional<eng::DataFiles> Files();

  // The stores; used before Open(), they open the per-user data folder (and say so). Null only
  // when no data folder can be used at all.
  static eng::SaveStore* Saves();
  static eng::PrefsStore* Prefs();

  // Preferences by key; `fallback` when absent or not an int.
  static int GetPref(const std::string& key, int fallback = -1);
  static bool SetPref(const std::string& key, int value);
};

// The photo of a finished case kept for picture slot `slot`: "capturedImage<slot>.png" in the
// data folder.
std::string CapturedImageName(int slot);

// The thin layer the game saves through. It has no state: make one where it is needed.
class StorageHandler {
 public:
  // False when the value could not be written; the old file is then kept as it was.
  template <class T>
  bool SaveData(const std::string& key, const T& value) const {
    eng::SaveStore* store = GameStorage::Saves();
    if (!store) {
      eng::logError("cannot save \"" + key + "\": no data folder");
      return false;
    }
    return store->save(key, eng::StoredJson(value));
  }

  // Nothing when the key is absent or its value does not convert to T (logged).
  template <class T>
  std::optional<T> LoadData(const std::string& key) const {
    eng::SaveStore* store = GameStorage::Saves();
    if (!store) return std::nullopt;
    auto stored = store->load(key);
    if (!stored) return std::nullopt;
    if constexpr (std::is_same_v<T, eng::StoredJson>) {
      return stored;
    } else {
      try {
        return stored->template get<T>();
      } catch (const eng::StoredJson::exception& e) {
        eng::logError("stored \"" + key + "\" cannot be read: " + e.what());
        return std::nullopt;
      }
    }
  }

  bool IsExitKey(const std::string& key) const;
  // Nothing happens when the key is absent.
  void DeleteKey(const std::string& key) const;
};

}  // namespace cc
