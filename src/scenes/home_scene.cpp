// "HomeScene": where a day starts and ends. A small stage seen from the front: the room's
// backdrop, the character who brings the cases at the centre and the two girls who show them at
// either side; the screen on top shows the day, the coins, the shop / spin / daily / album
// buttons and Play, and the choose buttons under the girls during the walk-in.
//
// World layout: y up, the camera on the -z side looking towards +z, the figures' feet on y = 0.
// The backdrop is a sprite behind the figures (canvases are drawn over the whole stage).
#include <initializer_list>
#include <memory>
#include <string>

#include "ads/game_native_handle.h"
#include "ads/ui_small_banner_helper.h"
#include "audio/audio.h"
#include "content/content.h"
#include "content/home_content.h"
#include "content/textures.h"
#include "daychoice/player_coin_controller.h"
#include "foundation/data_manager.h"
#include "foundation/helper_manager.h"
#include "foundation/scene_names.h"
#include "gameplay/camera_scaler.h"
#include "home/home_manager.h"
#include "home/home_scene.h"
#include "home/load_object.h"
#include "home/player_manager.h"
#include "home/ui_daily_reward.h"
#include "home/ui_home_play.h"
#include "home/ui_lucky_spin.h"
#include "home/ui_photo_popup.h"
#include "home/ui_shop.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "scenes/daily_dialog.h"
#include "scenes/scenes.h"
#include "scenes/shop_dialog.h"
#include "scenes/spin_dialog.h"
#include "scenes/ui_builders.h"
#include "ui/canvas_scalers.h"
#include "ui/click_partical.h"
#include "ui/looping_background.h"
#include "ui/menu_manager.h"

namespace cc {
namespace {

using namespace build;
using eng::Color;
using eng::SceneObject;
using eng::Vec2;
using eng::Vec3;

// The camera, a little above the figures' middle.
constexpr Vec3 kCameraAt{0, 1.25f, -12};
constexpr float kFieldOfView = 30;
// The backdrop stands behind the stage, sized to fill the view; its rug lines up with the feet.
constexpr Vec3 kBackdropAt{0, 1.16f, 5};
constexpr float kBackdropScale = 4.8f;
// Tap sparkles appear this far in front of the camera, between it and the figures.
constexpr float kTapDepth = 6;
// The backdrop's own layer, seen only by its camera.
constexpr int kBackdropLayer = 11;
// The bunting strip along the top of the screen: two strips of pennants side by side.
constexpr Vec2 kBuntingStrip{720, 64};
constexpr int kPennants = 9;
// Where the figures stand: the character in the middle, the girls to either side, a step back.
constexpr Vec3 kPlayerAt{0, 0, 0};
constexpr Vec3 kGirlAt[2] = {{-1.05f, 0, 0.4f}, {1.05f, 0, 0.4f}};

SceneObject& Node(eng::World& w, const std::string& name, SceneObject* parent = nullptr, Vec3 at = Vec3(0)) {
  SceneObject& o = w.createObject(name, parent);
  o.setLocalPosition(at);
  return o;
}

SceneObject* FindPath(SceneObject& root, std::initializer_list<std::string_view> names) {
  SceneObject* o = &root;
  for (std::string_view n : names) {
    o = o ? o->findChild(n) : nullptr;
  }
  return o;
}

std::shared_ptr<eng::Template> Need(const eng::Resources& r, std::string_view name) {
  auto t = FindTemplate(r, name);
  if (!t) eng::logError("the home scene misses the template \"" + std::string(name) + "\"");
  return t;
}

// The character as the player manager makes it: the drawn figure with its controllers.
std::shared_ptr<eng::Template> PlayerTemplate(const eng::Resources& r) {
  auto figure = Need(r, kHomePlayer);
  if (!figure) return nullptr;
  return std::make_shared<eng::Template>(
      eng::Template{"homeCharacter", [figure](SceneObject& root) {
                      figure->build(root);
                      auto& pc = root.addComponent<PlayerController>();
                      auto& ac = root.addComponent<AnimationController>();
                      pc.playerAnim = root.getComponent<eng::Animator>();
                      pc._phonePos = FindPath(root, {kFigureModel, "armR", "hand", kPlayerPhonePos});
                      pc._crossPos = FindPath(root, {kFigureModel, "body", kPlayerCrossPos});
                      ac.animator = pc.playerAnim;
                    }});
}

// One girl under her case slot, with what the home manager drives.
LoadObject* Girl(eng::World& w, const eng::Resources& r, std::string_view name, SceneObject& slot) {
  auto figure = Need(r, name);
  if (!figure) return nullptr;
  SceneObject& girl = w.instantiate(*figure, &slot);
  auto& lo = girl.addComponent<LoadObject>();
  lo.animator = girl.getComponent<eng::Animator>();
  lo.phonePos = FindPath(girl, {kFigureModel, "_hands", kGirlPhonePos});
  lo.objPrefab = FindPath(girl, {kFigureModel, "_hands", kGirlDefaultCase});
  return &lo;
}

// A short burst of sparkles in the stage's colours, just in front of the tapped point.
eng::Template TapSparkles() {
  return {"tapSparkles", [](SceneObject& root) {
            auto& burst = root.addComponent<eng::ParticleEmitter>();
            burst.settings.looping = false;
            burst.settings.duration = 0.6f;
            burst.settings.rate = 0;
            burst.settings.bursts = {{0, 14}};
            burst.settings.radius = 0.02f;
            burst.settings.gravity = 0.3f;
            burst.settings.startSpeed = eng::FloatRange(0.4f, 0.9f);
            burst.settings.startSize = eng::FloatRange(0.05f, 0.1f);
            burst.settings.lifetime = eng::FloatRange(0.4f, 0.7f);
            burst.settings.space = eng::ParticleSpace::World;
            burst.setStartColor(palette::kPink, palette::kLemon);
          }};
}

void BuildStage(eng::World& w, const eng::Resources& r, HomeManager& hm, PlayerManager& pm, UIHomePlay& ui) {
  SceneObject& camObj = Node(w, "Main Camera", nullptr, kCameraAt);
  camObj.setTag(eng::Camera::kMainTag);
  auto& cam = camObj.addComponent<eng::Camera>();
  cam.setFieldOfView(kFieldOfView);
  cam.setClipPlanes(0.1f, 60);
  cam.setClearColor(palette::kCream);

  DialogCamera(w);

  // Soft light for the cases in the girls' hands.
  SceneObject& key = Node(w, "keyLight", nullptr, {0, 3, -4});
  key.setLocalEuler({30, 20, 0});
  auto& k = key.addComponent<eng::Light>();
  k.setColor({1, 0.97f, 0.92f});
  k.setIntensity(0.7f);
  auto& ambient = Node(w, "ambient").addComponent<eng::Light>();
  ambient.setKind(eng::LightKind::Ambient);
  ambient.setIntensity(0.5f);

  SceneObject& backdrop = Node(w, "bgHome", nullptr, kBackdropAt);
  backdrop.setLocalScale(kBackdropScale);
  backdrop.setLayer(kBackdropLayer);
  auto& bg = backdrop.addComponent<eng::SpriteRenderer>();
  bg.setSortingOrder(-1);
  ui.home_1 = FindUi(r, kHomeBackground);
  ui.home_2 = FindUi(r, kHomeShowBackground);
  bg.setSprite(ui.home_1);
  ui.bgHome = &bg;
  // The backdrop has a flat camera of its own, drawn first, which the scaler fits to the window's
  // shape: the room fills a tall phone and a wide window alike, behind the figures.
  SceneObject& bgCamObj = Node(w, "bgCamera", nullptr, {kBackdropAt.x, kBackdropAt.y, kCameraAt.z});
  auto& bgCam = bgCamObj.addComponent<eng::Camera>();
  bgCam.setOrthographic(true);
  bgCam.setClipPlanes(0.1f, 60);
  bgCam.setDepth(-1);
  bgCam.setCullingMask(1u << kBackdropLayer);
  bgCam.setClearColor(palette::kCream);
  auto& fit = bgCamObj.addComponent<CameraScaler>();
  fit.background = &bg;
  fit.cam = &bgCam;
  cam.setClearMode(eng::CameraClear::DepthOnly);
  cam.setCullingMask(~(1u << kBackdropLayer));

  // A tap on the stage (not on a button) leaves a little burst of sparkles there.
  auto& taps = Node(w, "ClickPartical").addComponent<ClickPartical>();
  taps.camera = &cam;
  taps.depth = kTapDepth;
  taps.effect = TapSparkles();

  pm.playerPos = &Node(w, "playerPos", nullptr, kPlayerAt);
  if (auto t = PlayerTemplate(r)) pm._player.push_back(std::move(t));

  SceneObject& girls = Node(w, "_phoneGirle");
  girls.addComponent<PhoneGirleController>();
  hm._phoneGirle = &girls;
  SceneObject& slot0 = Node(w, "listPhone_0", &girls, kGirlAt[0]);
  SceneObject& slot1 = Node(w, "listPhone_1", &girls, kGirlAt[1]);
  hm.listPhone = {&slot0, &slot1};
  hm._phoneGirleObj = Girl(w, r, kHomeGirlPhone, slot0);
  hm._airGirleObj = Girl(w, r, kHomeGirlAirDrop, slot1);
  // Hidden until the walk-in or the finished cases bring them.
  girls.setActive(false);
  slot0.setActive(false);
  slot1.setActive(false);
}

// The bunting along the top: a strip as wide as the canvas, scrolling left for ever.
void BuildBunting(eng::World& w, const eng::Resources& r, SceneObject& canvasObject) {
  eng::RectTransform& holder = Ui(w, "bgBunting", canvasObject, kBuntingStrip, {0, 0}, {0.5f, 1}, {0.5f, 1});
  holder.object().addComponent<ScaleObjectWithCanvas>().isWidh = true;
  holder.object().getComponent<ScaleObjectWithCanvas>()->isFlowWidh = true;
  const Color colors[3] = {palette::kPink, palette::kLemon, palette::kSky};
  for (int k = 0; k < 2; ++k) {
    eng::RectTransform& strip = Ui(w, "bgBuntingStrip_" + std::to_string(k), holder.object(), kBuntingStrip,
                                   {kBuntingStrip.x * static_cast<float>(k), 0}, {0, 0.5f}, {0, 0.5f});
    Picture(Ui(w, "cord", strip.object(), {kBuntingStrip.x, 4}, {0, 24}).object(), nullptr, palette::kInk);
    for (int i = 0; i < kPennants; ++i) {
      const float step = kBuntingStrip.x / kPennants;
      eng::RectTransform& pennant =
          Ui(w, "pennant", strip.object(), {34, 34}, {step * (static_cast<float>(i) + 0.5f), 6}, {0, 0.5f});
      pennant.object().setLocalEuler({0, 0, 45});
      Picture(pennant.object(), FindUi(r, "panel_item"), colors[(i + k) % 3]);
    }
    strip.object().addComponent<LoopingBackground>().speed = 40;
  }
}

// A square button with an icon, for the side columns.
eng::Button& IconButton(eng::World& w, SceneObject& parent, const std::string& name, const eng::Resources& r,
                        std::string_view icon, Vec2 at, Vec2 anchor, SceneObject** iconObject = nullptr) {
  eng::RectTransform& box = Ui(w, name, parent, {128, 128}, at, anchor);
  Picture(box.object(), FindUi(r, "panel_item"), Color::white(), true);
  auto& b = AddButton(box.object());
  eng::RectTransform& pic = Ui(w, name + "Icon", box.object(), {92, 92});
  Picture(pic.object(), FindUi(r, icon)).setPreserveAspect(true);
  if (iconObject) *iconObject = &pic.object();
  return b;
}

void BuildScreen(eng::World& w, const eng::Resources& r, UIHomePlay& ui, SceneObject& canvasObject) {
  auto& canvas = canvasObject.addComponent<eng::Canvas>();
  canvas.setSortingOrder(10);
  BuildBunting(w, r, canvasObject);
  SceneObject& safe = Node(w, "safeArea", &canvasObject);
  safe.addComponent<eng::SafeAreaPanel>();
  const Color ink = palette::kInk;

  // Top: the day and the coin counter on the right (pressing it opens the shop), high enough to
  // keep the day clear of the window in the backdrop.
  const DataPlayer& record = HelperManager::DataPlayer();
  ui.dayTxt =
      &Label(w, safe, "dayTxt", "Day " + std::to_string(record.dayNumber), 56, ink, {260, 80}, {-110, -50}, {0.5f, 1});
  eng::RectTransform& coins = Ui(w, "btnCoin", safe, {220, 84}, {-130, -50}, {1, 1});
  Picture(coins.object(), FindUi(r, "panel_item"), Color::white(), true);
  ui.btnCoin = &AddButton(coins.object());
  Picture(Ui(w, "coinIcon", coins.object(), {62, 62}, {-74, 0}).object(), FindUi(r, "coin"));
  eng::Text& total =
      Label(w, coins.object(), "txtPlayerCoin", std::to_string(record.playerCoin), 44, ink, {130, 64}, {24, 0});
  auto& counter = coins.object().addComponent<PlayerCoinController>();
  counter._playerCoin = &total;
  ui.playerCoinController = &counter;

  // The side columns, hidden while the walk-in runs.
  SceneObject& left = Node(w, "leftButtons", &safe);
  eng::RectTransform::ensure(left);
  Stretch(*left.getComponent<eng::RectTransform>());
  ui.btnShop = &IconButton(w, left, "btnShop", r, kHomeIconShop, {84, -220}, {0, 1});
  SceneObject* spinIcon = nullptr;
  ui.btnLuckySpin = &IconButton(w, left, "btnLuckySpin", r, kHomeIconSpin, {84, -370}, {0, 1}, &spinIcon);
  ui.animBtnLuckySpin = spinIcon;
  SceneObject& right = Node(w, "rightButtons", &safe);
  eng::RectTransform::ensure(right);
  Stretch(*right.getComponent<eng::RectTransform>());
  ui.btnPhoto = &IconButton(w, right, "btnPhoto", r, kHomeIconPhoto, {-84, -220}, {1, 1});
  // Under the album rather than third on the left, where it would cover a girl's face.
  ui.btnDaily = &IconButton(w, right, "btnDaily", r, kHomeIconDaily, {-84, -370}, {1, 1});
  eng::RectTransform& badge = Ui(w, "_warningObj", ui.btnDaily->object(), {44, 44}, {46, 46});
  Picture(badge.object(), FindUi(r, "button_pink"));
  Label(w, badge.object(), "warningMark", "!", 34, palette::kWhite, {44, 44});
  ui._warningObj = &badge.object();
  // Built as the start will show them, so the first frame already looks right.
  ui.btnDaily->object().setActive(record.canShowDailyReward);
  badge.object().setActive(record.canShowDailyReward && record.isCanClaimDailyReward);
  ui.objHide = {&left, &right};

  // A two-phone day says so.
  eng::RectTransform& two = Ui(w, "listPhoneUI", safe, {420, 64}, {0, -160}, {0.5f, 1});
  Picture(two.object(), FindUi(r, "button_yellow"));
  Label(w, two.object(), "listPhoneCaption", "Two cases today!", 34, ink, {400, 60});
  two.object().setActive(false);
  ui.listPhoneUI = &two.object();

  // The walk-in's caption, with the way back.
  eng::RectTransform& top = Ui(w, "_textTop", safe, {640, 120}, {0, -250}, {0.5f, 1});
  Picture(top.object(), FindUi(r, "panel"), {1, 1, 1, 0.92f});
  Label(w, top.object(), "textTopCaption", "Pick a case to make!", 40, ink, {470, 90}, {35, 0});
  ui.btnBack = &LabelledButton(w, top.object(), "btnBack", FindUi(r, "button_blue"), "<", {80, 80}, {-262, 0}, 44);
  top.object().setActive(false);
  ui._textTop = &top.object();

  // Bottom: Play, or Take when finished cases are on show; the choose buttons under the girls.
  ui.playBtn =
      &LabelledButton(w, safe, "playBtn", FindUi(r, "button_green"), "PLAY", {400, 130}, {0, 190}, 56, {0.5f, 0});
  ui.takePhoneBtn =
      &LabelledButton(w, safe, "takePhoneBtn", FindUi(r, "button_pink"), "TAKE", {400, 130}, {0, 190}, 56, {0.5f, 0});
  ui.takePhoneBtn->object().setActive(false);
  ui.tapToStartBtn = &LabelledButton(w, safe, "tapToStartBtn", FindUi(r, "button_yellow"), "Tap to start", {400, 110},
                                     {0, 340}, 40, {0.5f, 0});
  ui.tapToStartBtn->object().setActive(false);
  ui.btnChoose_1 = &LabelledButton(w, safe, "btnChoose_1", FindUi(r, "button_blue"), "This one!", {280, 110},
                                   {-190, 190}, 40, {0.5f, 0});
  ui.btnChoose_2 = &LabelledButton(w, safe, "btnChoose_2", FindUi(r, "button_blue"), "This one!", {280, 110},
                                   {190, 190}, 40, {0.5f, 0});
  ui.btnChoose_1->object().setActive(false);
  ui.btnChoose_2->object().setActive(false);
}

void BuildHomeScene(eng::World& w) {
  const eng::Resources& r = w.resources();
  // Started on its own (tests, a direct run), the scene brings its catalogue holder along.
  if (!DataManager::instance()) Node(w, "DataManager").addComponent<DataManager>();

  // The scene's start order lives here: this is the scene's first component.
  auto& scene = Node(w, "HomeScene").addComponent<HomeScene>();
  auto& hm = Node(w, "HomeManager").addComponent<HomeManager>();
  auto& pm = Node(w, "PlayerManager").addComponent<PlayerManager>();
  SceneObject& canvasObject = Node(w, "HomeCanvas");
  auto& ui = canvasObject.addComponent<UIHomePlay>();
  scene.homeManager = &hm;
  scene.playerManager = &pm;
  scene.uiHome = &ui;
  hm.uiHome = &ui;
  pm.homeManager = &hm;
  ui.homeManager = &hm;

  BuildStage(w, r, hm, pm, ui);
  BuildScreen(w, r, ui, canvasObject);
  // The small banner runs along the bottom edge at home, below Play.
  canvasObject.addComponent<UISmallBannerHelper>();
  // The run's native set-up at home: the default slot, the full-screen native.
  w.createObject("InitNativeHelper").addComponent<InitNativeHelper>();

  // The scene's dialogs: the album, the daily reward and the lucky spin.
  auto& menus = Node(w, "MenuManager").addComponent<MenuManager>();
  menus.AddDialogPrefab<UIPhotoPopup>(UIPhotoPopup::MakeTemplate());
  menus.AddDialogPrefab<UIShop>(ShopDialogTemplate(r));
  menus.AddDialogPrefab<UIDailyReward>(DailyDialogTemplate(r));
  menus.AddDialogPrefab<UILuckySpin>(SpinDialogTemplate(r));
}

}  // namespace

void RegisterHomeScene(eng::World& world) {
  world.registerScene(kHomeScene, [](eng::World& w, eng::Scene&) { BuildHomeScene(w); });
}

}  // namespace cc
