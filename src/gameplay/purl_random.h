#pragma once
// The glitter stepper: before each glitter stamp it picks a flake shape and the next colour of
// its gradient for the glitter decal.
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/paint/decal.h"
#include "platform/render/gradient.h"
#include "platform/render/sprite.h"

namespace cc {

class PurlRandom : public eng::Component {
 public:
  std::vector<std::shared_ptr<eng::Sprite>> sprites;  // flake shapes
  eng::Ref<eng::PaintDecal> myPurl;                   // the glitter decal
  eng::Gradient purlGradient;
  int steps = 20;
  int currentStep = 0;

  // The decal's shape becomes a flake picked at random.
  void OnRandomPurl();
  // The decal's colour becomes the next colour.
  void OnRandomPurlColor();
  // A new gradient; the stepper keeps its place.
  void SetGradient(const eng::Gradient& _gradient);
  void GradientColorStepper(const eng::Gradient& gradient, int steps);
  eng::Color GetNextColor();
  eng::Gradient GenerateRandomGradient(int colorCount);

 protected:
  void onStart() override;
};

}  // namespace cc
