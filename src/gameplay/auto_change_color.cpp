/*
 * Turns the world's running time into a blend factor that climbs to 1 and falls back; at
 * changeSpeed 1 a full swing takes two seconds.
 */
#include "gameplay/auto_change_color.h"

namespace cc {

void AutoChangeColor::onFrame() {
  const float p = eng::pingPong(static_cast<float>(world().time().sinceStart()) * changeSpeed, 1);
  currentColor = eng::lerp(minColor, maxColor, p);
  if (eng::Image* image = target.get()) image->setColor(currentColor);
}

eng::Color AutoChangeColor::GetRandomColor() { return eng::lerp(minColor, maxColor, world().random().value()); }

}  // namespace cc
