/*
 * Queues work from several threads under one mutex and hands it over in batches.
 */
#include "platform/core/dispatcher.h"

namespace eng {

void Dispatcher::post(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  queue_.emplace_back(std::move(action));
}

void Dispatcher::postRoutine(Routine routine) {
  std::lock_guard lock(mutex_);
  queue_.emplace_back(std::move(routine));
}

size_t Dispatcher::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

std::vector<Dispatcher::Item> Dispatcher::take() {
  std::vector<Item> out;
  std::lock_guard lock(mutex_);
  // Only the swap happens under the lock, so items that post again while running do not deadlock.
  out.swap(queue_);
  return out;
}

}  // namespace eng
