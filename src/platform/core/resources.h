#pragma once
// Built-in resources by path ("audio", "Sounds/tap", ...). Content registers them when the game
// starts; a lookup of the wrong type finds nothing, as a lookup of a missing path does.
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace eng {

class Resources {
 public:
  template <class T>
  void add(const std::string& path, std::shared_ptr<T> resource) {
    entries_.insert_or_assign(path,
                              Entry{std::type_index(typeid(T)), std::static_pointer_cast<void>(std::move(resource))});
  }
  template <class T>
  std::shared_ptr<T> get(const std::string& path) const {
    auto it = entries_.find(path);
    if (it == entries_.end() || it->second.type != std::type_index(typeid(T))) return nullptr;
    return std::static_pointer_cast<T>(it->second.data);
  }
  bool has(const std::string& path) const { return entries_.count(path) != 0; }
  // Calls f(path, resource) for every resource of type T, in no particular order.
  template <class T, class F>
  void forEach(F&& f) const {
    for (const auto& [path, entry] : entries_)
      if (entry.type == std::type_index(typeid(T))) f(path, std::static_pointer_cast<T>(entry.data));
  }
  void remove(const std::string& path) { entries_.erase(path); }

 private:
  struct Entry {
    std::type_index type;
    std::shared_ptr<void> data;
  };
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace eng
