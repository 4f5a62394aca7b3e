#pragma once
// A stencil mask: paint lands only where the mask lets it through.
//
// The mask is a quad in its object's xy-plane, `size` world units across before the object's
// scale, centred on the object's origin. A texel's surface point is projected onto that plane
// (along the mask's own z axis) and the mask texture's alpha there scales the paint the texel
// gets: alpha 0 keeps it untouched. Points that project outside the quad get no paint unless
// outsidePasses is set; a mask without a texture lets everything through inside its quad.
//
// Every enabled mask on an active object gates every stamp, which is how the game's picture
// steps paint through a frame: it shows the mask for the step and hides it afterwards, and it
// scales the mask object to fit each picture.
#include <memory>

#include "platform/core/world.h"
#include "platform/render/texture.h"

namespace eng {

class StencilMask : public Component {
 public:
  std::shared_ptr<Texture> texture;
  Vec2 size{1, 1};
  bool outsidePasses = false;

  // How much paint a world point lets through, 0..1.
  float allowance(Vec3 worldPoint) const;

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace eng
