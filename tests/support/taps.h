#pragma once
// A player's tap through core Input, shared by the test worlds: where a UI object's centre is
// on the screen, and a press and release one frame apart.
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/picking.h"

namespace cc::test {

inline eng::Vec2 PixelOf(eng::World& w, const eng::SceneObject& o) {
  eng::refreshCanvases(w);
  return eng::localToScreen(o, o.getComponent<eng::RectTransform>()->rect().center());
}

// `frame` steps the world by one frame.
template <class Frame>
void Tap(eng::Input& input, eng::Vec2 at, Frame&& frame) {
  input.injectPointerDown(at);
  frame();
  input.injectPointerUp(at);
  frame();
}

}  // namespace cc::test
