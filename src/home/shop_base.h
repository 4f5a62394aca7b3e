#pragma once
// The skin shop's two panels: a grid of every table skin or every dryer skin, in catalogue
// order, inside a vertical scroll view that can glide to the row of a given skin.
//
// Like the in-game panels they fill their strip from one catalogue list; unlike them they stay
// on screen after filling (the shop's tabs show and hide them).
#include <memory>
#include <vector>

#include "daychoice/shops.h"
#include "foundation/enums.h"
#include "platform/core/routine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"

namespace cc {

// The shop's tabs; the names are also the shop names analytics hears.
enum class TypeButtonShop { None = 0, TableShop = 1, DryerShop = 2 };

template <>
struct EnumNames<TypeButtonShop> {
  static constexpr std::array<std::string_view, 3> names{"None", "TableShop", "DryerShop"};
};

class UISkinButton;

class SkinShopPanel : public ShopBase {
 public:
  eng::Ref<eng::ScrollView> scrollRect;
  eng::Ref<eng::RectTransform> content;  // what the scroll view moves
  int columns = 3;
  int visibleRows = 3;
  float scrollSpeed = 5;
  eng::RoutineHandle currentScrollRoutine;

  // The buttons this panel made, in catalogue order.
  const std::vector<eng::Ref<UISkinButton>>& Buttons() const { return buttons_; }

  // Glides the grid to the row of skin `index`: the first row shows the top of the list, any
  // row past the first visible screen the bottom. A scroll that cannot reach its target (a view
  // too short to scroll) still ends within a second.
  void ScrollToItem(int index);
  bool IsScrolling() const;
  // The normalised position ScrollToItem heads for (1 is the top).
  float ScrollTarget(int index) const;

  void LoadDataShop() override = 0;

 protected:
  // Keeps a button this panel made.
  void Keep(UISkinButton& button);

 private:
  eng::Routine Scroll(float target);
  std::vector<eng::Ref<UISkinButton>> buttons_;
};

class TableShop : public SkinShopPanel {
 public:
  void LoadDataShop() override;
};

class DryerShop : public SkinShopPanel {
 public:
  void LoadDataShop() override;
};

}  // namespace cc
