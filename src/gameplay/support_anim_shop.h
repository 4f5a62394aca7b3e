#pragma once
// The scroll hint over the item panels: arrows that show which way there is more to see.
#include "platform/core/world.h"
#include "platform/ui/scroll_view.h"

namespace cc {

class SupportAnimShop : public eng::Component {
 public:
  eng::Ref<eng::ScrollView> scrollRect;  // the panel in use
  eng::Ref<eng::SceneObject> _obj;       // the hint
  eng::Ref<eng::SceneObject> leftArrow, rightArrow;
  float threshold = 0.01f;
  // Kept with the hint; nothing reads them.
  eng::Ref<eng::SceneObject> iconLeft, iconRight;
  eng::Vec3 leftPos{0}, rightPos{0};

  // The panel now on show; null hides the hint.
  void SetScrollView(eng::ScrollView* scrollView);

 protected:
  void onFixedStep() override;
};

}  // namespace cc
