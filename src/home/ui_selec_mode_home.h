#pragma once
// The mode dialog of days 2 and later: a scrolling grid of the catalogue's modes, two to a row,
// in which the player picks what to decorate today. The suggested mode carries a pointing hint;
// on the first days some modes are locked and can only be tried, one game per rewarded ad; the
// last mode of the list is the special one, bought once for 300 coins or an ad.
//
// The choice gate (GameManager::isChooseMode) is taken by the first ACCEPTED choice only: a tap
// on a locked mode or on the unbought special mode leaves it open, and an unlock or try whose ad
// fails or is closed early gives it back. Every path that starts a game takes the gate first,
// so a double tap never charges twice nor starts two games.
#include <string>
#include <vector>

#include "foundation/callback_list.h"
#include "foundation/data_manager.h"
#include "foundation/item_models.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "platform/ui/scroll_view.h"
#include "ui/dialog.h"
#include "ui/show_toas.h"

namespace cc {

// Declared with the mode button; nothing reads it.
enum class UnlockType { None = 0, Normal = 1, Ads = 2 };

// One mode's card in the grid.
class UISelectMode : public eng::Component {
 public:
  // Coins the special mode costs once.
  static constexpr int kSpecalPrice = 300;

  bool isSpecal = false;  // set on the special mode's template
  eng::Ref<eng::Image> modeImage;
  eng::Ref<eng::Text> modeName;
  eng::Ref<eng::Text> _lockTxt;
  eng::Ref<eng::SceneObject> unlock;     // the special mode's price panel
  eng::Ref<eng::SceneObject> _modeLock;  // the lock overlay
  eng::Ref<eng::Animator> animator;      // the suggestion effect
  eng::Ref<eng::SceneObject> sos;        // the pointing hint
  eng::Ref<eng::Button> btnSelect, btnCoin, btnAds;

  bool isLock = false;
  int modeID = 0;
  int targetDay = 0;  // the mode's DayUnlock
  int id = -1;

  // Shows `model`; the button objects take the mode's id in their names ("ModeSelect<id>",
  // "ModeAds<id>", "ModeCoin<id>").
  void SetData(const ModeModel& model, int dayUnLock);
  void OnLock();
  void OnUnlock();
  void OnUnlockSpecal();

  void OnSelect();
  void OnPlayWithCoin();
  void OnPlayWithAds();
  void OnTryIt();
  void OnLoadGame();

  // A rewarded ad asked by this card has not answered yet.
  bool AdPending() const { return pending_ != Pending::None; }

 protected:
  void onStart() override;

 private:
  enum class Pending { None, Unlock, Try };

  // Asks the rewarded ad of an unlock or a try; the gate is already taken.
  void AskAd(Pending what, const char* placement);
  void AdAnswered(Pending what, bool rewarded);
  void StartTry();
  eng::Routine ReopenIfUnanswered(Pending what);
  eng::Routine DelayStart(bool tryIt);
  void Toast(const std::string& message) const;

  Pending pending_ = Pending::None;
  CallbackList::Subscription adClosed_;
};

class UISelecModeHome : public Dialog<UISelecModeHome> {
 public:
  eng::Ref<eng::SceneObject> content;  // the grid's rows go under it
  eng::Template modePrefab;            // one row of up to two cards
  eng::Template uiSelectMode;          // a normal mode's card (carries a UISelectMode)
  eng::Template uiSelectModeSpecal;    // the special mode's card
  eng::Template blankObj;              // the spacer after the rows
  eng::Ref<ShowToas> uiToast;
  eng::Ref<DataManager> dataManager;
  eng::Ref<eng::ScrollView> scrollView;  // the grid's

  int modeCount = 0;  // the next mode to place
  int tmp = 0;        // normal modes: every entry but the last
  int length = -1;    // rows

  void ShowToast(const std::string& message);

  // The cards placed so far, in placing order.
  std::vector<UISelectMode*> Cards() const;
  // The card of mode `modeID`; null when none shows it.
  UISelectMode* Card(int modeID) const;

 protected:
  void onStart() override;

 private:
  eng::Routine BuildGrid();
  void PlaceModes(eng::SceneObject& row);
  void PlaceSpecal();
  UISelectMode* MakeCard(const eng::Template& tmpl, eng::SceneObject& row, const ModeModel& model);
  const ModeData* Modes() const;
};

}  // namespace cc
