/*
 * Draws the consent question as a popup and passes the player's choice back through a callback.
 * RegisterAsDrawer puts a drawer in the world's resources; its show function leads to Show, which
 * keeps the callback and opens the popup, and a button press ends in Answer.
 */
#include "boot/consent_form.h"

#include "platform/core/log.h"
#include "platform/services/consent.h"
#include "platform/tween/ease.h"
#include "platform/tween/tweens.h"

namespace cc {

void ConsentForm::onCreate() {
  if (content) content->setActive(false);
}

void ConsentForm::onStart() {
  if (acceptBtn) acceptBtn->setListener(*this, [this] { Answer(true); });
  if (declineBtn) declineBtn->setListener(*this, [this] { Answer(false); });
}

void ConsentForm::RegisterAsDrawer() {
  auto drawer = std::make_shared<eng::ConsentFormDrawer>();
  eng::Ref<ConsentForm> self(this);
  drawer->show = [self](std::function<void(bool)> answered) {
    if (self) {
      self->Show(std::move(answered));
    } else if (answered) {
      // The form is gone with its world; nobody can answer.
      eng::logWarning("consent form: no form to show");
    }
  };
  world().resources().add<eng::ConsentFormDrawer>(eng::kConsentFormPath, drawer);
}

void ConsentForm::Show(std::function<void(bool)> answered) {
  answered_ = std::move(answered);
  if (!content) return;
  content->setActive(true);
  eng::Tweens* tweens = world().system<eng::Tweens>();
  if (panel && tweens) {
    // Real time: the form may come up while the game is paused.
    panel->setLocalScale(0.6f);
    tweens->scale(*panel, 1.f, 0.3f).ease(eng::Ease::OutBack).unscaled();
  }
}

void ConsentForm::Answer(bool agreed) {
  // A press that arrives once the popup is hidden is dropped, so one Show gets at most one answer.
  if (!IsShowing()) return;
  content->setActive(false);
  // Emptied before the call, so a callback that shows the form again keeps its new one.
  std::function<void(bool)> answered = std::move(answered_);
  answered_ = nullptr;
  if (answered) answered(agreed);
}

}  // namespace cc
