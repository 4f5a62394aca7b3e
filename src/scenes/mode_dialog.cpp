// The mode dialog as the game scene's menu manager builds it: a title over a vertical scroll view
// of rows, two mode cards to a row and the special mode's wide card in the last one, and a toast.
#include "scenes/mode_dialog.h"

#include <algorithm>
#include <memory>
#include <string>

#include "audio/audio.h"
#include "content/content.h"
#include "content/textures.h"
#include "foundation/data_manager.h"
#include "home/ui_selec_mode_home.h"
#include "platform/render/animator.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_view.h"
#include "scenes/ui_builders.h"
#include "ui/show_toas.h"

namespace cc {

using namespace build;
using eng::Color;
using eng::SceneObject;
using eng::Vec2;

namespace {

constexpr float kViewWidth = 616;
constexpr float kRowWidth = 610;
constexpr float kRowHeight = 280;
constexpr Vec2 kCard{290, kRowHeight};
constexpr Vec2 kSpecalCard{590, kRowHeight};
// The cream the grid fades into at the bottom of its view, where more cards wait below.
constexpr float kFadeHeight = 70;

// Moves a button's caption right, to make room for the picture on its left.
void ShiftCaption(eng::Button& b, float x) {
  // Narrowed by twice the shift, so the caption's box still ends at the button's right edge.
  if (SceneObject* caption = b.object().findChild(b.object().name() + "Caption")) {
    eng::RectTransform& rt = eng::RectTransform::ensure(*caption);
    rt.setWidth(rt.width() - 2 * x);
    rt.setAnchoredPosition({x, 0});
  }
}

// A strip of the panel's cream, opaque at the bottom and clear at the top.
std::shared_ptr<eng::Sprite> FadeToCream() {
  constexpr int n = 64;
  auto t = eng::Texture::create(4, n);
  t->setName("mode_fade");
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < 4; ++x) {
      Color c = palette::kCream;
      const float up = (static_cast<float>(y) + 0.5f) / n;  // rows run bottom-up
      c.a = 1 - up * up;
      t->setPixel(x, y, c);
    }
  t->apply();
  return eng::Sprite::fromTexture(std::move(t));
}

// The pointing hint: a rounded triangle pointing down, in the game's coral with a white rim.
std::shared_ptr<eng::Sprite> HintArrow() {
  constexpr int n = 64;
  auto t = eng::Texture::create(n, n);
  t->setName("mode_hint");
  // Signed distance to a triangle with corners (-0.8, 0.7), (0.8, 0.7), (0, -0.8) in [-1, 1]^2.
  auto inside = [](float x, float y) {
    const float top = y - 0.7f;                                // <= 0 below the top edge
    const float left = (-1.5f * x - 0.8f * y - 0.64f) / 1.7f;  // <= 0 right of the left edge
    const float right = (1.5f * x - 0.8f * y - 0.64f) / 1.7f;  // <= 0 left of the right edge
    return std::max({top, left, right});
  };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / n * 2 - 1;
      const float v = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      const float d = inside(u, v);
      const float px = 2.0f / n;
      Color c = d < -0.12f ? palette::kCoral : palette::kWhite;
      c.a = std::clamp(0.5f - d / px, 0.0f, 1.0f);
      t->setPixel(x, y, c);
    }
  t->apply();
  return eng::Sprite::fromTexture(std::move(t));
}

// The suggestion effect: the hint bobs above the card and the glow behind it breathes. The glow
// rests at scale 0, so a card whose effect is switched off shows none.
eng::Animator& SuggestionEffect(SceneObject& card, SceneObject& hint, SceneObject& glow) {
  auto clip = std::make_shared<eng::MotionClip>();
  clip->name = "suggest";
  clip->loop = true;
  const eng::Vec3 at = hint.localPosition();
  clip->tracks.push_back(
      {hint.name(), eng::TrackProperty::Position, {{0, at}, {0.4f, at + eng::Vec3(0, 16, 0)}, {0.8f, at}}, {}});
  clip->tracks.push_back({glow.name(),
                          eng::TrackProperty::Scale,
                          {{0, eng::Vec3(1, 1, 1)}, {0.4f, eng::Vec3(1.04f, 1.06f, 1)}, {0.8f, eng::Vec3(1, 1, 1)}},
                          {}});
  auto& anim = card.addComponent<eng::Animator>();
  anim.setUnscaledTime(true);
  anim.addState({"suggest", clip, 1});
  return anim;
}

// What both cards share: the glow, the select button (the card's face) and the hint.
struct CardParts {
  SceneObject* face;
  UISelectMode* mode;
};

CardParts CardBase(SceneObject& root, const eng::Resources& r, Vec2 size, bool specal) {
  eng::World& w = root.world();
  eng::RectTransform::ensure(root).setSize(size);
  SceneObject& glow = Ui(w, "ModeGlow", root, size + Vec2(24, 24)).object();
  Picture(glow, FindUi(r, "panel_item_selected"), palette::kLemon);
  glow.setLocalScale(0);

  eng::RectTransform& faceBox = Stretch(w, "ModeSelect", root);
  Picture(faceBox.object(), FindUi(r, specal ? "panel" : "panel_item"), Color::white(), true);
  auto& select = AddButton(faceBox.object());

  auto& mode = root.addComponent<UISelectMode>();
  mode.isSpecal = specal;
  mode.btnSelect = &select;
  mode.modeName = &Label(w, faceBox.object(), "ModeName", "", specal ? 40 : 30, palette::kInk,
                         specal ? Vec2{300, 56} : Vec2{240, 44}, specal ? Vec2{100, 85} : Vec2{0, -52});
  return {&faceBox.object(), &mode};
}

// The hint goes last, so it draws over the card and its neighbours.
void AddHint(SceneObject& root, UISelectMode& mode, Vec2 at) {
  SceneObject& hint = Ui(root.world(), "ModeHint", root, {64, 64}, at).object();
  Picture(hint, HintArrow());
  mode.sos = &hint;
  mode.animator = &SuggestionEffect(root, hint, *root.findChild("ModeGlow"));
}

eng::Template NormalCardTemplate(const eng::Resources& r) {
  return {"ModeCard", [&r](SceneObject& root) {
            eng::World& w = root.world();
            CardParts c = CardBase(root, r, kCard, false);
            UISelectMode& mode = *c.mode;
            eng::Image& icon = Picture(Ui(w, "ModeIcon", *c.face, {140, 140}, {0, 45}).object(), nullptr);
            icon.setPreserveAspect(true);
            mode.modeImage = &icon;

            SceneObject& lock = Stretch(w, "ModeLock", root).object();
            Picture(lock, FindUi(r, "panel_item"), Alpha(palette::kInk, 0.6f));
            // The lock over the picture, and the day it opens on its own dark tag below it.
            Picture(Ui(w, "ModeLockIcon", lock, {60, 60}, {0, 92}).object(), FindUi(r, "lock")).setPreserveAspect(true);
            SceneObject& dayTag = Ui(w, "ModeLockDayTag", lock, {150, 50}, {0, 28}).object();
            Picture(dayTag, FindUi(r, "panel_item"), Alpha(palette::kInk, 0.85f));
            mode._lockTxt = &Label(w, dayTag, "ModeLockDay", "Day 1", 32, palette::kWhite, {120, 40});
            lock.setActive(false);
            mode._modeLock = &lock;

            eng::Button& tryIt =
                LabelledButton(w, root, "ModeAds", FindUi(r, "button_green"), "TRY", {180, 54}, {0, -105}, 30);
            ShiftCaption(tryIt, 22);
            Picture(Ui(w, "ModeAdsBadge", tryIt.object(), {46, 32}, {-52, 0}).object(), FindUi(r, "badge_ads"));
            tryIt.object().setActive(false);
            mode.btnAds = &tryIt;

            AddHint(root, mode, {0, 160});
          }};
}

eng::Template SpecalCardTemplate(const eng::Resources& r) {
  return {"ModeCardSpecal", [&r](SceneObject& root) {
            eng::World& w = root.world();
            CardParts c = CardBase(root, r, kSpecalCard, true);
            UISelectMode& mode = *c.mode;
            // Its picture is the special mode's own, from the catalogue the dialog reads.
            std::string iconName;
            if (DataManager* dm = DataManager::instance(); dm && dm->modeData && !dm->modeData->listModes.empty())
              iconName = dm->modeData->listModes.back().modeIcon;
            eng::Image& icon = Picture(Ui(w, "ModeIcon", *c.face, {190, 190}, {-190, 0}).object(),
                                       iconName.empty() ? nullptr : FindIcon(r, iconName));
            icon.setPreserveAspect(true);
            mode.modeImage = &icon;

            // The price panel: 300 coins, or a rewarded ad.
            SceneObject& price = Ui(w, "ModeUnlock", root, {380, 150}, {105, -35}).object();
            mode.unlock = &price;
            eng::Button& coin = LabelledButton(w, price, "ModeCoin", FindUi(r, "button_yellow"),
                                               std::to_string(UISelectMode::kSpecalPrice), {175, 84}, {-95, 0}, 38);
            ShiftCaption(coin, 24);
            Picture(Ui(w, "ModeCoinIcon", coin.object(), {48, 48}, {-50, 0}).object(), FindUi(r, "coin"));
            mode.btnCoin = &coin;
            eng::Button& ads =
                LabelledButton(w, price, "ModeAds", FindUi(r, "button_green"), "FREE", {175, 84}, {95, 0}, 34);
            ShiftCaption(ads, 24);
            Picture(Ui(w, "ModeAdsBadge", ads.object(), {50, 34}, {-50, 0}).object(), FindUi(r, "badge_ads"));
            mode.btnAds = &ads;

            AddHint(root, mode, {-190, 160});
          }};
}

eng::Template RowTemplate() {
  return {"ModeRow", [](SceneObject& root) {
            eng::RectTransform::ensure(root).setSize({kRowWidth, kRowHeight});
            auto& row = root.addComponent<eng::HorizontalLayout>();
            row.spacing = 20;
            row.padding = {10, 0, 0, 0};
          }};
}

eng::Template BlankTemplate() {
  return {"ModeBlank", [](SceneObject& root) { eng::RectTransform::ensure(root).setSize({kRowWidth, 60}); }};
}

}  // namespace

eng::Template ModeDialogTemplate(const eng::Resources& r) {
  return {
      "UISelecModeHome", [&r](SceneObject& root) {
        eng::World& w = root.world();
        // The canvas is the dialog's own object, so the menu manager draws it above the HUD.
        root.addComponent<eng::Canvas>();
        Picture(Stretch(w, "Backdrop", root).object(), nullptr, Alpha(palette::kInk, 0.55f), true);

        eng::RectTransform& panel = Ui(w, "Panel", root, {700, 1220});
        SceneObject& p = panel.object();
        Picture(p, FindUi(r, "panel"), Color::white(), true);
        // On the cream below the panel picture's white rim (6% of its size), just above the grid.
        Label(w, p, "ModeTitle", "Choose a mode", 56, palette::kInk, {560, 80}, {0, 495});

        // The grid scrolls inside its view; the view takes the presses between the cards too.
        eng::RectTransform& view = Ui(w, "ModeView", p, {kViewWidth, 980}, {0, -45});
        Picture(view.object(), nullptr, Color::clear(), true);
        view.object().addComponent<eng::RectClip>();
        eng::RectTransform& content = Ui(w, "ModeContent", view.object(), {kRowWidth, 0}, {0, 0}, {0.5f, 1}, {0.5f, 1});
        auto& column = content.object().addComponent<eng::VerticalLayout>();
        column.spacing = 24;
        column.padding = {0, 0, 70, kFadeHeight};
        column.align = eng::LayoutAlign::Center;
        column.fitContent = true;
        auto& scroll = view.object().addComponent<eng::ScrollView>();
        scroll.content = &content;
        // The cards fade out at the bottom of the view: there is more to scroll to.
        eng::RectTransform& fade = Ui(w, "ModeFade", view.object(), {0, kFadeHeight}, {0, 0}, {0.5f, 0}, {0.5f, 0});
        fade.setAnchors({0, 0}, {1, 0});
        fade.setSizeDelta({0, kFadeHeight});
        Picture(fade.object(), FadeToCream());

        eng::RectTransform& toastBox = Ui(w, "toast", root, {560, 96}, {0, -470});
        Picture(toastBox.object(), FindUi(r, "panel_item"));
        eng::Text& toastText = Label(w, toastBox.object(), "toastText", "", 36, palette::kInk, {540, 90});
        toastBox.object().setActive(false);
        auto& toast = p.addComponent<ShowToas>();
        toast.rectToas = &toastBox;
        toast.txt = &toastText;

        UISelecModeHome& dialog = root.addComponent<UISelecModeHome>();
        dialog.Cancelable = false;
        dialog.ObjAnim = &p;
        dialog.content = &content.object();
        dialog.modePrefab = RowTemplate();
        dialog.uiSelectMode = NormalCardTemplate(r);
        dialog.uiSelectModeSpecal = SpecalCardTemplate(r);
        dialog.blankObj = BlankTemplate();
        dialog.uiToast = &toast;
        dialog.scrollView = &scroll;
      }};
}

}  // namespace cc
