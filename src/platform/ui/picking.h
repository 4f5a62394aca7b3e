#pragma once
// Which UI element a screen pixel lands on.
//
// The canvases are tried from the front: higher sorting order first, and between equal orders
// the canvas made later. Inside a canvas the element drawn last (later in the hierarchy, depth
// first) is on top. Only active objects and enabled elements count; images and texts with
// their press flag off are passed over, and so is anything outside a RectClip above it.
// Canvas-group alpha does not matter: a faded-out panel still takes presses until it is
// deactivated. Layouts are brought up to date before picking.
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace eng {

struct UiHit {
  Ref<SceneObject> object;  // the element's object
  Ref<Canvas> canvas;       // the canvas layer it belongs to
  Vec2 localPoint{0};       // where, in the object's own space
};

// Every element under the pixel, the top one first.
std::vector<UiHit> pickUiAll(World& world, Vec2 screenPixel);
// The element a press at the pixel goes to.
std::optional<UiHit> pickUi(World& world, Vec2 screenPixel);
// The same, limited to one canvas and the canvases below it (a screen's own picker).
std::vector<UiHit> pickUiAll(Canvas& canvas, Vec2 screenPixel);

// True when a press at the pixel would land on UI.
bool pointerOverUi(World& world, Vec2 screenPixel);
// The test above as a hook, for the physics pointer system ("is the pointer over UI").
std::function<bool(Vec2 screenPixel)> pointerOverUiTest(World& world);

// The point of the object's own plane (z = 0 in its space) under a screen pixel; nothing when
// the object is on no canvas or the pixel's line runs along its plane.
std::optional<Vec2> screenToLocal(const SceneObject& object, Vec2 screenPixel);
// The screen pixel of a point in the object's own space.
Vec2 localToScreen(const SceneObject& object, Vec2 localPoint);

}  // namespace eng
