#pragma once
// The phone case's own component: where items are mounted, its paint surfaces and its
// particles. Every phone template carries one, wired to the template's named children by
// RegisterGameplayTemplates; the gameplay controller reaches it through the loaded phone.
#include <vector>

#include "foundation/item_models.h"
#include "platform/core/world.h"
#include "platform/paint/paintable.h"
#include "platform/render/gradient.h"
#include "platform/render/particles.h"

namespace cc {

class ScriptDragPhone;

class PhoneController : public eng::Component {
 public:
  bool isPhonePopIt = false;          // its bubbles' paint surfaces are switched with the case's
  eng::Ref<eng::SceneObject> _phone;  // the case mesh
  eng::Vec3 posStrap{0};              // added to a strap's local position
  eng::Ref<eng::SceneObject> _keyChaimPos, _3DPos, _2DPos, _strapPos, _rackPos;
  eng::Ref<eng::SceneObject> _particle;  // holder of the step particles
  std::vector<eng::Ref<eng::ParticleEmitter>> _congratulationsParticle;
  eng::Ref<eng::PaintableMesh> _phonePaintMesh;
  eng::Ref<eng::PaintableTexture> _phonePaintMeshTexture;
  std::vector<eng::Ref<eng::PaintableTexture>> popItPaints;
  std::vector<eng::Ref<eng::PaintableMesh>> popItPaintMeshs;
  eng::Ref<ScriptDragPhone> _scriptDragPhone;
  eng::Ref<eng::ParticleEmitter> animParticle;  // the step particle
  eng::Ref<eng::ParticleEmitter> slimeParticle;
  std::vector<eng::Ref<eng::ParticleEmitter>> slimeParticles;  // recoloured by ChangeParticleGradient
  eng::Gradient _slimeGradient;
  eng::Gradient gradient;  // kept with the phone; nothing reads it

  // Switches the case's paint surface (and, on a pop-it phone, every bubble's) on or off.
  void EnableCwPaint(bool v);
  // Plays (true) or stops (false) every celebration particle system.
  void Congratulations(bool isPlay);
  // Removes whatever hangs on the rack mount.
  void DestroyRack();
  void ReturnParticleRotate();
  // Moves the particle holder under `trans` (null: the scene root), keeping its world pose.
  void SetParent(eng::SceneObject* trans);
  void ShowAmimParticle();
  void SlimeAnim();
  // The first slime particle gets g1, the second g2, the third and every later one g3.
  void ChangeParticleGradient(const eng::Gradient& gradient_1, const eng::Gradient& gradient_2,
                              const eng::Gradient& gradient_3);
  void ChangeParticleGradient(const GradientKeys& gradient_1, const GradientKeys& gradient_2,
                              const GradientKeys& gradient_3);
  // Placed 3D items and the keychain stop following the finger.
  void OnDisableDragItemObject();
  void OnDisableDragKeyChaim();
};

// The catalogue's gradient keys as a gradient.
eng::Gradient ToGradient(const GradientKeys& keys);

}  // namespace cc
