#pragma once
// Which paint surfaces and stencil masks of a world are on, kept as they switch on and off, so a
// stamp does not walk every component of the world to find them (several stamps a frame, each
// of a set-up's decals, would otherwise do that many times over). Main thread only, like the
// handle table.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/core/world.h"

namespace eng::paint_detail {

template <class T>
class Registry {
 public:
  // Those switched on (enabled, on an active object), in the order they came on.
  static std::vector<T*> live(const World& world) {
    std::vector<T*> out;
    auto it = map().find(&world);
    if (it == map().end()) return out;
    for (const Ref<T>& r : it->second)
      if (T* t = r.get()) out.push_back(t);
    return out;
  }
  // Calls f(T&) for each, without copying the list (f must not switch any of them on or off).
  template <class F>
  static void forEach(const World& world, F&& f) {
    auto it = map().find(&world);
    if (it == map().end()) return;
    for (const Ref<T>& r : it->second)
      if (T* t = r.get()) f(*t);
  }
  static void add(T& t) { map()[&t.world()].push_back(Ref<T>(&t)); }
  static void remove(T& t) {
    auto it = map().find(&t.world());
    if (it == map().end()) return;
    std::erase_if(it->second, [&](const Ref<T>& r) { return !r || r.get() == &t; });
    if (it->second.empty()) map().erase(it);
  }

 private:
  static std::unordered_map<const World*, std::vector<Ref<T>>>& map() {
    static std::unordered_map<const World*, std::vector<Ref<T>>> m;
    return m;
  }
};

}  // namespace eng::paint_detail
