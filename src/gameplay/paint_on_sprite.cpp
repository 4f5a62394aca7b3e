/*
 * Fills squares of one colour in a texture of its own; InitSprite has to run first, as DrawAt does
 * nothing without a texture.
 */
#include "gameplay/paint_on_sprite.h"

#include <algorithm>

namespace cc {

void PaintOnSprite::InitSprite() {
  texture_ = eng::Texture::create(std::max(1, textureWidth), std::max(1, textureHeight), eng::Color::white());
  texture_->apply();
}

void PaintOnSprite::DrawAt(int x, int y) {
  if (!texture_) return;
  // Clipped to the texture: with brushSize 4 and x = 2, columns 0 to 6 are painted.
  const int x0 = std::max(0, x - brushSize), x1 = std::min(texture_->width() - 1, x + brushSize);
  const int y0 = std::max(0, y - brushSize), y1 = std::min(texture_->height() - 1, y + brushSize);
  for (int j = y0; j <= y1; ++j)
    for (int i = x0; i <= x1; ++i) texture_->setPixel(i, j, drawColor);
  texture_->apply();
}

}  // namespace cc
