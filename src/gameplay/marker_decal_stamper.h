#pragma once
// Timed stamps at the tool's nozzle, for a paint set-up whose paint falls in separate specks
// (glitter): while the tool is held, every `delayTime` seconds it stamps its decal where the
// nozzle shows on the case, final while the finger is down. With a glitter stepper attached,
// each stamp first takes a new flake shape and the next glitter colour.
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/paint/decal.h"

namespace cc {

class PurlRandom;

class MarkerDecalStamper : public eng::Component {
 public:
  eng::Ref<eng::PaintDecal> MyDecal;
  eng::Ref<PurlRandom> purlRandom;  // optional
  float delayTime = 0.05f;          // seconds between stamps
  float time = 0;                   // seconds since the last stamp
  eng::Vec3 worldPoint{0};          // the nozzle in the world
  eng::Vec3 screenPoint{0};         // and on screen

 protected:
  void onFrame() override;
};

}  // namespace cc
