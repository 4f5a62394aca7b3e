/*
 * Runs the splash scene: onStart shows the first popup whose _OnInit reports it due, or starts
 * EmptyPause when none is. Both ways end in OnClose, which picks the next scene and hands the load
 * to GameFlowHandle. The native banner is shown and hidden with the component.
 */
#include "boot/splash_handle.h"

#include "ads/game_native_handle.h"
#include "boot/game_flow_handle.h"
#include "foundation/helper_manager.h"
#include "foundation/scene_names.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"

namespace cc {

void SplashHandle::onEnable() {
  if (GameNativeHandle* native = GameNativeHandle::Instance()) native->ShowMrectBanner();
}

void SplashHandle::onDisable() {
  if (GameNativeHandle* native = GameNativeHandle::Instance()) native->HideMrectBanner();
}

void SplashHandle::onStart() {
  for (const auto& ref : splashPopupBases) {
    SplashPopupBase* popup = ref.get();
    if (!popup || !popup->_OnInit()) continue;
    popup->_OnClose.push_back([this] { OnClose(); });
    popup->_OnShow();
    if (emptyCanvas) emptyCanvas->setAlpha(0);
    return;
  }
  startRoutine(EmptyPause());
}

eng::Routine SplashHandle::EmptyPause() {
  eng::CanvasGroup* group = emptyCanvas.get();
  eng::Tweens* tweens = world().system<eng::Tweens>();
  if (group && tweens) {
    group->setAlpha(1);
    // The fade from 1 to 0.5 doubles as the clock: it lasts timeWaitEmpty, the same as the plain
    // wait below.
    eng::Tween fade = tweens->value<float>(
        *group, [group] { return group->alpha(); }, [group](float a) { group->setAlpha(a); }, 0.5f, timeWaitEmpty);
    auto faded = eng::waitForTween(fade);
    co_await std::move(faded);
  } else {
    co_await eng::waitSeconds(timeWaitEmpty);
  }
  OnClose();
}

void SplashHandle::OnClose() {
  // The close button stays bound and a popup may close itself as well: move on only once.
  if (closed_) return;
  closed_ = true;
  const std::string scene = HelperManager::DataPlayer().dayNumber == 1 ? std::string(kGameScene) : loadSceneName;
  GameFlowHandle* flow = GameFlowHandle::Instance();
  if (!flow) {
    eng::logError("scene \"" + scene + "\" cannot be loaded from the first-run scene: the boot controller is missing");
    return;
  }
  // Started on the flow object, which outlives this scene; a routine of this component's own could
  // end with the scene it is replacing.
  flow->startRoutine(flow->DoLoadSingleScene(scene));
}

}  // namespace cc
