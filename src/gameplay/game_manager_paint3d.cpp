#include "gameplay/game_manager_paint3d.h"

namespace cc {


// The set-ups are usually switched off when the holder starts, hence the inactive children.
void GameManagerPaint3D::onStart() {
  if (paintDecal) paintDecal->color = {1, 0, 0, 1};
  if (paintSlime) {
    for (eng::PaintDecal* d : paintSlime->getComponentsInChildren<eng::PaintDecal>(true)) {
      if (d->decalId == 0) paintSlime_0 = d;
      if (d->decalId == 1) paintSlime_1 = d;
      if (d->decalId == 2) paintSlime_2 = d;
    }
  }
  if (paintAcrylic) {
    for (eng::PaintDecal* d : paintAcrylic->getComponentsInChildren<eng::PaintDecal>(true))
      if (d->decalId >= 0 && d->decalId < static_cast<int>(acrylics.size())) acrylics[static_cast<size_t>(d->decalId)] = d;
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

}  // namespace cc
