/*
 * Gives the glitter decal a random shape and a colour stepped along a gradient, working from the
 * gradient, step count and position held here.
 */
#include "gameplay/purl_random.h"

#include "gameplay/color_change.h"

namespace cc {

void PurlRandom::onStart() {
  // A gradient that already has keys is kept; only an empty one is filled with random colours.
  if (!purlGradient.hasKeys()) purlGradient = GenerateRandomGradient(5);
  steps = 20;
  currentStep = 0;
}

void PurlRandom::OnRandomPurl() {
  if (!myPurl || sprites.empty()) return;
  const auto& sprite = sprites[static_cast<size_t>(world().random().range(0, static_cast<int>(sprites.size())))];
  myPurl->shape = sprite ? sprite->texture : nullptr;
}

void PurlRandom::OnRandomPurlColor() {
  const eng::Color c = GetNextColor();
  if (myPurl) myPurl->color = c;
}

void PurlRandom::SetGradient(const eng::Gradient& _gradient) { purlGradient = _gradient; }

void PurlRandom::GradientColorStepper(const eng::Gradient& g, int n) {
  purlGradient = g;
  // A count of 0 or below becomes 1, as does 1 itself.
  steps = n < 2 ? 1 : n;
  currentStep = 0;
}

eng::Color PurlRandom::GetNextColor() { return StepColor(purlGradient, currentStep, steps); }

eng::Gradient PurlRandom::GenerateRandomGradient(int colorCount) {
  return RandomGradient(world().random(), colorCount);
}

}  // namespace cc
