/*
 * Creates the UI objects of the dialogs in code. Ui makes a fixed-size box under a parent, and the
 * label, button and coin counter builders start from it before adding their images, text or
 * controller. DimmedCloseZone starts from Stretch instead, since it has to follow its parent's
 * size. The builders hand back references to what they made, so a template can go on to wire
 * listeners and fields.
 */
#include "scenes/ui_builders.h"

#include "audio/audio.h"
#include "content/content.h"
#include "content/textures.h"
#include "daychoice/player_coin_controller.h"

namespace cc::build {

eng::RectTransform& Ui(eng::World& w, const std::string& name, eng::SceneObject& parent, eng::Vec2 size, eng::Vec2 at,
                       eng::Vec2 anchor, eng::Vec2 pivot) {
  eng::SceneObject& o = w.createObject(name, &parent);
  eng::RectTransform& rt = eng::RectTransform::ensure(o);
  // Both anchors sit on the same point, so the box keeps its own size when the parent's size
  // changes.
  rt.setAnchors(anchor, anchor);
  rt.setPivot(pivot);
  rt.setSize(size);
  rt.setAnchoredPosition(at);
  return rt;
}

void Stretch(eng::RectTransform& rt, eng::Vec2 inset) {
  rt.setAnchors({0, 0}, {1, 1});
  // The size delta is relative to the parent's size, and each inset counts for two edges: an inset
  // of {10, 20} gives {-40, -20} only if swapped, so keep x first; here it becomes {-20, -40}.
  rt.setSizeDelta(-2.0f * inset);
  rt.setAnchoredPosition({0, 0});
}

eng::RectTransform& Stretch(eng::World& w, const std::string& name, eng::SceneObject& parent) {
  eng::RectTransform& rt = eng::RectTransform::ensure(w.createObject(name, &parent));
  Stretch(rt);
  return rt;
}

eng::Camera& DialogCamera(eng::World& w) {
  eng::SceneObject& o = w.createObject("UICamera");
  o.setPosition({0, 0, -1000});
  // Dialog<void>::ChangCameraForCanvas finds this camera by its tag.
  o.setTag("UICamera");
  eng::Camera& cam = o.addComponent<eng::Camera>();
  cam.setClearMode(eng::CameraClear::DepthOnly);
  // The empty mask leaves out the scene's objects, and the depth-only clear above keeps the
  // picture already drawn beneath.
  cam.setCullingMask(0);
  cam.setDepth(10);
  return cam;
}

eng::Image& Picture(eng::SceneObject& o, SpritePtr sprite, eng::Color tint, bool presses) {
  eng::Image& img = o.addComponent<eng::Image>();
  img.setSprite(std::move(sprite));
  img.setColor(tint);
  img.setTakesPresses(presses);
  return img;
}

eng::Text& Label(eng::World& w, eng::SceneObject& parent, const std::string& name, const std::string& text, float size,
                 eng::Color color, eng::Vec2 box, eng::Vec2 at, eng::Vec2 anchor) {
  eng::RectTransform& rt = Ui(w, name, parent, box, at, anchor);
  eng::Text& t = rt.object().addComponent<eng::Text>();
  t.setText(text);
  t.setFontSize(size);
  t.setColor(color);
  return t;
}

eng::Button& LabelledButton(eng::World& w, eng::SceneObject& parent, const std::string& name, SpritePtr sprite,
                            const std::string& caption, eng::Vec2 size, eng::Vec2 at, float fontSize,
                            eng::Vec2 anchor) {
  eng::RectTransform& rt = Ui(w, name, parent, size, at, anchor);
  Picture(rt.object(), std::move(sprite), eng::Color::white(), true);
  eng::Button& b = AddButton(rt.object());
  Label(w, rt.object(), name + "Caption", caption, fontSize, eng::Color::white(), size);
  return b;
}

eng::Button& DimmedCloseZone(eng::World& w, const std::string& name, eng::SceneObject& parent) {
  eng::RectTransform& zone = Stretch(w, name, parent);
  // Without a sprite the tint alone does the dimming, at 55% alpha, and the image takes the
  // presses for the button added next.
  Picture(zone.object(), nullptr, Alpha(palette::kInk, 0.55f), true);
  return AddButton(zone.object());
}

CoinCounterParts CoinCounter(eng::World& w, const eng::Resources& r, eng::SceneObject& parent, const std::string& name,
                             const std::string& textName, eng::Vec2 at) {
  // The count keeps to the cream inside the box's white rim.
  eng::RectTransform& box = Ui(w, name, parent, {260, 68}, at);
  Picture(box.object(), FindUi(r, "panel_item"));
  // The icon spans x from -116 to -60 and the count below from -45 to 105, so they stay apart
  // inside the box's half-width of 130.
  eng::SceneObject& icon = Ui(w, name + "Icon", box.object(), {56, 56}, {-88, 0}).object();
  Picture(icon, FindUi(r, "coin"));
  eng::Text& total = Label(w, box.object(), textName, "0", 44, palette::kInk, {150, 58}, {30, 0});
  auto& counter = box.object().addComponent<PlayerCoinController>();
  counter._playerCoin = &total;
  return {counter, icon};
}

}  // namespace cc::build
