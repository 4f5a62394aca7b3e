// The native ad panel over the sandbox ad network: how each field of an ad (the sandbox's hostile
// ones included) is shown, the close button's rules and countdown, the reload and close timers,
// and a tap on the ad.
#include <gtest/gtest.h>

#include "ads/admob_native_panel.h"
#include "platform/core/runner.h"
#include "platform/engine/engine.h"
#include "platform/render/texture.h"
#include "platform/sandbox/sandbox_ad_network.h"
#include "platform/ui/canvas.h"
#include "support/ads_rig.h"
#include "support/taps.h"

namespace cc {
namespace {

// Builds one fully wired panel on a sandbox network, counts the panel's events through hooks, and
// offers helpers to load an ad and tap on it. Build must come first in a test: panel and net are
// null until then, and Load and the counters depend on them.
struct NativePanel : ::testing::Test {
  eng::World w;
  eng::Engine engine = eng::installEngine(w);
  std::shared_ptr<eng::SandboxAdNetwork> net;
  AdmobNativePanel* panel = nullptr;
  std::shared_ptr<eng::Sprite> iconFallback, imageFallback;
  int loaded = 0, clicked = 0, closed = 0, reloads = 0, failed = 0;
  std::vector<CallbackList::Subscription> hooks;

  // Sizes and positions matter, because taps are aimed at the place an object takes up on the
  // screen.
  eng::SceneObject& Ui(const std::string& name, eng::SceneObject& parent, eng::Vec2 size, eng::Vec2 at = {0, 0}) {
    eng::SceneObject& o = w.createObject(name, &parent);
    eng::RectTransform& rt = eng::RectTransform::ensure(o);
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(at);
    return o;
  }
  eng::Text& Label(const std::string& name, eng::SceneObject& parent, eng::Vec2 at) {
    return Ui(name, parent, {600, 60}, at).addComponent<eng::Text>();
  }

  // A panel laid out as a scene would: every field set.
  void Build(double hostile, std::function<void(AdmobNativePanel&)> configure = {}) {
    // A fixed portrait screen, which the expected size of the tap area is worked out from.
    w.device().screenWidth = 720;
    w.device().screenHeight = 1280;
    w.device().safeArea = {0, 0, 720, 1280};
    eng::SandboxAdConfig config = test::QuickAds();
    // The tests pass 0 for well-formed sample ads and 1 for hostile ones.
    config.hostileNatives = hostile;
    net = eng::SandboxAdNetwork::Install(w, config, 5);
    eng::SceneObject& canvas = w.createObject("Canvas");
    canvas.addComponent<eng::Canvas>();
    eng::SceneObject& root = Ui("Native", canvas, {700, 500});
    // Kept inactive while the fields are wired, and not switched on again in Build: the panel
    // shows itself when its first ad has loaded.
    root.setActive(false);
    // The two fallbacks have sizes that no expected ad picture shares, so a texture's size is
    // enough to tell that a fallback is showing.
    iconFallback = eng::Sprite::fromTexture(eng::Texture::create(8, 8, eng::Color::white()));
    imageFallback = eng::Sprite::fromTexture(eng::Texture::create(16, 9, eng::Color::white()));
    AdmobNativePanel& p = root.addComponent<AdmobNativePanel>();
    p.adHeadLine = &Label("Headline", root, {0, 200});
    p.adBody = &Label("Body", root, {0, 140});
    p.advertiser = &Label("Advertiser", root, {0, 80});
    p.adIcon = &Ui("Icon", root, {100, 100}, {-250, 0}).addComponent<eng::Image>();
    p.adIconSprite = iconFallback;
    p.adIconAspectRatioFitter = &p.adIcon->object().addComponent<AspectRatioFitter>();
    p.adChoice = &Ui("AdChoice", root, {30, 30}, {330, 230}).addComponent<eng::Image>();
    p.adImage = &Ui("Image", root, {300, 170}, {50, 0}).addComponent<eng::Image>();
    p.adImageSprite = imageFallback;
    p.adImageAspectRatioFitter = &p.adImage->object().addComponent<AspectRatioFitter>();
    p.adImageCollider = &Ui("TapArea", root, {100, 100}, {0, -60}).addComponent<eng::Image>();
    p.callToAction = &Ui("Action", root, {300, 80}, {0, -200});
    p.callToActionText = &Label("ActionText", *p.callToAction, {0, 0});
    p.installGroup = &Ui("Install", root, {300, 40}, {0, -120});
    p.starRatingFill = &Ui("Stars", *p.installGroup, {200, 40}).addComponent<eng::Image>();
    p.store = &Label("Store", *p.installGroup, {0, 0});
    p.price = &Label("Price", *p.installGroup, {200, 0});
    eng::SceneObject& close = Ui("Close", root, {80, 80}, {320, -220});
    close.addComponent<eng::Image>();
    p.closeBtn = &close.addComponent<eng::Button>();
    p.closeTxt = &Label("CloseText", p.closeBtn->object(), {0, 0});
    // Runs after the wiring and before the first frame, so a test's options are in place before
    // the panel is shown.
    if (configure) configure(p);
    hooks.push_back(p._OnNativeLoaded.Add([this] { ++loaded; }));
    hooks.push_back(p._OnNativeClick.Add([this] { ++clicked; }));
    hooks.push_back(p._OnNativeClose.Add([this] { ++closed; }));
    hooks.push_back(p._OnRequireReload.Add([this] { ++reloads; }));
    hooks.push_back(p._OnNativeLoadFailed.Add([this] { ++failed; }));
    panel = &p;
    w.step(1 / 60.f);
  }
  // Steps until one more load has succeeded or failed, for at most 120 frames, or 2 s. Running out
  // of time is not reported here, so callers check the counters themselves.
  void Load(std::vector<std::string> ids = {"nat-1"}) {
    const int before = loaded + failed;
    panel->_HandleRequestNativeAds(std::move(ids), true);
    for (int i = 0; i < 120 && loaded + failed == before; ++i) w.step(1 / 60.f);
  }
  std::string Text(AdmobNativePanel& p, eng::Ref<eng::Text> AdmobNativePanel::*field) { return (p.*field)->text(); }
  // Gives 0 x 0 when the image has no sprite or the sprite has no texture.
  eng::Vec2 TextureSize(const eng::Image& image) {
    const auto& s = image.sprite();
    return s && s->texture ? eng::Vec2(s->texture->width(), s->texture->height()) : eng::Vec2(0, 0);
  }
  // Goes through the input system and not straight to a handler, so layout and a button that is
  // not interactable take part as they would for a player.
  void Tap(const eng::SceneObject& o) {
    test::Tap(engine.input, test::PixelOf(w, o), [this] { w.step(1 / 60.f); });
  }
};

TEST_F(NativePanel, ASampleAdFillsEveryField) {
  Build(0);
  Load();
  ASSERT_EQ(loaded, 1);
  AdmobNativePanel& p = *panel;
  EXPECT_TRUE(p.canShow);
  EXPECT_TRUE(p.object().activeSelf()) << "laid out and visible";
  EXPECT_EQ(Text(p, &AdmobNativePanel::adHeadLine), "TEST AD: SPARKLE GARDEN");
  EXPECT_EQ(Text(p, &AdmobNativePanel::adBody), "A made-up native ad from the desktop sandbox, number 1.");
  EXPECT_EQ(Text(p, &AdmobNativePanel::advertiser), "Sandbox advertiser");
  EXPECT_EQ(Text(p, &AdmobNativePanel::callToActionText), "INSTALL");
  EXPECT_EQ(p.store->text(), "Test store");
  EXPECT_EQ(p.price->text(), "Free");
  EXPECT_FLOAT_EQ(p.starRatingFill->fillAmount(), 0.7f);
  EXPECT_EQ(TextureSize(*p.adIcon), eng::Vec2(50, 50)) << "128 x 128 scaled to the icon's largest size";
  EXPECT_EQ(p.adIcon->sprite()->texture->name(), "iconTexture_Default");
  EXPECT_EQ(TextureSize(*p.adImage), eng::Vec2(355, 200));
  // The fitter gets the ratio of the scaled picture, 355 / 200 = 1.775.
  EXPECT_NEAR(p.adImageAspectRatioFitter->aspectRatio, 355.f / 200.f, 1e-4);
  EXPECT_TRUE(p.adChoice->object().activeSelf());
  EXPECT_TRUE(p.installGroup->activeSelf());
  // The tap area: 2500 x 600 reference units on a 720-wide portrait screen.
  EXPECT_NEAR(p.adImageCollider->rectTransform()->sizeDelta().x, 720.f / 1080 * 2500, 0.01);
  // 2500 * 720 / 1080 is about 1666.7 wide and 600 * 1280 / 1920 is 400 high: each side is scaled
  // by its own axis.
  EXPECT_NEAR(p.adImageCollider->rectTransform()->sizeDelta().y, 1280.f / 1920 * 600, 0.01);
}

TEST_F(NativePanel, HostileAdsAreShownAsPlainTextCutOnCharactersWithCappedPictures) {
  Build(1);
  struct Case {
    const char* what;
    std::string headline;
    eng::Vec2 icon;  // texture size; (8, 8): the fallback picture
    bool adChoice;
  };
  std::string cutMultiByte;
  // Five characters five times make 25, one over the 24 that are kept. They take three or four
  // bytes each, so a cut that counted bytes would come out far shorter.
  for (int i = 0; i < 5; ++i) cutMultiByte += "\u30b1\u30fc\u30b9\u2728\U0001F4F1";
  cutMultiByte = native_text::Prefix(cutMultiByte, 24) + "...";
  // The rows follow the order in which the sandbox hands out its hostile ads. The loop just loads
  // the next one, so the order here must match.
  const Case cases[] = {
      {"long and multi-byte, a 5000 x 10 icon", cutMultiByte, {4096, 8}, false},
      {"markup", "<B>FREE</B> <COLOR=#FF00...", {8, 8}, false},
      {"nothing given, pixels that do not match", "THANK FOR PLAYING OUT GA...", {8, 8}, false},
      {"thirty characters, a 400 x 100 icon", "ABCDEFGHIJKLMNOPQRSTUVWX...", {200, 50}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load();
    AdmobNativePanel& p = *panel;
    const std::string headline = Text(p, &AdmobNativePanel::adHeadLine);
    EXPECT_EQ(headline, c.headline);
    // Sanitizing changes nothing in well-formed text, so equality proves that the cut left no
    // broken character behind.
    EXPECT_EQ(native_text::Sanitized(headline), headline) << "never cut inside a character";
    EXPECT_EQ(TextureSize(*p.adIcon), c.icon);
    const std::string body = Text(p, &AdmobNativePanel::adBody);
    // 256 characters plus the three dots of a cut text.
    EXPECT_LE(native_text::Length(body), 256u + 3);
    EXPECT_EQ(native_text::Sanitized(body), body);
  }
  // The last one gave no usable rating: a random one between 4 and 4.5.
  EXPECT_GE(panel->starRatingFill->fillAmount(), 0.8f);
  // The fill is the rating over five stars: 4 / 5 = 0.8 and 4.5 / 5 = 0.9.
  EXPECT_LE(panel->starRatingFill->fillAmount(), 0.9f);
  // None of the four counted as a failed load, odd as their contents were.
  EXPECT_EQ(loaded, 4);
}

TEST(NativeText, CutsAndUpperCasesOnlyWhatIsSafe) {
  // 0xC3 opens a two-byte character whose second byte is absent. EF BF BD is the UTF-8 form of the
  // replacement character; the next two lines show that one is put in for each bad byte.
  EXPECT_EQ(native_text::Sanitized("ok\xC3"), "ok\xEF\xBF\xBD") << "a character cut off at the end";
  EXPECT_EQ(native_text::Sanitized("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD") << "an overlong slash";
  EXPECT_EQ(native_text::Sanitized("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD") << "a surrogate";
  // Non-ASCII letters stay as they are.
  EXPECT_EQ(native_text::AsciiUpper("caf\u00e9 \u00df"), "CAF\u00e9 \u00df");
  // Counted in characters: the two that are kept take four bytes.
  EXPECT_EQ(native_text::Prefix("\u00e9\u00e9\u00e9", 2), "\u00e9\u00e9");
  EXPECT_EQ(native_text::Length("\U0001F4F1a"), 2u);
  // Sizes: within the largest kept as they are, wider ones capped at the texture limit.
  EXPECT_EQ(NativePictureSize(40, 40, {50, 50}), (IntVec2{40, 40}));
  // The height is brought down to 50 and the width follows, 400 * 50 / 100 = 200, even though that
  // is more than the 50 given for the width.
  EXPECT_EQ(NativePictureSize(400, 100, {50, 50}), (IntVec2{200, 50}));
  // A height of 50 would need a width of 25000, so the width is capped at 4096 and the height
  // follows: 4096 * 10 / 5000 = 8.19, cut to 8.
  EXPECT_EQ(NativePictureSize(5000, 10, {50, 50}), (IntVec2{eng::kMaxTextureSize, 8}));
  // The scaled width would be 50 / 3000, far below one pixel, and is held at 1.
  EXPECT_EQ(NativePictureSize(1, 3000, {50, 50}), (IntVec2{1, 50}));
  EXPECT_EQ(NativePictureSize(0, 10, {50, 50}), (IntVec2{0, 0}));
}

TEST_F(NativePanel, TheCloseButtonIsHeldBackOnceThenCountsDown) {
  Build(0, [](AdmobNativePanel& p) {
    p.useCloseBtn = true;
    p.useDelayClose = true;
  });
  Load();
  AdmobNativePanel& p = *panel;
  // The first showing (it became visible with its first ad): no way out but a tap on the ad.
  EXPECT_FALSE(p.closeBtn->interactable());
  EXPECT_EQ(p.closeTxt->text(), "");
  // Longer than the 5 s countdown, to show that none is running during the first showing.
  eng::advance(w, 7);
  EXPECT_FALSE(p.closeBtn->interactable());

  // Hiding and showing again makes this the second showing, which does get the countdown.
  p.object().setActive(false);
  p.object().setActive(true);
  std::vector<std::string> seen;
  // Records a text only when it differs from the last, so 360 frames shrink to the sequence of
  // labels. 6 s covers the 5 s countdown and the empty text at its end.
  for (int i = 0; i < 6 * 60; ++i) {
    const std::string t = p.closeTxt->text();
    if (seen.empty() || seen.back() != t) seen.push_back(t);
    if (!t.empty()) {
      EXPECT_FALSE(p.closeBtn->interactable()) << t;
    }
    w.step(1 / 60.f);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Skip ads in 5", "Skip ads in 4", "Skip ads in 3", "Skip ads in 2",
                                            "Skip ads in 1", ""}));
  EXPECT_TRUE(p.closeBtn->interactable());
  Tap(p.closeBtn->object());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(p.object().activeSelf());
  EXPECT_FALSE(p.canShow);
}

TEST_F(NativePanel, ATapOnTheAdCountsAClickAndFreesTheCloseButton) {
  Build(0, [](AdmobNativePanel& p) {
    p.useCloseBtn = true;
    p.useDelayClose = true;
  });
  Load();
  // The button must be locked beforehand, or the later check would not prove that the click freed
  // it.
  ASSERT_FALSE(panel->closeBtn->interactable());
  Tap(panel->adImageCollider->object());
  w.step(1 / 60.f);
  EXPECT_EQ(net->counts(eng::AdFormat::Native, "nat-1").clicks, 1);
  EXPECT_EQ(clicked, 1);
  EXPECT_TRUE(panel->closeBtn->interactable());
  EXPECT_FALSE(panel->canShow);
  // canShow is already false here, so the count at the network must stay at 1.
  Tap(panel->adImageCollider->object());
  EXPECT_EQ(net->counts(eng::AdFormat::Native, "nat-1").clicks, 1) << "a used ad takes no second click";
}

TEST_F(NativePanel, TimersReloadAPanelWithoutCloseButtonAndCloseAnAutoClosingOne) {
  Build(0);
  Load();
  // Reloads are due at 15 s and 30 s, so 31 s holds exactly two. Build leaves useCloseBtn unset,
  // which is what this timer depends on.
  eng::advance(w, 31);
  EXPECT_EQ(reloads, 2) << "every 15 s while visible";
  panel->object().setActive(false);
  // More than one reload interval, so a timer still running while hidden would add a third.
  eng::advance(w, 20);
  EXPECT_EQ(reloads, 2) << "not while hidden";

  // Set while the panel is hidden, so the showing that starts below begins with both options on.
  panel->useCloseBtn = true;
  panel->useAutoClose = true;
  panel->object().setActive(true);
  // Together with the next step this places the automatic close between 8 and 9 s of showing.
  eng::advance(w, 8);
  EXPECT_EQ(closed, 0);
  eng::advance(w, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(panel->object().activeSelf());
}

TEST_F(NativePanel, TheWaterfallMovesOnAfterANoFillAndTellsWhenItRunsOut) {
  Build(0);
  // Installs the network again with one id that has no ad; other ids keep the quick settings.
  eng::SandboxAdConfig config = test::QuickAds();
  config.units["nat-bad"].fill = 0;
  net = eng::SandboxAdNetwork::Install(w, config, 5);
  Load({"nat-bad", "nat-1"});
  EXPECT_EQ(loaded, 1);
  // One failed id, so one step down the list.
  EXPECT_EQ(panel->currentNativeRetry, 1);
  // Both entries fail, yet the failure is told once, when the list has run out, and not once per
  // id.
  Load({"nat-bad", "nat-bad"});
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(panel->isLoading);
  EXPECT_FALSE(panel->canShow);
}

}  // namespace
}  // namespace cc
