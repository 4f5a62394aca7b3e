#pragma once
// Runs timed routines for one world. See routine.h for what a routine may wait on.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/time.h"

namespace eng {

struct RoutineEntry {
  uint64_t id = 0;
  RoutineScheduler* scheduler = nullptr;
  Component* owner = nullptr;  // null: owned by the world
  Routine::Handle top;         // outermost frame; destroying it destroys every nested one
  Routine::Handle leaf;        // the frame that is suspended now
  RoutineWait wait;
  bool running = false;
  bool finished = false;
  bool killed = false;
  bool failed = false;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first wait. Refused (the routine is dropped unrun) when
  // the owner is not active and enabled.
  RoutineHandle start(Routine routine, Component* owner);
  void stop(RoutineHandle handle);
  void stopAll(Component* owner);
  bool isRunning(RoutineHandle handle) const;
  size_t runningCount() const { return byId_.size(); }
  size_t runningCount(const Component* owner) const;

  // Called by the world's frame: after the updates, and after rendering.
  void runFramePhase();
  void runEndOfFramePhase();

  // Destroys every routine (world teardown).
  void stopEverything();

  const Time& time() const { return time_; }
  bool inEndOfFramePhase() const { return inEndOfFrame_; }

 private:
  bool ready(const RoutineEntry& e, bool endOfFramePhase) const;
  void resume(RoutineEntry& e);
  void finish(RoutineEntry& e);
  void compact();

  const Time& time_;
  uint64_t nextId_ = 1;
  std::vector<std::unique_ptr<RoutineEntry>> entries_;
  std::unordered_map<uint64_t, RoutineEntry*> byId_;
  std::unordered_map<const Component*, std::vector<uint64_t>> byOwner_;
  bool inEndOfFrame_ = false;
  bool needsCompact_ = false;
};

}  // namespace eng
