#include "platform/storage/stores.h"

#include <climits>

#include "platform/core/log.h"
#include "platform/storage/files.h"

namespace eng {

JsonFileStore::JsonFileStore(std::filesystem::path file) : path_(std::move(file)) {
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  auto text = readFile(path_);
  if (!text) {
    logError("cannot read " + path_.string() + "; starting empty and leaving the file alone");
    return;
  }
  auto parsed = StoredJson::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_object()) {
    data_ = std::move(parsed);
    return;
  }
  movedAside_ = moveAside(path_);
  if (movedAside_) {
    logWarning(path_.string() + " is damaged (" + (parsed.is_discarded() ? "not JSON" : "not a JSON object") +
               "); kept as " + movedAside_->string() + ", starting empty");
  } else {
    logError(path_.string() + " is damaged and could not be moved aside; starting empty");
  }
}

std::optional<StoredJson> JsonFileStore::get(const std::string& key) const {
  auto it = data_.find(key);
  if (it == data_.end()) return std::nullopt;
  return *it;
}

bool JsonFileStore::set(const std::string& key, StoredJson value) {
  data_[key] = std::move(value);
  return flush();
}

bool JsonFileStore::remove(const std::string& key) {
  if (!data_.contains(key)) return true;
  data_.erase(key);
  return flush();
}

bool JsonFileStore::flush() const { return writeFileAtomic(path_, data_.dump(2, ' ', false, StoredJson::error_handler_t::replace) + "\n"); }

int PrefsStore::getInt(const std::string& key, int fallback) const {
  auto v = store_.get(key);
  if (!v) return fallback;
  if (v->is_number_integer()) {
    const auto n = v->get<long long>();
    if (n >= INT_MIN && n <= INT_MAX) return static_cast<int>(n);
  }
  logWarning("preference \"" + key + "\" is not an integer; using " + std::to_string(fallback));
  return fallback;
}

}  // namespace eng
