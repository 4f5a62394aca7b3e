#include "ui/show_toas.h"

#include "platform/tween/tweens.h"

namespace cc {
namespace {
constexpr float kRise = 150;
constexpr float kSeconds = 0.25f;
}  // namespace

void ShowToas::onStart() { ReadPointBegin(); }

// Also from the first toast when that comes before start (the toast's object may begin
// inactive), so the resting place is read before the toast is first moved.
void ShowToas::ReadPointBegin() {
  if (pointBeginRead_ || !rectToas) return;
  pointBegin = rectToas->anchoredPosition();
  pointBeginRead_ = true;
}

void ShowToas::SetText(std::string text) {
  if (txt) txt->setText(std::move(text));
}

void ShowToas::RunActionToas() {
  if (!rectToas) return;
  ReadPointBegin();
  if (tween.isActive() || tween1.isActive()) {
    tween.kill();
    tween1.kill();
    tween = {};
    tween1 = {};
  }
  eng::RectTransform& rect = *rectToas;
  eng::SceneObject& toast = rect.object();
  toast.setActive(true);
  toast.setLocalScale(0.75f);
  const eng::Vec2 below = pointBegin - eng::Vec2(0, kRise);
  rect.setAnchoredPosition(below);

  eng::Tweens* tweens = world().system<eng::Tweens>();
  if (!tweens) return;
  tween = tweens->scale(toast, 1.0f, kSeconds).ease(eng::Ease::InOutBack);
  const eng::Ref<eng::RectTransform> moved(rect);
  const eng::Ref<ShowToas> self(this);
  tween1 = tweens
               ->valueBetween<eng::Vec2>(rect, below, pointBegin, kSeconds,
                                         [moved](eng::Vec2 p) {
                                           if (moved) moved->setAnchoredPosition(p);
                                         })
               .ease(eng::Ease::InOutQuad)
               .onComplete([tweens, self, moved] {
                 if (!self) return;
                 // Owned by this component, not by the toast, so a restart does not cancel it.
                 tweens->sequence().appendInterval(kSeconds).bindTo(*self).onComplete([moved] {
                   if (moved) moved->object().setActive(false);
                 });
               });
}

}  // namespace cc
