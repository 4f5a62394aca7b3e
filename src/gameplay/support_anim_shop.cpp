/*
 * Shows each arrow only while the panel in use is further than the threshold from that end,
 * checked on each fixed step.
 */
#include "gameplay/support_anim_shop.h"

namespace cc {

void SupportAnimShop::SetScrollView(eng::ScrollView* scrollView) {
  if (!scrollView) {
    if (_obj) _obj->setActive(false);
    return;
  }
  if (_obj) _obj->setActive(true);
  scrollRect = scrollView;
}

void SupportAnimShop::onFixedStep() {
  if (!scrollRect) return;
  const float p = scrollRect->horizontalPosition();
  if (leftArrow) leftArrow->setActive(p > threshold);
  if (rightArrow) rightArrow->setActive(p < 1 - threshold);
}

}  // namespace cc
