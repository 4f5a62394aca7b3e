#pragma once
// The game's three rules on top of the paint kit's screen-hit drivers:
// 1. paint only while the tool is held: while a tool marker exists, a hit is painted only when
//    its isCanDraw is up (with no marker at all, the finger paints as the kit does);
// 2. paint at the nozzle: while the newest marker has a nozzle point, the driver paints where
//    that point shows through the main camera, not under the finger;
// 3. the one-shot driver (the sticker set-up's) shows previews while the finger is held; at the
//    release it sticks the sticker where the finger let go and raises its flag, so one choice
//    places one sticker. Choosing a sticker again lowers it (GameManagerPaint3D::OnChangeDecal),
//    as does every pass (GameManager::ResetDecal).
//
// ApplyPaintingRules wraps the hooks each driver already has (the scene's "not through the HUD"
// test keeps working, now on the nozzle point), so it is called once, when the game scene
// starts, after the scene has built its paint set-ups.
#include <optional>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/paint/screen_hit_driver.h"

namespace cc {

// Every screen-hit driver of `world` follows rules 1 and 2; `oneShot` (if any) becomes the
// one-shot driver of rule 3.
void ApplyPaintingRules(eng::World& world, eng::ScreenHitDriver* oneShot);

// Rule 1: false while a marker exists and its tool is not being dragged.
bool ToolMayPaint(eng::World& world);
// Rule 2: where the newest marker's nozzle shows on screen; none without a marker, a nozzle
// point or a main camera, or when the nozzle is behind the camera.
std::optional<eng::Vec2> NozzleOnScreen(eng::World& world);

}  // namespace cc
