#pragma once
// The controller of "SplashScene": asks the first question still due (one per launch), or shows
// a short empty pause when none is, then moves on: to the game for a player still on day 1, to
// `loadSceneName` (the home scene) otherwise. It moves on once, however many ways ask it to.
#include <string>
#include <vector>

#include "boot/splash_popups.h"
#include "platform/core/routine.h"

namespace cc {

class SplashHandle : public eng::Component {
 public:
  std::string loadSceneName;
  std::vector<eng::Ref<SplashPopupBase>> splashPopupBases;  // in the order they are asked
  eng::Ref<eng::CanvasGroup> emptyCanvas;                   // shown when no question is due
  float timeWaitEmpty = 3;

  void OnClose();
  bool closed() const { return closed_; }

 protected:
  void onEnable() override;
  void onStart() override;
  void onDisable() override;

 private:
  eng::Routine EmptyPause();
  bool closed_ = false;
};

}  // namespace cc
