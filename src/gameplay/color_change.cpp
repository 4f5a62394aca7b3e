/*
 * Walks a gradient in equal steps and hands out one colour per call. The free functions hold the
 * stepping and the random gradient, and the component keeps the gradient, the step count and the
 * position that they work on. Both paint entry points draw from that one position, so calls to
 * either move the other along.
 */
#include "gameplay/color_change.h"

#include <vector>

#include "gameplay/game_manager.h"

namespace cc {

eng::Color StepColor(const eng::Gradient& gradient, int& currentStep, int steps) {
  // With fewer than two steps there is no span to divide: every step is the start colour.
  const float t = steps > 1 ? static_cast<float>(currentStep) / static_cast<float>(steps - 1) : 0.f;
  const eng::Color c = gradient.evaluate(t);
  currentStep += 1;
  // With 5 steps the positions are 0, 0.25, 0.5, 0.75 and 1, and the sixth call jumps back to 0.
  if (currentStep >= steps) currentStep = 0;
  return c;
}

eng::Gradient RandomGradient(eng::Random& random, int colorCount) {
  std::vector<eng::ColorKey> colors;
  for (int i = 0; i < colorCount; ++i) {
    // Separate declarators fix the order of the three draws, which function arguments would leave
    // open.
    const float r = random.value(), g = random.value(), b = random.value();
    const float time = colorCount > 1 ? static_cast<float>(i) / static_cast<float>(colorCount - 1) : 0.f;
    colors.push_back({{r, g, b, 1}, time});
  }
  return eng::Gradient(std::move(colors), {{1, 0}});
}

void ColorChange::onStart() {
  if (!gradient.hasKeys()) gradient = GenerateRandomGradient(5);
  // Replaces a step count given through GradientColorStepper before the start; a gradient with
  // keys given then is kept.
  steps = stupid;
  currentStep = 0;
}

void ColorChange::OnRandomColor(bool isValue) {
  if (!isValue) return;
  // Each call spends two steps, so 125 steps are crossed in about 63 calls.
  const eng::Color particles = GetNextColor();
  if (GameManager* gm = GameManager::Instance()) gm->ChangeParticleColorSpray(particles);
  const eng::Color paint = GetNextColor();
  if (myDecal) myDecal->color = paint;
}

void ColorChange::OnRandomPenVRColor(bool isValue) {
  if (!isValue) return;
  const eng::Color paint = GetNextColor();
  if (myDecal) myDecal->color = paint;
}

void ColorChange::GradientColorStepper(const eng::Gradient& g, int n) {
  gradient = g;
  steps = n < 2 ? 1 : n;
  currentStep = 0;
}

eng::Color ColorChange::GetNextColor() { return StepColor(gradient, currentStep, steps); }

eng::Gradient ColorChange::GenerateRandomGradient(int colorCount) {
  return RandomGradient(world().random(), colorCount);
}

}  // namespace cc
