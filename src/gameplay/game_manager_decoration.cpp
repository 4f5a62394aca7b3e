// What the item panels do to the case and the tools, and the colour-mix step's dip.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gameplay/anim_pass_action_manager.h"
#include "gameplay/fill_shader_fake.h"
#include "gameplay/game_manager.h"
#include "gameplay/game_manager_paint3d.h"
#include "gameplay/phone_controller.h"
#include "gameplay/propylene_ani_controller.h"
#include "gameplay/ui_in_game_play.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/tween/tweens.h"

namespace cc {

// ---- Colours ----

void GameManager::ChangeColor(eng::Color color, eng::Color startColor, const GradientKeys& /*gradient*/, bool change,
                              int /*itemID*/) {
  isValue = change;
  if (gameManagerPaint3D) gameManagerPaint3D->ChangeColor(color);
  if (_particle) _particle->setStartColor(color);
  if (_particle2) _particle2->setStartColor(startColor, color);
}

void GameManager::OnChangeSprayMaterial(std::shared_ptr<eng::Material> material) {
  if (!_obj || !material) return;
  auto* renderer = _obj->getComponentInChildren<eng::MeshRenderer>(true);
  // The colour band is the second slot; a tool without one keeps its look.
  if (!renderer || renderer->materialCount() < 2) {
    eng::logWarning("the tool has no colour slot for \"" + material->name() + "\"");
    return;
  }
  renderer->setMaterial(std::move(material), 1);
}

void GameManager::ChangeSlime(eng::Color color_1, eng::Color color_2, std::shared_ptr<eng::Texture> _texture,
                              const GradientKeys& gradient_1, const GradientKeys& gradient_2,
                              const GradientKeys& gradient_3, eng::Vec3 scale, const GradientKeys& /*gradient*/,
                              bool change, int /*id*/) {
  isValue = change;
  if (gameManagerPaint3D) gameManagerPaint3D->ChangeSlime(color_1, color_2, std::move(_texture));
  if (_paintSlime) _paintSlime->setLocalScale(scale);
  if (_phoneController) _phoneController->ChangeParticleGradient(gradient_1, gradient_2, gradient_3);
  if (_particle) _particle->setStartColor(color_1);
  if (_particle2) _particle2->setStartColor(color_2, color_1);
}

void GameManager::ChangeAcrylic(eng::Color color_1, eng::Color color_2, std::shared_ptr<eng::Texture> _texture,
                                const GradientKeys& /*gradient_1*/, const GradientKeys& /*gradient_2*/,
                                const GradientKeys& /*gradient_3*/, eng::Vec3 scale, const GradientKeys& /*gradient*/,
                                bool change, int /*id*/) {
  // The box lifts the pen out; its animation event hands the pen over (SpawAcrylicPencil).
  if (propyleneAniController) propyleneAniController->PenIn();
  isValue = change;
  if (gameManagerPaint3D) gameManagerPaint3D->ChangeAcrylic(color_1, color_2, std::move(_texture));
  if (_paintAcrylic) _paintAcrylic->setLocalScale(scale);
}

void GameManager::ChangeMaterialBoxAcrylic(std::shared_ptr<eng::Material> material_1,
                                           std::shared_ptr<eng::Material> material_2,
                                           std::shared_ptr<eng::Material> material_3) {
  acrylicMaterial = material_1;
  if (propyleneAniController) propyleneAniController->OnChange(material_1, material_2, material_3);
}

void GameManager::ChangeGlitterColor(eng::Color color, const GradientKeys& /*gradient*/, int /*id*/) {
  if (gameManagerPaint3D) gameManagerPaint3D->ChangGlitterColor(color);
  if (_particle) _particle->setStartColor(color);
}

void GameManager::AddMixColor(eng::Color color, int /*id*/) { _listMixColor.push_back(color); }

void GameManager::Spaw2DFake(std::shared_ptr<eng::Texture> /*_texture*/, std::shared_ptr<eng::Material> fake,
                             int /*id*/) {
  if (!_2DFake || !*_2DFake || !_phoneController || !_phoneController->_2DPos) return;
  eng::SceneObject& sticker = world().instantiate(*_2DFake, _phoneController->_2DPos.get());
  sticker.setLocalPosition({0, 0, 0.08f});
  if (fake)
    if (auto* r = sticker.getComponent<eng::MeshRenderer>()) r->setMaterial(std::move(fake), 0);
}

void GameManager::ParticleSlime() {
  if (chooseSlime && _phoneController) _phoneController->SlimeAnim();
}

namespace {

// The mixed colours as rings: the last colour added fills the centre disc, earlier ones form
// rings outwards, the first fills the outer ring and the corners. Nothing for no colours.
void ApplyUniqueCircularTexture(eng::SceneObject& yourObject, const std::vector<eng::Color>& colorList,
                                int textureSize) {
  if (colorList.empty() || textureSize <= 0) return;
  auto* renderer = yourObject.getComponent<eng::MeshRenderer>();
  if (!renderer) return;
  const int size = textureSize, half = size / 2;
  const int n = static_cast<int>(colorList.size());
  auto texture = eng::Texture::create(size, size);
  texture->setWrap(eng::TextureWrap::Clamp);
  texture->setFilter(eng::TextureFilter::Bilinear);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = static_cast<float>(x - half) / static_cast<float>(half);
      const float v = static_cast<float>(y - half) / static_cast<float>(half);
      const int k = static_cast<int>(std::floor(std::sqrt(u * u + v * v) * static_cast<float>(n)));
      texture->setPixel(x, y, colorList[static_cast<size_t>(n - 1 - std::min(k, n - 1))]);
    }
  }
  texture->apply();
  if (auto m = renderer->ownMaterial(0)) m->setMainTexture(std::move(texture));
}

}  // namespace

void GameManager::FakeShader() {
  EnableCw(false);
  eng::SceneObject* phone = Phone();
  auto* fill = phone ? phone->getComponentInChildren<FillShaderFake>(true) : nullptr;
  if (!fill) {
    eng::logError("this phone cannot show mixed colours");
    return;
  }
  ApplyUniqueCircularTexture(fill->_obj ? *fill->_obj : fill->object(), _listMixColor, 512);
}

void GameManager::AnimPassAciton() {
  if (animPassActionManager) animPassActionManager->OnEmojiWithPassAcction();
}

// ---- The colour-mix dip ----

void GameManager::FakeButton() { OnEmbeddedPhone(); }

void GameManager::OnEmbeddedPhone() {
  eng::Tweens* tw = tweens();
  eng::SceneObject* phone = Phone();
  if (uiGamePlay && uiGamePlay->_btnObj) uiGamePlay->_btnObj->setActive(false);
  if (!tw || !phone || !mainCamera) {
    startRoutine(DelayReturnPos());
    return;
  }
  eng::SceneObject& cam = mainCamera->object();
  const float t0 = timeEmbeddedPhone, t1 = timeEmbeddedPhoneVer_1, t2 = timeEmbeddedPhoneVer_2;
  const eng::Ease e = ease;
  // Where the camera returns to is read now, before the sequence changes `pos`.
  const eng::Vec3 backPos = pos ? pos->localPosition() : cam.localPosition();
  const eng::Vec3 backEuler = pos ? pos->localEuler() : cam.euler();
  const eng::Vec3 pos2 = phonePos_2 ? phonePos_2->localPosition() : phone->localPosition();
  const eng::Vec3 pos1 = phonePos_1 ? phonePos_1->localPosition() : eng::Vec3(0);
  const eng::Vec3 cam2 = camPosition_2 ? camPosition_2->localPosition() : backPos;
  const eng::Vec3 cam2Euler = camPosition_2 ? camPosition_2->localEuler() : backEuler;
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
        self->pos = self->camPosition_1;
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

eng::Routine GameManager::DelayReturnPos() {
  UIInGamePlay* ui = uiGamePlay.get();
  if (ui && ui->processAction && ui->processAction->object().parent()) ui->processAction->object().parent()->setActive(false);
  co_await eng::waitSeconds(0.8);
  ui = uiGamePlay.get();
  if (ui && ui->_btnObj) ui->_btnObj->setActive(true);
  EnableCw(true);
  AnimPassAciton();
  if (ui) {
    ui->passMix = true;
    ui->PassAction();
  }
}

}  // namespace cc
