#pragma once
// The keeper of the last finished case across scenes. Made in the boot scene and kept for the
// whole run; the home scene shows what it holds in the girls' hands (HomeManager, LoadObject).
#include "foundation/singleton.h"
#include "platform/core/handle.h"

namespace cc {

class PhoneDontDestroy : public PersistentSingleton<PhoneDontDestroy> {
 public:
  static PhoneDontDestroy* instance() { return Instance(); }

  // The last case the gameplay kept for the home scene.
  eng::Ref<eng::SceneObject> _savePhoneToEnd;
};

}  // namespace cc
