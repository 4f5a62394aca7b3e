#pragma once
// The holder of the painting decals: the panels' choices land on these decals, so the next
// stroke paints with them.
#include <array>
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/paint/decal.h"
#include "platform/paint/gradual_fade.h"
#include "platform/paint/paintable.h"
#include "platform/paint/screen_hit_driver.h"

namespace cc {

class GameManagerPaint3D : public eng::Component {
 public:
  eng::Ref<eng::PaintDecal> paintDecal;  // spray
  eng::Ref<eng::PaintDecal> paintPenVR;
  eng::Ref<eng::SceneObject> paintSlime;    // holds the three slime decals
  eng::Ref<eng::SceneObject> paintAcrylic;  // holds the three acrylic decals
  eng::Ref<eng::PaintDecal> paintGlitter;
  eng::Ref<eng::PaintDecal> paintSticker;
  // The case's paint texture; empty: the loaded phone's.
  eng::Ref<eng::PaintableTexture> cwPaintableTexture;
  eng::Ref<eng::ScreenHitDriver> cwHitScreen;     // the one-shot stamping driver
  eng::Ref<eng::GradualFade> paintGraduallyFade;  // made by Blur
  // The sticker just chosen, shown on the case until the finger puts it down (the sticker
  // set-up then shows it under the finger and sticks it where the finger lets go).
  eng::Ref<eng::SceneObject> stickerInHand;

  // Taken on start, in hierarchy order, from the decals on paintSlime and paintAcrylic.
  std::vector<eng::Ref<eng::PaintDecal>> slimeDecals, acrylicDecals;
  // Found on start by decal id (0: pattern, 1 and 2: colours); a later decal with the same id wins.
  eng::Ref<eng::PaintDecal> paintSlime_0, paintSlime_1, paintSlime_2;
  std::array<eng::Ref<eng::PaintDecal>, 3> acrylics;

  void ChangeColor(eng::Color color);
  void ChangePenVR(eng::Color color);
  void ChangeSlime(eng::Color color_1, eng::Color color_2, std::shared_ptr<eng::Texture> _texture);
  void ChangeAcrylic(eng::Color color_1, eng::Color color_2, std::shared_ptr<eng::Texture> _texture);
  void ChangGlitterColor(eng::Color color);
  void ChangeDecal(std::shared_ptr<eng::Texture> sticker);
  // Bound in the scene: the pass pulse starts and the sticker decal is switched on with
  // `_sticker`; the next press on the case places it.
  void OnChangeDecal(std::shared_ptr<eng::Texture> _sticker);
  // Bound in the scene: the case's paint starts running together.
  void Blur();

 protected:
  void onStart() override;
  void onLateFrame() override;
};

}  // namespace cc
