/*
 * Builds the ad panels out of plain UI objects and leaves them switched off. Strip and FullScreen
 * each create a tree of pictures, labels and a button under a slot, and store pointers to those
 * parts in the AdmobNativePanel on the tree's root. BuildNativePlacements creates the slots, fills
 * them through these two builders and passes the results to GameNativeHandle and AdNativeGame.
 * Creation order matters, since later siblings lie over earlier ones and take the presses first. A
 * small component on the canvas hides the strips' shared holder during play.
 */
#include "scenes/native_panels.h"

#include <string>

#include "ads/admob_native_panel.h"
#include "ads/game_native_handle.h"
#include "content/textures.h"
#include "foundation/scene_names.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "scenes/ui_builders.h"

namespace cc {
namespace {

using namespace build;
using eng::Color;
using eng::SceneObject;
using eng::Vec2;

// Above the scenes' screens, under the dialogs (999999) and the loading overlay.
constexpr int kNativeCanvasOrder = 500;

// The default and collab strips have no room in a day's play, whose panels fill the bottom and
// the top of the screen: they show everywhere else. The full-screen slot shows everywhere.
class NativeStripsOutsidePlay : public eng::Component {
 public:
  // Holder of the default and collab slots only; the full-screen and boot slots hang directly on
  // the canvas and are not affected.
  eng::Ref<SceneObject> strips;

 protected:
  void onLateFrame() override {
    const eng::Scene* scene = world().activeScene();
    // Having no active scene counts as being outside play, so the strips show then too.
    const bool show = !scene || scene->name() != kGameScene;
    // Only the holder is switched, so each slot keeps its own active flag and returns from play as
    // it was. The comparison avoids a setActive call on frames where nothing changes.
    if (strips && strips->activeSelf() != show) strips->setActive(show);
  }
};

// `at` is the middle of the box, not where the text starts: for text to begin at textX, callers
// pass textX plus half the box width.
eng::Text& LeftLabel(eng::World& w, SceneObject& parent, const std::string& name, float size, Color color, Vec2 box,
                     Vec2 at) {
  eng::Text& t = Label(w, parent, name, "", size, color, box, at);
  t.setAlignment(eng::TextAlign::Left);
  return t;
}

// The parts every panel has, the tap area last so that it takes the presses on the ad.
void Common(eng::World& w, AdmobNativePanel& p, SceneObject& root, const std::string& name) {
  const eng::Resources& r = w.resources();
  p.adIconSprite = FindIcon(r, "mode_spray");
  p.adImageSprite = FindIcon(r, "mode_spray");
  // Anchor and pivot are both the top left corner, so the badge stays 8 units in from the panel's
  // edges at any panel size. The ad choice picture below mirrors this at the top right.
  SceneObject& badge = Ui(w, name + "AdBadge", root, {56, 30}, {8, -8}, {0, 1}, {0, 1}).object();
  Picture(badge, FindUi(r, "panel_item"), palette::kPink);
  Label(w, badge, name + "AdBadgeText", "Ad", 22, palette::kWhite, {56, 30});
  p.adChoice = &Picture(Ui(w, name + "AdChoice", root, {28, 28}, {-8, -8}, {1, 1}, {1, 1}).object(), nullptr);
}

// A strip: icon, headline, body, stars and price, and the action button on the right.
AdmobNativePanel& Strip(eng::World& w, SceneObject& parent, const std::string& name, AdmobNativeType type, Vec2 size) {
  const eng::Resources& r = w.resources();
  SceneObject& root = Ui(w, name, parent, size).object();
  Picture(root, FindUi(r, "panel"), Color::white(), true);
  AdmobNativePanel& p = root.addComponent<AdmobNativePanel>();
  p.admobNativeType = type;
  // Positions are measured from the strip's middle. For a 700 by 170 strip, left is -350 and the
  // icon side 120, which leaves 25 above and below it; the icon is centred at -260, and the text
  // column runs from -180 to 180.
  const float left = -size.x / 2;
  const float iconSide = size.y - 50;
  p.adIcon =
      &Picture(Ui(w, name + "Icon", root, {iconSide, iconSide}, {left + 30 + iconSide / 2, 0}).object(), nullptr);
  p.adIconAspectRatioFitter = &p.adIcon->object().addComponent<AspectRatioFitter>();
  const float textX = left + 50 + iconSide;
  const float textW = size.x - iconSide - 220;
  p.adHeadLine = &LeftLabel(w, root, name + "Headline", 22, palette::kInk, {textW, 34}, {textX + textW / 2, 50});
  p.adBody = &LeftLabel(w, root, name + "Body", 16, Alpha(palette::kInk, 0.8f), {textW, 44}, {textX + textW / 2, 8});
  p.installGroup = &Ui(w, name + "Install", root, {textW, 30}, {textX + textW / 2, -38}).object();
  eng::Image& starsBack = Picture(Ui(w, name + "Stars", *p.installGroup, {120, 24}, {-textW / 2 + 60, 0}).object(),
                                  nullptr, Alpha(palette::kInk, 0.15f));
  (void)starsBack;
  // Same box as the faint stars picture made just before, so the fill lies exactly over it and the
  // unfilled part shows through as the background.
  p.starRatingFill = &Picture(Ui(w, name + "StarsFill", *p.installGroup, {120, 24}, {-textW / 2 + 60, 0}).object(),
                              nullptr, Color{1.f, 0.78f, 0.2f, 1});
  p.starRatingFill->setKind(eng::ImageKind::Filled);
  p.store = &LeftLabel(w, *p.installGroup, name + "Store", 18, Alpha(palette::kInk, 0.7f), {textW - 220, 24},
                       {-textW / 2 + 140 + (textW - 220) / 2, 0});
  // Its right edge lines up with the end of the text column.
  p.price = &Label(w, *p.installGroup, name + "Price", "", 18, palette::kInk, {80, 24}, {textW / 2 - 40, 0});
  p.advertiser = &LeftLabel(w, root, name + "Advertiser", 16, Alpha(palette::kInk, 0.6f), {textW, 22},
                            {textX + textW / 2, -size.y / 2 + 16});
  eng::Button& action =
      LabelledButton(w, root, name + "Action", FindUi(r, "button_green"), "", {170, 72}, {size.x / 2 - 105, 0}, 26);
  p.callToAction = &action.object();
  // The caption is looked up by name across the world, so every panel needs its own name prefix.
  // The result is used unchecked: the suffix has to match the name LabelledButton gives its
  // caption.
  p.callToActionText = w.findByName(name + "ActionCaption")->getComponent<eng::Text>();
  Common(w, p, root, name);
  p.adImageCollider = &Picture(Ui(w, name + "TapArea", root, size).object(), nullptr, Color::clear(), true);
  // The tap area covers the strip and no more.
  p.originSizeW = p.fakeSizeW = size.x * 1080 / 720;
  // Width and height both grow by 1.5 here: 700 by 170 becomes 1050 by 255.
  p.originSizeH = p.fakeSizeH = size.y * 1920 / 1280;
  p.fakeSizeH *= 1.4f;
  root.setActive(false);
  return p;
}

// The full-screen native: the main picture on top, then the icon, texts and a large action
// button; a close button that waits (the countdown beside it).
AdmobNativePanel& FullScreen(eng::World& w, SceneObject& parent) {
  const eng::Resources& r = w.resources();
  const std::string name = "NativeInterPanel";
  SceneObject& root = Stretch(w, name, parent).object();
  Picture(root, nullptr, palette::kCream, true);
  AdmobNativePanel& p = root.addComponent<AdmobNativePanel>();
  p.admobNativeType = AdmobNativeType::Inter;
  p.adImageMaxSize = {640, 640};
  p.iconMaxSize = {160, 160};
  p.adImage = &Picture(Ui(w, name + "Image", root, {640, 360}, {0, 300}).object(), nullptr);
  p.adImageAspectRatioFitter = &p.adImage->object().addComponent<AspectRatioFitter>();
  p.adIcon = &Picture(Ui(w, name + "Icon", root, {160, 160}, {0, 20}).object(), nullptr);
  p.adHeadLine = &Label(w, root, name + "Headline", "", 44, palette::kInk, {660, 70}, {0, -110});
  p.advertiser = &Label(w, root, name + "Advertiser", "", 24, Alpha(palette::kInk, 0.6f), {660, 36}, {0, -160});
  p.adBody = &Label(w, root, name + "Body", "", 28, Alpha(palette::kInk, 0.85f), {620, 120}, {0, -240});
  p.installGroup = &Ui(w, name + "Install", root, {500, 40}, {0, -330}).object();
  Picture(Ui(w, name + "Stars", *p.installGroup, {200, 36}, {-120, 0}).object(), nullptr, Alpha(palette::kInk, 0.15f));
  p.starRatingFill = &Picture(Ui(w, name + "StarsFill", *p.installGroup, {200, 36}, {-120, 0}).object(), nullptr,
                              Color{1.f, 0.78f, 0.2f, 1});
  p.starRatingFill->setKind(eng::ImageKind::Filled);
  p.store = &Label(w, *p.installGroup, name + "Store", "", 24, Alpha(palette::kInk, 0.7f), {160, 36}, {80, 0});
  p.price = &Label(w, *p.installGroup, name + "Price", "", 24, palette::kInk, {100, 36}, {200, 0});
  eng::Button& action =
      LabelledButton(w, root, name + "Action", FindUi(r, "button_green"), "", {480, 120}, {0, -450}, 44);
  p.callToAction = &action.object();
  p.callToActionText = w.findByName(name + "ActionCaption")->getComponent<eng::Text>();
  Common(w, p, root, name);
  // Spans y from 430 down to -470, which takes in the icon and all the texts.
  p.adImageCollider =
      &Picture(Ui(w, name + "TapArea", root, {640, 900}, {0, -20}).object(), nullptr, Color::clear(), true);
  // The same 1.5 scale as for the strips: 640 by 900 becomes 960 by 1350.
  p.originSizeW = p.fakeSizeW = 640 * 1080 / 720.f;
  p.originSizeH = p.fakeSizeH = 900 * 1920 / 1280.f;
  p.useScaleSize = true;
  p.useCloseBtn = true;
  p.useDelayClose = true;
  p.closeBtn =
      &LabelledButton(w, root, "NativeInterClose", FindUi(r, "button_pink"), "X", {80, 80}, {-60, -70}, 40, {1, 1});
  p.closeTxt = &Label(w, root, "NativeInterCloseText", "", 26, palette::kInk, {260, 50}, {-250, -70}, {1, 1});
  root.setActive(false);
  return p;
}

}  // namespace

void BuildNativePlacements(eng::World& w) {
  SceneObject& canvasObject = w.createObject("NativeCanvas");
  canvasObject.addComponent<eng::Canvas>().setSortingOrder(kNativeCanvasOrder);
  SceneObject& strips = Stretch(w, "NativeStrips", canvasObject).object();
  // The component sits on the canvas and not on the holder it switches, so hiding the strips
  // leaves its own object active and it can show them again.
  canvasObject.addComponent<NativeStripsOutsidePlay>().strips = &strips;

  // The slots: the default strip above the home screen's buttons (which take the bottom 400),
  // the collab one over it, the full-screen one over everything.
  const Vec2 stripSize{700, 170};
  // Anchored to the bottom centre: the middle is at 420 + 85 = 505, so the lower edge is at 420,
  // 20 clear of the buttons.
  SceneObject& defaultSlot =
      Ui(w, "NativeDefaultSlot", strips, stripSize, {0, 420 + stripSize.y / 2}, {0.5f, 0}).object();
  // Shares the default strip's lower edge at 420 but reaches up to 640 instead of 590, so it
  // covers that strip when both show.
  SceneObject& collabSlot = Ui(w, "NativeCollabSlot", strips, {700, 220}, {0, 420 + 110}, {0.5f, 0}).object();
  SceneObject& interSlot = Stretch(w, "NativeInterSlot", canvasObject).object();
  AdmobNativePanel& def = Strip(w, defaultSlot, "NativeDefaultPanel", AdmobNativeType::Default, stripSize);
  AdmobNativePanel& collab = Strip(w, collabSlot, "NativeCollabPanel", AdmobNativeType::Collab, {700, 220});
  collab.useCloseBtn = true;
  // Added after Strip has made the tap area, so the button lies over it and gets its own presses.
  collab.closeBtn = &LabelledButton(w, collab.object(), "NativeCollabClose", FindUi(w.resources(), "button_pink"), "X",
                                    {56, 56}, {-10, -10}, 30, {1, 1});
  collab.useAutoClose = true;
  AdmobNativePanel& inter = FullScreen(w, interSlot);
  // The panels inside are already off, so both a slot and its panel must be switched on before an
  // ad shows. The boot slot is not in this list and stays active; only its panel is off.
  for (SceneObject* slot : {&defaultSlot, &collabSlot, &interSlot}) slot->setActive(false);

  // The boot panel, an MREC-sized box in the first-run scene's lower half.
  SceneObject& splashParent = Ui(w, "NativeSplashSlot", canvasObject, {620, 260}, {0, 300}, {0.5f, 0}).object();
  AdmobNativePanel& splash = Strip(w, splashParent, "NativeSplashPanel", AdmobNativeType::Splash, {620, 260});

  GameNativeHandle& handle = w.createObject("GameNativeHandle").addComponent<GameNativeHandle>();
  handle.nativeSplash = &splash;
  handle.nativeDefault = &def;
  handle.nativeInter = &inter;
  handle.nativeCollab = &collab;
  handle.nativeSplashParent = &splashParent;
  // Default, collab, full-screen: keep this order when adding a slot. The boot slot has a field of
  // its own.
  handle.nativeParent = {&defaultSlot, &collabSlot, &interSlot};
  handle.bgNativeSplash = splash.object().getComponent<eng::Image>();
  handle.bgNativeColor = palette::kCream;
  // These point at the boot panel's own button and tap area, not at copies, so a change made
  // through the handle shows on the panel.
  handle.callToActionBtn = splash.callToAction;
  handle.slpashFakeCollider = splash.adImageCollider;
  // Keeps the whole tree of slots and panels, which the handle's pointers refer to, when another
  // scene loads.
  w.keepAcrossLoads(canvasObject);

  // The dockable home panel.
  SceneObject& nativeGame = w.createObject("AdNativeGame");
  AdNativeGame& adNative = nativeGame.addComponent<AdNativeGame>();
  // The home panel hangs under its own object and not under NativeCanvas, so neither that canvas's
  // sorting order nor the hiding during play applies to it.
  SceneObject& home = w.createObject("NativeHome", &nativeGame);
  adNative.nativeHomeParent = &home;
  adNative.nativeHome = &Strip(w, home, "NativeHomePanel", AdmobNativeType::Home, stripSize);
}

}  // namespace cc
