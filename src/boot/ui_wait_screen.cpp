/*
 * Runs one timed break at a time and opens it to other code through two callbacks in the world's
 * AdsBootLink, set on creation and cleared on destruction. Starting a break shows the overlay,
 * posts the start action and hands the completion to a routine. That routine and the calls that
 * end a break early share isActive and enumerator.
 */
#include "boot/ui_wait_screen.h"

#include <utility>

#include "ads/ads_boot_link.h"
#include "ads/ads_loading.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace cc {

void UIWaitScreen::onInstanceCreate() {
  AdsBootLink& link = AdsBootLink::Of(world());
  eng::Ref<UIWaitScreen> self(this);
  link.waitForLoading = [self](const std::string& message, float seconds, SimpleCallback onStart,
                               SimpleCallback onComplete) {
    if (self) self->_waitForLoading(message, seconds, std::move(onStart), std::move(onComplete));
  };
  link.forceHideWait = [self] {
    if (self) self->_forceHide();
  };
}

void UIWaitScreen::onInstanceDestroy() {
  AdsBootLink& link = AdsBootLink::Of(world());
  link.waitForLoading = nullptr;
  link.forceHideWait = nullptr;
}

void UIWaitScreen::_waitForLoading(const std::string& mesage, float _timeWait, std::function<void()> _onStart,
                                   std::function<void()> _onComplete) {
  isActive = true;
  AdsLoading::ShowLoading(mesage, _timeWait, true, true);
  if (_onStart) world().dispatcher().post(std::move(_onStart));
  // Stops the older wait while enumerator still names it. Otherwise it would run on, hide the new
  // overlay early and clear isActive.
  StopWait();
  enumerator = startRoutine(WaitThenHide(_timeWait, std::move(_onComplete)));
  if (!enumerator) {
    // Refused while disabled: there is no break to end, so nothing will complete.
    eng::logWarning("UIWaitScreen: the wait cannot run while the wait screen is disabled");
    isActive = false;
  }
}

void UIWaitScreen::_forceHide() {
  StopWait();
  isActive = false;
  AdsLoading::HideLoading("");
}

void UIWaitScreen::onDisable() {
  isActive = false;
  StopWait();
}

eng::Routine UIWaitScreen::WaitThenHide(float seconds, std::function<void()> onComplete) {
  // Game time: while an ad or a pause holds the time scale at 0, the break holds too.
  co_await eng::waitSeconds(seconds);
  AdsLoading::HideLoading("");
  // Posted, not called: a completion that started another break from here would have its isActive
  // and enumerator wiped by the next two lines.
  if (isActive && onComplete) world().dispatcher().post(std::move(onComplete));
  isActive = false;
  enumerator = {};
}

void UIWaitScreen::StopWait() {
  if (enumerator) stopRoutine(enumerator);
  enumerator = {};
}

}  // namespace cc
