#pragma once
// Fit-to-screen scalers, run once on start against the canvas's rectangle.
//
// ScaleObjectWithCanvas: fits the object's height to the canvas (and, with isWidh, its width
// plus xAdd too, taking the smaller scale unless isFlowWidh asks for the width's).
// BgGameCanvas: a background that must cover the screen: with IsUseMaxSize it grows until it
// covers both ways; otherwise it only shrinks, to fit, when it is larger than the canvas.
//
// A zero size on either side leaves the scale as it was.
#include "platform/core/world.h"
#include "platform/ui/canvas.h"

namespace cc {

class ScaleObjectWithCanvas : public eng::Component {
 public:
  // The canvas to fit; the root canvas above the object when left empty.
  eng::Ref<eng::Canvas> canvas;
  bool isWidh = false;      // "is width": also fit the width
  float xAdd = 0;           // extra width, in canvas units
  bool isFlowWidh = false;  // "follow width": take the width's scale

 protected:
  void onStart() override;
};

class BgGameCanvas : public eng::Component {
 public:
  // The canvas to cover; the root canvas above the object when left empty.
  eng::Ref<eng::Canvas> _canvas;
  bool IsUseMaxSize = false;

 protected:
  void onStart() override;
};

}  // namespace cc
