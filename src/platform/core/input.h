#pragma once
// Pointer (mouse or first touch), touches and the back key.
//
// The back end and tests feed events through the inject* calls at any time between frames; they
// take effect at the start of the next frame. Edges ("went down", "went up") are visible to that
// whole frame's per-frame code, and are latched for fixed-step code until the first fixed step
// that runs at or after them: never missed in a frame without a fixed step, never seen twice in a
// frame with two. "Held" is a plain state.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int id = 0;
  Vec2 position{0};
  TouchPhase phase = TouchPhase::Began;
};

class Input : public System {
 public:
  explicit Input(World& world) : world_(world) {}

  // Feeding. Screen positions are in pixels, origin at the bottom left, y up.
  void injectPointerDown(Vec2 position);
  void injectPointerMove(Vec2 position);
  void injectPointerUp(Vec2 position);
  // Touches; the first touch also drives the pointer.
  void injectTouch(int id, TouchPhase phase, Vec2 position);
  void injectBackKey();  // pressed and released

  // Reading.
  Vec2 pointerPosition() const { return position_; }
  bool pointerHeld() const { return held_; }
  bool pointerWentDown() const;
  bool pointerWentUp() const;
  bool backKeyWentUp() const { return backFrame_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch* touch(int index) const;

  void onFrameStart(World&) override;
  void onFixedStep(World&) override;

 private:
  struct Event {
    enum class Kind { Down, Move, Up, Touch, Back } kind;
    Vec2 position{0};
    int touchId = 0;
    TouchPhase phase = TouchPhase::Began;
  };
  World& world_;
  std::vector<Event> queued_;
  std::vector<Touch> touches_;
  Vec2 position_{0};
  bool held_ = false;
  bool downFrame_ = false, upFrame_ = false, backFrame_ = false;
  bool downFixed_ = false, upFixed_ = false;
};

}  // namespace eng
