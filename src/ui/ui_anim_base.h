#pragma once
// A panel that slides (and optionally scales) in from an offset of its resting place when shown
// and out to another offset when hidden, as the item panels do.
//
// Both animations run on real time and belong to the panel's rectangle; starting one stops the
// other. A show that interrupts a hide first jumps the hide to its end without its callbacks, so
// a panel shown while it was hiding stays shown.
#include <functional>

#include "platform/core/world.h"
#include "platform/tween/ease.h"
#include "platform/ui/rect_transform.h"

namespace eng {
class Tweens;
}

namespace cc {

class UIAnimBase : public eng::Component {
 public:
  // Also scale from 0 to 1 on show and from 1 to 0 on hide.
  bool useFade = false;
  // "Play on enable": show each time the panel is enabled.
  bool playonEnable = false;

  eng::Ease easeIn = eng::Ease::OutCubic;
  float timeIn = 0.25f;
  eng::Vec2 offsetIn{1, 1};
  float delayIn = 0;

  eng::Ease easeOut = eng::Ease::InCubic;
  float timeOut = 0.175f;
  eng::Vec2 offsetOut{1, 1};
  float delayOut = 0;

  // The origin: the resting local position, read on creation.
  eng::Vec2 orginPos{0};
  eng::Ref<eng::RectTransform> rectTransform;
  // Runs after the next hide completes (set by Show's third action).
  std::function<void()> actionOnHideCompleted;
  bool playWithParent = false;  // kept for the templates that set it; nothing reads it

  void Show(std::function<void()> actionOnShowStart = {}, std::function<void()> actionOnShowCompleted = {},
            std::function<void()> actionOnHideCompleted = {});
  void Hide(std::function<void()> onComplete = {});
  // Deactivates the panel at once.
  void SetHide();

 protected:
  virtual void _OnShowCompleted() {}
  virtual void _OnHideCompleted() {}

  // Hooks for panels built on this one; the base's own call-backs are sealed.
  virtual void onPanelCreate() {}
  virtual void onPanelEnable() {}
  virtual void onPanelDisable() {}

 private:
  void onCreate() final;
  void onEnable() final;
  void onDisable() final;

  eng::Tweens* tweens() const;
  void place(eng::Vec2 position);
};

}  // namespace cc
