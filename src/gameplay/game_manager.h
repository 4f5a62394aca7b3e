#pragma once
// The controller of a day's play in the game scene: the case being decorated, the camera, the
// tool in the player's hand, the day's steps and the current one.
//
// The HUD (UIInGamePlay) drives the step machine; this component decides which phone template a
// mode uses, what each step brings up (panel, paint set-up, tool) and runs the camera and phone
// moves around the steps. Scene references are filled by the scene builder before creation.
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
    eng::Ref<eng::Camera> mainCamera;   // every camera tween moves it; the tools aim through it
    eng::Ref<eng::Camera> camera;       // the zoom helpers change its field of view
    eng::Ref<eng::Camera> _captureCam;  // the result screen's photo camera, hidden at start
    eng::Ref<eng::Camera> acrylicCamera;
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
    eng::Ref<eng::SceneObject> light, specalLightPos;
    eng::Ref<eng::SceneObject> _light_1, _light_2;
    eng::Ref<eng::MeshRenderer> _tableMeshRender;
    std::vector<eng::Ref<eng::SceneObject>> tableObject;

    std::shared_ptr<eng::Template> _sprayCan, _glitter, _wetCotton, _waterTank, acrylicPen, penVR;
    std::shared_ptr<eng::Template> _dryer, sprayCan;  // declared; the dryer comes from the catalogue

    // Paint set-ups; exactly one is active at a time.
    eng::Ref<eng::SceneObject> _paintSpray, _paintGlitter, _paintDecal, _blur, _paintSlime, _paintAcrylic, _penColor;
    eng::Ref<eng::PaintDecal> sprayPaint, slimePaint, acrylicPaint;  // radius follows the brush slider
    eng::Ref<eng::StencilMask> _cwMask;  // first child carries the frame picture's sprite renderer

    std::shared_ptr<eng::Template> _2DFake;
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
    float timeTest = 2;
    float timeStepSpecal = 0.8f;
    float timeMove = 0.3f;
    float timeRotate = 0.2f;
    float timeEmbeddedPhone = 0.4f;
    float timeEmbeddedPhoneVer_1 = 0.1f;
    float timeEmbeddedPhoneVer_2 = 0.5f;
    float _duration = 1.33f;
    float _durationEndStep = 0.75f;
    eng::Ease ease = eng::Ease::InOutQuint;
    float duration = 0.3f;
    float _speed = 40;
    float _valueY = 0;
  };
  Wiring wiring;
  Tuning tuning;

  // --- Run-time state ---
  // The chosen mode's own step list in the catalogue (not a copy); null until a mode is set.
  const std::vector<GameAction>* _listAction = nullptr;
  int currentAction = 0;
  eng::Ref<eng::SceneObject> phonePos;  // the loaded phone
  eng::Ref<PhoneController> _phoneController;
  eng::Ref<ScriptDragPhone> _scriptDragPhone;
  eng::Ref<PopItManager> popItManager;
  int currentPhonePopItID = 0;
  eng::Vec3 _savePos{0}, _localScaleSave{1};
  eng::Ref<eng::SceneObject> pos;        // camera anchor to return to
  eng::Ref<eng::SceneObject> _obj, trs;  // the spawned tool
  eng::Ref<DragObject> heyGirl;
  eng::Ref<eng::SceneObject> currentTool;  // the active paint set-up
  eng::Ref<eng::ParticleEmitter> _particle, _particle2;
  bool chooseSlime = false;
  bool isPopIt = false;
  bool isRotatePhone = false;
  bool canRotatePhone = false;
  int earnCoin = 0;
  int popItCount = 0;
  int specalItemId = -1;
  bool cmm = false;
  bool isValue = false;
  int currentTargetIndex = 0;
  int indexTexture = 0;
  int randomPictureFill = 0;
  std::vector<eng::Color> _listMixColor;
  eng::Ref<eng::SceneObject> keyChaimObj, trapObj;           // the keychain and strap on the phone
  eng::Ref<CircleShaderController> _circleShaderController;  // the tank's, once a colour went in
  eng::Ref<FillShaderFake> _fillFakeShader;
  bool isChooseMode = true;
  bool isRotateFinal = false;
  float _elapsedTime = 0;
  bool _isRotateSpecalStep = false;
  float _elapsedTimeEndStep = 0;
  bool isFirstTool = true;
  bool addTimeActive = false;
  bool smoothCamera = false;
  bool inCam = false;
  bool outCam = false;
  float elapsedTime = 0;
  float currentValue = 0;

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
  // Once the end of the day has begun no pass is taken any more.
  bool isDayEnding = false;
  // The fixed-step spins of the special step and of the end of the day.
  void StepSpins(float dt);

  // Fires a named moment ("opening", "step:N") through the world's hook, when one is installed.
  void FireMoment(const std::string& name) const;

 protected:
  void onStart() override;
  void onFixedStep() override;

 private:
  // Empties the phone container and puts a new instance of `tmpl` in it; null without one.
  eng::SceneObject* ReplacePhone(const std::shared_ptr<eng::Template>& tmpl);
  eng::Routine InitGame();
  eng::Routine DelayShowUIResult();
  eng::Routine DelayCameraMovePopIt();
  eng::Routine DelayCanRotate();
  // Turns the first child of the rotator to -360 * t about y; true once t reached 1.
  bool Spin(float& elapsed, float duration, float dt);
  // Start of the special and end poses: camera and phone tweens; `done` once the phone is turned.
  void MoveToEndPose(std::function<void()> done);
  eng::Routine DelayReturnPos();
  // The second half of the opening: camera to its painting pose, phone upright.
  void OnAnimPhoneEnd(bool isFirst);
  // The opening is over: the step row is built and the first step set up (when `isFirst`).
  void OnOpeningDone(bool isFirst);
  void ApplyTableSkin(int index);
  // Calls the choose operation of the first item of `panel` (the step starts with it applied).
  static void AutoChoice(const eng::Ref<ShopBase>& panel);
  eng::Tweens* tweens() const;
};

}  // namespace cc
