/*
 * Moves a panel by its local position between a resting point captured at creation and points
 * offset from it. Show and Hide share one shape: stop the running tween, start a value tween on
 * the rectangle, then run a finish step that sets the exact end state and calls the actions.
 * Without a tween system or a rectangle the finish step runs at once. Actions may destroy the
 * panel, so a weak self reference is tested again between them.
 */
#include "ui/ui_anim_base.h"

#include "platform/tween/tweens.h"

namespace cc {

void UIAnimBase::onCreate() {
  rectTransform = &eng::RectTransform::ensure(object());
  orginPos = eng::Vec2(object().localPosition());
  onPanelCreate();
}

void UIAnimBase::onEnable() {
  if (rectTransform && playonEnable) Show();
  onPanelEnable();
}

void UIAnimBase::onDisable() {
  if (eng::Tweens* t = tweens(); t && rectTransform) t->killTarget(*rectTransform, true);
  onPanelDisable();
}

eng::Tweens* UIAnimBase::tweens() const { return world().system<eng::Tweens>(); }

void UIAnimBase::place(eng::Vec2 position) { object().setLocalPosition(eng::Vec3(position, 0)); }

void UIAnimBase::Show(std::function<void()> actionOnShowStart, std::function<void()> actionOnShowCompleted,
                      std::function<void()> onHideCompleted) {
  const eng::Ref<UIAnimBase> self(this);
  object().setActive(true);
  if (!self) return;
  if (actionOnShowStart) actionOnShowStart();
  if (!self) return;
  // Stored after the activation above, which can enter onEnable and, with playonEnable set, a
  // nested Show() that would replace this action with an empty one.
  actionOnHideCompleted = std::move(onHideCompleted);

  eng::Tweens* t = tweens();
  if (t && rectTransform) t->killTarget(*rectTransform, true);
  place(orginPos + offsetIn);
  if (useFade) object().setLocalScale(0);

  auto finish = [self, done = std::move(actionOnShowCompleted)] {
    UIAnimBase* p = self.get();
    if (!p) return;
    if (p->useFade) p->object().setLocalScale(1);
    p->place(p->orginPos);
    if (done) done();
    if (self) p->_OnShowCompleted();
  };
  if (!t || !rectTransform) {
    finish();
    return;
  }
  const eng::Vec2 from(object().localPosition());
  t->valueBetween<float>(*rectTransform, 0.0f, 1.0f, timeIn,
                         [self, from](float v) {
                           UIAnimBase* p = self.get();
                           if (!p) return;
                           // The clamp stops an overshooting ease from carrying the panel past its
                           // resting place, while the scale takes the raw value. From (11, 21) to
                           // orginPos (10, 20), v = 0.5 gives (10.5, 20.5).
                           p->place(from + (p->orginPos - from) * eng::clamp01(v));
                           if (p->useFade) p->object().setLocalScale(v);
                         })
      .delay(delayIn)
      .ease(easeIn)
      .unscaled()
      .onComplete(std::move(finish));
}

void UIAnimBase::Hide(std::function<void()> onComplete) {
  const eng::Ref<UIAnimBase> self(this);
  eng::Tweens* t = tweens();
  if (t && rectTransform) t->killTarget(*rectTransform, false);
  const eng::Vec2 target = orginPos + offsetOut;
  // Read from where the panel stands now, so a hide that interrupts a show slides out from there.
  const eng::Vec2 from(object().localPosition());

  auto finish = [self, target, done = std::move(onComplete)] {
    UIAnimBase* p = self.get();
    if (!p) return;
    if (p->useFade) p->object().setLocalScale(0);
    p->place(target);
    if (done) done();
    if (!self) return;
    if (p->actionOnHideCompleted) {
      // A copy: the action may show the panel again, which replaces the field.
      auto after = p->actionOnHideCompleted;
      after();
      if (!self) return;
    }
    p->_OnHideCompleted();
    if (self) p->object().setActive(false);
  };
  if (!t || !rectTransform) {
    finish();
    return;
  }
  // Here v is the share of the way still left: 1 is the starting point, 0 the target.
  t->valueBetween<float>(*rectTransform, 1.0f, 0.0f, timeOut,
                         [self, target, from](float v) {
                           UIAnimBase* p = self.get();
                           if (!p) return;
                           p->place(target + (from - target) * eng::clamp01(v));
                           if (p->useFade) p->object().setLocalScale(v);
                         })
      .delay(delayOut)
      .ease(easeOut)
      .unscaled()
      .onComplete(std::move(finish));
}

void UIAnimBase::SetHide() { object().setActive(false); }

}  // namespace cc
