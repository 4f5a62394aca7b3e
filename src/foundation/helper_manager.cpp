#include "foundation/helper_manager.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>

#include "foundation/game_storage.h"
#include "foundation/sc_static.h"
#include "platform/core/log.h"
#include "platform/storage/files.h"
#include "platform/ui/canvas.h"

namespace cc {
namespace {
std::unique_ptr<cc::DataPlayer> g_record;
// The loaded record dropped stored values: save.json must be copied aside before it is saved over.
bool g_keepFileBeforeSave = false;
std::atomic<int> g_failedSaves{0};

// Copies save.json as it is now next to it, once per loaded record; false while no copy exists.
bool KeepDamagedFileOnce() {
  if (!g_keepFileBeforeSave) return true;
  eng::SaveStore* store = GameStorage::Saves();
  if (!store) return false;
  const std::filesystem::path& file = store->file().path();
  std::error_code ec;
  if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) {
    g_keepFileBeforeSave = false;  // gone already: there is nothing left to lose
    return true;
  }
  auto kept = eng::copyAside(file);
  if (!kept) {
    eng::logError("not saving over " + file.string() +
                  ": it holds values the game could not read and no copy of it could be kept");
    return false;
  }
  eng::logWarning("player record: kept the stored file as " + kept->string() +
                  " before saving over the values it could not read");
  g_keepFileBeforeSave = false;
  return true;
}

// A stored value under the record's key that is no record at all: write it to a file of its own
// next to save.json, never over an existing one. The path, or nothing when it could not be kept.
std::optional<std::filesystem::path> KeepAside(const eng::StoredJson& value) {
  auto folder = GameStorage::Folder();
  if (!folder) return std::nullopt;
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base =
      (*folder / (std::string("save.json.") + ScStatic::PLAYERDATA + ".corrupt-" + stamp)).string();
  std::filesystem::path target = base;
  for (int i = 1; std::filesystem::exists(target); ++i) target = base + "-" + std::to_string(i);
  if (!eng::writeFileAtomic(target, value.dump(2, ' ', false, eng::StoredJson::error_handler_t::replace) + "\n"))
    return std::nullopt;
  return target;
}

// The record as stored, or the defaults; `saveNow` says whether the defaults must be saved.
cc::DataPlayer LoadOrCreate(bool& saveNow) {
  saveNow = true;
  g_keepFileBeforeSave = false;
  const StorageHandler storage;
  if (!storage.IsExitKey(ScStatic::PLAYERDATA)) return {};
  auto stored = storage.LoadData<eng::StoredJson>(ScStatic::PLAYERDATA);
  if (stored && stored->is_object()) {
    std::vector<std::string> problems;
    bool lost = false;
    cc::DataPlayer record = DataPlayerFromJson(*stored, &problems, &lost);
    for (const auto& p : problems) eng::logWarning(std::string("player record: ") + p);
    g_keepFileBeforeSave = lost;
    saveNow = false;
    return record;
  }
  const eng::StoredJson value = stored ? *stored : eng::StoredJson();
  if (auto kept = KeepAside(value)) {
    eng::logWarning(std::string("player record \"") + ScStatic::PLAYERDATA + "\" is not a record; kept as " +
                    kept->string() + ", starting from a fresh record");
  } else {
    // Saving now would overwrite the only copy: leave it on disk until the game saves.
    eng::logError(std::string("player record \"") + ScStatic::PLAYERDATA +
                  "\" is not a record and could not be kept aside; starting from a fresh record without "
                  "saving it yet");
    saveNow = false;
  }
  return {};
}
}  // namespace

cc::DataPlayer& HelperManager::DataPlayer() {
  if (!g_record) {
    bool saveNow = false;
    auto record = std::make_unique<cc::DataPlayer>(LoadOrCreate(saveNow));
    g_record = std::move(record);
    if (saveNow) StorageHandler().SaveData(ScStatic::PLAYERDATA, *g_record);
  }
  return *g_record;
}

void HelperManager::DataPlayer(cc::DataPlayer record) {
  if (g_record)
    *g_record = std::move(record);
  else
    g_record = std::make_unique<cc::DataPlayer>(std::move(record));
}

bool HelperManager::Save() {
  const cc::DataPlayer& record = DataPlayer();
  const bool saved = KeepDamagedFileOnce() && StorageHandler().SaveData(ScStatic::PLAYERDATA, record);
  if (!saved) ++g_failedSaves;
  return saved;
}

int HelperManager::FailedSaves() { return g_failedSaves.load(); }

void HelperManager::ResetFailedSaves() { g_failedSaves = 0; }

void HelperManager::OnLoadScene(const std::string& scene, eng::LoadMode mode) {
  eng::World* world = eng::World::current();
  if (!world) {
    eng::logError("cannot load the scene \"" + scene + "\": no world");
    return;
  }
  world->loadScene(scene, mode);
}

eng::Vec2 HelperManager::GetSizeOfCanvas(Canvas& canvas) {
  canvas.refresh();
  return canvas.size();
}

void HelperManager::ResetRecord() {
  g_record.reset();
  g_keepFileBeforeSave = false;
}

}  // namespace cc
