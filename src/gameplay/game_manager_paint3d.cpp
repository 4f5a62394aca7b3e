/*
 * Keeps the decals that strokes paint with and puts the panels' choices on them. On start the
 * slime and acrylic decals are found by id and the stamping rule is tightened; a slime or acrylic
 * choice made earlier is lost, as its decals are not yet known. After that the Change methods set
 * colours, patterns and pictures, skipping a decal that is missing. A chosen sticker comes in
 * through OnChangeDecal, waits on the case as stickerInHand, and is removed in the late frame once
 * the driver has a hit.
 */
#include "gameplay/game_manager_paint3d.h"

#include "gameplay/game_manager.h"
#include "gameplay/phone_controller.h"
#include "gameplay/ui_in_game_play.h"
#include "platform/core/log.h"

namespace cc {

// The set-ups are usually switched off when the holder starts, hence the inactive children.
void GameManagerPaint3D::onStart() {
  if (paintDecal) paintDecal->color = {1, 0, 0, 1};
  slimeDecals.clear();
  acrylicDecals.clear();
  if (paintSlime)
    for (eng::PaintDecal* d : paintSlime->getComponentsInChildren<eng::PaintDecal>(true)) slimeDecals.emplace_back(d);
  if (paintAcrylic)
    for (eng::PaintDecal* d : paintAcrylic->getComponentsInChildren<eng::PaintDecal>(true))
      acrylicDecals.emplace_back(d);
  for (const auto& d : slimeDecals) {
    if (d->decalId == 0) paintSlime_0 = d;
    if (d->decalId == 1) paintSlime_1 = d;
    if (d->decalId == 2) paintSlime_2 = d;
  }
  // An id outside 0 to 2 stays in the list but gets no slot, so ChangeAcrylic does not reach it.
  for (const auto& d : acrylicDecals)
    if (d->decalId >= 0 && d->decalId < static_cast<int>(acrylics.size()))
      acrylics[static_cast<size_t>(d->decalId)] = d;
  // Before any sticker is chosen the sticker set-up has no picture: it must not stick a blank.
  if (cwHitScreen) {
    const eng::Ref<GameManagerPaint3D> self(this);
    // The driver's own rule is moved into the new one before being replaced, so it still decides
    // once a picture is set; with no earlier rule the stamp is then allowed.
    cwHitScreen->allowStamp = [self, allow = std::move(cwHitScreen->allowStamp)](const eng::RaycastHit& hit) {
      if (!self || !self->paintSticker || !self->paintSticker->shape) return false;
      return allow ? allow(hit) : true;
    };
  }
}

void GameManagerPaint3D::onLateFrame() {
  // The finger has the sticker now: the one shown on the case gives way to it.
  if (stickerInHand && cwHitScreen && cwHitScreen->lastHit()) {
    stickerInHand->destroy();
    stickerInHand.reset();
  }
}

void GameManagerPaint3D::ChangeColor(eng::Color color) {
  if (paintDecal) paintDecal->color = color;
}

void GameManagerPaint3D::ChangePenVR(eng::Color color) {
  if (paintPenVR) paintPenVR->color = color;
}

void GameManagerPaint3D::ChangeSlime(eng::Color color_1, eng::Color color_2, std::shared_ptr<eng::Texture> _texture) {
  if (paintSlime_0) paintSlime_0->tiling = std::move(_texture);
  if (paintSlime_1) paintSlime_1->color = color_1;
  if (paintSlime_2) paintSlime_2->color = color_2;
}

void GameManagerPaint3D::ChangeAcrylic(eng::Color color_1, eng::Color color_2, std::shared_ptr<eng::Texture> _texture) {
  if (acrylics[0]) acrylics[0]->tiling = std::move(_texture);
  if (acrylics[1]) acrylics[1]->color = color_1;
  if (acrylics[2]) acrylics[2]->color = color_2;
}

void GameManagerPaint3D::ChangGlitterColor(eng::Color color) {
  if (paintGlitter) paintGlitter->color = color;
}

void GameManagerPaint3D::ChangeDecal(std::shared_ptr<eng::Texture> sticker) {
  if (paintSticker) paintSticker->shape = std::move(sticker);
}

void GameManagerPaint3D::OnChangeDecal(std::shared_ptr<eng::Texture> _sticker) {
  if (GameManager* gm = GameManager::Instance()) gm->Sos(true);
  if (paintSticker) paintSticker->object().setActive(true);
  ChangeDecal(std::move(_sticker));
  // A new choice is a new sticker to place.
  if (cwHitScreen) cwHitScreen->lowerOneShot();
}

void GameManagerPaint3D::Blur() {
  eng::Ref<eng::PaintableTexture> texture = cwPaintableTexture;
  if (!texture)
    if (GameManager* gm = GameManager::Instance(); gm && gm->GetPhoneController())
      texture = gm->GetPhoneController()->_phonePaintMeshTexture;
  if (!texture) {
    eng::logError("no paint texture to blur");
    return;
  }
  // A fresh fade is added on each call, and paintGraduallyFade keeps only the newest.
  auto& fade = texture->object().addComponent<eng::GradualFade>();
  fade.target = texture;
  fade.toward = eng::FadeTarget::Blur;
  fade.strength = {1, 1, 1, 1};
  paintGraduallyFade = &fade;
}

}  // namespace cc
