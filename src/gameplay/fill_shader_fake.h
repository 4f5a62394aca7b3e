#pragma once
// The colour-mix phone's helpers: a texture-coordinate fix so round patterns stay round on a
// stretched case, a two-tone fill of a base picture, and the mixed colours of the tank as rings.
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
  // The colours mixed in the tank so far, as rings on _obj (this object when there is none).
  void Change();
  // A textureSize square of rings on `yourObject`'s renderer: the last colour of `colorList`
  // fills the centre disc, earlier ones form rings outwards, the first fills the outer ring and
  // the corners. Nothing for no colours or a texture too small to have a centre.
  void ApplyUniqueCircularTexture(eng::SceneObject& yourObject, const std::vector<eng::Color>& colorList,
                                  int textureSize);

 protected:
  void onStart() override;
};

}  // namespace cc
