// What the item panels do to the case, the brushes and the tools; the colour steps the tools
// ask for while painting; and the colour-mix step's dip.
#include <string>
#include <vector>

#include "analytics/firebase_log_handle.h"
#include "content/content.h"
#include "gameplay/anim_pass_action_manager.h"
#include "gameplay/circle_shader_controller.h"
#include "gameplay/color_change.h"
#include "gameplay/fill_shader_fake.h"
#include "gameplay/game_manager.h"
#include "gameplay/game_manager_paint3d.h"
#include "gameplay/phone_controller.h"
#include "gameplay/propylene_ani_controller.h"
#include "gameplay/purl_random.h"
#include "gameplay/script_drag_phone.h"
#include "gameplay/ui_in_game_play.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"

namespace cc {

namespace {

// An id of -1 stands for a choice with no item behind it, such as the one the two-colour
// ChangeColor passes, so nothing is logged for it.
void LogChoice(int id) {
  if (id != -1) FirebaseLogHandle::LogColorId(id);
}

// What a record names, from the scene's resources; null for a name that is not there.
const eng::Resources& Res(const GameManager& gm) { return gm.world().resources(); }
std::shared_ptr<eng::Material> MaterialOf(const GameManager& gm, const std::string& name) {
  return FindMaterial(Res(gm), name);
}
std::shared_ptr<eng::Texture> TextureOf(const GameManager& gm, const std::string& name) {
  return FindTexture(Res(gm), name);
}
std::shared_ptr<eng::Template> TemplateOf(const GameManager& gm, const std::string& name) {
  return FindTemplate(Res(gm), name);
}

}  // namespace

// ---- The special item ----

bool GameManager::IsSpecalItem(int id) const { return id != -1 && id == specalItemId; }

void GameManager::Sos(bool v) {
  // The pulse itself belongs to the HUD's pass button; this only raises or lowers it.
  if (wiring.uiGamePlay) wiring.uiGamePlay->SetSos(v);
}

void GameManager::SpecalItemPass(bool v) {
  if (wiring.uiGamePlay) wiring.uiGamePlay->ParticalCorrect(v);
}

// ---- Colours ----

void GameManager::ChangeColor(const ColorDIYObjModel& model, int id) {
  const eng::Color color = model.color;
  const bool change = model.randomColor;
  // OnColorChange and OnChangePenVRColorRandom hand this flag to their steppers later. The spray,
  // pen, slime and acrylic panels share the one flag, so the latest choice among them decides: a
  // stepping slime followed by a plain pen colour leaves it false.
  isValue = change;
  if (wiring.gameManagerPaint3D) wiring.gameManagerPaint3D->ChangeColor(color);
  if (change && wiring.gradientColor) wiring.gradientColor->gradient = ToGradient(model.gradientColor);
  LogChoice(id);
  if (_particle) _particle->setStartColor(color);
  if (_particle2) _particle2->setStartColor(model.particleColor, color);
  // The id -1 never matches, even while specalItemId is -1 itself, so a choice without an item
  // cannot count as the special one. With specalItemId 7, id 7 gives true and id 3 gives false.
  const bool match = IsSpecalItem(id);
  cmm = match;
  if (wiring.uiGamePlay) wiring.uiGamePlay->SpecalPass(match);
  // A record without a material (a plain colour) leaves the band as it is.
  OnChangeSprayMaterial(MaterialOf(*this, model.material));
}

// Wraps the two colours in a fresh record so that a plain colour takes the same path as an item.
// The id -1 keeps it out of the log and makes the special-item match false, which also clears cmm.
void GameManager::ChangeColor(eng::Color color, eng::Color startColor) {
  ColorDIYObjModel plain;
  plain.color = color;
  plain.particleColor = startColor;
  ChangeColor(plain, -1);
}

// A null material, which is what an unknown name looks up to, returns at once and keeps the
// present look. The name for the error is read before the pointer is moved into the renderer;
// after the move it would be null.
void GameManager::OnChangeSprayMaterial(std::shared_ptr<eng::Material> material) {
  if (!_obj || !material) return;
  auto* renderer = _obj->getComponentInChildren<eng::MeshRenderer>(true);
  // The colour band is the second slot; a tool without one keeps its look.
  if (!renderer || renderer->materialCount() < 2) {
    eng::logError("the tool has no colour slot for \"" + material->name() + "\"");
    return;
  }
  renderer->setMaterial(std::move(material), 1);
}

void GameManager::ChangerPenVRColorShop(const ColorDIYObjModel& model, int id) {
  const bool change = model.randomColor;
  isValue = change;
  if (wiring.gameManagerPaint3D) wiring.gameManagerPaint3D->ChangePenVR(model.color);
  if (change && wiring.gradientPenVR) wiring.gradientPenVR->gradient = ToGradient(model.gradientColor);
  const bool match = IsSpecalItem(id);
  cmm = match;
  if (wiring.uiGamePlay) wiring.uiGamePlay->SpecalPass(match);
  OnChangerPenVRMaterial(MaterialOf(*this, model.material));
}

void GameManager::OnChangerPenVRMaterial(std::shared_ptr<eng::Material> material) {
  if (!_obj || !material) return;
  if (auto* renderer = _obj->getComponentInChildren<eng::MeshRenderer>(true))
    renderer->setMaterial(std::move(material), 0);
}

void GameManager::ChangeSlime(const SlimeModel& model, int id) {
  const eng::Color color_1 = model.color_1, color_2 = model.color_2;
  const bool change = model.randomColor;
  isValue = change;
  LogChoice(id);
  if (wiring.gameManagerPaint3D)
    wiring.gameManagerPaint3D->ChangeSlime(color_1, color_2, TextureOf(*this, model.slime));
  if (wiring._paintSlime) wiring._paintSlime->setLocalScale(model.scaleVector);
  if (_phoneController) _phoneController->ChangeParticleGradient(model.gradient_1, model.gradient_2, model.gradient_3);
  if (change && wiring.gradientSlimeColor) wiring.gradientSlimeColor->gradient = ToGradient(model.gradientColor);
  if (_particle) _particle->setStartColor(color_1);
  if (_particle2) _particle2->setStartColor(color_2, color_1);
  const bool match = IsSpecalItem(id);
  cmm = match;
  if (wiring.uiGamePlay) wiring.uiGamePlay->SpecalPass(match);
  // The slime comes out of the spray can: its band shows the slime.
  OnChangeSprayMaterial(MaterialOf(*this, model.material));
}

void GameManager::ChangeAcrylic(const AcrylicModel& model, int id) {
  const bool match = IsSpecalItem(id);
  cmm = match;
  // The panel slides out of the way of the case, and its button waits to bring it back.
  if (wiring.uiGamePlay) {
    wiring.uiGamePlay->SpecalPass(match);
    wiring.uiGamePlay->AcrylicShopAction(UIInGamePlay::kAcrylicPanelAway);
  }
  // The box lifts the pen out; its animation event hands the pen over (SpawAcrylicPencil).
  if (wiring.propyleneAniController) wiring.propyleneAniController->PenIn();
  const bool change = model.randomColor;
  isValue = change;
  LogChoice(id);
  if (wiring.gameManagerPaint3D)
    wiring.gameManagerPaint3D->ChangeAcrylic(model.color_1, model.color_2, TextureOf(*this, model.slime));
  if (wiring._paintAcrylic) wiring._paintAcrylic->setLocalScale(model.scaleVector);
  // The acrylic steps with the slime's stepper.
  if (change && wiring.gradientSlimeColor) wiring.gradientSlimeColor->gradient = ToGradient(model.gradientColor);
  // Pen, paint ball and box all take the paint's material.
  const auto material = MaterialOf(*this, model.material);
  ChangeMaterialBoxAcrylic(material, material, material);
}

// Passes the materials on to the box's controller and keeps the first in wiring.acrylicMaterial.
// Unlike the spray band, which ignores a null, a material that was not found is stored and handed
// on as null here.
void GameManager::ChangeMaterialBoxAcrylic(std::shared_ptr<eng::Material> material_1,
                                           std::shared_ptr<eng::Material> material_2,
                                           std::shared_ptr<eng::Material> material_3) {
  wiring.acrylicMaterial = material_1;
  if (wiring.propyleneAniController) wiring.propyleneAniController->OnChange(material_1, material_2, material_3);
}

// Glitter sets no stepping flag: isValue keeps what the choice before it left. The record's
// gradient goes to the purl gradient instead of a stepper, and the look comes from editing the
// scene's glitter material in place rather than putting another material in a slot.
void GameManager::ChangeGlitterColor(const GlitterCollorModel& model, int id) {
  const bool match = IsSpecalItem(id);
  cmm = match;
  if (wiring.uiGamePlay) wiring.uiGamePlay->SpecalPass(match);
  if (wiring.gameManagerPaint3D) wiring.gameManagerPaint3D->ChangGlitterColor(model.color);
  if (wiring._purlRandomGradient) wiring._purlRandomGradient->SetGradient(ToGradient(model.gradient));
  if (_particle) _particle->setStartColor(model.color);
  OnChangeGlitterMaterial(model);
}

void GameManager::OnChangeGlitterMaterial(const GlitterCollorModel& model) {
  // Only the base and the sparkle colour are set; the record's other glitter values are not used.
  if (!wiring._materialGlitter) {
    eng::logError("the scene has no glitter material");
    return;
  }
  // The names cross over: the property _Color takes the record's colorValue, while _ColorValue
  // takes its color. _ColorValue has to be set before the last line, or _VectorColor would copy
  // the previous choice's colour.
  wiring._materialGlitter->setVector("_Color", model.colorValue);
  wiring._materialGlitter->setColor("_ColorValue", model.color);
  // The sparkles take the colour just set, read back as a vector.
  wiring._materialGlitter->setVector("_VectorColor", wiring._materialGlitter->vector("_ColorValue"));
}

void GameManager::OnChangePurlGradient(const GradientKeys& gradient) {
  if (wiring._purlRandomGradient) wiring._purlRandomGradient->SetGradient(ToGradient(gradient));
}

void GameManager::ChangeGradientSlimeParticleSystem(const GradientKeys& gradient_1, const GradientKeys& gradient_2,
                                                    const GradientKeys& gradient_3) {
  if (_phoneController) _phoneController->ChangeParticleGradient(gradient_1, gradient_2, gradient_3);
}

// ---- Colour steps while painting ----

void GameManager::OnColorChange() {
  // chooseSlime picks the stepper, and isValue, left by the last panel choice that set it, goes
  // along as the argument. The slime stepper also holds the gradient of a stepping acrylic.
  const eng::Ref<ColorChange>& stepper = chooseSlime ? wiring.gradientSlimeColor : wiring.colorChange;
  if (stepper) stepper->OnRandomColor(isValue);
}

void GameManager::OnChangePenVRColorRandom() {
  if (wiring.gradientPenVR) wiring.gradientPenVR->OnRandomPenVRColor(isValue);
}

void GameManager::ChangeParticleColorSpray(eng::Color color) {
  if (_particle) _particle->setStartColor(color);
}

void GameManager::ParticleSlime() {
  if (chooseSlime && _phoneController) _phoneController->SlimeAnim();
}

// ---- The colour-mix step ----

void GameManager::AddMixColor(const ColorDIYObjModel& model, int id) {
  const eng::Color color = model.color;
  LogChoice(id);
  if (wiring.uiGamePlay) wiring.uiGamePlay->SpecalPass(IsSpecalItem(id));
  // The tank is looked up under the present tool on each call, as _obj may be another tool by now.
  // The one found is kept in _circleShaderController, which stays unchanged when there is none.
  CircleShaderController* tank = _obj ? _obj->getComponentInChildren<CircleShaderController>(true) : nullptr;
  if (tank) {
    _circleShaderController = tank;
    tank->UpdateShaderProperties(color);
  } else {
    eng::logError("no water tank takes the colour");
  }
  // Listed even when no tank was found, and without a check for repeats: red, red, blue adds three
  // entries in that order.
  _listMixColor.push_back(color);
}

// Runs at the deep point of OnEmbeddedPhone's sequence. EnableCw(false) comes before the phone is
// checked, so it holds even when the phone has no fill shader; DelayReturnPos, started at the end
// of the sequence, calls EnableCw(true) again.
void GameManager::FakeShader() {
  EnableCw(false);
  eng::SceneObject* phone = Phone();
  auto* fill = phone ? phone->getComponentInChildren<FillShaderFake>(true) : nullptr;
  if (!fill) {
    eng::logError("this phone cannot show mixed colours");
    return;
  }
  _fillFakeShader = fill;
  fill->Change();
}

// ---- Items on the phone ----

namespace {

// The phone's mount for an item, or null (and the scene error said) when the phone has none.
eng::SceneObject* Mount(const eng::Ref<PhoneController>& pc, eng::Ref<eng::SceneObject> PhoneController::*mount,
                        const char* what) {
  // The pointer to member lets one helper serve the different mounts: with
  // &PhoneController::_strapPos it reads pc's _strapPos. A missing controller and an empty mount
  // both end as null, so a caller with a mount in hand knows that the controller exists too.
  eng::SceneObject* m = pc ? (pc.get()->*mount).get() : nullptr;
  if (!m) eng::logError(std::string("the phone has no mount for ") + what);
  return m;
}

bool Usable(const std::shared_ptr<eng::Template>& item, const char* what) {
  if (item && *item) return true;
  eng::logError(std::string("no template for the ") + what);
  return false;
}

}  // namespace

// The HUD is told of the match before mount and template are checked, so it hears of it even when
// nothing can be placed. Icons add up: nothing from an earlier call is removed here, unlike the
// keychain and the strap, which replace the one before.
void GameManager::SpawObj(const Icon3DModel& model, int id) {
  const bool match = IsSpecalItem(id);
  if (wiring.uiGamePlay) {
    wiring.uiGamePlay->ParticalCorrect(match);
    wiring.uiGamePlay->SpecalPass(match);
  }
  eng::SceneObject* mount = Mount(_phoneController, &PhoneController::_3DPos, "3D icons");
  const auto item = TemplateOf(*this, model.iconPrefab);
  if (!mount || !Usable(item, "3D icon")) return;
  world().instantiate(*item, mount).setLocalPosition({0, 0, 0.08f});
}

void GameManager::Spaw2DFake(const DecalModel& model, int id) {
  const bool match = IsSpecalItem(id);
  if (wiring.uiGamePlay) {
    wiring.uiGamePlay->ParticalCorrect(match);
    wiring.uiGamePlay->SpecalPass(match);
  }
  eng::SceneObject* mount = Mount(_phoneController, &PhoneController::_2DPos, "stickers");
  if (!mount || !Usable(wiring._2DFake, "sticker")) return;
  eng::SceneObject& sticker = world().instantiate(*wiring._2DFake, mount);
  sticker.setLocalPosition({0, 0, 0.08f});
  // The sticker's material carries its picture on the case.
  if (auto fake = MaterialOf(*this, model.material))
    if (auto* r = sticker.getComponentInChildren<eng::MeshRenderer>(true)) r->setMaterial(std::move(fake), 0);
  // And the sticker set-up takes the picture, so a press on the case puts it where the finger
  // lets go. The one shown from an earlier choice that was never put down stays where it is.
  if (GameManagerPaint3D* holder = wiring.gameManagerPaint3D.get()) {
    // The sticker tool goes on first, then OnChangeDecal gives it the picture and lowers the
    // one-shot, and the shown sticker is handed over last. From then on
    // GameManagerPaint3D::onLateFrame destroys that object once the driver has a hit. If the
    // picture's name is unknown, the decal's shape becomes null and the stamp rule set in onStart
    // refuses to stamp.
    EnableTool(wiring._paintDecal.get());
    holder->OnChangeDecal(TextureOf(*this, model.sticker));
    holder->stickerInHand = &sticker;
  }
}

void GameManager::SpawKeyChaim(const KeyChaimModel& model, int id) {
  // A keychain dropped off the phone destroys itself; the handle then reads empty.
  if (keyChaimObj) keyChaimObj->destroy();
  // The old keychain is gone before the new one is checked, so a choice without a mount or
  // template leaves the phone with none and this handle empty.
  keyChaimObj.reset();
  const bool match = IsSpecalItem(id);
  if (wiring.uiGamePlay) {
    wiring.uiGamePlay->ParticalCorrect(match);
    wiring.uiGamePlay->SpecalPass(match);
  }
  eng::SceneObject* mount = Mount(_phoneController, &PhoneController::_keyChaimPos, "keychains");
  const auto item = TemplateOf(*this, model.itemPrefab);
  if (!mount || !Usable(item, "keychain")) return;
  eng::SceneObject& keychain = world().instantiate(*item, mount);
  keychain.setLocalPosition({0, 0, 0.1f});
  keyChaimObj = &keychain;
  if (_scriptDragPhone) _scriptDragPhone->ReturnRotate();
}

void GameManager::SpawTrap(const StrapDIYObjModel& model, int id) {
  if (trapObj) trapObj->destroy();
  trapObj.reset();
  const bool match = IsSpecalItem(id);
  if (wiring.uiGamePlay) {
    wiring.uiGamePlay->ParticalCorrect(match);
    wiring.uiGamePlay->SpecalPass(match);
  }
  eng::SceneObject* mount = Mount(_phoneController, &PhoneController::_strapPos, "straps");
  const auto item = TemplateOf(*this, model.crossObj);
  if (!mount || !Usable(item, "strap")) return;
  eng::SceneObject& strap = world().instantiate(*item, mount);
  // The offset is added to the position the template brings, where the icon, sticker and keychain
  // have theirs overwritten. A template at y 1 with a posStrap y of -0.2 ends at y 0.8.
  // _phoneController needs no check: Mount returned an object, which it can only do with a
  // controller.
  strap.setLocalPosition(strap.localPosition() + _phoneController->posStrap);
  trapObj = &strap;
  if (_scriptDragPhone) _scriptDragPhone->ReturnRotate();
}

void GameManager::LoadPhone(const PhoneModel& model, int id) { LoadPhone(TemplateOf(*this, model.phonePrefab), id); }

void GameManager::AnimPassAciton() {
  if (wiring.animPassActionManager) wiring.animPassActionManager->OnEmojiWithPassAcction();
}

// ---- The colour-mix dip ----

void GameManager::FakeButton() { OnEmbeddedPhone(); }

// Plays the dip as one tween sequence: camera in, phone lowered, colours shown at the deep point,
// phone raised, tool destroyed, camera and phone sent to their places. An append waits for what
// came before it, a join runs beside the latest append. DelayReturnPos closes the step on either
// path, so the game goes on even when nothing could be animated.
void GameManager::OnEmbeddedPhone() {
  eng::Tweens* tw = tweens();
  eng::SceneObject* phone = Phone();
  if (wiring.uiGamePlay) wiring.uiGamePlay->ShowButtonBlock(false);
  if (!tw || !phone || !wiring.mainCamera) {
    startRoutine(DelayReturnPos());
    return;
  }
  eng::SceneObject& cam = wiring.mainCamera->object();
  const float t0 = tuning.timeEmbeddedPhone, t1 = tuning.timeEmbeddedPhoneVer_1, t2 = tuning.timeEmbeddedPhoneVer_2;
  const eng::Ease e = tuning.ease;
  // Where the camera returns to is read now, before the sequence changes `pos`.
  const eng::Vec3 backPos = pos ? pos->localPosition() : cam.localPosition();
  const eng::Vec3 backEuler = pos ? pos->localEuler() : cam.euler();
  // These markers may be missing: without phonePos_2 the phone goes back to the place it has now,
  // without phonePos_1 it ends at its parent's origin, and without camPosition_2 the camera stays
  // at the place it returned to.
  const eng::Vec3 pos2 = wiring.phonePos_2 ? wiring.phonePos_2->localPosition() : phone->localPosition();
  const eng::Vec3 pos1 = wiring.phonePos_1 ? wiring.phonePos_1->localPosition() : eng::Vec3(0);
  const eng::Vec3 cam2 = wiring.camPosition_2 ? wiring.camPosition_2->localPosition() : backPos;
  const eng::Vec3 cam2Euler = wiring.camPosition_2 ? wiring.camPosition_2->localEuler() : backEuler;
  // The callbacks run after this function has returned, so they hold a handle they can test
  // instead of a bare this, which would dangle once the manager is gone.
  const eng::Ref<GameManager> self(this);

  eng::Sequence s = tw->sequence();
  s.append(tw->moveLocalZ(cam, 6.66f, t0).ease(e))
      .append(tw->scale(*phone, 0.36f, t1 * 0.9f).ease(e))
      .join(tw->moveLocal(*phone, {0.3f, 0.175f, 0.8f}, t1).ease(e))
      .append(tw->scale(*phone, 0.54f, 0.1f).ease(e))
      .join(tw->moveLocal(*phone, {0, -0.336f, 0.8f}, t0).ease(e))
      .append(tw->rotateLocal(*phone, eng::Vec3(-240, 180, -180), t1 * 0.75f).ease(e))
      .append(tw->moveLocal(*phone, {0, -0.3f, 0}, t0).ease(e))
      .appendCallback([self] {
        if (self) self->FakeShader();
      })
      .append(tw->moveLocal(*phone, {0, -0.336f, 0.8f}, t0).ease(e))
      .appendCallback([self] {
        if (!self) return;
        // Changed only after backPos and backEuler were taken, so the tween that follows still
        // goes to the old place while later readers of pos get camPosition_1.
        self->pos = self->wiring.camPosition_1;
        self->DetroyTool3D();
      })
      .append(tw->moveLocal(cam, backPos, t2 * 1.16f).ease(e))
      .join(tw->rotate(cam, backEuler, t2 * 1.16f).ease(e))
      .append(tw->scale(*phone, 1.0f, 0.1f).ease(e))
      .join(tw->moveLocal(*phone, pos2, t2).ease(e))
      .join(tw->rotateLocal(*phone, eng::Vec3(-90, 0, -180), t2).ease(e))
      .append(tw->rotateLocal(*phone, eng::Vec3(450, 270, -90), t2).ease(e))
      .join(tw->moveLocal(cam, cam2, t2 * 1.25f).delay(0.08f).ease(e))
      .join(tw->rotate(cam, cam2Euler, t2 * 1.25f).delay(0.08f).ease(e))
      .append(tw->moveLocal(*phone, pos1, t2).ease(e))
      .join(tw->rotateLocal(*phone, eng::identityQuat(), t2).ease(e))
      .appendCallback([self] {
        if (self) self->startRoutine(self->DelayReturnPos());
      });
}

// Ends the mix step, after the dip or in place of it. The button block is set back and
// EnableCw(true) reverses FakeShader's call before the pass is asked for.
eng::Routine GameManager::DelayReturnPos() {
  UIInGamePlay* ui = wiring.uiGamePlay.get();
  if (ui) ui->HideProgressBar();
  co_await eng::waitSeconds(0.8);
  // Read again after the wait: the HUD may have been destroyed in those 0.8 seconds, and the
  // earlier pointer would then dangle.
  ui = wiring.uiGamePlay.get();
  if (ui) ui->ShowButtonBlock(true);
  EnableCw(true);
  AnimPassAciton();
  if (ui) {
    ui->SetPassMix(true);
    ui->PassAction();
  }
}

}  // namespace cc
