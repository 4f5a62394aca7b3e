// "InitScene" (the boot: services, the loading overlay, the keepers of the run) and
// "SplashScene" (the first-run questions), laid out for the 720 x 1280 portrait canvas.
#include <algorithm>
#include <string>
#include <vector>

#include "ads/ads_loading.h"
#include "ads/ads_manager.h"
#include "ads/game_native_handle.h"
#include "ads/ump.h"
#include "analytics/app_flyer_helper.h"
#include "analytics/firebase_handle.h"
#include "audio/audio.h"
#include "boot/consent_form.h"
#include "boot/game_flow_handle.h"
#include "boot/splash_handle.h"
#include "boot/splash_popups.h"
#include "boot/ui_wait_screen.h"
#include "content/content.h"
#include "content/textures.h"
#include "foundation/catalogue.h"
#include "foundation/data_manager.h"
#include "foundation/scene_names.h"
#include "gameplay/phone_dont_destroy.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "platform/ui/layout.h"
#include "scenes/native_panels.h"
#include "scenes/scenes.h"
#include "scenes/ui_builders.h"
#include "ui/disabled_look.h"
#include "ui/text_anim.h"

namespace cc {
namespace {

using namespace build;

using eng::Color;
using eng::SceneObject;
using eng::Vec2;
using SpritePtr = std::shared_ptr<eng::Sprite>;

// Sorting orders: the popups under the dialogs (999999), the overlay above everything.
constexpr int kSplashCanvasOrder = 10;
constexpr int kOverlayCanvasOrder = 1000000;
// The height a first-run popup may take above the boot MREC.
constexpr float kPopupRoom = 700;

void Camera(eng::World& w, Color clear) {
  SceneObject& o = w.createObject("Main Camera");
  o.setTag(eng::Camera::kMainTag);
  o.setPosition({0, 0, -10});
  o.addComponent<eng::Camera>().setClearColor(clear);
}

// ---- InitScene ----

// The loading overlay on its own canvas, above every screen and dialog; kept for the run so
// later scene changes and ad breaks can show it.
void BuildLoadingOverlay(eng::World& w) {
  const eng::Resources& r = w.resources();
  SceneObject& root = w.createObject("AdsLoading");
  eng::Canvas& canvas = root.addComponent<eng::Canvas>();
  canvas.setSortingOrder(kOverlayCanvasOrder);

  SceneObject& content = Stretch(w, "Content", root).object();
  // Opaque and pressable: nothing behind it can be touched while it shows.
  Picture(content, nullptr, palette::kCream, true);
  Label(w, content, "LoadingTitle", "CaseCraft", 88, palette::kInk, {680, 120}, {0, -120}, {0.5f, 1});
  // The pink card belongs to the picture: they show and hide together, so the end of a showing
  // never leaves an empty card on screen.
  SceneObject& picture = Stretch(w, "LoadingObject", content).object();
  eng::RectTransform& band = Ui(w, "Band", picture, {720, 520}, {0, 150});
  band.setAnchors({0, 0.5f}, {1, 0.5f});
  band.setSizeDelta({0, 520});
  Picture(band.object(), FindUi(r, "panel"), Alpha(palette::kPink, 0.25f));
  eng::Image& pictureImage = Picture(Ui(w, "LoadingImage", picture, {320, 320}, {0, 170}).object(), nullptr);
  pictureImage.setPreserveAspect(true);

  // The tea break before an ad: a pink "Tea break!" tag across the band's upper edge and a
  // steaming cup standing on its lower edge, framing the loading picture.
  SceneObject& teaBreak = Stretch(w, "TeaBreak", content).object();
  SceneObject& teaTag = Ui(w, "TeaBreakTag", teaBreak, {352, 88}, {0, 376}).object();
  Picture(teaTag, FindUi(r, kTeaBreakTag));
  Label(w, teaTag, "TeaBreakText", "Tea break!", 42, palette::kWhite, {352, 88}, {0, 3});
  SceneObject& teaCup = Ui(w, "TeaBreakCup", teaBreak, {170, 170}, {0, -57}).object();
  Picture(teaCup, FindUi(r, kTeaBreakPicture)).setPreserveAspect(true);
  teaBreak.setActive(false);

  eng::Text& message = Label(w, content, "Message", "", 40, palette::kInk, {640, 150}, {0, -190});

  eng::RectTransform& bar = Ui(w, "LoadingBar", content, {560, 40}, {0, -330});
  Picture(bar.object(), FindUi(r, "panel_item"), Alpha(palette::kInk, 0.18f));
  eng::Slider& slider = bar.object().addComponent<eng::Slider>();
  slider.setInteractable(false);
  eng::RectTransform& fill = Ui(w, "Fill", bar.object(), {0, 40});
  Picture(fill.object(), FindUi(r, "panel_item"), palette::kPink);
  slider.fill = &fill;
  // Dots that keep counting over the bar, so a long wait still looks alive. Set from the left,
  // so the word stays put as the dots come and go.
  eng::Text& caption = Label(w, bar.object(), "LoadingCaption", "Loading", 32, palette::kInk, {200, 50}, {-180, 50});
  caption.setAlignment(eng::TextAlign::Left);
  caption.object().addComponent<TextAnim>()._text = &caption;

  AdsLoading& overlay = root.addComponent<AdsLoading>();
  overlay.content = &content;
  overlay.loadingObject = &picture;
  overlay.loadingImage = &pictureImage;
  overlay.teaBrakeObject = &teaBreak;
  overlay.message = &message;
  overlay.loadingSlider = &slider;
  // The loading pictures, one per showing; the boot shows the first.
  overlay.loadingSpriteInReoucesFolder = LoadingPicturePaths();
  if (!overlay.loadingSpriteInReoucesFolder.empty())
    pictureImage.setSprite(r.get<eng::Sprite>(overlay.loadingSpriteInReoucesFolder.front()));
  w.keepAcrossLoads(root);
  // The tea break before a full-screen ad shows this overlay; kept for the run like it.
  w.createObject("UIWaitScreen").addComponent<UIWaitScreen>();
}

// The consent form, for a consent service that draws none of its own: above the overlay, kept
// for the run so the retry later on can show it over any scene.
void BuildConsentForm(eng::World& w) {
  const eng::Resources& r = w.resources();
  SceneObject& root = w.createObject("ConsentForm");
  root.addComponent<eng::Canvas>().setSortingOrder(kOverlayCanvasOrder + 1);
  SceneObject& content = Stretch(w, "ConsentContent", root).object();
  Picture(content, nullptr, Alpha(palette::kInk, 0.55f), true);
  const Vec2 panelSize{640, 760};
  SceneObject& panel = Ui(w, "ConsentPanel", content, panelSize).object();
  Picture(panel, FindUi(r, "panel"), Color::white(), true);
  Label(w, panel, "ConsentTitle", "Your privacy matters", 48, palette::kInk, {580, 90}, {0, 290});
  Label(w, panel, "ConsentBody",
        "We and our ad partners use data from this device to show you ads that suit you and to learn "
        "how the game is played. Accept to allow it, or decline: the game stays free either way, and "
        "you can change your answer later.",
        32, palette::kInk, {560, 330}, {0, 60});
  eng::Button& accept =
      LabelledButton(w, panel, "ConsentAccept", FindUi(r, "button_green"), "Accept", {420, 120}, {0, -180}, 44);
  eng::Button& decline =
      LabelledButton(w, panel, "ConsentDecline", FindUi(r, "button_pink"), "Decline", {300, 90}, {0, -305}, 34);
  ConsentForm& form = root.addComponent<ConsentForm>();
  form.content = &content;
  form.panel = &panel;
  form.acceptBtn = &accept;
  form.declineBtn = &decline;
  content.setActive(false);
  form.RegisterAsDrawer();
  w.keepAcrossLoads(root);
}

void BuildInitScene(eng::World& w, eng::Scene&) {
  Camera(w, palette::kCream);

  // First, so the boot sees the boot ads counted in the very frame they are.
  w.createObject("AdsManager").addComponent<AdsManager>().settings = LoadAdsSetting(w.resources());

  SceneObject& flowObject = w.createObject("GameFlowHandle");
  GameFlowHandle& flow = flowObject.addComponent<GameFlowHandle>();
  flow.forceUseSplashPopup = true;
  flow.waitSplashLoad = false;
  flow.forceFullAds = false;
  // The consent step lives with the boot controller, so the retry later in the run finds it.
  flowObject.addComponent<UMP>();
  flowObject.addComponent<ATTHelper>().checkAtAwake = false;

  w.createObject("FirebaseHandle").addComponent<FirebaseHandle>().logDebug = true;
  // Attribution, with its key and app id from the settings asset; it starts after consent.
  w.createObject("AppFlyerHelper").addComponent<AppFlyerHelper>().LoadSettings(w.resources());
  BuildNativePlacements(w);

  DataManager& data = w.createObject("DataManager").addComponent<DataManager>();
  SceneObject& keeper = w.createObject("PhoneDontDestroy");
  keeper.addComponent<PhoneDontDestroy>();
  SceneObject& savePos = w.createObject("_phoneSavePos", &keeper);
  savePos.setActive(false);
  data._phoneSavePos = &savePos;

  BuildLoadingOverlay(w);
  BuildConsentForm(w);
}

// ---- SplashScene ----

// A popup: a dimmed backdrop that takes presses, a panel and a title. Built hidden; the scene's
// controller shows the one that is due.
struct PopupFrame {
  SceneObject* root;
  SceneObject* panel;
};

PopupFrame BuildPopupFrame(eng::World& w, SceneObject& parent, const std::string& name, const std::string& title,
                           Vec2 panelSize) {
  const eng::Resources& r = w.resources();
  SceneObject& root = Stretch(w, name, parent).object();
  root.addComponent<eng::CanvasGroup>().setAlpha(0);
  Picture(Stretch(w, name + "Backdrop", root).object(), nullptr, Alpha(palette::kInk, 0.45f), true);
  SceneObject& panel = Ui(w, name + "Panel", root, panelSize).object();
  Picture(panel, FindUi(r, "panel"), Color::white(), true);
  // The panel's picture has a white rim of 6% of its size: the title sits on the cream inside it.
  Label(w, panel, name + "Title", title, 40, palette::kInk, {panelSize.x * 0.88f - 20, 64},
        {0, panelSize.y * 0.44f - 42});
  // The boot MREC (600 x 500 at the bottom) shows while the popups do: the panel sits above it,
  // its top 50 below the screen's, made smaller when it would not fit.
  const float scale = std::min(1.f, kPopupRoom / panelSize.y);
  panel.setLocalScale(scale);
  panel.getComponent<eng::RectTransform>()->setAnchoredPosition({0, 640 - 50 - panelSize.y * scale / 2});
  root.setActive(false);
  return {&root, &panel};
}

// A popup's closing button reads grey until there is an answer to close with.
void GreyWhileDisabled(eng::Button& button, const eng::Resources& r) {
  eng::SceneObject* caption = button.object().findChild(button.object().name() + "Caption");
  AddDisabledLook(button, FindUi(r, "button_grey"), caption ? caption->getComponent<eng::Text>() : nullptr);
}

SplashMode& BuildModePopup(eng::World& w, SceneObject& parent) {
  const eng::Resources& r = w.resources();
  const Vec2 panelSize{640, 980};
  PopupFrame f = BuildPopupFrame(w, parent, "SplashMode", "Which mode do you like?", panelSize);
  SplashMode& popup = f.root->addComponent<SplashMode>();
  popup.saveKey = SplashPopupType::SelectMode;

  // The catalogue's modes, without the special one at the end.
  std::vector<std::string> names;
  std::vector<std::string> icons;
  if (auto catalogue = Catalogue::Installed()) {
    const auto& modes = catalogue->modeData.listModes;
    for (size_t i = 0; i + 1 < modes.size(); ++i) {
      names.push_back(modes[i].modeName);
      icons.push_back(modes[i].modeIcon);
    }
  } else {
    eng::logWarning("the first-run mode question has no choices: no catalogue is installed");
  }

  eng::RectTransform& list = Ui(w, "ModeChoices", *f.panel, {560, 640}, {0, 22});
  eng::VerticalLayout& layout = list.object().addComponent<eng::VerticalLayout>();
  layout.spacing = 16;
  layout.align = eng::LayoutAlign::Center;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string name = "ModeChoice" + std::to_string(i);
    eng::RectTransform& row = Ui(w, name, list.object(), {560, 112});
    Picture(row.object(), FindUi(r, "panel_item"), Color::white(), true);
    eng::Button& button = AddButton(row.object());
    // The selected look: a brighter panel behind the icon and name, and a tick.
    SceneObject& mark = Stretch(w, name + "Selected", row.object()).object();
    Picture(mark, FindUi(r, "panel_item_selected"));
    Picture(Ui(w, name + "Tick", mark, {64, 64}, {-50, 0}, {1, 0.5f}).object(), FindUi(r, "tick"));
    eng::Image& icon =
        Picture(Ui(w, name + "Icon", row.object(), {88, 88}, {60, 0}, {0, 0.5f}).object(), FindIcon(r, icons[i]));
    icon.setPreserveAspect(true);
    eng::Text& label = Label(w, row.object(), name + "Name", names[i], 40, palette::kInk, {340, 100}, {10, 0});
    label.setAlignment(eng::TextAlign::Left);
    ItemSelectSplash& item = row.object().addComponent<ItemSelectSplash>();
    item.m_button = &button;
    item.selectObject = &mark;
    popup.itemList.emplace_back(&item);
  }

  popup.skipTitle = &Label(w, *f.panel, "ModeSkipTitle", "", 32, Alpha(palette::kInk, 0.7f), {560, 60}, {0, -320});
  popup.closeBtn =
      &LabelledButton(w, *f.panel, "ModeClose", FindUi(r, "button_green"), "Continue", {340, 120}, {0, -410}, 40);
  GreyWhileDisabled(*popup.closeBtn, r);
  return popup;
}

SplashAge& BuildAgePopup(eng::World& w, SceneObject& parent) {
  const eng::Resources& r = w.resources();
  const Vec2 panelSize{640, 720};
  PopupFrame f = BuildPopupFrame(w, parent, "SplashAge", "How old are you?", panelSize);
  SplashAge& popup = f.root->addComponent<SplashAge>();
  popup.saveKey = SplashPopupType::SelectAge;

  Label(w, *f.panel, "AgeHint", "So we pick the right cases for you", 30, Alpha(palette::kInk, 0.7f), {600, 60},
        {0, 180});
  eng::RectTransform& box = Ui(w, "AgeBox", *f.panel, {220, 160}, {0, 30});
  Picture(box.object(), FindUi(r, "panel_item"));
  popup.ageTxt = &Label(w, box.object(), "AgeText", "--", 84, palette::kInk, {220, 160});
  popup.previousBtn =
      &LabelledButton(w, *f.panel, "AgePrevious", FindUi(r, "button_pink"), "-", {130, 130}, {-200, 30}, 72);
  popup.nextBtn = &LabelledButton(w, *f.panel, "AgeNext", FindUi(r, "button_blue"), "+", {130, 130}, {200, 30}, 72);
  popup.submitBtn =
      &LabelledButton(w, *f.panel, "AgeSubmit", FindUi(r, "button_green"), "Submit", {340, 120}, {0, -200}, 40);
  GreyWhileDisabled(*popup.submitBtn, r);
  return popup;
}

void BuildSplashScene(eng::World& w, eng::Scene&) {
  const eng::Resources& r = w.resources();
  Camera(w, palette::kCream);

  SceneObject& canvasObject = w.createObject("SplashCanvas");
  canvasObject.addComponent<eng::Canvas>().setSortingOrder(kSplashCanvasOrder);
  Picture(Stretch(w, "Background", canvasObject).object(), nullptr, Color{1.f, 0.9f, 0.95f, 1});
  // The title keeps clear of a notch.
  SceneObject& safe = Stretch(w, "SplashSafeArea", canvasObject).object();
  safe.addComponent<eng::SafeAreaPanel>();
  Label(w, safe, "GameTitle", "CaseCraft", 96, palette::kInk, {680, 130}, {0, -100}, {0.5f, 1});

  // What shows when no question is due: a short welcome while the next scene loads.
  SceneObject& empty = Stretch(w, "EmptyCanvas", canvasObject).object();
  eng::CanvasGroup& emptyGroup = empty.addComponent<eng::CanvasGroup>();
  emptyGroup.setAlpha(0);
  Picture(Ui(w, "WelcomePicture", empty, {280, 280}, {0, 80}).object(), FindIcon(r, "mode_spray"))
      .setPreserveAspect(true);
  Label(w, empty, "WelcomeText", "Welcome back!", 56, palette::kInk, {640, 90}, {0, -140});

  SplashMode& mode = BuildModePopup(w, canvasObject);
  SplashAge& age = BuildAgePopup(w, canvasObject);

  SceneObject& handleObject = w.createObject("SplashHandle");
  SplashHandle& handle = handleObject.addComponent<SplashHandle>();
  handle.loadSceneName = kHomeScene;
  handle.splashPopupBases = {&mode, &age};
  handle.emptyCanvas = &emptyGroup;
}

}  // namespace

void RegisterBootScenes(eng::World& world) {
  world.registerScene(kInitScene, BuildInitScene);
  world.registerScene(kSplashScene, BuildSplashScene);
}

}  // namespace cc
