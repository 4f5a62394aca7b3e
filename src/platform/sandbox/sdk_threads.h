#pragma once
// The sandbox's SDK threads: a fixed set of workers that run lists of answers handed over by the
// main thread, which waits until every list has run (so what the answers did is visible to the
// rest of its frame).
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class SdkThreads {
 public:
  using Task = std::function<void()>;

  explicit SdkThreads(int count);
  // Joins every worker.
  ~SdkThreads();
  SdkThreads(const SdkThreads&) = delete;
  SdkThreads& operator=(const SdkThreads&) = delete;

  int size() const { return static_cast<int>(workers_.size()); }
  // Runs lists[i] on worker i (in list order), every worker at once; returns when all are done.
  // A task that throws is logged and the rest of its list goes on.
  void run(std::vector<std::vector<Task>>& lists);
  // Runs one task on worker `index` and waits for it.
  void runOne(int index, Task task);
  // True on one of these workers.
  bool onWorker() const;

 private:
  void work(size_t index);

  struct Slot {
    std::vector<Task> tasks;
    bool busy = false;
  };
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<Slot> slots_;
  size_t outstanding_ = 0;
  bool stop_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace eng
