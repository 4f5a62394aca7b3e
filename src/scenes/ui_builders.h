#pragma once
// Small builders the scene files share for their UI: boxes, pictures, labels and buttons.
#include <memory>
#include <string>

#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "platform/ui/rect_transform.h"

namespace cc {
class PlayerCoinController;
}

namespace cc::build {

using SpritePtr = std::shared_ptr<eng::Sprite>;

// A UI box under `parent`: `size` units, its pivot `at` from the anchor.
eng::RectTransform& Ui(eng::World& w, const std::string& name, eng::SceneObject& parent, eng::Vec2 size,
                       eng::Vec2 at = {0, 0}, eng::Vec2 anchor = {0.5f, 0.5f}, eng::Vec2 pivot = {0.5f, 0.5f});
// Stretches a box over its parent, `inset` units in from each edge.
void Stretch(eng::RectTransform& rt, eng::Vec2 inset = {0, 0});
// A new box stretched over its parent.
eng::RectTransform& Stretch(eng::World& w, const std::string& name, eng::SceneObject& parent);
// The dialogs' camera ("UICamera"): draws only their canvases, over the scene's own camera.
eng::Camera& DialogCamera(eng::World& w);

// `c` with alpha `a`.
constexpr eng::Color Alpha(eng::Color c, float a) {
  c.a = a;
  return c;
}
eng::Image& Picture(eng::SceneObject& o, SpritePtr sprite, eng::Color tint = eng::Color::white(), bool presses = false);
eng::Text& Label(eng::World& w, eng::SceneObject& parent, const std::string& name, const std::string& text, float size,
                 eng::Color color, eng::Vec2 box, eng::Vec2 at = {0, 0}, eng::Vec2 anchor = {0.5f, 0.5f});
// A pressable button with a centred white caption (its object "<name>Caption").
eng::Button& LabelledButton(eng::World& w, eng::SceneObject& parent, const std::string& name, SpritePtr sprite,
                            const std::string& caption, eng::Vec2 size, eng::Vec2 at, float fontSize,
                            eng::Vec2 anchor = {0.5f, 0.5f});

// The dimmed area over the whole of `parent` around a dialog's panel; a press on it closes the
// dialog (its button has no listener yet).
eng::Button& DimmedCloseZone(eng::World& w, const std::string& name, eng::SceneObject& parent);
// A dialog's own coin counter at `at`: the coin (where flying coins land) and the count (the text
// `textName`), which counts as coins land or are spent.
struct CoinCounterParts {
  PlayerCoinController& counter;
  eng::SceneObject& icon;
};
CoinCounterParts CoinCounter(eng::World& w, const eng::Resources& r, eng::SceneObject& parent, const std::string& name,
                             const std::string& textName, eng::Vec2 at);

}  // namespace cc::build
