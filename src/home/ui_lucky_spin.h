#pragma once
// The lucky spin: a wheel of six segments opened from the home screen. Segments 0, 2 and 4 hold
// the coin prizes (listItemID / listCoinValue: 200, 100 and 150 coins); 1, 3 and 5 show a random
// keychain, spray colour and sticker each time the dialog opens, and the wheel never stops on
// them. One spin is free per completed day (the record's isSpinning); any other spin asks for a
// rewarded ad ("LuckySpinAds").
//
// A spin draws its prize, then turns the wheel (towards smaller angles) from where it stands
// with a constant deceleration that brings it to rest exactly on the prize after extraRounds
// whole turns plus what is left to the prize, wobbles briefly, lights the won segment and pays
// out with the flying coins. Any pay-out uses up the free spin, also one paid for with an ad.
// From the press until the pay-out the dialog cannot be closed.
#include <vector>

#include "daychoice/player_coin_controller.h"
#include "daychoice/ui_reciver_item.h"
#include "foundation/callback_list.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "platform/render/sprite.h"
#include "platform/tween/tween.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "ui/dialog.h"

namespace cc {

class DataManager;

// One segment view of the wheel.
class LuckySpinItem : public eng::Component {
 public:
  int ID = 0;
  float duration = 1.249f;          // seconds per turn of the highlight
  eng::Ref<eng::SceneObject> anim;  // the highlight, turning while shown
  eng::Ref<eng::Image> icon;
  eng::Ref<eng::Text> _value;
  eng::Tween spinTween;

  // Shows `sprite` at its own size.
  void SetIcon(std::shared_ptr<eng::Sprite> sprite);
  void EnableAnim();
  void DisEnableAnim();

 protected:
  void onStart() override;
};

class UILuckySpin : public Dialog<UILuckySpin> {
 public:
  eng::Ref<eng::SceneObject> wheel;
  int totalSegments = 6;
  int targetIndex = 3;
  int extraRounds = 5;
  float startSpeed = 800;  // degrees per second
  std::vector<int> listItemID{0, 2, 4};
  std::vector<int> listCoinValue{200, 100, 150};
  int tmp = 0;  // the prize drawn from listItemID for the current spin
  bool isSpinning = false;
  std::vector<eng::Ref<LuckySpinItem>> listItems;
  eng::Ref<eng::SceneObject> iconAds;
  eng::Ref<eng::Button> btnSpin, btnClose, btnBgClose;
  eng::Ref<eng::SceneObject> coinPos;
  eng::Ref<PlayerCoinController> playerCoinController;
  eng::Ref<UIReciverItem> uIReciverItem;
  eng::Ref<eng::SceneObject> bgRotate;
  eng::Ref<DataManager> dataManager;
  float bgTurnSeconds = 6.9f;

  // Button sound, the home screen's coins shown again, then closes (not while a spin runs).
  static void Hide();
  // The back key closes it the way its close button does (the home coin counter comes back).
  void OnBackPressed() override {
    if (Cancelable) Hide();
  }
  void OnSpin();

  // The wheel's angle about z, in degrees, as the spin last set it.
  float WheelAngle() const;
  // From the press (or the ad's reward) until the pay-out is done.
  bool Spinning() const { return spinning_; }
  // A spin's rewarded ad is out and has not answered.
  bool AdPending() const { return adPending_; }
  // Spins that paid out in this dialog.
  int SpinsPaid() const { return spinsPaid_; }

  // The repeat of the wheel's maths: t wrapped into [0, length].
  static float Repeat(float t, float length);

 protected:
  void onStart() override;

 private:
  void StartSpin();
  void SetButtons(bool shown);
  void SetAngle(float z);
  eng::Routine SpinRoutine();
  eng::Routine Bounce(float targetAngle, float spinSpeed);
  void InitCoin();
  eng::Routine AnnounceShown();
  eng::Routine ForgetUnansweredAd();

  float angle_ = 0;
  bool spinning_ = false;
  bool adPending_ = false;
  int spinsPaid_ = 0;
  eng::Tween bgTween_;
  CallbackList::Subscription rewardClosed_;
};

}  // namespace cc
