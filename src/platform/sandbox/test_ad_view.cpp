/*
 * Builds and refreshes the test ads out of ordinary scene objects, images, texts and buttons.
 * Small helpers place and paint rectangles, and rounded shapes are assembled from them with shared
 * corner sprites. A full-screen ad is built once and then updated from a state value through the
 * references the build returned. A banner is built as a one-pixel placement and gets its real
 * rectangle and font size from a separate placing call, which relies on the placement being the
 * root's first child.
 */
#include "platform/sandbox/test_ad_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace eng::sandbox_view {
namespace {

constexpr Color kBackdrop{0.03f, 0.04f, 0.07f, 0.93f};
constexpr Color kAccent{0.36f, 0.6f, 1.0f, 1};
constexpr Color kCard{0.11f, 0.13f, 0.19f, 1};
constexpr Color kBadge{1.0f, 0.78f, 0.22f, 1};
constexpr Color kCountdown{1.0f, 0.84f, 0.4f, 1};
constexpr Color kMuted{0.62f, 0.67f, 0.78f, 1};
constexpr Color kSoft{0.82f, 0.86f, 0.93f, 1};
constexpr Color kButtonOff{0.3f, 0.32f, 0.38f, 1};
constexpr Color kTrack{1, 1, 1, 0.12f};

// The four quarters of an antialiased disc: lower left, upper left, upper right, lower right.
// Drawn once; the corners of every rounded box reuse them.
const std::array<std::shared_ptr<Sprite>, 4>& cornerSprites() {
  static const std::array<std::shared_ptr<Sprite>, 4> sprites = [] {
    constexpr int n = 64;
    auto tex = Texture::create(n, n, Color::clear());
    tex->setName("sandbox/corner");
    tex->setWrap(TextureWrap::Clamp);
    const float r = n * 0.5f;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Distance from the pixel's centre to the disc's centre. Coverage falls from 1 to 0 over
        // one pixel around the radius of 32: a distance of 31.5 or less is opaque, 32 gives 0.5,
        // and 32.5 or more is clear.
        const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
        tex->setPixel(x, y, Color(1, 1, 1, std::clamp(r - d + 0.5f, 0.0f, 1.0f)));
      }
    tex->apply();
    const float h = n * 0.5f;
    return std::array<std::shared_ptr<Sprite>, 4>{Sprite::create(tex, {0, 0, h, h}), Sprite::create(tex, {0, h, h, h}),
                                                  Sprite::create(tex, {h, h, h, h}), Sprite::create(tex, {h, 0, h, h})};
  }();
  return sprites;
}

// Both anchors are the same point, so the box keeps its fixed size when the parent's size changes;
// `at` is the offset of the pivot from that point.
RectTransform& box(World& w, const std::string& name, SceneObject& parent, Vec2 size, Vec2 at = {0, 0},
                   Vec2 anchor = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
  RectTransform& rt = RectTransform::ensure(w.createObject(name, &parent));
  rt.setAnchors(anchor, anchor);
  rt.setPivot(pivot);
  rt.setSize(size);
  rt.setAnchoredPosition(at);
  return rt;
}

// A box with anchors `min`..`max`, grown by `delta` units, its pivot at `pivot`.
RectTransform& band(World& w, const std::string& name, SceneObject& parent, Vec2 min, Vec2 max, Vec2 delta,
                    Vec2 pivot) {
  RectTransform& rt = RectTransform::ensure(w.createObject(name, &parent));
  rt.setAnchors(min, max);
  rt.setPivot(pivot);
  rt.setSizeDelta(delta);
  rt.setAnchoredPosition({0, 0});
  return rt;
}

// Presses are off by default, so decoration does not take them from the control it belongs to.
Image& paint(SceneObject& o, Color c, bool presses = false, std::shared_ptr<Sprite> sprite = nullptr) {
  Image& img = o.addComponent<Image>();
  img.setColor(c);
  img.setTakesPresses(presses);
  img.setSprite(std::move(sprite));
  return img;
}

Text& label(World& w, SceneObject& parent, const std::string& name, const std::string& text, float size, Color color,
            Vec2 boxSize, Vec2 at) {
  Text& t = box(w, name, parent, boxSize, at).object().addComponent<Text>();
  t.setText(text);
  t.setFontSize(size);
  t.setColor(color);
  return t;
}

// A rounded rectangle in five pieces that do not overlap (so a translucent colour stays even):
// a middle column, two side bands and four quarter discs. The pieces stretch with the box.
RectTransform& roundedBox(World& w, const std::string& name, SceneObject& parent, Vec2 size, float radius, Color color,
                          Vec2 at = {0, 0}) {
  RectTransform& rt = box(w, name, parent, size, at);
  SceneObject& o = rt.object();
  // No radius may exceed half the shorter side, or the corners would overlap. The 300 by 92 close
  // button asks for 46, exactly half its height, which makes a pill whose side bands have no
  // height.
  const float r = std::min(radius, std::min(size.x, size.y) * 0.5f);
  // For a 600 by 560 box with radius 32 the middle is 536 wide and full height, each side band is
  // 32 by 496, and the 32 by 32 corners fill what is left.
  paint(band(w, "middle", o, {0, 0}, {1, 1}, {-2 * r, 0}, {0.5f, 0.5f}).object(), color);
  paint(band(w, "left", o, {0, 0}, {0, 1}, {r, -2 * r}, {0, 0.5f}).object(), color);
  paint(band(w, "right", o, {1, 0}, {1, 1}, {r, -2 * r}, {1, 0.5f}).object(), color);
  const auto& corners = cornerSprites();
  // Same order as cornerSprites. Each point serves as both anchor and pivot, which pins the
  // quarter inside its own corner.
  const Vec2 at4[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i)
    paint(box(w, "corner" + std::to_string(i), o, {r, r}, {0, 0}, at4[i], at4[i]).object(), color, false, corners[i]);
  return rt;
}

// Recolours direct children only, which is where roundedBox puts its pieces; a rounded box nested
// inside keeps its own colour.
void tint(SceneObject& roundedRoot, Color c) {
  for (SceneObject* piece : roundedRoot.children())
    if (auto* img = piece->getComponent<Image>()) img->setColor(c);
}

}  // namespace

std::string fullScreenTitle(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded:
      return "Test rewarded ad";
    case AdFormat::AppOpen:
      return "Test app-open ad";
    default:
      return "Test interstitial";
  }
}

std::string countdownLine(const FullScreenState& s) {
  // Rounds up, so 2.3 s left reads 3 and 0 appears only when the time is up. The tiny subtraction
  // keeps rounding noise just above 3 from showing as 4, and negative times count as 0.
  const int left = static_cast<int>(std::ceil(std::max(0.0, s.secondsLeft) - 1e-9));
  // Rewarded ads are decided by the reward alone; countdownDone and autoClose matter only for the
  // other formats.
  if (s.format == AdFormat::Rewarded) {
    if (s.rewardEarned) return "Reward earned";
    return "Reward in " + std::to_string(left) + " s";
  }
  if (s.countdownDone) return "You can close the ad";
  if (s.autoClose) return "Closes in " + std::to_string(left) + " s";
  return "You can close the ad in " + std::to_string(left) + " s";
}

FullScreenView buildFullScreen(World& w, AdFormat format, const std::string& unitId, std::function<void()> onClose) {
  FullScreenView v;
  SceneObject& root = w.createObject("TestAd");
  w.keepAcrossLoads(root);
  Canvas& canvas = root.addComponent<Canvas>();
  canvas.setSortingOrder(kFullScreenOrder);
  v.root = &root;

  // Takes every press on the screen, so nothing of the game underneath hears one.
  paint(band(w, "TestAdBackdrop", root, {0, 0}, {1, 1}, {0, 0}, {0.5f, 0.5f}).object(), kBackdrop, true);

  SceneObject& card = roundedBox(w, "TestAdCard", root, {600, 560}, 32, kAccent).object();
  // Eight units smaller each way than the card behind it, which leaves a 4 unit accent rim.
  roundedBox(w, "TestAdCardFace", card, {592, 552}, 28, kCard);

  SceneObject& badge = roundedBox(w, "TestAdBadge", card, {76, 40}, 12, kBadge).object();
  RectTransform& badgeRt = *badge.getComponent<RectTransform>();
  // roundedBox centres what it makes, so the badge is moved afterwards to hang 28 units in from
  // the card's upper left corner.
  badgeRt.setAnchors({0, 1}, {0, 1});
  badgeRt.setPivot({0, 1});
  badgeRt.setAnchoredPosition({28, -28});
  label(w, badge, "TestAdBadgeText", "Ad", 24, kCard, {76, 40}, {0, 0});

  label(w, card, "TestAdTitle", fullScreenTitle(format), 44, Color::white(), {560, 60}, {0, 160});
  label(w, card, "TestAdUnit", unitId, 22, kMuted, {560, 32}, {0, 112});
  label(w, card, "TestAdNote", "Sandbox test ad: no real ad is shown", 24, kSoft, {560, 36}, {0, 52});
  v.countdown = &label(w, card, "TestAdCountdown", "", 32, kCountdown, {560, 44}, {0, -14});

  SceneObject& track = roundedBox(w, "TestAdTrack", card, {480, 14}, 7, kTrack, {0, -70}).object();
  // Stretched over the whole track; progress shows through the fill amount, not through resizing.
  Image& fill = paint(band(w, "TestAdProgress", track, {0, 0}, {1, 1}, {0, 0}, {0.5f, 0.5f}).object(), kCountdown);
  fill.setKind(ImageKind::Filled);
  fill.setFillDirection(FillDirection::Horizontal);
  fill.setFillAmount(0);
  v.progress = &fill;

  RectTransform& closeRt = box(w, "TestAdClose", card, {300, 92}, {0, -180});
  SceneObject& close = closeRt.object();
  // The close object has no image of its own and the pieces of its face are painted without
  // presses, so this area, kept equal to the button's box, stands for the whole shape.
  TapArea& tap = close.addComponent<TapArea>();
  tap.size = {300, 92};
  // The caption is a sibling of this face, not a child, so tinting the face leaves it alone.
  v.closeFace = &roundedBox(w, "TestAdCloseFace", close, {300, 92}, 46, kButtonOff).object();
  label(w, close, "TestAdCloseCaption", "Close", 36, Color::white(), {300, 92}, {0, 0});
  Button& button = close.addComponent<Button>();
  button.setListener(std::move(onClose));
  v.close = &button;
  return v;
}

void updateFullScreen(FullScreenView& v, const FullScreenState& s) {
  if (!v.root) return;
  if (v.countdown) v.countdown->setText(countdownLine(s));
  if (v.progress) {
    const double c = s.countdownSeconds;
    // The share of the countdown that has passed: 2 s left of 5 fills 0.6. A countdown of zero or
    // less shows a full bar and avoids the division.
    v.progress->setFillAmount(c > 0 ? static_cast<float>(std::clamp(1.0 - s.secondsLeft / c, 0.0, 1.0)) : 1.0f);
  }
  if (v.close) v.close->setInteractable(s.closable);
  if (v.closeFace) tint(*v.closeFace, s.closable ? kAccent : kButtonOff);
}

Ref<SceneObject> buildBanner(World& w, AdFormat format, const std::string& text, std::function<void()> onClick) {
  const bool mrec = format == AdFormat::Mrec;
  SceneObject& root = w.createObject(mrec ? "TestMrecLayer" : "TestBannerLayer");
  w.keepAcrossLoads(root);
  Canvas& canvas = root.addComponent<Canvas>();
  canvas.setSortingOrder(kBannerOrder);
  // One unit per pixel, so the placement's rectangle is the view's pixel rectangle.
  canvas.setScaling(CanvasScaling::ConstantPixels);

  // Anchored and pivoted at the lower left, so its position and size can be set straight from a
  // pixel rectangle. It must stay the root's first child, where placeBanner looks for it.
  RectTransform& placement = box(w, mrec ? "TestMrec" : "TestBanner", root, {1, 1}, {0, 0}, {0, 0}, {0, 0});
  SceneObject& p = placement.object();
  paint(p, kAccent, true);
  // Leaves 3 pixels of the accent colour on each side as a border; presses are taken by the
  // placement underneath.
  paint(band(w, "face", p, {0, 0}, {1, 1}, {-6, -6}, {0.5f, 0.5f}).object(), Color(0.95f, 0.97f, 1.0f, 1));
  // The 16 taken off the width is the same 16 that placeBanner subtracts when it fits the text.
  Text& t = band(w, "label", p, {0, 0}, {1, 1}, {-16, 0}, {0.5f, 0.5f}).object().addComponent<Text>();
  t.setText(text);
  t.setColor(Color(0.1f, 0.16f, 0.32f, 1));
  p.addComponent<Button>().setListener(std::move(onClick));
  return &root;
}

void placeBanner(SceneObject& root, Rect px) {
  if (root.children().empty()) return;
  SceneObject& p = *root.children().front();
  RectTransform& rt = RectTransform::ensure(p);
  // The transform is written only when the rectangle has changed, so repeated calls with the same
  // one leave it alone.
  if (rt.size() != px.size()) rt.setSize(px.size());
  if (rt.anchoredPosition() != px.min()) rt.setAnchoredPosition(px.min());
  for (SceneObject* child : p.children())
    if (auto* t = child->getComponent<Text>()) {
      // As large as fits: a share of the height, capped so the line fits across.
      const float chars = std::max<float>(8, static_cast<float>(t->text().size()));
      // The width limit takes a character as 0.56 of the font size. In 320 by 50, 20 characters
      // get 20 from the height limit, 50 get about 10.9 from the width limit, and 60 would get
      // about 9, so the floor of 10 applies. Texts under 8 bytes count as 8.
      t->setFontSize(std::max(10.0f, std::min(px.height * 0.4f, (px.width - 16) / (chars * 0.56f))));
    }
}

}  // namespace eng::sandbox_view
