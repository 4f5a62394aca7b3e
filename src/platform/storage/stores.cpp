/*
 * Keeps one JSON object in memory and mirrors it to a file. The constructor loads the file or
 * decides why it cannot, reads are answered from memory, and each change rewrites the whole file
 * through flush. A refused file sets a flag that blocks flush for the life of the store, so the
 * order matters: load first, then change.
 */
#include "platform/storage/stores.h"

#include <climits>

#include "platform/core/log.h"
#include "platform/storage/files.h"

namespace eng {

JsonFileStore::JsonFileStore(std::filesystem::path file) : path_(std::move(file)) {
  const CappedRead read = readJsonFileCapped(path_, kMaxFileBytes, kMaxDepth);
  if (read.status == CappedReadStatus::Missing) return;
  if (read.status == CappedReadStatus::Refused) {
    refused_ = true;
    logError("cannot read " + path_.string() + " (" + read.reason +
             "); starting empty, leaving it alone and saving nothing into it");
    return;
  }
  // Starting as discarded lets a file that is too large or too deep take the same path as one that
  // does not parse.
  StoredJson parsed = StoredJson::value_t::discarded;
  if (read.status == CappedReadStatus::Ok) parsed = StoredJson::parse(read.text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_object()) {
    data_ = std::move(parsed);
    return;
  }
  const std::string why = read.status != CappedReadStatus::Ok ? read.reason
                          : parsed.is_discarded()             ? "not JSON"
                                                              : "not a JSON object";
  movedAside_ = moveAside(path_);
  if (movedAside_) {
    logWarning(path_.string() + " is damaged (" + why + "); kept as " + movedAside_->string() + ", starting empty");
  } else {
    // Writing would destroy the only copy.
    refused_ = true;
    logError(path_.string() + " is damaged (" + why +
             ") and could not be moved aside; starting empty and saving nothing into it");
  }
}

std::optional<StoredJson> JsonFileStore::get(const std::string& key) const {
  auto it = data_.find(key);
  if (it == data_.end()) return std::nullopt;
  return *it;
}

bool JsonFileStore::set(const std::string& key, StoredJson value) {
  // Memory is changed first and stays changed when the flush fails, so get then returns a value
  // the file does not hold.
  data_[key] = std::move(value);
  return flush();
}

bool JsonFileStore::remove(const std::string& key) {
  // Returning early avoids rewriting the file, and succeeds even on a refused store.
  if (!data_.contains(key)) return true;
  data_.erase(key);
  return flush();
}

bool JsonFileStore::flush() {
  if (refused_) {
    if (!refusalLogged_)
      logError("not saving into " + path_.string() + ": it could not be read, so it is left as it is");
    refusalLogged_ = true;
    return false;
  }
  // Text that is not valid UTF-8 is written with replacement characters; the default handler would
  // throw.
  return writeFileAtomic(path_, data_.dump(2, ' ', false, StoredJson::error_handler_t::replace) + "\n");
}

int PrefsStore::getInt(const std::string& key, int fallback) const {
  auto v = store_.get(key);
  if (!v) return fallback;
  if (v->is_number_integer()) {
    const auto n = v->get<long long>();
    // A stored 3000000000 is an integer but does not fit an int, so it ends in the fallback as
    // well.
    if (n >= INT_MIN && n <= INT_MAX) return static_cast<int>(n);
  }
  logWarning("preference \"" + key + "\" is not an integer; using " + std::to_string(fallback));
  return fallback;
}

}  // namespace eng
