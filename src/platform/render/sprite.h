#pragma once
// Sprites: a rectangle of a texture with a pivot and a scale from texels to world units.
#include <memory>
#include <string>

#include "platform/render/rect.h"
#include "platform/render/texture.h"

namespace eng {

struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  Rect rect;                  // in texels, from the texture's lower-left corner
  Vec2 pivot{0.5f, 0.5f};     // normalised within `rect`; (0.5, 0.5) is the centre
  float texelsPerUnit = 100;  // texels per world unit

  // A sprite of the whole texture (null when there is no texture).
  static std::shared_ptr<Sprite> fromTexture(std::shared_ptr<Texture> texture, Vec2 pivot = {0.5f, 0.5f},
                                             float texelsPerUnit = 100);
  static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
                                        float texelsPerUnit = 100);

  // Size in world units.
  Vec2 size() const { return texelsPerUnit > 0 ? rect.size() / texelsPerUnit : rect.size(); }
  // The rectangle in texture coordinates (0..1).
  Rect uvRect() const;
};

}  // namespace eng
