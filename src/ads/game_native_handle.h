#pragma once
// The native-ad and boot-MREC placements of the run. There is no native ad network yet: each
// call only says in the log what it would place, so the boot and the first-run scene can call
// them where they will.
#include "foundation/singleton.h"

namespace cc {

enum class NativePriority { Banner = 0, Collab = 1, Inter = 2 };

class GameNativeHandle : public PersistentSingleton<GameNativeHandle> {
 public:
  bool isInitiated = false;      // the run's native set-up has been done
  bool saveMrectSplash = false;  // the boot MREC has been asked for

  // End of the boot: the default and collab placements are set up for this run.
  void _InitOnOpenSession();
  // The first scene after the boot is active.
  void _InitOnSplash();
  // The native (or the boot MREC) shown on the first-run scene.
  void RequestNativeSplash();
  // The first-run scene opens and closes.
  void ShowMrectBanner();
  void HideMrectBanner();
  // The home screen has started: the collab native would be shown there.
  void _DelayShowCollab();
};

// The home native panel that screens may dock into their layout; for now it only moves its
// (empty) container. One for the whole run.
class AdNativeGame : public PersistentSingleton<AdNativeGame> {
 public:
  eng::Ref<eng::SceneObject> nativeHomeParent;  // the panel's container
  bool canShow = false;

  // With a container: docks the panel there and shows it; with none: takes it back and hides it.
  void SetNativeHomeParent(eng::SceneObject* container);
  void ShowNativeHome(bool show);

 protected:
  void onStart() override { SetNativeHomeParent(nullptr); }
};

}  // namespace cc
