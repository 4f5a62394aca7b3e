/*
 * Owns the process's single pair of save and preference stores, both built on one folder. Saves,
 * Prefs and Files reach them through Stores(), which opens the default folder on first use, while
 * IsOpen and Folder only look at the current state. Pointers handed out belong to the open pair
 * and dangle after the next Open or Close.
 */
#include "foundation/game_storage.h"

#include <memory>

#include "foundation/helper_manager.h"
#include "platform/storage/files.h"

namespace cc {
namespace {
struct OpenStores {
  std::filesystem::path folder;
  eng::SaveStore saves;
  eng::PrefsStore prefs;
  explicit OpenStores(const std::filesystem::path& f) : folder(f), saves(f), prefs(f) {}
};
std::unique_ptr<OpenStores> g_stores;

OpenStores* Stores() {
  if (!g_stores) {
    eng::logWarning("the game's storage was used before it was opened; opening the per-user data folder");
    auto folder = eng::resolveDataFolder(std::nullopt);
    // g_stores stays empty here, so the next use tries to resolve the folder again.
    if (!folder) return nullptr;
    GameStorage::Open(*folder);
  }
  return g_stores.get();
}
}  // namespace

void GameStorage::Open(const std::filesystem::path& folder) {
  g_stores = std::make_unique<OpenStores>(folder);
  // The cached player record came from the previous stores; kept, it could be saved into the new
  // folder.
  HelperManager::ResetRecord();
}

void GameStorage::Close() {
  g_stores.reset();
  HelperManager::ResetRecord();
}

bool GameStorage::IsOpen() { return g_stores != nullptr; }

std::optional<std::filesystem::path> GameStorage::Folder() {
  if (!g_stores) return std::nullopt;
  return g_stores->folder;
}

std::optional<eng::DataFiles> GameStorage::Files() {
  OpenStores* s = Stores();
  if (!s) return std::nullopt;
  return eng::DataFiles(s->folder);
}

std::string CapturedImageName(int slot) { return "capturedImage" + std::to_string(slot) + ".png"; }

eng::SaveStore* GameStorage::Saves() {
  OpenStores* s = Stores();
  return s ? &s->saves : nullptr;
}

eng::PrefsStore* GameStorage::Prefs() {
  OpenStores* s = Stores();
  return s ? &s->prefs : nullptr;
}

int GameStorage::GetPref(const std::string& key, int fallback) {
  eng::PrefsStore* p = Prefs();
  // Without a data folder a read quietly gives the fallback, whereas SetPref logs an error and
  // returns false.
  return p ? p->getInt(key, fallback) : fallback;
}

bool GameStorage::SetPref(const std::string& key, int value) {
  eng::PrefsStore* p = Prefs();
  if (!p) {
    eng::logError("cannot store the preference \"" + key + "\": no data folder");
    return false;
  }
  return p->setInt(key, value);
}

bool StorageHandler::IsExitKey(const std::string& key) const {
  eng::SaveStore* store = GameStorage::Saves();
  return store && store->keyExists(key);
}

void StorageHandler::DeleteKey(const std::string& key) const {
  eng::SaveStore* store = GameStorage::Saves();
  if (store && store->keyExists(key)) store->deleteKey(key);
}

}  // namespace cc
