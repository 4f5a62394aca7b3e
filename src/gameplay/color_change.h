#pragma once
// A gradient colour stepper: each call walks one step along its gradient and hands the colour to
// a paint decal (the spray, slime and pen brushes while they paint) or to the tool's particles.
#include "platform/core/world.h"
#include "platform/paint/decal.h"
#include "platform/render/gradient.h"

namespace cc {

class ColorChange : public eng::Component {
 public:
  eng::Ref<eng::PaintDecal> myDecal;  // the decal whose colour it steps
  eng::Gradient gradient;
  int stupid = 125;  // steps across the gradient, taken on start
  int steps = 0;
  int currentStep = 0;

  // Only when `isValue`: the next colour goes to the tool's particles, the one after to the
  // decal, so the particles run one step behind the paint.
  void OnRandomColor(bool isValue);
  // Only when `isValue`: the next colour goes to the decal.
  void OnRandomPenVRColor(bool isValue);
  void GradientColorStepper(const eng::Gradient& gradient, int steps);
  // The colour at the current step; then one step on, back to the start after the last one.
  eng::Color GetNextColor();
  // `colorCount` opaque keys of random colours, evenly spread over [0, 1].
  eng::Gradient GenerateRandomGradient(int colorCount);

 protected:
  void onStart() override;
};

// The stepping shared by the colour steppers: the colour of step `currentStep` of `steps` along
// `gradient`, and the step after it. A stepper of one step (or none) stays at the start.
eng::Color StepColor(const eng::Gradient& gradient, int& currentStep, int steps);
// Opaque keys with red, green and blue drawn in that order from `random`; a single key sits at 0.
eng::Gradient RandomGradient(eng::Random& random, int colorCount);

}  // namespace cc
