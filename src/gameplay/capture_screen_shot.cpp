#include "gameplay/capture_screen_shot.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "content/textures.h"
#include "foundation/game_storage.h"
#include "foundation/helper_manager.h"
#include "gameplay/game_manager.h"
#include "gameplay/phone_controller.h"
#include "gameplay/script_drag_phone.h"
#include "platform/core/log.h"
#include "platform/render/renderers.h"
#include "platform/render/sprite.h"

namespace cc {

void CaptureScreenShot::onStart() { CaptureAndApply(); }

// Puts the photo camera straight in front of the case at a distance that fits all of it (with
// its keychain or strap).
void CaptureScreenShot::FrameThePhone() {
  GameManager* gm = gameManager.get();
  if (!gm || !gm->LoadedPhone() || !captureCamera) return;
  eng::Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  bool any = false;
  for (eng::MeshRenderer* mr : gm->LoadedPhone()->getComponentsInChildren<eng::MeshRenderer>()) {
    if (!mr->visible()) continue;
    any = true;
    const eng::Bounds b = mr->mesh()->bounds();
    const eng::Mat4 m = mr->object().localToWorld();
    for (int i = 0; i < 8; ++i) {
      const eng::Vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
      const eng::Vec3 p(m * eng::Vec4(c, 1));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  if (!any) return;
  eng::Camera& cam = *captureCamera;
  const eng::Vec3 centre = (lo + hi) * 0.5f;
  const eng::Vec3 half = (hi - lo) * 0.5f;
  const float aspect = renderTexture && renderTexture->height() > 0
                           ? static_cast<float>(renderTexture->width()) / static_cast<float>(renderTexture->height())
                           : 1.0f;
  const float tanHalf = std::tan(glm::radians(cam.fieldOfView() * 0.5f));
  const float fit = std::max(half.y, half.x / aspect) * 1.12f;  // a little air round the case
  const float distance = fit / tanHalf + half.z;
  cam.object().setPosition(centre - eng::Vec3(0, 0, distance));
  cam.object().setEuler(eng::Vec3(0));
}

// Draws only the case and what hangs on it: for the photo its objects move to a layer of their
// own, and back to their own layers afterwards.
bool CaptureScreenShot::DrawThePhone() {
  GameManager* gm = gameManager.get();
  std::vector<std::pair<eng::Ref<eng::SceneObject>, int>> layers;
  if (gm && gm->LoadedPhone()) {
    std::vector<eng::SceneObject*> todo{gm->LoadedPhone()};
    while (!todo.empty()) {
      eng::SceneObject* o = todo.back();
      todo.pop_back();
      layers.emplace_back(o, o->layer());
      o->setLayer(kPhotoLayer);
      for (eng::SceneObject* c : o->children()) todo.push_back(c);
    }
    captureCamera->setCullingMask(1u << kPhotoLayer);
  }
  captureCamera->setTargetTexture(renderTexture);
  const bool drawn = captureCamera->render();
  captureCamera->setTargetTexture(nullptr);
  for (auto& [o, layer] : layers)
    if (o) o->setLayer(layer);
  return drawn;
}

void CaptureScreenShot::CaptureAndApply() {
  // 1. The controller's camera, and the case back at rest.
  GameManager* gm = GameManager::Instance();
  gameManager = gm;
  if (gm) captureCamera = gm->wiring._captureCam;
  if (gm && gm->GetScriptDragPhone()) gm->GetScriptDragPhone()->ReturnRotate();
  if (!renderTexture) renderTexture = eng::Texture::create(540, 720);

  // 2. Draw the case into the target and keep a copy of its texels.
  photo_.reset();
  if (captureCamera) {
    FrameThePhone();
    if (DrawThePhone()) {
      photo_ = eng::Texture::create(renderTexture->width(), renderTexture->height());
      photo_->setTexels(renderTexture->texels());
      // The camera clears to nothing; the photo keeps its case on a backdrop a white case shows on.
      LayOnPhotoBackdrop(*photo_);
      photo_->apply();
    } else {
      eng::logWarning("the finished case could not be photographed: nothing draws here");
    }
  } else {
    eng::logWarning("the finished case could not be photographed: no photo camera");
  }

  // 3. Keep it as the mode's picture; a photo that was never drawn writes nothing.
  if (photo_) {
    const std::string name = CapturedImageName(HelperManager::DataPlayer().currentMode);
    const auto files = GameStorage::Files();
    if (!files || !files->write(name, photo_->encodePng()))
      eng::logError("the photo could not be kept as " + name);
    else
      eng::logInfo("photo of the finished case kept as " + name);
  }

  // 4.-5. Show it in the frame that fits the case.
  const std::shared_ptr<eng::Sprite> sprite = photo_ ? eng::Sprite::fromTexture(photo_) : nullptr;
  const bool strap = gm && gm->CheckStrap();
  eng::Image* shown = strap ? targetImage.get() : targetImageNoStrap.get();
  eng::Image* other = strap ? targetImageNoStrap.get() : targetImage.get();
  if (other) other->object().setActive(false);
  if (shown && sprite) {
    shown->setSprite(sprite);
    shown->setColor(eng::Color::white());
  }
  if (targetImage && sprite) targetImage->setSprite(sprite);

  // 6. The photo stands in for the case from now on.
  if (gm && gm->GetPhoneController()) gm->GetPhoneController()->object().setActive(false);
  if (captureCamera) captureCamera->object().setActive(false);
}

}  // namespace cc
