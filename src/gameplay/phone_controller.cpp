/*
 * Switches the paint surfaces, plays and recolours the particles, and controls the mounted items
 * of one phone. The links are set from outside when the phone is built and some may be empty, so
 * the methods test them before use and skip what is absent.
 */
#include "gameplay/phone_controller.h"

#include "gameplay/drag_3d_object.h"
#include "gameplay/script_drag_phone.h"

namespace cc {

eng::Gradient ToGradient(const GradientKeys& keys) {
  std::vector<eng::ColorKey> colors;
  std::vector<eng::AlphaKey> alphas;
  for (const auto& k : keys.colorKeys) colors.push_back({k.color, k.time});
  for (const auto& k : keys.alphaKeys) alphas.push_back({k.alpha, k.time});
  return eng::Gradient(std::move(colors), std::move(alphas));
}

void PhoneController::EnableCwPaint(bool v) {
  if (_phonePaintMesh) _phonePaintMesh->setEnabled(v);
  if (_phonePaintMeshTexture) _phonePaintMeshTexture->setEnabled(v);
  // The bubble lists are switched only on a pop-it phone, after the case's own surfaces.
  if (!isPhonePopIt) return;
  for (const auto& p : popItPaints)
    if (p) p->setEnabled(v);
  for (const auto& m : popItPaintMeshs)
    if (m) m->setEnabled(v);
}

void PhoneController::Congratulations(bool isPlay) {
  for (const auto& p : _congratulationsParticle) {
    if (!p) continue;
    if (isPlay)
      p->play();
    else
      p->stop();
  }
}

void PhoneController::DestroyRack() {
  if (!_rackPos) return;
  for (eng::SceneObject* c : _rackPos->children()) c->destroy();
}

void PhoneController::ReturnParticleRotate() {
  // Sets the world rotation back to identity, for use after the holder has turned with a parent.
  if (_particle) _particle->setRotation(eng::identityQuat());
}

void PhoneController::SetParent(eng::SceneObject* trans) {
  if (_particle) _particle->setParent(trans, true);
}

void PhoneController::ShowAmimParticle() {
  if (animParticle) animParticle->play();
}

void PhoneController::SlimeAnim() {
  // Plays the holder's lead emitter, which takes the slime emitters below it along.
  if (slimeParticle) slimeParticle->play();
}

void PhoneController::ChangeParticleGradient(const eng::Gradient& gradient_1, const eng::Gradient& gradient_2,
                                             const eng::Gradient& gradient_3) {
  for (size_t i = 0; i < slimeParticles.size(); ++i) {
    // With four emitters, indexes 0, 1 and 2 take the three gradients in turn; index 3 matches no
    // case and reuses the third, still held in _slimeGradient.
    if (i == 0)
      _slimeGradient = gradient_1;
    else if (i == 1)
      _slimeGradient = gradient_2;
    else if (i == 2)
      _slimeGradient = gradient_3;
    if (slimeParticles[i]) slimeParticles[i]->setColorOverLifetime(_slimeGradient);
  }
}

void PhoneController::ChangeParticleGradient(const GradientKeys& gradient_1, const GradientKeys& gradient_2,
                                             const GradientKeys& gradient_3) {
  // Converts the catalogue's keys once, then shares the loop above.
  ChangeParticleGradient(ToGradient(gradient_1), ToGradient(gradient_2), ToGradient(gradient_3));
}

namespace {

void StopFollowing(const eng::Ref<eng::SceneObject>& mount) {
  if (!mount) return;
  // Looks only at direct children of the mount; items without a Drag3DObject are passed over. The
  // items stay mounted, only their action flag drops.
  for (eng::SceneObject* item : mount->children())
    if (auto* drag = item->getComponent<Drag3DObject>()) drag->_isAction = false;
}

}  // namespace

void PhoneController::OnDisableDragItemObject() { StopFollowing(_3DPos); }

void PhoneController::OnDisableDragKeyChaim() { StopFollowing(_keyChaimPos); }

}  // namespace cc
