#pragma once
// A small drawable texture: cleared to white, painted in squares.
#include <memory>

#include "platform/core/world.h"
#include "platform/render/texture.h"

namespace cc {

class PaintOnSprite : public eng::Component {
 public:
  int textureWidth = 256;
  int textureHeight = 256;
  eng::Color drawColor = eng::Color::black();
  int brushSize = 4;  // half the side of the square

  const std::shared_ptr<eng::Texture>& texture() const { return texture_; }
  void InitSprite();
  void DrawAt(int x, int y);

 private:
  std::shared_ptr<eng::Texture> texture_;
};

}  // namespace cc
