/*
 * Turns a press on a bubble into a short squash and rebound, after which the bubble reports its
 * place to the manager and is deactivated. A press counts only while the manager's gate is open,
 * and only once for each bubble.
 */
#include "gameplay/pop_it_script.h"

#include <algorithm>

#include "audio/audio.h"
#include "foundation/sc_static.h"

namespace cc {

namespace {
constexpr float kShrinkSeconds = 0.08f;
constexpr float kReboundSeconds = 0.06f;
}  // namespace

void PopItScript::onStart() {
  meshCollider = object().getComponent<eng::MeshCollider>();
  originalScale = object().localScale();
}

void PopItScript::onPointerPress(const eng::PointerEvent&) {
  if (!popItManager || !popItManager->isCanPopIt || isPopped) return;
  if (!meshCollider || !meshCollider->isActiveAndEnabled()) return;
  // Marked here, not in the routine's first frame, so a second press in the same frame is refused.
  isPopped = true;
  startRoutine(PopAnimation());
}

eng::Routine PopItScript::PopAnimation() {
  isPopped = true;
  Audio::Play(ScStatic::SFX_POPIT);
  co_await Blend(1.f, 0.8f, kShrinkSeconds);
  co_await Blend(0.8f, 0.9f, kReboundSeconds);
  // Blend's loop ends once elapsed reaches its length, so the last value it sets falls short of
  // its target; the final 0.9 has to be set here.
  object().setLocalScale(originalScale * 0.9f);
  OnPopIt();
}

eng::Routine PopItScript::Blend(float from, float to, float seconds) {
  float elapsed = 0;
  while (elapsed < seconds) {
    const float t = std::clamp(elapsed / seconds, 0.f, 1.f);
    object().setLocalScale(originalScale * (from + (to - from) * t));
    elapsed += world().time().delta();
    co_await eng::nextFrame();
  }
}

void PopItScript::OnPopIt() {
  if (popItManager) popItManager->ChoosePopIt(object().localPosition());
  object().setActive(false);
}

}  // namespace cc
