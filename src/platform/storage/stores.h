#pragma once
// The save-data store (save.json) and the preferences store (prefs.json).
//
// Each is one JSON object in one file whose members are the stored keys; writing a key keeps
// the others. Every change is written through at once, atomically (see writeFileAtomic). A file
// that is not a JSON object is moved aside as "<name>.corrupt-<UTC time stamp>", the move is
// logged, and the store starts empty; nothing is ever deleted. So is a file past the size or
// nesting caps below. What cannot be read at all (no permission, a folder, a FIFO, a device, a
// link to one) is never read and never written over: the store starts empty in memory and
// every write to it fails.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

// Members keep the order they were written in, so a stored record reads in its declared order.
using StoredJson = nlohmann::ordered_json;

class JsonFileStore {
 public:
  // Caps on every read: past either, the file counts as damaged.
  static constexpr std::size_t kMaxFileBytes = 16u << 20;
  static constexpr int kMaxDepth = 64;

  explicit JsonFileStore(std::filesystem::path file);

  const std::filesystem::path& path() const { return path_; }
  // Where a damaged file was moved when the store was opened.
  const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }
  // True when the file could not be read at open; every write then fails (logged once).
  bool refused() const { return refused_; }

  bool has(const std::string& key) const { return data_.contains(key); }
  std::optional<StoredJson> get(const std::string& key) const;
  // False when the file could not be written (the old file stays as it was) or was refused.
  bool set(const std::string& key, StoredJson value);
  // Removing a missing key is a no-op that succeeds.
  bool remove(const std::string& key);

 private:
  bool flush();
  std::filesystem::path path_;
  bool refused_ = false;
  bool refusalLogged_ = false;
  StoredJson data_ = StoredJson::object();
  std::optional<std::filesystem::path> movedAside_;
};

// Keyed records of the player (save.json).
class SaveStore {
 public:
  explicit SaveStore(const std::filesystem::path& folder) : store_(folder / "save.json") {}
  bool save(const std::string& key, StoredJson record) { return store_.set(key, std::move(record)); }
  std::optional<StoredJson> load(const std::string& key) const { return store_.get(key); }
  bool keyExists(const std::string& key) const { return store_.has(key); }
  bool deleteKey(const std::string& key) { return store_.remove(key); }
  const JsonFileStore& file() const { return store_; }

 private:
  JsonFileStore store_;
};

// Integers by key (prefs.json).
class PrefsStore {
 public:
  explicit PrefsStore(const std::filesystem::path& folder) : store_(folder / "prefs.json") {}
  // `fallback` when absent or not an integer.
  int getInt(const std::string& key, int fallback = -1) const;
  bool setInt(const std::string& key, int value) { return store_.set(key, value); }
  bool hasKey(const std::string& key) const { return store_.has(key); }
  bool deleteKey(const std::string& key) { return store_.remove(key); }
  const JsonFileStore& file() const { return store_; }

 private:
  JsonFileStore store_;
};

}  // namespace eng
