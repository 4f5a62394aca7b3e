/*
 * Runs batches of callbacks on a fixed set of threads while the calling thread blocks. A batch is
 * moved into per-worker slots under one mutex, the workers are woken together, and the caller
 * sleeps until a shared count of unfinished lists reaches zero. Calls must come from outside the
 * pool, since a worker waiting here would hold up its own list.
 */
#include "platform/sandbox/sdk_threads.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/log.h"

namespace eng {
namespace {
// Set once by each worker to its own pool, so a thread of another pool does not pass for one of
// this one's.
thread_local const SdkThreads* t_pool = nullptr;
}  // namespace

SdkThreads::SdkThreads(int count) {
  const size_t n = static_cast<size_t>(std::max(1, count));
  // Sized before any thread starts, because the workers index into it at once and it must not
  // reallocate under them.
  slots_.resize(n);
  workers_.reserve(n);
  for (size_t i = 0; i < n; ++i) workers_.emplace_back([this, i] { work(i); });
}

SdkThreads::~SdkThreads() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

bool SdkThreads::onWorker() const { return t_pool == this; }

void SdkThreads::run(std::vector<std::vector<Task>>& lists) {
  {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < lists.size() && i < slots_.size(); ++i) {
      if (lists[i].empty()) continue;
      slots_[i].tasks = std::move(lists[i]);
      slots_[i].busy = true;
      ++outstanding_;
    }
    if (outstanding_ == 0) return;
  }
  wake_.notify_all();
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return outstanding_ == 0; });
}

void SdkThreads::runOne(int index, Task task) {
  std::vector<std::vector<Task>> lists(slots_.size());
  lists[static_cast<size_t>(index) % slots_.size()].push_back(std::move(task));
  run(lists);
}

void SdkThreads::work(size_t index) {
  t_pool = this;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || slots_[index].busy; });
    if (stop_) return;
    std::vector<Task> tasks = std::move(slots_[index].tasks);
    slots_[index].tasks.clear();
    // Tasks run unlocked, so a callback may take its time or call onWorker without holding the
    // mutex.
    lock.unlock();
    for (Task& task : tasks) {
      try {
        if (task) task();
      } catch (const std::exception& e) {
        logError(std::string("sandbox ads: a callback threw: ") + e.what());
      } catch (...) {
        logError("sandbox ads: a callback threw");
      }
    }
    // The tasks' captures go before the main thread hears that the list is done.
    tasks.clear();
    lock.lock();
    slots_[index].busy = false;
    if (--outstanding_ == 0) done_.notify_all();
  }
}

}  // namespace eng
