#pragma once
// The shop's tab switch: both item grids drop out of sight, then the chosen tab's grid rises
// back while its items pop in one by one, and the shop scrolls to the player's current item.
//
// Wiring: the grid that `dryerShop` names is the one popped on the table tab, and `tableShop`
// the one popped on the dryer tab; each returns to the other's recorded resting place. The shop
// templates are wired to match.
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "platform/tween/ease.h"

namespace cc {

// What the shop dialog offers the tab animation.
class ShopScrollTarget {
 public:
  virtual void ScrollToItemTableShop(int index) = 0;
  virtual void ScrollToItemDryerShop(int index) = 0;

 protected:
  ~ShopScrollTarget() = default;
};

class AnimManager : public eng::Component {
 public:
  // The shop dialog: a component that is also a ShopScrollTarget.
  eng::Ref<eng::Component> uiShop;
  // The two item grids that move and pop.
  eng::Ref<eng::SceneObject> dryerShop, tableShop;
  // The tab containers shown or hidden.
  eng::Ref<eng::SceneObject> _dryerShop, _tableShop;

  float delayBetween = 0.08f;
  float popScale = 1.2f;
  float popDuration = 0.25f;
  eng::Ease popEase = eng::Ease::OutBack;
  float moveDistance = 150;
  float moveDuration = 0.5f;
  eng::Ease moveEase = eng::Ease::OutCubic;

  // The grids' resting local positions, read on start.
  eng::Vec3 dryerStartPos{0};
  eng::Vec3 tableStartPos{0};

  // Shows the table tab (true) or the dryer tab. A call while an earlier one is still popping
  // takes over from it.
  void EnableChildrenOneByOne(bool showTable);

 protected:
  void onStart() override;

 private:
  void RecordStartPositions();
  eng::Routine Switch(bool showTable);
  eng::Routine Pop(eng::Ref<eng::SceneObject> grid);

  bool recorded_ = false;
  eng::RoutineHandle running_;
};

}  // namespace cc
