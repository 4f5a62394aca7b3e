#pragma once
// A gradual fade: moves a paint texture, pass after pass, towards a blurred copy of itself
// (drying paint running together), towards its base (paint wiped away), or towards a colour.
//
//   auto& fade = phone.addComponent<GradualFade>();   // added at run time, on the texture's object
//   fade.toward = FadeTarget::Blur;
//   fade.strength = {1, 1, 1, 1};
//
// Every `interval` seconds of game time it makes one pass over the texture's mapped texels
// (covered and padding; unmapped ones are neither changed nor read), moving each channel a
// fraction rate x elapsed x strength[channel] of the way, and always at least one step while the
// fraction is above zero and the texel is not there yet, so a fade reaches its target. The blur
// takes the mean of a texel and its mapped neighbours. A surface that takes no paint is left
// alone. With a duration it stops after that many seconds (and may remove itself).
#include "platform/core/world.h"
#include "platform/paint/paintable.h"

namespace eng {

enum class FadeTarget { Blur, Base, Color };

class GradualFade : public Component {
 public:
  // Empty: the paintable texture on this object.
  Ref<PaintableTexture> target;
  FadeTarget toward = FadeTarget::Blur;
  Vec4 strength{1, 1, 1, 1};
  Color color = Color::clear();  // for FadeTarget::Color
  float rate = 1;                // fraction of the way per second
  float interval = 0.1f;         // seconds between passes
  float duration = 0;            // seconds; 0 fades until removed
  bool destroyWhenDone = false;

  bool done() const { return duration > 0 && elapsed_ >= duration; }
  float elapsed() const { return elapsed_; }
  // One pass now, moving `fraction` (times strength) of the way.
  void pass(float fraction);

 protected:
  void onFrame() override;

 private:
  PaintableTexture* texture() const;
  float elapsed_ = 0;
  float pending_ = 0;
};

}  // namespace eng
