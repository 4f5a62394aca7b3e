/*
 * Runs coroutines for a world and destroys their frames when they end. entries_ owns the records,
 * while byId_ and byOwner_ list the unfinished ones. The two phase passes ask ready about each
 * suspended entry and resume those that may go on. Endings pass through finish, which empties the
 * entry, and compact later removes it, so entries keep their place during a pass.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/object.h"

namespace eng {

RoutineScheduler::~RoutineScheduler() { stopEverything(); }

RoutineHandle RoutineScheduler::start(Routine routine, Component* owner) {
  if (!routine) return {};
  if (owner && !owner->canRunRoutines()) {
    logWarning("routine not started: its component \"" + owner->object().name() + "\" is inactive or disabled");
    return {};
  }
  auto entry = std::make_unique<RoutineEntry>();
  RoutineEntry* e = entry.get();
  e->id = nextId_++;
  e->scheduler = this;
  e->owner = owner;
  e->top = routine.release();
  e->leaf = e->top;
  e->top.promise().entry = e;
  entries_.push_back(std::move(entry));
  byId_[e->id] = e;
  if (owner) byOwner_[owner].push_back(e->id);
  // The handle may already be stale on return: a routine that never waits finishes inside resume.
  const RoutineHandle handle(e->id);
  resume(*e);
  return handle;
}

void RoutineScheduler::stop(RoutineHandle handle) {
  auto it = byId_.find(handle.id());
  if (it == byId_.end()) return;
  RoutineEntry& e = *it->second;
  if (e.running) {
    // Stopped from inside itself: its frame is destroyed as soon as it suspends.
    e.killed = true;
    return;
  }
  finish(e);
}

void RoutineScheduler::stopAll(Component* owner) {
  auto it = byOwner_.find(owner);
  if (it == byOwner_.end()) return;
  // A copy, because finish edits this vector and erases it once it is empty.
  const std::vector<uint64_t> ids = it->second;
  for (uint64_t id : ids) stop(RoutineHandle(id));
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
  auto it = byId_.find(handle.id());
  // A routine that stopped itself counts as ended at once, though its frame lives until it
  // suspends.
  return it != byId_.end() && !it->second->killed;
}

size_t RoutineScheduler::runningCount(const Component* owner) const {
  auto it = byOwner_.find(owner);
  return it == byOwner_.end() ? 0 : it->second.size();
}

bool RoutineScheduler::ready(const RoutineEntry& e, bool endOfFramePhase) const {
  const RoutineWait& w = e.wait;
  const uint64_t frame = time_.frame();
  if (w.kind == RoutineWait::Kind::EndOfFrame) return endOfFramePhase && frame >= w.suspendedAtFrame;
  if (endOfFramePhase) return false;
  switch (w.kind) {
    case RoutineWait::Kind::Frames:
      // Suspended at frame 10 with frames = 1, it is ready at frame 11.
      return frame >= w.suspendedAtFrame + static_cast<uint64_t>(w.frames);
    case RoutineWait::Kind::ScaledSeconds:
      // The seconds value is a point on the clock, not a length. The frame test makes even a wait
      // that is already due last until a later frame.
      return frame > w.suspendedAtFrame && time_.sinceStart() >= w.seconds;
    case RoutineWait::Kind::UnscaledSeconds:
      return frame > w.suspendedAtFrame && time_.unscaledSinceStart() >= w.seconds;
    case RoutineWait::Kind::Until:
      return frame > w.suspendedAtFrame && w.until();
    case RoutineWait::Kind::Routine:
      // A stopped or unknown routine also releases its waiter.
      return !isRunning(RoutineHandle(w.routine));
    case RoutineWait::Kind::None:
      return true;
    case RoutineWait::Kind::EndOfFrame:
      break;
  }
  return false;
}

void RoutineScheduler::resume(RoutineEntry& e) {
  e.wait = RoutineWait{};
  e.running = true;
  e.leaf.resume();
  e.running = false;
  if (e.finished || e.failed || e.killed) finish(e);
}

void RoutineScheduler::finish(RoutineEntry& e) {
  if (!e.top) return;
  byId_.erase(e.id);
  if (e.owner) {
    auto it = byOwner_.find(e.owner);
    if (it != byOwner_.end()) {
      auto& ids = it->second;
      ids.erase(std::remove(ids.begin(), ids.end(), e.id), ids.end());
      if (ids.empty()) byOwner_.erase(it);
    }
  }
  // Emptied before the destroy, so code run by the scope guards sees this entry as finished.
  Routine::Handle top = std::exchange(e.top, {});
  e.leaf = {};
  e.wait = RoutineWait{};
  needsCompact_ = true;
  // Last: destroying the frame runs the routine's scope guards, which may start or stop others.
  top.destroy();
}

void RoutineScheduler::runFramePhase() {
  // By index with the size read each turn, since a resumed routine may start others and grow the
  // list.
  for (size_t i = 0; i < entries_.size(); ++i) {
    RoutineEntry* e = entries_[i].get();
    if (!e->top || e->running) continue;
    if (ready(*e, false)) resume(*e);
  }
  compact();
}

void RoutineScheduler::runEndOfFramePhase() {
  inEndOfFrame_ = true;
  for (size_t i = 0; i < entries_.size(); ++i) {
    RoutineEntry* e = entries_[i].get();
    if (!e->top || e->running) continue;
    if (ready(*e, true)) resume(*e);
  }
  inEndOfFrame_ = false;
  compact();
}

void RoutineScheduler::compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  std::erase_if(entries_, [](const std::unique_ptr<RoutineEntry>& e) { return !e->top && !e->running; });
}

void RoutineScheduler::stopEverything() {
  // Stopping may start new routines from scope guards; keep going until none is left.
  for (int guard = 0; guard < 16 && !byId_.empty(); ++guard) {
    // Ids are copied because finish erases from byId_; sorting them gives start order.
    std::vector<uint64_t> ids;
    for (auto& [id, e] : byId_) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    for (uint64_t id : ids) {
      // Looked up again, as an earlier routine's scope guards may have stopped this one.
      auto it = byId_.find(id);
      if (it != byId_.end()) finish(*it->second);
    }
  }
  compact();
}

}  // namespace eng
