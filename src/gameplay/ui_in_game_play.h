#pragma once
// The in-game HUD: the row of step icons, the progress bar, the pass button and its pulse, the
// inactive pass and undo buttons, the hand hint, the selector buttons of the sticker step, the
// brush-size slider, the special-item card, the acrylic panel button and the item panels, of
// which it shows the current step's one.
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/enums.h"
#include "platform/core/world.h"
#include "platform/render/sprite.h"
#include "platform/tween/ease.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"

namespace cc {

class GameManager;
class ShopBase;
class DataManager;
class SupportAnimShop;
class UISpecalItem;

class UIInGamePlay : public eng::Component {
 public:
  eng::Ref<GameManager> gameManager;
  eng::Ref<eng::SceneObject> _top;  // top bar with the step row
  // Step pictures: a step of value v shows entry v - 1.
  std::vector<std::shared_ptr<eng::Sprite>> iconAction;
  eng::Ref<eng::SceneObject> _listAction;      // the step row
  std::shared_ptr<eng::Template> _gameAction;  // one step icon (carries a UIGameAction)
  eng::Ref<eng::Image> processAction;          // the progress bar's fill; its parent is the bar
  eng::Ref<eng::SceneObject> _listBtn;         // selector buttons of the sticker step

  eng::Ref<ShopBase> _colorShop, _glitterShop, _stickerShop, _deco3DShop, _keyChainShop, _strapShop, _phoneShop,
      _mixColorShop, _slimeShop, _acrylyShop, _penVRShop;
  eng::Ref<eng::Button> _btnStikerShop, _btnDeco3DShop, _btnPenVRShop;
  eng::Ref<eng::Button> btnAcrylic;            // brings the acrylic panel back
  eng::Ref<eng::SceneObject> acrylicTrans;     // the acrylic panel that slides out of view
  eng::Ref<eng::SceneObject> bottom, bottomm;  // bottom bars hidden at the end of the day (two of them)
  eng::Ref<eng::SceneObject> _hideTop;         // part of the top bar hidden during the special step

  eng::Ref<eng::Button> btnPass;
  eng::Ref<eng::Button> btnPassFake;          // shown while passing is not allowed
  eng::Ref<eng::SceneObject> _btnObj;         // block of the pass and undo buttons
  eng::Ref<eng::SceneObject> handObj;         // the hand hint
  eng::Ref<eng::SceneObject> handPress;       // its hand, which presses while the hint shows
  eng::Ref<eng::Button> btnReload;            // undo
  eng::Ref<eng::SceneObject> sos;             // pulses to invite a pass
  eng::Ref<SupportAnimShop> supportAnimShop;  // scroll hint of the current panel
  eng::Ref<cc::UISpecalItem> UISpecalItem;    // the special-item card
  eng::Ref<eng::Slider> _scrollColorBar;      // brush size
  eng::Ref<eng::Canvas> uiRaycaster;          // the HUD's canvas: the phone turner asks it what is under the finger
  eng::Ease ease = eng::Ease::InOutSine;      // the acrylic panel slide
  eng::Ease easeSos = eng::Ease::InOutSine;   // the pass button pulse

  float timeMoveX = 0.6f;              // seconds of the acrylic panel slide
  float timeValue = 1.25f;             // seconds from a pass to the next step
  float timeSpecalValue = 1.25f;       // the same for the colour-mix dip
  float timeAnim = 0.8f;               // (not read)
  std::function<void()> callbackNext;  // run once per pass, a frame after the panel went
  // Opens the choice of today's mode (the mode dialog, which sits above the HUD); set by the scene.
  std::function<void()> showModeDialog;

  void EnableUI();
  // Builds the step row for `list` and sets up the current step.
  void ListGameAction(const std::vector<GameAction>* list);
  void EnableProcess(int k);
  void UpdateProcess(float v);
  void EnableButton(bool v);
  void EnableBtnPass();
  void ShowHand(bool v);
  void ShowBtnReload(bool v);
  void ResetScrollColor();
  float ReturnValueSlider() const;
  void OnHideShop();
  void FakePass();
  // The pass button: asks for the "PassAction" interstitial and, when it answered, passes the
  // step. A press while a pass is in flight, or once the day's end has begun, is ignored.
  void PassAction();
  // Whether a pass was accepted and has not finished yet (the controller keeps it).
  bool PassInFlight() const;
  // Pass routines run to their end in this scene.
  int PassesDone() const;
  void OnReload();
  void ChangeShopDecal(int value);
  // The pass button's pulse, looping while isSos holds.
  void AnimBtnPass();
  // Slides the acrylic panel to local x (0: in view); the acrylic button shows while it is away.
  void AcrylicShopAction(float x);
  // Where the acrylic panel goes once an acrylic is chosen: well off the screen's right.
  static constexpr float kAcrylicPanelAway = 2000;
  void ShowListActylic();
  void LoadShopData();

  // Shows the current panel one frame later; with a step index, announces that step as set up
  // once its panel is on screen.
  eng::Routine OnShowShop(int announceStep = -1);
  void SpecalItemLogic();
  // The special item's answers: whether it is on the case (the pass mark) and its success
  // particles, shown on the card.
  void SpecalPass(bool v);
  void ParticalCorrect(bool v);
  // The last answers given, as the card shows them.
  bool SpecalPassShown() const { return specalPassShown; }
  bool CorrectParticlePlaying() const { return correctParticlePlaying; }

  // --- What the controller asks of the HUD while it sets up a step ---
  // The panel the current step shows (none: empty); OnShowShop brings it up.
  const eng::Ref<ShopBase>& CurrentShop() const { return currentShop; }
  void SetStepPanel(eng::Ref<ShopBase> panel) { currentShop = std::move(panel); }
  // Starts the step clock and shows the pass / undo block.
  void StartStepClock();
  // Shows or hides the pass / undo block.
  void ShowButtonBlock(bool v);
  void HideProgressBar();
  // False while the colour-mix step waits for its dip: the next pass runs the dip instead.
  bool PassMix() const { return passMix; }
  void SetPassMix(bool v) { passMix = v; }
  // The pass button's pulse (raised at a step's first stroke or drop).
  bool IsSos() const { return isSos; }
  void SetSos(bool v) { isSos = v; }
  // --- How the HUD shows where the controller's step machine went after a pass ---
  // Whether the record offers the special (keychain) step and the strap step.
  bool OffersSpecalStep() const { return isChooseKeyChaim; }
  bool OffersStrapStep() const { return isChooseCrossTrap; }
  // The step row: step `i` passed, or the current one (no icon: nothing).
  void MarkStepPassed(int i);
  void MarkStepCurrent(int i);
  void StopStepClock();
  // Shows the current panel a frame later (see OnShowShop).
  void ShowStepPanel(int announceStep = -1);
  // The special step: the selectors and part of the top bar go; the pop-it phone has no panel
  // nor pass button, the others get the keychain panel.
  void StartSpecalStep(bool popIt);
  // Three frames on, the controller's PopItReturnCamera.
  void ReturnCameraAfterPopIt();
  // The day's end: the pass button and the bottom bars go, then the result.
  void ShowDayEnd();
  // The special-item test's own step counter.
  int SpecalStepCounter() const { return cmmm; }

  // The step icons, in step order.
  std::vector<eng::SceneObject*> StepIcons() const;

 protected:
  void onStart() override;
  void onFixedStep() override;
  void onFrame() override;

 private:
  eng::Routine DelayLoadShopData();
  eng::Routine DelayScrollHint();
  // The pass routine, run once per accepted pass when the interstitial's answer came.
  eng::Routine DelayShow();
  // The phases of a pass: leaving the step (undo floor, analytics, tool and panel away; answers
  // the wait before the next step), the analytics report and the next step, which the
  // controller decides (false after the closing branch, when there is none).
  float LeaveStep(GameManager& gm);
  void ReportPassedStep(GameManager& gm);
  bool NextStep(GameManager& gm);
  // Clears the pass in flight when its answer never came.
  eng::Routine PassTimeout(int serial, double seconds);
  eng::Routine DelayPopItReturnCamera();
  eng::Routine DelayShowResult();
  // The day's end has begun: no more passes, the pass button stays hidden.
  bool DayEnding() const;
  DataManager* dataManager = nullptr;   // the catalogue for analytics and the special item
  eng::Ref<ShopBase> currentShop;       // the current step's panel
  bool passMix = true;                  // false while the colour-mix step waits for its dip
  bool isChooseDecal = false;           // the sticker step stays in the list
  bool isChooseKeyChaim = false;        // the record offers the special (keychain) step
  bool isChooseCrossTrap = false;       // the record offers the strap step
  int _dayIndex = 1;                    // the record's day number
  float timeStayStep = 0;               // seconds of fixed steps spent in the current step
  bool startTime = false;               // the step clock runs
  bool isSos = false;                   // the pass button pulses
  int targetIndex = 0;                  // strokes at the start of the current step (undo floor)
  int cmmm = 0;                         // the special-item test's own step counter
  bool specalPassShown = false;         // the card's pass mark
  bool correctParticlePlaying = false;  // the card's success particles
  double hiddenAt_ = 0;                 // real time at which the last hidden panel is off screen
  eng::Routine DelayAcrylicButton(float x);
  bool pulsing_ = false;               // the pulse sequence is running
  std::optional<eng::Vec3> handRest_;  // where the hint's hand rests between presses
};

}  // namespace cc
