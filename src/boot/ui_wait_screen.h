#pragma once
// The tea break before a full-screen ad: the loading overlay shows with its tea-break decoration
// for a few seconds of game time, so the ad never jumps in on the player mid-tap. The caller's
// start action runs in the next frame (the ad can begin loading behind the break), its
// completion when the break is over (show the ad now).
//
// One break at a time: a new one replaces the running one, whose completion then never runs;
// _forceHide ends a break early without its completion (the ad came or failed before the time
// was up). Made in "InitScene" and kept for the run; callers use UIWaitScreen::Instance().
#include <functional>
#include <string>

#include "foundation/singleton.h"
#include "platform/core/routine.h"

namespace cc {

class UIWaitScreen : public PersistentSingleton<UIWaitScreen> {
 public:
  bool isActive = false;          // a break is running and its completion is still due
  eng::RoutineHandle enumerator;  // the running break's wait, if any

  // `mesage`: the overlay's message.
  void _waitForLoading(const std::string& mesage, float _timeWait, std::function<void()> _onStart,
                       std::function<void()> _onComplete);
  void _forceHide();

 protected:
  // The ad handler (below the boot) reaches the tea break through the ads' boot link.
  void onInstanceCreate() override;
  void onInstanceDestroy() override;
  // A disabled wait screen drops its break (nothing completes) and leaves the overlay as it is.
  void onDisable() override;

 private:
  eng::Routine WaitThenHide(float seconds, std::function<void()> onComplete);
  void StopWait();
};

}  // namespace cc
