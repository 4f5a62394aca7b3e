#pragma once
// The colour-mix phone's helpers: a texture-coordinate fix so round patterns stay round on a
// stretched case, and a two-tone fill of a base picture.
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"

namespace cc {

class FillShaderFake : public eng::Component {
 public:
  std::shared_ptr<eng::Texture> baseTexture;
  eng::Color color1{1, 0, 0, 1};  // where the base is light
  eng::Color color2{0, 0, 1, 1};  // where it is dark
  std::shared_ptr<eng::Texture> generatedTexture;
  eng::Ref<eng::SceneObject> _obj;  // receives the mixed colours
  bool isMesh = false;              // true: leave the texture coordinates alone
  std::vector<eng::Color> colors;
  eng::Ref<eng::MeshRenderer> meshFilter;  // whose mesh gets the fix (this object's when empty)

  // A two-tone copy of baseTexture shown on this object's renderer; nothing without a base.
  void ApplyColor();

 protected:
  void onStart() override;
};

}  // namespace cc
