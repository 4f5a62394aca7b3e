#pragma once
// The result screen at the end of a day's play: the coins the day earned and a close button.
// For now it only shows them; claiming, the day's progress and leaving the scene come with the
// full result screen.
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "ui/dialog.h"

namespace cc {

class UIResult : public Dialog<UIResult> {
 public:
  eng::Ref<eng::Text> coinText;  // the day's earnCoin
  eng::Ref<eng::Button> btnClose;

  void OnClose();

  // The screen as the menu manager builds it.
  static eng::Template MakeTemplate();
  // Shows the screen; a scene without a menu manager, or whose manager lacks the screen, gets
  // them first.
  static void ShowFor(eng::World& w);

 protected:
  void onStart() override;
};

}  // namespace cc
