#pragma once
// Callbacks carried from service threads to the main thread.
//
// MainThreadEventQueue is the ads facade's queue: service threads append, the main thread runs
// everything queued in its per-frame update, including events that those callbacks queue in
// turn. That same-update drain is why it is not the world's dispatcher, which runs what was
// queued in frame N during frame N+1.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace cc {

// A callback with no arguments and no result.
using SimpleCallback = std::function<void()>;

class MainThreadEvent {
 public:
  explicit MainThreadEvent(SimpleCallback callback) : callback_(std::move(callback)) {}
  const SimpleCallback& Callback() const { return callback_; }

 private:
  SimpleCallback callback_;
};

class MainThreadEventQueue {
 public:
  // Any thread. An empty callback is ignored.
  void Enqueue(SimpleCallback callback);
  // Events waiting; read under the lock, so any thread may ask.
  size_t Count() const;
  // Main thread: runs the queued callbacks in the order queued, then whatever they queued, until
  // nothing is left. The lock is never held while a callback runs, so callbacks may queue more.
  // A callback that throws is logged and the others still run. Returns how many ran.
  size_t RunAll();

 private:
  mutable std::mutex mutex_;
  std::vector<MainThreadEvent> events_;
};

}  // namespace cc
