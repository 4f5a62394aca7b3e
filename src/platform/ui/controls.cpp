/*
 * Turns pointer events into button clicks and slider values and passes them on to listeners. On a
 * button, press and release only track the pressed state, while a click runs the feedback and then
 * the listeners. On a slider, follow() turns the pointer position into a fraction, and setValue()
 * stores it, moves the visuals and then notifies. Both loop over copies of their lists, because a
 * callback may change the originals.
 */
#include "platform/ui/controls.h"

#include <algorithm>

#include "platform/ui/picking.h"

namespace eng {

void Button::setInteractable(bool i) {
  // Switching off in the middle of a press also drops the pressed state, and switching on again
  // does not bring it back.
  interactable_ = i;
  if (!i) pressed_ = false;
}

ListenerId Button::add(std::function<void()> call, const Component* owner) {
  const ListenerId id = nextId_++;
  // The flag records that there was an owner at all. An empty reference alone could not tell a
  // listener without an owner from one whose owner is gone.
  listeners_.push_back({id, std::move(call), owner != nullptr, Ref<const Component>(owner)});
  return id;
}

ListenerId Button::addListener(std::function<void()> listener) { return add(std::move(listener), nullptr); }
ListenerId Button::addListener(const Component& owner, std::function<void()> listener) {
  return add(std::move(listener), &owner);
}

ListenerId Button::setListener(std::function<void()> listener) {
  // Clears every listener, whoever added it, but leaves the feedback alone.
  clearListeners();
  return addListener(std::move(listener));
}
ListenerId Button::setListener(const Component& owner, std::function<void()> listener) {
  clearListeners();
  return addListener(owner, std::move(listener));
}

void Button::removeListener(ListenerId id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Button::clearListeners() { listeners_.clear(); }

ListenerId Button::addFeedback(const Component& owner, std::function<void()> feedback) {
  const ListenerId id = nextId_++;
  feedback_.push_back({id, std::move(feedback), true, Ref<const Component>(&owner)});
  return id;
}

void Button::removeFeedback(ListenerId id) {
  std::erase_if(feedback_, [id](const Listener& l) { return l.id == id; });
}

void Button::onUiPress(const UiPointerEvent&) { pressed_ = interactable_; }
void Button::onUiRelease(const UiPointerEvent&) { pressed_ = false; }

void Button::onUiClick(const UiPointerEvent&) {
  if (!interactable_ || !isActiveAndEnabled()) return;
  // Listeners may replace the listeners (or destroy the button): call copies, skipping the
  // ones whose owner is gone.
  const auto feedback = feedback_;
  for (const Listener& l : feedback)
    if (l.owner && l.call) l.call();
  const auto calls = listeners_;
  // A listener removed by an earlier one during this click still runs, since the copy holds it;
  // one whose owner has gone is skipped.
  for (const Listener& l : calls) {
    if (l.owned && !l.owner) continue;
    if (l.call) l.call();
  }
}

void Slider::setValue(float v, bool notify) {
  v = clamp01(v);
  // Compared after clamping, so 1.2 on a slider already at 1 changes nothing and notifies nobody.
  if (v == value_) return;
  value_ = v;
  updateVisuals();
  if (!notify) return;
  const auto calls = listeners_;
  for (auto& [id, f] : calls)
    if (f) f(value_);
}

ListenerId Slider::addListener(std::function<void(float)> listener) {
  const ListenerId id = nextId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Slider::removeListener(ListenerId id) {
  std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
}

void Slider::follow(const UiPointerEvent& e) {
  if (!interactable_) return;
  auto* rt = object().getComponent<RectTransform>();
  auto local = screenToLocal(object(), e.position);
  if (!rt || !local) return;
  const Rect r = rt->rect();
  // With a rectangle from x = -100 and 200 wide, a pointer at 50 gives 0.75. Positions outside the
  // rectangle are clamped by setValue().
  const float t = direction_ == SliderDirection::LeftToRight ? (r.width > 0 ? (local->x - r.x) / r.width : 0)
                                                             : (r.height > 0 ? (local->y - r.y) / r.height : 0);
  setValue(t);
}

void Slider::updateVisuals() {
  const bool horizontal = direction_ == SliderDirection::LeftToRight;
  if (RectTransform* f = fill.get()) {
    // The fill spans from the lower left corner to the value: 0.3 covers 30% of the parent's width
    // or height.
    const Vec2 max = horizontal ? Vec2(value_, 1) : Vec2(1, value_);
    if (f->anchorMin() != Vec2(0) || f->anchorMax() != max) {
      f->setAnchors(Vec2(0), max);
      f->setSizeDelta(Vec2(0));
      f->setAnchoredPosition(Vec2(0));
    }
  }
  if (RectTransform* h = handle.get()) {
    // Along the sliding axis both anchors sit at the value; across it they span the whole parent.
    const Vec2 min = horizontal ? Vec2(value_, 0) : Vec2(0, value_);
    const Vec2 max = horizontal ? Vec2(value_, 1) : Vec2(1, value_);
    if (h->anchorMin() != min || h->anchorMax() != max) {
      // Size depends on the anchors, so it is read before they move and set again afterwards.
      const Vec2 s = h->size();
      h->setAnchors(min, max);
      h->setSize(s);
      h->setAnchoredPosition(Vec2(0));
    }
  }
}

}  // namespace eng
