#pragma once
// The marker on a tool that paints: where its nozzle is, its paint particles, and whether it
// may paint right now (true only while the player holds the tool).
//
// The newest marker is the one the painting rules and the timed stamper read. It is held as a
// handle, so once its tool is destroyed (every step replaces the tool) it reads as no marker
// at all, and the rules fall back to painting at the finger.
#include "foundation/singleton.h"
#include "platform/core/world.h"
#include "platform/render/particles.h"

namespace cc {

class PaintToolMarker : public StaticInstance<PaintToolMarker> {
 public:
  eng::Ref<eng::SceneObject> opjMouse;       // the nozzle point: the paint lands where it shows
  eng::Ref<eng::ParticleEmitter> _particle;  // recoloured by the colour choices
  eng::Ref<eng::ParticleEmitter> _particle2;
  bool isParticle_2 = false;
  bool isCanDraw = false;  // the tool's drag component copies its drag state here

  // The newest live marker of `world`, or null.
  static PaintToolMarker* In(eng::World& world);
};

}  // namespace cc
