// The lucky spin as the home scene's menu manager builds it: a title and the coin counter over
// the wheel (six coloured segments: the coin prizes on 0, 2 and 4, the catalogue's pictures on
// 1, 3 and 5), the pointer at its top, slow rays turning behind it, and the spin button with
// its ad mark under it.
//
// Segment k sits k sixths of a turn clockwise from the top, so the wheel turned to 60 k degrees
// (counter-clockwise) brings it under the pointer.
#include "scenes/spin_dialog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "content/content.h"
#include "content/textures.h"
#include "daychoice/player_coin_controller.h"
#include "daychoice/ui_reciver_item.h"
#include "home/ui_lucky_spin.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "scenes/ui_builders.h"

namespace cc {

using namespace build;
using eng::Color;
using eng::SceneObject;
using eng::Vec2;

namespace {

constexpr int kSegments = 6;
constexpr float kWheelSize = 560;
constexpr float kSegmentRadius = 178;
constexpr float kPi = 3.14159265f;
constexpr int kSpinFlyingCoins = 10;

// The segments' colours: warm for the prizes, light for the pictures.
constexpr std::array<Color, kSegments> kSegmentColors = {palette::kLemon, palette::kSky,  palette::kCoral,
                                                         palette::kMint,  palette::kPink, palette::kLilac};

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The wheel's face: six wedges, thin white spokes, a dark rim with white studs and a hub.
std::shared_ptr<eng::Sprite> WheelFace() {
  constexpr int n = 512;
  auto t = eng::Texture::create(n, n);
  t->setName("spin_wheel");
  const float px = 2.0f / n;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / n * 2 - 1;
      const float v = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      // Degrees clockwise from the top.
      float cw = 90 - std::atan2(v, u) * 180 / kPi;
      cw -= std::floor(cw / 360) * 360;
      const int segment = static_cast<int>(std::floor((cw + 30) / 60)) % kSegments;
      const float offSpoke = std::fabs(std::remainder(cw - 30, 60.0f)) * kPi / 180 * r;  // distance to a spoke
      Color c = kSegmentColors[static_cast<size_t>(segment)];
      c = Mix(c, palette::kWhite, 0.25f * (1 - r));  // a little lighter towards the middle
      if (offSpoke < 0.012f && r < 0.9f) c = palette::kWhite;
      if (r > 0.9f) {
        c = palette::kInk;
        // Studs on the rim, one per spoke and one per segment middle.
        const float stud = std::fabs(std::remainder(cw, 30.0f)) * kPi / 180 * 0.95f;
        if (std::hypot(stud, r - 0.95f) < 0.025f) c = palette::kWhite;
      }
      if (r < 0.12f) c = r < 0.08f ? palette::kGold : palette::kWhite;
      c.a = std::clamp(0.5f - (r - 1) / px, 0.0f, 1.0f);
      t->setPixel(x, y, c);
    }
  t->apply();
  return eng::Sprite::fromTexture(std::move(t));
}

// Soft rays from the middle, for the light on the won segment and the turning backdrop.
std::shared_ptr<eng::Sprite> Rays(int count, const std::string& name) {
  constexpr int n = 256;
  auto t = eng::Texture::create(n, n);
  t->setName(name);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / n * 2 - 1;
      const float v = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      const float a = std::atan2(v, u) * static_cast<float>(count) * 0.5f;
      const float ray = std::clamp(std::cos(a) * 2.5f - 1.2f, 0.0f, 1.0f);
      const float fade = std::clamp(1 - r, 0.0f, 1.0f);
      Color c = palette::kWhite;
      c.a = std::clamp(ray * fade * 1.4f + std::clamp(0.35f - r, 0.0f, 1.0f), 0.0f, 1.0f);
      t->setPixel(x, y, c);
    }
  t->apply();
  return eng::Sprite::fromTexture(std::move(t));
}

// The pointer: a rounded triangle pointing down at the wheel, coral with a white rim.
std::shared_ptr<eng::Sprite> Pointer() {
  constexpr int n = 64;
  auto t = eng::Texture::create(n, n);
  t->setName("spin_pointer");
  const float px = 2.0f / n;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / n * 2 - 1;
      const float v = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      const float top = v - 0.8f;
      const float left = (-1.6f * u - 0.65f * v - 0.55f) / 1.73f;
      const float right = (1.6f * u - 0.65f * v - 0.55f) / 1.73f;
      const float d = std::max({top, left, right});
      Color c = d < -0.14f ? palette::kCoral : palette::kWhite;
      c.a = std::clamp(0.5f - d / px, 0.0f, 1.0f);
      t->setPixel(x, y, c);
    }
  t->apply();
  return eng::Sprite::fromTexture(std::move(t));
}

LuckySpinItem& Segment(eng::World& w, const eng::Resources& r, SceneObject& wheel, int k, const UILuckySpin& dialog,
                       const std::shared_ptr<eng::Sprite>& light) {
  const std::string n = std::to_string(k);
  const float cw = static_cast<float>(k) * 360.0f / kSegments;
  const float rad = (90 - cw) * kPi / 180;
  eng::RectTransform& box =
      Ui(w, "SpinSegment" + n, wheel, {150, 190}, {std::cos(rad) * kSegmentRadius, std::sin(rad) * kSegmentRadius});
  SceneObject& root = box.object();
  root.setLocalEuler({0, 0, -cw});  // its top points out from the hub
  auto& item = root.addComponent<LuckySpinItem>();
  item.ID = k;

  SceneObject& glow = Ui(w, "SpinLight" + n, root, {230, 230}).object();
  Picture(glow, light, Alpha(palette::kWhite, 0.95f));
  glow.setActive(false);
  item.anim = &glow;

  const bool prize = k % 2 == 0;
  eng::RectTransform& icon = Ui(w, "SpinIcon" + n, root, prize ? Vec2{84, 84} : Vec2{110, 110}, {0, prize ? -22.f : 0});
  eng::Image& image = Picture(icon.object(), prize ? FindUi(r, "coin") : nullptr);
  image.setPreserveAspect(true);
  item.icon = &image;
  if (prize) {
    const size_t slot = static_cast<size_t>(k / 2);
    const int coins = slot < dialog.listCoinValue.size() ? dialog.listCoinValue[slot] : 0;
    item._value = &Label(w, root, "SpinValue" + n, std::to_string(coins), 44, palette::kInk, {150, 56}, {0, 48});
  } else {
    icon.object().setActive(false);  // until the dialog gives it a picture
  }
  return item;
}

}  // namespace

eng::Template SpinDialogTemplate(const eng::Resources& r) {
  return {"UILuckySpin", [&r](SceneObject& root) {
            eng::World& w = root.world();
            // The canvas is the dialog's own object, so the menu manager draws it above the home screen.
            root.addComponent<eng::Canvas>();
            // Around the panel, a press closes the dialog (not while the wheel turns).
            eng::Button& closeZone = DimmedCloseZone(w, "btnBgCloseSpin", root);

            eng::RectTransform& panel = Ui(w, "SpinPanel", root, {680, 1080});
            SceneObject& p = panel.object();
            Picture(p, FindUi(r, "panel"), Color::white(), true);
            Label(w, p, "SpinTitle", "Lucky Spin", 52, palette::kInk, {480, 64}, {-30, 443});
            eng::Button& close =
                LabelledButton(w, p, "btnCloseSpin", FindUi(r, "button_pink"), "X", {84, 84}, {280, 472}, 44);

            const CoinCounterParts coinCounter = CoinCounter(w, r, p, "spinCoinCounter", "txtSpinCoin", {0, 377});
            PlayerCoinController& counter = coinCounter.counter;

            UILuckySpin& dialog = root.addComponent<UILuckySpin>();

            constexpr Vec2 kWheelAt{0, 10};
            SceneObject& rays = Ui(w, "SpinRays", p, {700, 700}, kWheelAt).object();
            Picture(rays, Rays(16, "spin_rays"), Alpha(palette::kLemon, 0.75f));
            SceneObject& wheel = Ui(w, "SpinWheel", p, {kWheelSize, kWheelSize}, kWheelAt).object();
            Picture(wheel, WheelFace());
            const std::shared_ptr<eng::Sprite> light = Rays(10, "spin_light");
            for (int k = 0; k < kSegments; ++k) dialog.listItems.emplace_back(&Segment(w, r, wheel, k, dialog, light));
            Picture(Ui(w, "SpinPointer", p, {76, 76}, kWheelAt + Vec2{0, kWheelSize * 0.5f + 8}).object(), Pointer());

            eng::Button& spin =
                LabelledButton(w, p, "btnSpin", FindUi(r, "button_green"), "SPIN", {340, 116}, {0, -420}, 54);
            SceneObject& adMark = Ui(w, "SpinAdsBadge", spin.object(), {70, 48}, {-126, 0}).object();
            Picture(adMark, FindUi(r, "badge_ads"));
            adMark.setActive(false);

            eng::RectTransform& coinStart = Ui(w, "SpinCoinStart", p, {10, 10}, kWheelAt);
            UIReciverItem& coins = MakeCoinLayer(root, coinCounter.icon, kSpinFlyingCoins);

            dialog.ObjAnim = &p;
            dialog.wheel = &wheel;
            dialog.bgRotate = &rays;
            dialog.iconAds = &adMark;
            dialog.btnSpin = &spin;
            dialog.btnClose = &close;
            dialog.btnBgClose = &closeZone;
            dialog.coinPos = &coinStart.object();
            dialog.playerCoinController = &counter;
            dialog.uIReciverItem = &coins;
          }};
}

}  // namespace cc
