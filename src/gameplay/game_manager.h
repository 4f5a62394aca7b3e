#pragma once
// The controller of a day's play in the game scene: the case being decorated, the camera, the
// tool in the player's hand, the day's steps and the current one.
//
// This component owns the day's step machine (the current step, the pass in flight, pop-it, the
// end of the day); the HUD (UIInGamePlay) shows it and forwards the player's presses. It decides
// which phone template a mode uses, what each step brings up (panel, paint set-up, tool) and runs
// the camera and phone moves around the steps. Scene references are filled by the scene builder
// before creation.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/enums.h"
#include "foundation/item_models.h"
#include "foundation/singleton.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/tween/ease.h"

namespace eng {
class Camera;
class MeshRenderer;
class Material;
class Texture;
class PaintDecal;
class StencilMask;
class ParticleEmitter;
class Tweens;
}  // namespace eng

namespace cc {

class UIInGamePlay;
class GameManagerPaint3D;
class PhoneController;
class ScriptDragPhone;
class PopItManager;
class PropyleneAniController;
class AnimPassActionManager;
class DragObject;
class ShopBase;
class ColorChange;
class PurlRandom;
class CircleShaderController;
class FillShaderFake;

// The 3D tool kinds the tools tell apart.
enum class Tool3D { None = 0, Spray = 1, Dryer = 2, WetCotton = 3, PenVR = 4 };

// Tags a tool object with the step it belongs to.
class Tool : public eng::Component {
 public:
  GameAction toolAction = GameAction::None;
};

class GameManager : public Singleton<GameManager> {
 public:
  // What the scene builder wires before creation: the scene's objects, cameras, templates,
  // materials and paint set-ups.
  struct Wiring {
    eng::Ref<eng::Camera> mainCamera;     // every camera tween moves it; the tools aim through it
    eng::Ref<eng::Camera> camera;         // the zoom helpers change its field of view
    eng::Ref<eng::Camera> _captureCam;    // the result screen's photo camera, hidden at start
    eng::Ref<eng::Camera> acrylicCamera;  // (not read)
    eng::Ref<UIInGamePlay> uiGamePlay;
    eng::Ref<GameManagerPaint3D> gameManagerPaint3D;

    std::shared_ptr<eng::Template> phoneDIY, phonePopItDIY, slimePhoneDIY, marblePhoneDIY;

    eng::Ref<eng::SceneObject> _phonePos;  // holds the loaded phone as its only child
    eng::Ref<eng::SceneObject> camPosition_1, camPosition_2, camPosition_3, camPosition_4;
    eng::Ref<eng::SceneObject> phonePos_1, phonePos_2, phonePos_3;
    eng::Ref<eng::SceneObject> _posTool3DObj;  // the spawned tool is its only child
    eng::Ref<eng::SceneObject> _phoneRotate;
    std::shared_ptr<eng::Template> _phoneRack;
    eng::Ref<eng::SceneObject> phoneRackPos;
    eng::Ref<eng::SceneObject> light, specalLightPos;  // the light and its special-step pose
    eng::Ref<eng::SceneObject> _light_1, _light_2;
    eng::Ref<eng::MeshRenderer> _tableMeshRender;
    std::vector<eng::Ref<eng::SceneObject>> tableObject;

    std::shared_ptr<eng::Template> _sprayCan, _glitter, _wetCotton, _waterTank, acrylicPen, penVR;
    std::shared_ptr<eng::Template> _dryer, sprayCan;  // declared; the dryer comes from the catalogue

    // Paint set-ups; exactly one is active at a time.
    eng::Ref<eng::SceneObject> _paintSpray, _paintGlitter, _paintDecal, _blur, _paintSlime, _paintAcrylic, _penColor;
    eng::Ref<eng::PaintDecal> sprayPaint, slimePaint, acrylicPaint;  // radius follows the brush slider
    eng::Ref<eng::StencilMask> _cwMask;  // first child carries the frame picture's sprite renderer

    std::shared_ptr<eng::Template> _2DFake;  // the sticker item
    std::shared_ptr<eng::Material> _2DFakeMaterial, _materialGlitter, acrylicMaterial;
    eng::Ref<eng::SceneObject> acrylicObj;
    eng::Ref<PropyleneAniController> propyleneAniController;
    eng::Ref<AnimPassActionManager> animPassActionManager;
    // Colour steppers. The spray's (gradientColor) is the one its colour steps use (colorChange):
    // the scene sets both to the same component, so a chosen gradient drives the steps.
    eng::Ref<ColorChange> gradientColor, gradientSlimeColor, gradientPenVR, colorChange;
    eng::Ref<PurlRandom> _purlRandomGradient;  // the glitter's
  };
  // Tuning values, in seconds unless said otherwise.
  struct Tuning {
    float _timeMoveCam = 0.4f;
    float timeAnimPhone = 1;
    float timeTest = 2;  // the turn of AnimPhoneStart
    float timeStepSpecal = 0.8f;
    float timeMove = 0.3f;
    float timeRotate = 0.2f;
    float timeEmbeddedPhone = 0.4f;
    float timeEmbeddedPhoneVer_1 = 0.1f;
    float timeEmbeddedPhoneVer_2 = 0.5f;
    float _duration = 1.33f;         // the end-of-day spin
    float _durationEndStep = 0.75f;  // the special step's spin
    eng::Ease ease = eng::Ease::InOutQuint;
    float duration = 0.3f;  // (not read)
    float _speed = 40;      // (not read)
    float _valueY = 0;      // (not read)
  };
  Wiring wiring;
  Tuning tuning;

  // --- The day's steps (this controller owns them; the HUD shows them and forwards presses) ---
  // The chosen mode's step list (the catalogue's own), null until a mode is set.
  const std::vector<GameAction>* ActionList() const { return _listAction; }
  // The index of the current step; equal to ActionCount() once the listed steps are done.
  int CurrentAction() const { return currentAction; }
  // Marks the current step passed and moves on to the next one.
  void AdvanceStep() { currentAction += 1; }
  // Where a pass leads: the next listed step, the special (keychain or pop-it) step after the
  // last one, the end pose of a day without it, then the strap step and the day's end.
  enum class NextShown { ListedStep, SpecalStep, EndGame, StrapStep, DayEnd };
  // Moves the step machine on after a passed step and has `hud` show where it went: the step
  // row, the panel, the special or strap step, or the day's end (game_manager_pass.cpp).
  NextShown PassToNextStep(UIInGamePlay& hud);
  // Whether today's mode is the pop-it mode (read from the mode at each pass).
  bool IsPopIt() const { return isPopIt; }
  void SetPopIt(bool v) { isPopIt = v; }
  // Once the end of the day has begun no pass is taken any more.
  bool IsDayEnding() const { return isDayEnding; }
  void BeginDayEnd() { isDayEnding = true; }
  // The pass in flight: one accepted press at a time. BeginPass answers the press's serial, or 0
  // when it is refused (a pass in flight, or the day's end begun).
  int BeginPass();
  // Whether the interstitial's answer for `serial` starts the pass routine (once per press).
  bool AnswerPass(int serial);
  // The pass routine is done: the pass button takes presses again.
  void EndPass();
  // The answer for `serial` never came: true when that cleared the pass in flight.
  bool TimeOutPass(int serial);
  bool PassInFlight() const { return passInFlight_; }
  // Pass routines run to their end in this scene.
  int PassesDone() const { return passesDone_; }
  // Coins earned today (each pass pays them; the result screen shows them).
  int EarnCoin() const { return earnCoin; }
  void AddEarnCoin(int coins) { earnCoin += coins; }
  // Strokes made today; the undo button takes back those of the current step.
  int CurrentTargetIndex() const { return currentTargetIndex; }
  // Takes back the last stroke (one level of undo).
  void UndoStroke();

  // --- What the HUD, the tools and the result screen read ---
  eng::SceneObject* LoadedPhone() const { return phonePos.get(); }
  const eng::Ref<PhoneController>& GetPhoneController() const { return _phoneController; }
  const eng::Ref<ScriptDragPhone>& GetScriptDragPhone() const { return _scriptDragPhone; }
  const eng::Ref<PopItManager>& GetPopItManager() const { return popItManager; }
  int CurrentPhonePopItID() const { return currentPhonePopItID; }
  // The spawned tool and its drag handler; empty between tools.
  const eng::Ref<eng::SceneObject>& SpawnedTool() const { return _obj; }
  const eng::Ref<DragObject>& ToolDrag() const { return heyGirl; }
  // The active paint set-up; empty when the step paints nothing.
  const eng::Ref<eng::SceneObject>& CurrentTool() const { return currentTool; }
  const eng::Ref<eng::ParticleEmitter>& ToolParticle() const { return _particle; }
  bool ChooseSlime() const { return chooseSlime; }
  // Whether the phone turner takes the finger (off while an item is dragged).
  bool IsRotatePhone() const { return isRotatePhone; }
  void SetRotatePhone(bool v) { isRotatePhone = v; }
  // Whether the first bubble of a pop-it phone went; the pop-it manager reports it.
  int PopItCount() const { return popItCount; }
  void OnFirstPopIt();
  // The special item the HUD drew for the current panel (-2: none; -1 is "no id").
  int SpecalItemId() const { return specalItemId; }
  void SetSpecalItemId(int id) { specalItemId = id; }
  // Whether the last choice was the special item; a new panel clears it.
  bool SpecalItemChosen() const { return cmm; }
  void ClearSpecalItemChosen() { cmm = false; }
  // Whether the last colour chosen steps through its gradient while painting.
  bool IsValue() const { return isValue; }
  const std::vector<eng::Color>& MixColors() const { return _listMixColor; }
  const eng::Ref<eng::SceneObject>& KeyChaimObj() const { return keyChaimObj; }
  const eng::Ref<eng::SceneObject>& TrapObj() const { return trapObj; }
  const eng::Ref<CircleShaderController>& GetCircleShaderController() const { return _circleShaderController; }
  const eng::Ref<FillShaderFake>& GetFillFakeShader() const { return _fillFakeShader; }
  // The mode dialog's choice gate: open when the scene starts, taken by the one accepted choice.
  bool IsChooseMode() const { return isChooseMode; }
  // Takes the gate; false when it was already taken.
  bool TakeModeChoice();
  // Gives the gate back (a refused or closed-early ad).
  void ReturnModeChoice() { isChooseMode = true; }

  // --- Step list helpers (bounds-checked views of _listAction) ---
  int ActionCount() const;
  // The step at `index`, or None outside the list.
  GameAction ActionAt(int index) const;
  GameAction CurrentGameAction() const { return ActionAt(currentAction); }

  // --- Mode selection ---
  void LoadDefaultPhone();
  void LoadPhonePopIt();
  void SetStageGame(int index);
  void SetStageGameTryIt(int index);
  void ActivePhone();

  // --- Phones ---
  void LoadPhoneDIY(const std::shared_ptr<eng::Template>& tmpl);
  void LoadPhone(const std::shared_ptr<eng::Template>& tmpl, int id);
  void DestroyPhoneReLoad();
  void SetUpPhone(eng::SceneObject& obj);
  void ChangePosPhone();
  // The phone instance, the first child of the phone container; null when none is loaded.
  eng::SceneObject* Phone() const;

  // --- Opening ---
  void MoveCamera(bool isFirst);
  void OnAnimPhoneStart(bool isFirst);
  void SetUpLighting(bool v);

  // --- Steps ---
  void SuportSpawnObj();
  void EnableTool(eng::SceneObject* obj);
  void SpawnTool3D(const std::shared_ptr<eng::Template>& tmpl, bool isCheck);
  void DetroyTool3D();
  void SpawAcrylicPencil();
  void HideAcrylicObj();
  void PrePorcess();
  void Reload();
  // The strokes of a passed step are out of the reload button's reach: every paint surface lets
  // go of its restore points, and of its stamps' buffers until the next stamp.
  void ReleaseStepPaint();
  void UpdateProcessValue(float v);
  void EnableCw(bool v);
  void ResetDecal();
  void ChangeRadius(float v);
  void ChangePicture();
  void AnimPassAciton();

  // --- Decoration operations the panels call ---
  // Each takes the chosen catalogue record and finds the pictures, materials and templates it
  // names itself; `id` is the chosen item (-1: no item, never reported nor the special item).
  // Spray colour and the can's colour band; a gradient item (`randomColor`) steps its colour
  // while painting.
  void ChangeColor(const ColorDIYObjModel& model, int id);
  // A plain spray colour that is no item (the colour swatch): no gradient, the band kept.
  void ChangeColor(eng::Color color, eng::Color startColor);
  // The spray can's colour band (its second material slot).
  void OnChangeSprayMaterial(std::shared_ptr<eng::Material> material);
  // Pen colour; the record's material is the pen's whole look.
  void ChangerPenVRColorShop(const ColorDIYObjModel& model, int id);
  void OnChangerPenVRMaterial(std::shared_ptr<eng::Material> material);
  void ChangeSlime(const SlimeModel& model, int id);
  // The acrylic's colours go on the brush, its material on the paint box.
  void ChangeAcrylic(const AcrylicModel& model, int id);
  void ChangeMaterialBoxAcrylic(std::shared_ptr<eng::Material> material_1, std::shared_ptr<eng::Material> material_2,
                                std::shared_ptr<eng::Material> material_3);
  // Glitter colour, flake gradient and the glitter material.
  void ChangeGlitterColor(const GlitterCollorModel& model, int id);
  void OnChangeGlitterMaterial(const GlitterCollorModel& model);
  // The colour-mix step: the record's colour goes into the tank.
  void AddMixColor(const ColorDIYObjModel& model, int id);
  // Items on the phone's mounts: 3D icons and stickers add up, a keychain or strap replaces the
  // previous one.
  void SpawObj(const Icon3DModel& model, int id);
  void Spaw2DFake(const DecalModel& model, int id);
  void SpawKeyChaim(const KeyChaimModel& model, int id);
  void SpawTrap(const StrapDIYObjModel& model, int id);
  // The phone panel's choice: the record's template in place of the current phone.
  void LoadPhone(const PhoneModel& model, int id);
  // Bound in the scene.
  void OnChangePurlGradient(const GradientKeys& gradient);
  void ChangeGradientSlimeParticleSystem(const GradientKeys& gradient_1, const GradientKeys& gradient_2,
                                         const GradientKeys& gradient_3);

  // --- Asked for by the tools while painting ---
  // One colour step of the current brush (the slime stepper on the slime step, else the spray's).
  void OnColorChange();
  void OnChangePenVRColorRandom();
  // The spawned tool's paint particles take `color`.
  void ChangeParticleColorSpray(eng::Color color);
  // The phone comes out of the tank: its paint surface goes off and it shows the mixed colours.
  void FakeShader();
  void ParticleSlime();
  // The pass button's pulse (the HUD's isSos).
  void Sos(bool v);
  // The special item's success particles.
  void SpecalItemPass(bool v);
  // Whether the item `id` is the special item the HUD asks for (never for "no item", -1).
  bool IsSpecalItem(int id) const;

  // --- Embed animation of the colour-mix step ---
  void OnEmbeddedPhone();
  void FakeButton();

  // --- Bound in the scene ---
  void EndStepWithParticle();
  void EnableBtnPass();
  void OnDisableParticleCongratukation();
  void ReturnLocalRotate();
  void Acrylic();
  void EnableTableObj(bool v);
  eng::Camera* GetMainCamera() const;
  bool CheckStrap() const;
  void AnimHand(bool v);

  // --- Zoom helpers ---
  void OnMoveCam();
  void OnMovePhone();
  void OnBack();
  void SmoothFOV(float start, float end);
  void AnimPhoneStart();
  void OnMoveMainCamera(eng::SceneObject* anchor, bool isFirst);
  eng::Routine DelayMovePhone();
  eng::Routine CanRotatePhone();
  eng::Routine ResetPos(eng::Ref<eng::SceneObject> tr);

  // --- End of a day (game_manager_pass.cpp) ---
  // The keychain (or pop-it) step after the listed ones: camera and phone to the special pose,
  // then a short spin.
  void StepSpecal();
  void PopItReturnCamera();
  // Opens (true) or closes the bubble gate of a pop-it phone; other phones ignore it.
  void OnPopIt(bool v);
  void OnSpawRack();
  // The last pass of a day without the special step: the end pose, then Congratulation.
  void EndGameNormal();
  void Congratulation();
  void SpecalLight();
  // Keeps the finished phone for home: locked items, under the data manager's keeper, hidden.
  void PhoneSave();
  // The fixed-step spins of the special step and of the end of the day.
  void StepSpins(float dt);

  // Fires a named moment ("opening", "step:N") of the day being played through the world's hook,
  // when one is installed, as "dayN:NAME" and as NAME; the second form names the day.
  void FireMoment(const std::string& name) const;
  void FireMoment(const std::string& name, int day) const;
  // Fires "step:N" once the reaction to the pass before it has gone from over the case.
  void AnnounceStep(int step);

 protected:
  void onStart() override;
  void onFixedStep() override;

 private:
  // --- Run-time state (read through the queries above) ---
  // The chosen mode's own step list in the catalogue (not a copy); null until a mode is set.
  const std::vector<GameAction>* _listAction = nullptr;
  int currentAction = 0;                                     // index of the current step in _listAction
  eng::Ref<eng::SceneObject> phonePos;                       // the loaded phone
  eng::Ref<PhoneController> _phoneController;                // the loaded phone's
  eng::Ref<ScriptDragPhone> _scriptDragPhone;                // the loaded phone's turner
  eng::Ref<PopItManager> popItManager;                       // the last pop-it phone's bubble gate
  int currentPhonePopItID = 0;                               // the phone chosen in the phone panel (pop-it analytics)
  eng::Vec3 _savePos{0}, _localScaleSave{1};                 // the loaded phone's pose as it came (kept, not read)
  eng::Ref<eng::SceneObject> pos;                            // camera anchor to return to
  eng::Ref<eng::SceneObject> _obj, trs;                      // the spawned tool (two names for one object)
  eng::Ref<DragObject> heyGirl;                              // the spawned tool's drag handler
  eng::Ref<eng::SceneObject> currentTool;                    // the active paint set-up
  eng::Ref<eng::ParticleEmitter> _particle, _particle2;      // the spawned tool's paint particles
  bool chooseSlime = false;                                  // the current step is the slime step
  bool isPopIt = false;                                      // today's mode is the pop-it mode
  bool isRotatePhone = false;                                // the phone turner takes the finger
  bool canRotatePhone = false;                               // set after the special step's pose (not read)
  int earnCoin = 0;                                          // coins earned today
  int popItCount = 0;                                        // 1 once the first bubble went
  int specalItemId = -1;                                     // the special item of the current panel (-2: none)
  bool cmm = false;                                          // the last choice was the special item
  bool isValue = false;                                      // the last colour chosen walks its gradient while painting
  int currentTargetIndex = 0;                                // strokes made today (the undo button's count)
  int indexTexture = 0;                                      // the next draw-according picture
  int randomPictureFill = 0;                                 // drawn at the draw-according step (not read)
  std::vector<eng::Color> _listMixColor;                     // colours put in the tank, in order
  eng::Ref<eng::SceneObject> keyChaimObj, trapObj;           // the keychain and strap on the phone
  eng::Ref<CircleShaderController> _circleShaderController;  // the tank's, once a colour went in
  eng::Ref<FillShaderFake> _fillFakeShader;                  // the phone's, once it showed the mix
  bool isChooseMode = true;                                  // the mode dialog's choice gate is open
  bool isRotateFinal = false;                                // the end-of-day spin runs
  float _elapsedTime = 0;                                    // its clock
  bool _isRotateSpecalStep = false;                          // the special step's spin runs
  float _elapsedTimeEndStep = 0;                             // its clock
  bool isFirstTool = true;                                   // the opening has not set up a step yet
  bool addTimeActive = false;                                // reset at start (not read)
  // The zoom helpers' state: a zoom runs (smoothCamera), out or in, its clock and field of view.
  bool smoothCamera = false;
  bool inCam = false;
  bool outCam = false;
  float elapsedTime = 0;
  float currentValue = 0;
  float zoomRestY = 0;  // the case's height when the look began

  bool isDayEnding = false;    // the day's end began: no pass is taken
  bool passInFlight_ = false;  // from an accepted press until its routine is done (or timed out)
  int passSerial_ = 0;         // counts accepted presses; an answer belongs to one of them
  int answeredSerial_ = 0;     // the last press whose answer started the routine
  int passesDone_ = 0;         // pass routines run to their end

  // Empties the phone container and puts a new instance of `tmpl` in it; null without one.
  eng::SceneObject* ReplacePhone(const std::shared_ptr<eng::Template>& tmpl);
  eng::Routine InitGame();
  eng::Routine DelayShowUIResult();
  eng::Routine DelayCameraMovePopIt();
  eng::Routine DelayCanRotate();
  eng::Routine AnnounceStepWhenClear(int step);
  // Turns the first child of the rotator to -360 * t about y; true once t reached 1.
  bool Spin(float& elapsed, float duration, float dt);
  // The pass after the listed steps (and the special step): the strap step, once, when the day
  // offers it, else the day's end.
  NextShown CloseListedSteps(UIInGamePlay& hud);
  // Start of the special and end poses: camera and phone tweens; `done` once the phone is turned.
  void MoveToEndPose(std::function<void()> done);
  eng::Routine DelayReturnPos();
  // The second half of the opening: camera to its painting pose, phone upright.
  void OnAnimPhoneEnd(bool isFirst);
  // The opening is over: the step row is built and the first step set up (when `isFirst`).
  void OnOpeningDone(bool isFirst);
  void ApplyTableSkin(int index);
  // The set-up of each step kind (a table in game_manager.cpp) and its special cases.
  enum class ToolSpawn;
  struct StepSetUp;
  static const StepSetUp* SetUpOf(GameAction action);
  // The dryer of the record's skin, from the catalogue; null without one.
  std::shared_ptr<eng::Template> DryerTemplate() const;
  // Draw-according: the first picture to colour comes up.
  void SetUpDrawAccording();
  // Colour mix: the tank, the phone beside it; the first pass runs the dip.
  void SetUpColorMix();
  // Calls the choose operation of the first item of `panel` (the step starts with it applied).
  static void AutoChoice(const eng::Ref<ShopBase>& panel);
  eng::Tweens* tweens() const;
};

}  // namespace cc
