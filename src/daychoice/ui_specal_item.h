#pragma once
// The special-item card on the HUD: the one item of the current panel the day asks for, a pass
// mark once exactly that item is on the case, and a burst of particles to celebrate it.
#include <memory>

#include "platform/core/world.h"
#include "platform/render/sprite.h"
#include "platform/ui/elements.h"

namespace eng {
class ParticleEmitter;
}

namespace cc {

class UISpecalItem : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> specalItem;  // the card; its children are the icon slots
  eng::Ref<eng::Image> iconSpray, iconGlitter, iconSticker, icon3D, iconKeyChaim, iconCross, iconAcrylic, iconPenVR;
  eng::Ref<eng::SceneObject> iconPass;  // the pass mark
  eng::Ref<eng::ParticleEmitter> correctParticle;

  void EnableItem(bool v);
  void DisEnableIcon();
  void SpecalSpray(std::shared_ptr<eng::Sprite> icon);
  void SpecalGliter(std::shared_ptr<eng::Sprite> icon);
  void SpecalSticker(std::shared_ptr<eng::Sprite> icon);
  void Specal3D(std::shared_ptr<eng::Sprite> icon);
  void SpecalKeyChaim(std::shared_ptr<eng::Sprite> icon);
  void SpecalCross(std::shared_ptr<eng::Sprite> icon);
  void SpecalAcrylic(std::shared_ptr<eng::Sprite> icon);
  void SpecalPenVR(std::shared_ptr<eng::Sprite> icon);
  void IconPass(bool v);
  void ParitclePlay(bool v);

 private:
  void Show(const eng::Ref<eng::Image>& slot, std::shared_ptr<eng::Sprite> icon);
};

}  // namespace cc
