/*
 * Callbacks collect in one vector under the mutex, and RunAll takes them out a whole vector at a
 * time, so appending threads wait only for a swap.
 */
#include "foundation/main_thread_event.h"

#include <exception>
#include <string>

#include "platform/core/log.h"

namespace cc {

void MainThreadEventQueue::Enqueue(SimpleCallback callback) {
  if (!callback) return;
  std::lock_guard lock(mutex_);
  events_.emplace_back(std::move(callback));
}

size_t MainThreadEventQueue::Count() const {
  std::lock_guard lock(mutex_);
  return events_.size();
}

size_t MainThreadEventQueue::RunAll() {
  size_t ran = 0;
  for (;;) {
    std::vector<MainThreadEvent> batch;
    {
      std::lock_guard lock(mutex_);
      if (events_.empty()) return ran;
      // With A and B queued and A queuing C, this pass runs A and B, and the next finds C.
      batch.swap(events_);
    }
    for (const MainThreadEvent& e : batch) {
      // Counted before the call, so a callback that throws is in the total too.
      ++ran;
      try {
        e.Callback()();
      } catch (const std::exception& ex) {
        eng::logException(std::string("main-thread event: ") + ex.what());
      } catch (...) {
        eng::logException("main-thread event: unknown exception");
      }
    }
  }
}

}  // namespace cc
