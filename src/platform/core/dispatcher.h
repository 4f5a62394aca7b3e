#pragma once
// The main-thread dispatcher: any thread may queue actions and routines; the world runs them on
// the main thread at the start of its next frame. Whatever is queued during frame N runs in
// frame N+1, each item exactly once, in the order queued.
#include <functional>
#include <mutex>
#include <variant>
#include <vector>

#include "platform/core/routine.h"

namespace eng {

class Dispatcher {
 public:
  void post(std::function<void()> action);
  // The routine is started owned by the world (it outlives every scene).
  void postRoutine(Routine routine);
  size_t pending() const;

 private:
  friend class World;
  using Item = std::variant<std::function<void()>, Routine>;
  // Takes everything queued so far; items queued while these run wait for the next call.
  std::vector<Item> take();

  mutable std::mutex mutex_;
  std::vector<Item> queue_;
};

}  // namespace eng
