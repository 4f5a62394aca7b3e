/*
 * Builds sprites that share a texture and converts their texel rectangle to texture coordinates;
 * both factories return null without a texture.
 */
#include "platform/render/sprite.h"

namespace eng {

std::shared_ptr<Sprite> Sprite::fromTexture(std::shared_ptr<Texture> texture, Vec2 pivot, float texelsPerUnit) {
  if (!texture) return nullptr;
  const Rect r(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  return create(std::move(texture), r, pivot, texelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float texelsPerUnit) {
  if (!texture) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->name = texture->name();
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  s->texelsPerUnit = texelsPerUnit;
  return s;
}

// A rect 32 texels wide at x = 64 on a texture 256 wide gives x 0.25 and width 0.125.
Rect Sprite::uvRect() const {
  if (!texture) return {0, 0, 1, 1};
  const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

}  // namespace eng
