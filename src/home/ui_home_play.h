#pragma once
// The home screen: the day, the coins, the shop / lucky spin / daily reward / album buttons,
// and Play, which starts the day's case at once or after the walk-in where the player picks a
// girl's case. Finished cases of a two-phone day are taken with the Take button.
//
// Starting the game is one path: once Play, a choose button or the walk-in has led to the
// delayed start, further presses of any of them do nothing, so the game scene loads once.
#include <memory>
#include <string>
#include <vector>

#include "foundation/enums.h"
#include "foundation/scene_names.h"
#include "foundation/singleton.h"
#include "platform/core/routine.h"
#include "platform/render/renderers.h"
#include "platform/render/sprite.h"
#include "platform/tween/tween.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"

namespace cc {

class HomeManager;
class DataManager;
class PlayerCoinController;

class UIHomePlay : public StaticInstance<UIHomePlay> {
 public:
  static UIHomePlay* instance() { return Instance(); }

  eng::Ref<HomeManager> homeManager;
  eng::Ref<DataManager> dataManager;
  eng::Ref<PlayerCoinController> playerCoinController;
  eng::Ref<eng::Text> dayTxt;
  eng::Ref<eng::Button> playBtn, tapToStartBtn, takePhoneBtn, btnPhoto, btnShop, btnCoin, btnDaily, btnLuckySpin,
      btnChoose_1, btnChoose_2, btnBack;
  eng::Ref<eng::SceneObject> animBtnLuckySpin;  // the spinning icon
  eng::Ref<eng::SceneObject> _warningObj;       // the daily button's badge
  std::string gameScene = kGameScene;
  TypeCase type = TypeCase::None;
  int sos = -1;                            // 0: Play starts the game at once; otherwise the walk-in comes first
  eng::Ref<eng::SceneObject> _textTop;     // the walk-in's caption
  eng::Ref<eng::SceneObject> listPhoneUI;  // extra UI of a two-phone day
  // The backdrop of the stage (a sprite behind the figures, so they stand in front of it).
  eng::Ref<eng::SpriteRenderer> bgHome;
  std::shared_ptr<eng::Sprite> home_1, home_2;
  std::vector<eng::Ref<eng::SceneObject>> objHide;  // hidden when the walk-in starts
  float spinTurnSeconds = 1.2492005f;
  double startDelay = 0.69;

  // The scene start; runs once (the home scene calls it after the stage and the character).
  void Start();
  // The daily button and its badge, from the record.
  void HaveGiftDaily();
  // Shows the coin counter again with the record's coins (the dialogs call it when they close).
  void OnChangeCoin();
  void ChoosePhone(int id);
  void OnHome();
  void CheckData();
  void OnButtonShow();
  void OnPlayBtnClick();
  void OnTapToStart();
  void ShowChooseButton(bool value);
  void TakePhone();
  void OnShop();
  void OnLuckySpin();
  void OnDailyReward();
  void OnPhoto();

 protected:
  void onStart() override { Start(); }

 private:
  void SetBackground(const std::shared_ptr<eng::Sprite>& sprite);
  // The home counter goes while a dialog with its own counter is up (OnChangeCoin brings it back).
  void HideCoins();
  void BeginDelayedStart();
  eng::Routine DelayStart();
  static void Show(const eng::Ref<eng::Button>& b, bool on);

  bool started_ = false;
  bool starting_ = false;
  bool walkIn_ = false;
  eng::Tween spin_;
};

}  // namespace cc
