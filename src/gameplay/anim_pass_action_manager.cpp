/*
 * Plays the reaction as a chain of tweens, each stage started by the completion of the one before.
 * The caption drops in first, then the emoji grows while the caption shakes and rocks, then both
 * shrink. The last completion starts the phone's particle and hides the group. The stages share
 * nothing but the component, which they reach through a checked reference.
 */
#include "gameplay/anim_pass_action_manager.h"

#include "gameplay/game_manager.h"
#include "gameplay/phone_controller.h"
#include "platform/tween/tweens.h"

namespace cc {

namespace {
std::shared_ptr<eng::Sprite> Pick(eng::Random& random, const std::vector<std::shared_ptr<eng::Sprite>>& list) {
  if (list.empty()) return nullptr;
  return list[static_cast<size_t>(random.range(0, static_cast<int>(list.size())))];
}

void PlayStepParticle() {
  if (GameManager* gm = GameManager::Instance())
    if (gm->GetPhoneController()) gm->GetPhoneController()->ShowAmimParticle();
}
}  // namespace

void AnimPassActionManager::OnEmojiWithPassAcction() {
  eng::Tweens* tweens = world().system<eng::Tweens>();
  // With a piece missing nothing starts, so the closing particle does not play either.
  if (!anim || !emoji || !emojiTxt || !tweens) return;
  anim->setActive(true);
  eng::Random& random = world().random();
  // An empty list keeps the picture on show rather than blanking it.
  if (auto s = Pick(random, emojiSprite)) emoji->setSprite(std::move(s));
  if (auto s = Pick(random, emojiTxtSprite)) emojiTxt->setSprite(std::move(s));

  eng::SceneObject& text = emojiTxt->object();
  // Starting oversized makes the caption shrink into place: from 2.1 to 1 in 0.75 s when time is
  // 1.5.
  text.setLocalScale(2.1f);
  // The component can be destroyed while a tween runs, so each completion tests this reference
  // before it touches a member.
  const eng::Ref<AnimPassActionManager> self(this);
  tweens->scale(text, 1.f, time * 0.5f).ease(eng::Ease::OutBack).onComplete([self] {
    if (!self || !self->emoji || !self->emojiTxt) return;
    eng::Tweens* tw = self->world().system<eng::Tweens>();
    eng::SceneObject& txt = self->emojiTxt->object();
    eng::SceneObject& em = self->emoji->object();
    const float t = self->time;
    tw->shakeScale(txt, t * 0.5f, 0.2f, 10, 90, false);
    // Six swings of 0.15 t take 0.9 t, which ends just before the t that the emoji's growing and
    // shrinking need together.
    tw->rotate(txt, eng::Vec3{0, 0, 10}, t * 0.15f).loops(6, eng::LoopMode::Yoyo).ease(eng::Ease::InOutSine);
    em.setLocalScale(0.f);
    tw->scale(em, 1.f, t * 0.5f).ease(eng::Ease::OutBack).onComplete([self] {
      if (!self || !self->emoji || !self->emojiTxt) return;
      eng::Tweens* tw2 = self->world().system<eng::Tweens>();
      const float t2 = self->time;
      tw2->scale(self->emoji->object(), 0.f, t2 * 0.5f).ease(eng::Ease::InBack);
      // Both shrinking tweens last equally long, so one completion is enough to end the reaction.
      tw2->scale(self->emojiTxt->object(), 2.f, t2 * 0.5f).ease(eng::Ease::InBack).onComplete([self] {
        if (!self) return;
        PlayStepParticle();
        if (self->anim) self->anim->setActive(false);
      });
    });
  });
}

}  // namespace cc
