#pragma once
// Buttons and sliders.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"

namespace eng {

using ListenerId = uint64_t;

// Calls its click listeners when pressed and released over itself while interactable. Screens
// replace every listener when they start (setListener); addListener keeps the ones already
// there. A listener added with an owner is skipped once the owner is gone, so a destroyed
// screen is never called back.
class Button : public Component, public UiPressReceiver {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool i);

  ListenerId addListener(std::function<void()> listener);
  ListenerId addListener(const Component& owner, std::function<void()> listener);
  // Removes every listener, then adds this one.
  ListenerId setListener(std::function<void()> listener);
  ListenerId setListener(const Component& owner, std::function<void()> listener);
  void removeListener(ListenerId id);
  void clearListeners();
  size_t listenerCount() const { return listeners_.size(); }
  // Feedback says that a click happened (a sound, a bounce) rather than what it does: it hears
  // every click before the listeners, and setListener / clearListeners leave it in place.
  ListenerId addFeedback(const Component& owner, std::function<void()> feedback);
  void removeFeedback(ListenerId id);
  size_t feedbackCount() const { return feedback_.size(); }

  // Held down by the pointer right now (for the pressed look).
  bool isPressed() const { return pressed_; }

  void onUiPress(const UiPointerEvent&) override;
  void onUiRelease(const UiPointerEvent&) override;
  void onUiClick(const UiPointerEvent&) override;

 protected:
  void onCreate() override { RectTransform::ensure(object()); }
  void onDisable() override { pressed_ = false; }

 private:
  struct Listener {
    ListenerId id;
    std::function<void()> call;
    bool owned;
    Ref<const Component> owner;
  };
  ListenerId add(std::function<void()> call, const Component* owner);
  std::vector<Listener> listeners_;
  std::vector<Listener> feedback_;
  ListenerId nextId_ = 1;
  bool interactable_ = true;
  bool pressed_ = false;
};

enum class SliderDirection { LeftToRight, BottomToTop };

// A value from 0 to 1 set by pressing or dragging along it. The fill's rectangle is stretched
// from the start to the value; the handle's anchors sit at the value.
class Slider : public Component, public UiPressReceiver, public UiDragReceiver {
 public:
  float value() const { return value_; }
  // Clamped to 0..1; listeners hear of changes unless told not to.
  void setValue(float v, bool notify = true);
  bool interactable() const { return interactable_; }
  void setInteractable(bool i) { interactable_ = i; }
  SliderDirection direction() const { return direction_; }
  void setDirection(SliderDirection d) { direction_ = d; }

  Ref<RectTransform> fill;
  Ref<RectTransform> handle;

  ListenerId addListener(std::function<void(float)> listener);
  void removeListener(ListenerId id);
  void clearListeners() { listeners_.clear(); }

  void onUiPress(const UiPointerEvent& e) override { follow(e); }
  void onUiDrag(const UiPointerEvent& e) override { follow(e); }

 protected:
  void onCreate() override { RectTransform::ensure(object()); }
  void onLateFrame() override { updateVisuals(); }

 private:
  void follow(const UiPointerEvent& e);
  void updateVisuals();
  float value_ = 0;
  bool interactable_ = true;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  std::vector<std::pair<ListenerId, std::function<void(float)>>> listeners_;
  ListenerId nextId_ = 1;
};

}  // namespace eng
