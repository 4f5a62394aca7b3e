#include "foundation/helper_manager.h"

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
  const StorageHandler storage;
  if (!storage.IsExitKey(ScStatic::PLAYERDATA)) return {};
  auto stored = storage.LoadData<eng::StoredJson>(ScStatic::PLAYERDATA);
  if (stored && stored->is_object()) {
    std::vector<std::string> problems;
    cc::DataPlayer record = DataPlayerFromJson(*stored, &problems);
    for (const auto& p : problems) eng::logWarning(std::string("player record: ") + p);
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
  return StorageHandler().SaveData(ScStatic::PLAYERDATA, record);
}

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

void HelperManager::ResetRecord() { g_record.reset(); }

}  // namespace cc
