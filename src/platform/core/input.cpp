/*
 * Turns queued input events into the state that game code reads during a frame. The inject calls
 * only append; onFrameStart clears the last frame's edges, then replays the queue in order. Each
 * press or release edge is kept twice, once for per-frame code and once for fixed steps, because
 * the two are cleared at different times.
 */
#include "platform/core/input.h"

#include <algorithm>

namespace eng {

void Input::injectPointerDown(Vec2 p) { queued_.push_back({Event::Kind::Down, p}); }
void Input::injectPointerMove(Vec2 p) { queued_.push_back({Event::Kind::Move, p}); }
void Input::injectPointerUp(Vec2 p) { queued_.push_back({Event::Kind::Up, p}); }
void Input::injectBackKey() { queued_.push_back({Event::Kind::Back, {}}); }
void Input::injectTouch(int id, TouchPhase phase, Vec2 p) { queued_.push_back({Event::Kind::Touch, p, id, phase}); }

bool Input::pointerWentDown() const { return world_.time().inFixedStep() ? downFixed_ : downFrame_; }
bool Input::pointerWentUp() const { return world_.time().inFixedStep() ? upFixed_ : upFrame_; }

const Touch* Input::touch(int index) const {
  return index >= 0 && index < touchCount() ? &touches_[static_cast<size_t>(index)] : nullptr;
}

void Input::onFrameStart(World&) {
  // The fixed-step flags are left alone here, so an edge survives frames in which no fixed step
  // runs.
  downFrame_ = upFrame_ = backFrame_ = false;
  // Touches that ended last frame are gone; the others stand still until they move.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (auto& t : touches_) t.phase = TouchPhase::Stationary;

  auto down = [&](Vec2 p) {
    position_ = p;
    // A second press while held moves the pointer but raises no new edge. A press and release
    // queued for the same frame raise both edges and leave held_ false.
    if (!held_) {
      held_ = true;
      downFrame_ = downFixed_ = true;
    }
  };
  auto up = [&](Vec2 p) {
    position_ = p;
    if (held_) {
      held_ = false;
      upFrame_ = upFixed_ = true;
    }
  };
  for (const Event& e : queued_) {
    switch (e.kind) {
      case Event::Kind::Down:
        down(e.position);
        break;
      case Event::Kind::Move:
        position_ = e.position;
        break;
      case Event::Kind::Up:
        up(e.position);
        break;
      case Event::Kind::Back:
        backFrame_ = true;
        break;
      case Event::Kind::Touch: {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.touchId; });
        // Worked out before push_back below, which may invalidate the iterator. The touch at the
        // front of the list drives the pointer, as does one arriving when the list is empty.
        const bool first = touches_.empty() || it == touches_.begin();
        if (it == touches_.end()) {
          // An id not in the list can only enter with Began; its other phases are dropped.
          if (e.phase != TouchPhase::Began) break;
          touches_.push_back({e.touchId, e.position, TouchPhase::Began});
        } else {
          it->position = e.position;
          it->phase = e.phase;
        }
        if (first) {
          if (e.phase == TouchPhase::Began)
            down(e.position);
          else if (e.phase == TouchPhase::Ended)
            up(e.position);
          else
            position_ = e.position;
        }
        break;
      }
    }
  }
  queued_.clear();
}

void Input::onFixedStep(World&) {
  // The components' fixed step of this step has seen the latched edges.
  downFixed_ = upFixed_ = false;
}

}  // namespace eng
