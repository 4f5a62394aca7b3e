// "DemoCore": a day's play. The case stands upright above the craft table, facing the camera;
// the tools wait on the table to its right; the HUD frames it with the step row on top and the
// item panel at the bottom.
//
// World layout: y up, the camera on the -z side looking towards +z. The phone stage and the
// camera rig are turned half round (yaw 180) so the controller's local poses read as the
// game's: a phone at rest under the stage shows its decorated back to the camera, and a larger
// camera z is further back.
#include <memory>
#include <string>

#include "audio/audio.h"
#include "content/content.h"
#include "content/meshes.h"
#include "content/templates.h"
#include "content/textures.h"
#include "daychoice/shops.h"
#include "daychoice/ui_game_action.h"
#include "daychoice/ui_result.h"
#include "daychoice/ui_select.h"
#include "daychoice/ui_specal_item.h"
#include "foundation/data_manager.h"
#include "foundation/scene_names.h"
#include "gameplay/anim_pass_action_manager.h"
#include "gameplay/auto_change_color.h"
#include "gameplay/circle_shader_controller.h"
#include "gameplay/color_change.h"
#include "gameplay/game_manager.h"
#include "gameplay/game_manager_paint3d.h"
#include "gameplay/gameplay_templates.h"
#include "gameplay/marker_decal_stamper.h"
#include "gameplay/propylene_ani_controller.h"
#include "gameplay/purl_random.h"
#include "gameplay/scene_bindings.h"
#include "gameplay/support_anim_shop.h"
#include "gameplay/ui_in_game_play.h"
#include "home/ui_selec_mode_home.h"
#include "platform/core/log.h"
#include "platform/paint/decal.h"
#include "platform/paint/screen_hit_driver.h"
#include "platform/paint/stencil_mask.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/elements.h"
#include "platform/ui/layout.h"
#include "platform/ui/picking.h"
#include "platform/ui/scroll_view.h"
#include "scenes/mode_dialog.h"
#include "scenes/result_screen.h"
#include "scenes/scenes.h"
#include "scenes/ui_builders.h"
#include "ui/menu_manager.h"
#include "ui/ui_anim_base.h"

namespace cc {

namespace {

using namespace build;

using eng::Color;
using eng::SceneObject;
using eng::Vec2;
using eng::Vec3;
using SpritePtr = std::shared_ptr<eng::Sprite>;

// ---- Poses ----
// The table top, just under the standing case (1.6 tall, centred on the stage).
constexpr float kTableTop = -0.86f;
// Camera anchors, in the rig's space (x and z mirrored in the world), with the camera's world
// Euler angles.
struct Pose {
  Vec3 position;
  Vec3 euler;
};
constexpr Pose kCamStart{{0, 1.2f, 7.4f}, {12, 0, 0}};  // wide shot the scene opens on
constexpr Pose kCamTable{{0, 3.1f, 4.1f}, {40, 0, 0}};  // looking down at the case on the table
constexpr Pose kCamPaint{{0, 0.12f, 6.4f}, {2, 0, 0}};  // the case upright, filling the view
constexpr Pose kCamSide{{-1.2f, 1.0f, 5.2f}, {9, -12, 0}};
constexpr Pose kCamZoom{{0, 0.17f, 5.9f}, {2, 0, 0}};  // the close look at the case
constexpr float kFieldOfView = 30;
// Phone anchors in the stage's space: at rest, lying on the table, and aside (standing on the
// mat, its bottom clear of the table top).
constexpr Vec3 kPhoneRest{0, 0, 0};
constexpr Vec3 kPhoneOnTable{0, kTableTop + 0.06f, -0.35f};
constexpr Vec3 kPhoneAside{-0.9f, kTableTop + kCraftMatThickness + 0.5f * kCaseHeight + 0.01f, 0};
// Close in front of the case aside, for pressing its bubbles. The camera keeps the special
// step's slight downward look and ends on a 42 degree field of view: at this distance the case
// fills about three quarters of a portrait screen's height, a little above the middle (room for
// the hand hint below it), and clear of the pass button's corner.
constexpr float kPopItDistance = 2.9f;
constexpr Pose kCamPopIt{{kPhoneAside.x, kPhoneAside.y + 0.045f, kPopItDistance}, {2.233f, 0, 0}};
// The tools stand on the table to the right of the case, a little nearer the camera.
constexpr Vec3 kToolAnchor{0.62f, kTableTop, -0.6f};

// ---- Small builders ----

SceneObject& Node(eng::World& w, const std::string& name, SceneObject* parent = nullptr, Vec3 at = Vec3(0),
                  Vec3 euler = Vec3(0)) {
  SceneObject& o = w.createObject(name, parent);
  o.setLocalPosition(at);
  o.setLocalEuler(euler);
  return o;
}

// A button with its caption sized to it.
eng::Button& TextButton(eng::World& w, SceneObject& parent, const std::string& name, SpritePtr sprite,
                        const std::string& text, Vec2 size, Vec2 at, Vec2 anchor = {0.5f, 0.5f}) {
  return LabelledButton(w, parent, name, std::move(sprite), text, size, at, size.y * 0.36f, anchor);
}

// ---- Templates the scene makes ----

// One icon of the step row: background, the step's picture, the tick of a passed step.
std::shared_ptr<eng::Template> StepIconTemplate(const eng::Resources& r) {
  const SpritePtr bg = FindUi(r, "panel_item"), current = FindUi(r, "panel_item_selected"), tick = FindUi(r, "tick");
  return std::make_shared<eng::Template>(
      eng::Template{"stepIcon", [=](SceneObject& root) {
                      eng::World& w = root.world();
                      eng::RectTransform::ensure(root).setSize({104, 104});
                      auto& ui = root.addComponent<UIGameAction>();
                      ui.bgImage = &Picture(root, bg);
                      ui.passBg = current;
                      ui.normal = bg;
                      eng::RectTransform& icon = Ui(w, "icon", root, {104, 104});
                      icon.object().setLocalScale(0.62f);  // the step pictures are drawn at 128 texels
                      ui.iconImage = &Picture(icon.object(), nullptr);
                      ui.iconImage->setPreserveAspect(true);
                      eng::RectTransform& t = Ui(w, "tick", root, {40, 40}, {36, -36});
                      Picture(t.object(), tick);
                      t.object().setActive(false);
                      ui.passObj = &t.object();
                    }});
}

// One item button of a panel: the highlight frame first, then the icon and the ad badge.
template <class Button>
std::shared_ptr<eng::Template> ItemButtonTemplate(const eng::Resources& r) {
  const SpritePtr bg = FindUi(r, "panel_item"), chosen = FindUi(r, "panel_item_selected"), ads = FindUi(r, "badge_ads");
  return std::make_shared<eng::Template>(
      eng::Template{"itemButton", [=](SceneObject& root) {
                      eng::World& w = root.world();
                      eng::RectTransform::ensure(root).setSize({150, 150});
                      Picture(root, bg, Color::white(), true);
                      auto& b = root.addComponent<Button>();
                      b.btnSelect = &AddButton(root);
                      eng::RectTransform& frame = Ui(w, "bgChoose", root, {150, 150});
                      Picture(frame.object(), chosen);
                      frame.object().setActive(false);
                      b.bgChoose = &frame.object();
                      eng::RectTransform& icon = Ui(w, "icon", root, {128, 128});
                      icon.object().setLocalScale(0.9f);
                      b.bgImage = &Picture(icon.object(), nullptr);
                      b.bgImage->setPreserveAspect(true);
                      eng::RectTransform& badge = Ui(w, "_iconAds", root, {52, 52}, {50, 50});
                      Picture(badge.object(), ads);
                      badge.object().setActive(false);
                      b._iconAds = &badge.object();
                    }});
}

// The water tank stands where the case dips in (under the stage), wherever the tool anchor is.
// Its colour rings are kept on the spawned tool itself, where the colour-mix step looks for them.
std::shared_ptr<eng::Template> TankAtDipTemplate(std::shared_ptr<eng::Template> tank) {
  if (!tank) return nullptr;
  const Vec3 offset = Vec3(0, kTableTop, 0) - kToolAnchor;
  return std::make_shared<eng::Template>(eng::Template{std::string(kWaterTank), [tank, offset](SceneObject& root) {
                                                         SceneObject& t = root.world().instantiate(*tank, &root);
                                                         t.setLocalPosition(offset);
                                                         root.addComponent<CircleShaderController>().m_Renderer =
                                                             t.getComponentInChildren<eng::MeshRenderer>(true);
                                                       }});
}

// ---- Scene parts ----

std::shared_ptr<eng::Template> Need(const eng::Resources& r, std::string_view name) {
  auto t = FindTemplate(r, name);
  if (!t) eng::logError("the game scene misses the template \"" + std::string(name) + "\"");
  return t;
}

void BuildLights(eng::World& w, GameManager& gm) {
  // The everyday rig: a warm key light from the upper left, a cool fill and the room's ambient.
  SceneObject& rig1 = Node(w, "_light_1");
  SceneObject& key = Node(w, "keyLight", &rig1, {0, 3, -3}, {38, 28, 0});
  auto& k = key.addComponent<eng::Light>();
  k.setColor({1, 0.96f, 0.9f});
  k.setIntensity(0.7f);
  auto& f = Node(w, "fillLight", &rig1, {0, 1, -3}, {10, -50, 0}).addComponent<eng::Light>();
  f.setColor({0.8f, 0.88f, 1});
  f.setIntensity(0.25f);
  auto& a = Node(w, "ambient", &rig1).addComponent<eng::Light>();
  a.setKind(eng::LightKind::Ambient);
  a.setIntensity(0.45f);
  // The pop-it rig: brighter and softer, so the bubbles read.
  SceneObject& rig2 = Node(w, "_light_2");
  auto& k2 = Node(w, "keyLight", &rig2, {0, 3, -3}, {30, 10, 0}).addComponent<eng::Light>();
  k2.setColor({1, 0.98f, 0.95f});
  k2.setIntensity(0.7f);
  auto& a2 = Node(w, "ambient", &rig2).addComponent<eng::Light>();
  a2.setKind(eng::LightKind::Ambient);
  a2.setIntensity(0.6f);
  rig2.setActive(false);
  gm.wiring._light_1 = &rig1;
  gm.wiring._light_2 = &rig2;
  gm.wiring.light = &key;
  gm.wiring.specalLightPos = &Node(w, "specalLightPos", nullptr, {0, 2.5f, -2.5f}, {45, 0, 0});
}

void BuildCameras(eng::World& w, GameManager& gm) {
  SceneObject& rig = Node(w, "CameraRig", nullptr, Vec3(0), {0, 180, 0});
  SceneObject& camObj = Node(w, "Main Camera", &rig, kCamStart.position);
  camObj.setTag(eng::Camera::kMainTag);
  camObj.setEuler(kCamStart.euler);
  auto& cam = camObj.addComponent<eng::Camera>();
  cam.setFieldOfView(kFieldOfView);
  cam.setClipPlanes(0.1f, 60);
  cam.setClearColor({0.98f, 0.9f, 0.93f, 1});
  gm.wiring.mainCamera = &cam;
  gm.wiring.camera = &cam;
  const Pose poses[4] = {kCamTable, kCamPaint, kCamSide, kCamPopIt};
  eng::Ref<SceneObject>* anchors[4] = {&gm.wiring.camPosition_1, &gm.wiring.camPosition_2, &gm.wiring.camPosition_3,
                                       &gm.wiring.camPosition_4};
  for (int i = 0; i < 4; ++i)
    *anchors[i] = &Node(w, "camPosition_" + std::to_string(i + 1), &rig, poses[i].position, poses[i].euler);

  DialogCamera(w);

  // The result screen's photo camera: straight at the case, hidden until it takes the photo.
  SceneObject& capture = Node(w, "_captureCam", nullptr, {0, 0, -4.6f});
  auto& cc = capture.addComponent<eng::Camera>();
  cc.setFieldOfView(kFieldOfView);
  cc.setClearColor({1, 1, 1, 0});
  capture.setActive(false);
  gm.wiring._captureCam = &cc;
}

void BuildStage(eng::World& w, GameManager& gm, const eng::Resources& r) {
  gm.wiring._phonePos = &Node(w, "_phonePos", nullptr, Vec3(0), {0, 180, 0});
  // The phone's anchors share the container's pose, but not its children.
  SceneObject& anchors = Node(w, "phoneAnchors", nullptr, Vec3(0), {0, 180, 0});
  gm.wiring.phonePos_1 = &Node(w, "phonePos_1", &anchors, kPhoneRest);
  gm.wiring.phonePos_2 = &Node(w, "phonePos_2", &anchors, kPhoneOnTable);
  gm.wiring.phonePos_3 = &Node(w, "phonePos_3", &anchors, kPhoneAside);
  gm.wiring._phoneRotate = &Node(w, "_phoneRotate", nullptr, Vec3(0), {0, 180, 0});
  gm.wiring.phoneRackPos = &Node(w, "phoneRackPos", nullptr, {0, kTableTop, 0});
  gm.wiring._posTool3DObj = &Node(w, "_posTool3DObj", nullptr, kToolAnchor);

  gm.wiring.phoneDIY = Need(r, kPhoneDIY);
  gm.wiring.phonePopItDIY = Need(r, kPhonePopItDIY);
  gm.wiring.slimePhoneDIY = Need(r, kSlimePhoneDIY);
  gm.wiring.marblePhoneDIY = Need(r, kMarblePhoneDIY);
  gm.wiring._sprayCan = Need(r, kSprayCan);
  gm.wiring._glitter = Need(r, kGlitterShaker);
  gm.wiring._wetCotton = Need(r, kWetCotton);
  gm.wiring._waterTank = TankAtDipTemplate(Need(r, kWaterTank));
  gm.wiring.acrylicPen = Need(r, kAcrylicPen);
  gm.wiring.penVR = Need(r, kPenVR);
  gm.wiring._phoneRack = Need(r, kPhoneRack);
  gm.wiring._2DFake = Need(r, kSticker2DFake);
  if (const Catalogue* cat = Catalogue::Installed().get(); cat && !cat->stickerData.listStickers.empty())
    gm.wiring._2DFakeMaterial = FindMaterial(r, cat->stickerData.listStickers.front().material);
  // The chosen glitter's look: base colour "_Color", sparkles "_ColorValue" / "_VectorColor".
  gm.wiring._materialGlitter = eng::Material::create("glitter");
  gm.wiring._materialGlitter->setName("_materialGlitter");

  if (auto table = Need(r, kTable)) {
    SceneObject& t = w.instantiate(*table);
    t.setName("table");
    t.setLocalPosition({0, kTableTop, 0.7f});
    t.setLocalEuler({0, 180, 0});
    gm.wiring._tableMeshRender = t.getComponent<eng::MeshRenderer>();
    for (SceneObject* c : t.children())
      if (c->name().rfind(kTableObjectPrefix, 0) == 0) gm.wiring.tableObject.push_back(c);
  }
  if (auto box = Need(r, kAcrylicBox)) {
    SceneObject& b = w.instantiate(*box);
    b.setName("acrylicObj");
    b.setLocalPosition({-0.95f, kTableTop, -0.5f});
    b.setLocalEuler({0, 180, 0});
    b.setActive(false);
    gm.wiring.acrylicObj = &b;
    gm.wiring.propyleneAniController = b.getComponent<PropyleneAniController>();
    // The box's clip events: the pen out shows the pass button, the pen put back makes the case
    // sparkle.
    auto& events = b.addComponent<ClipEventsToGameManager>();
    events.gameManager = &gm;
    events.calls[std::string(kSupportPenInEvent)] = {&GameManager::EnableBtnPass};
    events.calls[std::string(kSupportPenOutEvent)] = {&GameManager::EndStepWithParticle};
  }
}

// Each paint set-up paints where the finger is on the case, never through the HUD.
eng::ScreenHitDriver& SetUp(eng::World& w, SceneObject& setup) {
  auto& driver = setup.addComponent<eng::ScreenHitDriver>();
  driver.layers = eng::LayerMask::of({kLayerPhone});
  eng::World* world = &w;
  driver.screenPoint = [world](Vec2 p) -> std::optional<Vec2> {
    if (eng::pointerOverUi(*world, p)) return std::nullopt;
    return p;
  };
  return driver;
}

eng::PaintDecal& Decal(SceneObject& o, int id, Color c, float radius) {
  auto& d = o.addComponent<eng::PaintDecal>();
  d.decalId = id;
  d.color = c;
  d.radius = radius;
  return d;
}

void BuildPaintSetups(eng::World& w, GameManager& gm) {
  SceneObject& root = Node(w, "paintSetups");
  auto& holder = root.addComponent<GameManagerPaint3D>();
  gm.wiring.gameManagerPaint3D = &holder;
  const auto setup = [&](const std::string& name) -> SceneObject& {
    SceneObject& o = Node(w, name, &root);
    o.setActive(false);
    return o;
  };

  // The colour steppers of the brushes that walk a gradient while painting sit on the holder,
  // which is always active: they start with the scene and keep their place for the whole day.
  const auto stepper = [&root](eng::PaintDecal& decal) -> ColorChange& {
    auto& c = root.addComponent<ColorChange>();
    c.myDecal = &decal;
    return c;
  };

  SceneObject& spray = setup("_paintSpray");
  SetUp(w, spray);
  gm.wiring.sprayPaint = &Decal(spray, 0, {1, 0, 0, 1}, 0.2f);
  holder.paintDecal = gm.wiring.sprayPaint;
  // The gradient a colour brings is the one the spray's colour steps walk.
  gm.wiring.gradientColor = &stepper(*gm.wiring.sprayPaint);
  gm.wiring.colorChange = gm.wiring.gradientColor;

  SceneObject& glitter = setup("_paintGlitter");
  SetUp(w, glitter);
  holder.paintGlitter = &Decal(glitter, 0, Color::white(), 0.12f);
  // Glitter lands as separate flakes with the paint showing between them, and marks them for
  // the case's sparkle. The stamp's shape (a flake sprite, below) only outlines each handful.
  holder.paintGlitter->tiling = FindTexture(w.resources(), kGlitterFlakes);
  if (const auto& flakes = holder.paintGlitter->tiling; flakes && flakes->width() > 0)
    holder.paintGlitter->tilingScale =
        Vec2(static_cast<float>(kCasePaintTexture) / static_cast<float>(flakes->width()));
  holder.paintGlitter->blend = eng::PaintBlend::Mark;
  auto& purl = root.addComponent<PurlRandom>();
  purl.myPurl = holder.paintGlitter;
  for (const char* flake : {"glitter_flake_dot", "glitter_flake_star", "glitter_flake_heart", "glitter_flake_hexagon"})
    if (auto sprite = FindPicture(w.resources(), flake)) purl.sprites.push_back(std::move(sprite));
  gm.wiring._purlRandomGradient = &purl;
  // Between the strokes' stamps, flakes of changing shape and colour fall from the shaker.
  auto& flakes = glitter.addComponent<MarkerDecalStamper>();
  flakes.MyDecal = holder.paintGlitter;
  flakes.purlRandom = &purl;
  flakes.delayTime = 0.05f;

  SceneObject& sticker = setup("_paintDecal");
  auto& stamp = SetUp(w, sticker);
  stamp.mode = eng::DriverMode::PaintOnRelease;
  stamp.storeUndoOnRelease = true;
  holder.paintSticker = &Decal(sticker, 0, Color::white(), 0.15f);
  holder.cwHitScreen = &stamp;

  SceneObject& blur = setup("_blur");
  SetUp(w, blur);
  Decal(blur, 0, Color::white(), 0.18f).blend = eng::PaintBlend::Blur;

  SceneObject& slime = setup("_paintSlime");
  SetUp(w, slime);
  gm.wiring.slimePaint = &Decal(Node(w, "slime_0", &slime), 0, Color::white(), 0.2f);
  eng::PaintDecal& slimeColor = Decal(Node(w, "slime_1", &slime), 1, {1, 0.5f, 0.75f, 1}, 0.14f);
  slimeColor.opacity = 0.6f;
  gm.wiring.gradientSlimeColor = &stepper(slimeColor);
  Decal(Node(w, "slime_2", &slime), 2, {0.75f, 0.6f, 1, 1}, 0.08f).opacity = 0.5f;
  holder.paintSlime = &slime;

  SceneObject& acrylic = setup("_paintAcrylic");
  SetUp(w, acrylic);
  // Along a stroke the widest layer is the one left on the case, so the chosen colour is the
  // widest (and the one the brush slider sizes); the paint's texture and second colour run inside it.
  Decal(Node(w, "acrylic_0", &acrylic), 0, Color::white(), 0.07f).opacity = 0.6f;
  gm.wiring.acrylicPaint = &Decal(Node(w, "acrylic_1", &acrylic), 1, {1, 0.44f, 0.38f, 1}, 0.1f);
  Decal(Node(w, "acrylic_2", &acrylic), 2, {1, 0.85f, 0.23f, 1}, 0.04f).opacity = 0.7f;
  holder.paintAcrylic = &acrylic;

  SceneObject& pen = setup("_penColor");
  SetUp(w, pen);
  holder.paintPenVR = &Decal(pen, 0, {0.23f, 0.18f, 0.36f, 1}, 0.025f);
  gm.wiring.gradientPenVR = &stepper(*holder.paintPenVR);

  gm.wiring._paintSpray = &spray;
  gm.wiring._paintGlitter = &glitter;
  gm.wiring._paintDecal = &sticker;
  gm.wiring._blur = &blur;
  gm.wiring._paintSlime = &slime;
  gm.wiring._paintAcrylic = &acrylic;
  gm.wiring._penColor = &pen;

  // The stencil of the picture steps lies over the case's back, its frame just in front.
  SceneObject& mask = Node(w, "_cwMask", nullptr, {0, -0.1f, 0});
  auto& stencil = mask.addComponent<eng::StencilMask>();
  stencil.size = {0.66f, 0.66f};
  SceneObject& frame = Node(w, "frame", &mask, {0, 0, -0.075f});
  frame.setLocalScale(0.66f / 2.56f);  // the frames are drawn at 256 texels
  frame.addComponent<eng::SpriteRenderer>().setSortingOrder(1);
  gm.wiring._cwMask = &stencil;
}

template <class Shop, class Button>
Shop& Panel(eng::World& w, SceneObject& parent, const std::string& name, const eng::Resources& r) {
  eng::RectTransform& rt = Ui(w, name, parent, {0, 216}, {0, 0}, {0, 0}, {0.5f, 0});
  rt.setAnchors({0, 0}, {1, 0});
  rt.setSizeDelta({-24, 216});
  rt.setAnchoredPosition({0, 14});
  SceneObject& o = rt.object();
  Picture(o, FindUi(r, "panel"), Color::white(), true);
  auto& anim = o.addComponent<UIAnimBase>();
  anim.offsetIn = {0, -300};
  anim.offsetOut = {0, -300};
  auto& shop = o.addComponent<Shop>();
  shop._uiSelect = ItemButtonTemplate<Button>(r);

  eng::RectTransform& view = Ui(w, "viewport", o, {0, 0});
  Stretch(view, {14, 14});
  view.object().addComponent<eng::RectClip>();
  eng::RectTransform& content = Ui(w, "shopContent", view.object(), {0, 188}, {0, 0}, {0, 0.5f}, {0, 0.5f});
  auto& row = content.object().addComponent<eng::HorizontalLayout>();
  row.spacing = 16;
  row.padding = {10, 10, 19, 19};
  row.fitContent = true;
  auto& scroll = view.object().addComponent<eng::ScrollView>();
  scroll.horizontal = true;
  scroll.vertical = false;
  scroll.content = &content;
  shop.shopContent = &content.object();
  o.setActive(false);  // shown when its step comes
  return shop;
}

// Top bar with the step row.
void BuildStepRow(eng::World& w, UIInGamePlay& hud, SceneObject& safe, const eng::Resources& r) {
  eng::RectTransform& top = Ui(w, "_top", safe, {0, 170});
  top.setAnchors({0, 1}, {1, 1});
  top.setPivot({0.5f, 1});
  top.setSizeDelta({-24, 150});
  top.setAnchoredPosition({0, -12});
  Picture(top.object(), FindUi(r, "panel"), {1, 1, 1, 0.92f});
  eng::RectTransform& row = Ui(w, "_listAction", top.object(), {104, 104});
  auto& layout = row.object().addComponent<eng::HorizontalLayout>();
  layout.spacing = 18;
  layout.fitContent = true;
  top.object().setActive(false);
  hud._top = &top.object();
  hud._hideTop = &top.object();  // the special step hides the whole bar, not an empty frame
  hud._listAction = &row.object();
  hud._gameAction = StepIconTemplate(r);
  hud.iconAction = StepIcons(r);  // entry v - 1 for step v
}

// Progress bar of the drying and wiping steps.
void BuildProgressBar(eng::World& w, UIInGamePlay& hud, SceneObject& safe, const eng::Resources& r) {
  // Short enough to end left of UNDO, which sits left of the pass button in the same row.
  eng::RectTransform& bar = Ui(w, "processBar", safe, {200, 40}, {28, -214}, {0, 1}, {0, 1});
  Picture(bar.object(), FindUi(r, "panel"), {0.85f, 0.82f, 0.9f, 1});
  eng::RectTransform& fill = Ui(w, "processAction", bar.object(), {0, 0});
  Stretch(fill, {6, 6});
  auto& fillImg = Picture(fill.object(), FindUi(r, "button_green"));
  fillImg.setKind(eng::ImageKind::Filled);
  fillImg.setFillDirection(eng::FillDirection::Horizontal);
  fillImg.setFillAmount(0);
  bar.object().setActive(false);
  hud.processAction = &fillImg;
}

// Brush size, along the right edge.
void BuildBrushSlider(eng::World& w, UIInGamePlay& hud, SceneObject& safe, const eng::Resources& r) {
  eng::RectTransform& slider = Ui(w, "_scrollColorBar", safe, {46, 380}, {-44, 120}, {1, 0.5f});
  Picture(slider.object(), FindUi(r, "panel"), {0.9f, 0.86f, 0.95f, 1}, true);
  auto& s = slider.object().addComponent<eng::Slider>();
  s.setDirection(eng::SliderDirection::BottomToTop);
  eng::RectTransform& sFill = Ui(w, "fill", slider.object(), {0, 0});
  Stretch(sFill, {8, 8});
  Picture(sFill.object(), FindUi(r, "button_pink"));
  eng::RectTransform& handle = Ui(w, "handle", slider.object(), {64, 64});
  Picture(handle.object(), FindUi(r, "button_yellow"));
  s.fill = &sFill;
  s.handle = &handle;
  s.setValue(0.2f, false);
  hud._scrollColorBar = &s;
}

// Pass and undo, under the step row on the right.
void BuildPassButtons(eng::World& w, GameManager& gm, UIInGamePlay& hud, SceneObject& safe, const eng::Resources& r) {
  eng::RectTransform& block = Ui(w, "_btnObj", safe, {370, 124}, {-16, -174}, {1, 1}, {1, 1});
  eng::Button& pass =
      TextButton(w, block.object(), "btnPass", FindUi(r, "button_green"), "NEXT", {200, 116}, {-100, 62}, {1, 0});
  hud.sos = &pass.object();  // the pass button itself pulses to invite a pass
  eng::Button& fake =
      TextButton(w, block.object(), "btnPassFake", FindUi(r, "button_green"), "NEXT", {200, 116}, {-100, 62}, {1, 0});
  fake.object().getComponent<eng::Image>()->setColor({0.6f, 0.6f, 0.65f, 0.8f});
  fake.object().setActive(false);
  // While a picture step is on, this one brings the next picture (the real pass follows the last).
  const eng::Ref<GameManager> controller(&gm);
  fake.addListener(hud, [controller] {
    if (controller) controller->ChangePicture();
  });
  eng::Button& reload =
      TextButton(w, block.object(), "btnReload", FindUi(r, "button_blue"), "UNDO", {150, 100}, {-290, 62}, {1, 0});
  reload.object().setActive(false);
  // A close look at the case, on the left edge beside it (clear of the case, the card and the
  // table's plant); it comes and goes with the block, and is offered on the listed steps only.
  eng::Button& zoom =
      TextButton(w, block.object(), "btnZoom", FindUi(r, "button_pink"), "LOOK", {120, 96}, {-574, -271}, {1, 0});
  auto& look = block.object().addComponent<ZoomView>();
  look.gameManager = &gm;
  look.button = &zoom;
  SceneObject* rig = gm.wiring.camPosition_1 ? gm.wiring.camPosition_1->parent() : nullptr;
  look.closeAnchor = &Node(w, "camZoom", rig, kCamZoom.position, kCamZoom.euler);
  look.returnAnchor = &Node(w, "camZoomReturn", rig);
  hud._btnObj = &block.object();
  hud.btnPass = &pass;
  hud.btnPassFake = &fake;
  hud.btnReload = &reload;
}

// Selector buttons of the sticker step, in the gap between the case and the panel: each shows the
// first item of its panel on its left, beside its name, so nothing reaches up over the case.
void BuildStickerSelectors(eng::World& w, UIInGamePlay& hud, SceneObject& safe, const eng::Resources& r) {
  eng::RectTransform& selectors = Ui(w, "_listBtn", safe, {560, 100}, {16, 236}, {0, 0}, {0, 0});
  const char* names[3] = {"_btnStikerShop", "_btnDeco3DShop", "_btnPenVRShop"};
  const char* texts[3] = {"STICKER", "3D", "PEN"};
  eng::Ref<eng::Button>* fields[3] = {&hud._btnStikerShop, &hud._btnDeco3DShop, &hud._btnPenVRShop};
  const eng::Ref<UIInGamePlay> self(&hud);
  const Catalogue* cat = Catalogue::Installed().get();
  std::string firstIcons[3];
  if (cat && !cat->stickerData.listStickers.empty()) firstIcons[0] = cat->stickerData.listStickers.front().icon;
  if (cat && !cat->icon3DData.listIcon3DDatas.empty()) firstIcons[1] = cat->icon3DData.listIcon3DDatas.front().icon;
  if (cat && !cat->penVRColorData.listColors.empty()) firstIcons[2] = cat->penVRColorData.listColors.front().icon;
  for (int i = 0; i < 3; ++i) {
    eng::Button& b = TextButton(w, selectors.object(), names[i], FindUi(r, "button_pink"), texts[i], {180, 80},
                                {90.f + 190.f * static_cast<float>(i), 50}, {0, 0});
    if (SpritePtr icon = firstIcons[i].empty() ? nullptr : FindIcon(r, firstIcons[i])) {
      if (SceneObject* caption = b.object().findChild(std::string(names[i]) + "Caption")) {
        eng::RectTransform& rt = eng::RectTransform::ensure(*caption);
        rt.setWidth(rt.width() - 44);
        rt.setAnchoredPosition({22, 0});
      }
      eng::RectTransform& pic = Ui(w, "icon", b.object(), {128, 128}, {-66, 0});
      pic.object().setLocalScale(0.32f);
      Picture(pic.object(), icon).setPreserveAspect(true);
    }
    b.addListener(hud, [self, i] {
      if (self) self->ChangeShopDecal(i);
    });
    *fields[i] = &b;
  }
  selectors.object().setActive(false);
  hud._listBtn = &selectors.object();
}

// Hand hint of the pop-it step: under the case, a hand pressing beside its caption. Nothing in
// it takes a press, so a finger on it still reaches the bubbles.
void BuildHandHint(eng::World& w, UIInGamePlay& hud, SceneObject& safe, const eng::Resources& r, Color ink) {
  eng::RectTransform& hint = Ui(w, "handObj", safe, {560, 150}, {0, 20}, {0.5f, 0}, {0.5f, 0});
  eng::RectTransform& balloon = Ui(w, "balloon", hint.object(), {520, 70}, {-20, 8}, {0.5f, 0}, {0.5f, 0});
  Picture(balloon.object(), FindUi(r, "panel"), {1, 1, 1, 0.9f});
  Label(w, balloon.object(), "label", "Tap the bubbles to pop them!", 26, ink, {450, 56});
  eng::RectTransform& hand = Ui(w, "hand", hint.object(), {110, 110}, {-24, 20}, {1, 0}, {1, 0});
  Picture(hand.object(), FindUi(r, "hand_press"));
  hint.object().setActive(false);
  hud.handObj = &hint.object();
  hud.handPress = &hand.object();
}

// The item panels along the bottom.
void BuildPanels(eng::World& w, UIInGamePlay& hud, SceneObject& safe, const eng::Resources& r) {
  SceneObject& panels = Node(w, "panels", &safe);
  Stretch(eng::RectTransform::ensure(panels));
  hud._colorShop = &Panel<ColorShop, UISelectColor>(w, panels, "_colorShop", r);
  hud._mixColorShop = &Panel<MixColorShop, UISelectMixColor>(w, panels, "_mixColorShop", r);
  hud._slimeShop = &Panel<SlimeShop, UISelectSlime>(w, panels, "_slimeShop", r);
  // The acrylic panel slides sideways out of view once an acrylic is chosen; its holder moves.
  SceneObject& acrylicTrans = Node(w, "acrylicTrans", &panels);
  Stretch(eng::RectTransform::ensure(acrylicTrans));
  hud.acrylicTrans = &acrylicTrans;
  hud._acrylyShop = &Panel<AcylicShop, UISelectAcrylic>(w, acrylicTrans, "_acrylyShop", r);
  hud._glitterShop = &Panel<GlitterShop, UISelectGlitter>(w, panels, "_glitterShop", r);
  hud._stickerShop = &Panel<StickerShop, UISelectSticker>(w, panels, "_stickerShop", r);
  hud._phoneShop = &Panel<PhoneShop, UISelectPhone>(w, panels, "_phoneShop", r);
  hud._deco3DShop = &Panel<Deco3DShop, UISelectIcon3D>(w, panels, "_deco3DShop", r);
  hud._keyChainShop = &Panel<KeyChainShop, UISelectKeyChaim>(w, panels, "_keyChainShop", r);
  hud._strapShop = &Panel<StrapShop, UISelectTrap>(w, panels, "_strapShop", r);
  hud._penVRShop = &Panel<PenVRColorShop, UISelectPenVRColor>(w, panels, "_penVRShop", r);
  hud.bottom = &panels;
}

// The scroll hint over the panel in use: arrows at the ends that still hide items.
void BuildScrollHint(eng::World& w, UIInGamePlay& hud, SceneObject& safe, Color ink) {
  eng::RectTransform& hint = Ui(w, "supportAnimShop", safe, {0, 60}, {0, 244}, {0, 0}, {0.5f, 0.5f});
  hint.setAnchors({0, 0}, {1, 0});
  hint.setSizeDelta({-24, 60});
  auto& hintAnim = hint.object().addComponent<SupportAnimShop>();
  hintAnim._obj = &hint.object();
  eng::Text& left = Label(w, hint.object(), "label", "<", 48, ink, {60, 60});
  left.object().getComponent<eng::RectTransform>()->setAnchors({0, 0.5f}, {0, 0.5f});
  left.object().getComponent<eng::RectTransform>()->setAnchoredPosition({30, 0});
  eng::Text& right = Label(w, hint.object(), "label", ">", 48, ink, {60, 60});
  right.object().getComponent<eng::RectTransform>()->setAnchors({1, 0.5f}, {1, 0.5f});
  right.object().getComponent<eng::RectTransform>()->setAnchoredPosition({-30, 0});
  hintAnim.leftArrow = &left.object();
  hintAnim.rightArrow = &right.object();
  hint.object().setActive(false);
  hud.supportAnimShop = &hintAnim;
}

// The acrylic button, bottom right, while the acrylic panel is away.
void BuildAcrylicButton(eng::World& w, UIInGamePlay& hud, SceneObject& safe, const eng::Resources& r) {
  eng::Button& acrylicButton =
      TextButton(w, safe, "btnAcrylic", FindUi(r, "button_yellow"), "PAINTS", {170, 96}, {-100, 70}, {1, 0});
  acrylicButton.object().setActive(false);
  hud.btnAcrylic = &acrylicButton;
}

// The special-item card under the step row on the left: the item the day asks for, and a
// tick once exactly that item is on the case.
void BuildSpecalCard(eng::World& w, UIInGamePlay& hud, SceneObject& safe, const eng::Resources& r) {
  SceneObject& cardHolder = Node(w, "UISpecalItem", &safe);
  Stretch(eng::RectTransform::ensure(cardHolder));
  auto& card = cardHolder.addComponent<UISpecalItem>();
  eng::RectTransform& cardRt = Ui(w, "specalItem", cardHolder, {150, 150}, {24, -176}, {0, 1}, {0, 1});
  // The card glows softly between lemon and pink while it asks for its item.
  auto& glow = cardRt.object().addComponent<AutoChangeColor>();
  glow.target = &Picture(cardRt.object(), FindUi(r, "panel_item"));
  glow.minColor = {1, 0.95f, 0.6f, 1};
  glow.maxColor = {1, 0.75f, 0.88f, 1};
  glow.changeSpeed = 0.8f;
  eng::Ref<eng::Image>* slots[8] = {&card.iconSpray,    &card.iconGlitter, &card.iconSticker, &card.icon3D,
                                    &card.iconKeyChaim, &card.iconCross,   &card.iconAcrylic, &card.iconPenVR};
  for (eng::Ref<eng::Image>* slot : slots) {
    eng::RectTransform& icon = Ui(w, "icon", cardRt.object(), {128, 128});
    icon.object().setLocalScale(0.85f);
    *slot = &Picture(icon.object(), nullptr);
    (*slot)->setPreserveAspect(true);
    icon.object().setActive(false);
  }
  eng::RectTransform& passMark = Ui(w, "iconPass", cardRt.object(), {60, 60}, {50, -50});
  Picture(passMark.object(), FindUi(r, "tick"));
  passMark.object().setActive(false);
  card.specalItem = &cardRt.object();
  card.iconPass = &passMark.object();
  cardRt.object().setActive(false);
  hud.UISpecalItem = &card;
}

// The reaction after each passed step: an emoji and a word over the step row at the top, so the
// case with the work just done stays in view. The word lands from twice its size and leaves
// growing, so it is laid out small enough to stay on screen and clear of the case even then.
void BuildPassReaction(eng::World& w, GameManager& gm, SceneObject& safe, const eng::Resources& r) {
  SceneObject& reaction = Node(w, "animPassAction", &safe);
  Stretch(eng::RectTransform::ensure(reaction));
  auto& anim = reaction.addComponent<AnimPassActionManager>();
  eng::RectTransform& animRoot = Ui(w, "anim", reaction, {0, 150}, {0, -87}, {0.5f, 1});
  animRoot.setAnchors({0, 1}, {1, 1});  // as wide as the step row's bar
  animRoot.setSizeDelta({-24, 150});
  // A card of its own over the step row while it shows, so the word reads clearly.
  Picture(animRoot.object(), FindUi(r, "panel"), {1, 0.94f, 0.97f, 1});
  eng::RectTransform& emoji = Ui(w, "emoji", animRoot.object(), {130, 130}, {-250, 0});
  eng::RectTransform& word = Ui(w, "emojiTxt", animRoot.object(), {300, 90}, {20, 0});
  anim.anim = &animRoot.object();
  anim.emoji = &Picture(emoji.object(), nullptr);
  anim.emoji->setPreserveAspect(true);
  anim.emojiTxt = &Picture(word.object(), nullptr);
  anim.emojiTxt->setPreserveAspect(true);
  anim.emojiSprite = EmojiSprites(r);
  anim.emojiTxtSprite = EmojiTextSprites(r);
  animRoot.object().setActive(false);
  gm.wiring.animPassActionManager = &anim;
}

void BuildHud(eng::World& w, GameManager& gm, UIInGamePlay& hud, SceneObject& hudRoot, const eng::Resources& r) {
  auto& canvas = hudRoot.addComponent<eng::Canvas>();
  canvas.setSortingOrder(10);
  hud.uiRaycaster = &canvas;
  SceneObject& safe = Node(w, "safeArea", &hudRoot);
  safe.addComponent<eng::SafeAreaPanel>();
  // The HUD's second child holds the controls that work the steps (pass, undo, brush size):
  // the day's end hides it, so no press starts another pass while the case is celebrated.
  SceneObject& controls = Node(w, "controls", &hudRoot);
  controls.addComponent<eng::SafeAreaPanel>();
  const Color ink{0.23f, 0.18f, 0.36f, 1};
  BuildStepRow(w, hud, safe, r);
  BuildProgressBar(w, hud, safe, r);
  BuildBrushSlider(w, hud, controls, r);
  BuildPassButtons(w, gm, hud, controls, r);
  BuildHandHint(w, hud, safe, r, ink);
  BuildPanels(w, hud, safe, r);
  BuildScrollHint(w, hud, safe, ink);
  // The second bottom bar, over the panels: the sticker step's selectors and the acrylic button.
  SceneObject& bottomm = Node(w, "bottomm", &safe);
  Stretch(eng::RectTransform::ensure(bottomm));
  hud.bottomm = &bottomm;
  BuildStickerSelectors(w, hud, bottomm, r);
  BuildAcrylicButton(w, hud, bottomm, r);
  BuildSpecalCard(w, hud, safe, r);
  BuildPassReaction(w, gm, safe, r);
}

void BuildGameScene(eng::World& w) {
  eng::Resources& r = w.resources();
  RegisterGameplayTemplates(r);
  // Started on its own (tests, a direct run), the scene brings its catalogue holder along.
  if (!DataManager::instance()) Node(w, "DataManager").addComponent<DataManager>();

  // The HUD starts before the controller: the controller's first-day start shows its bars.
  SceneObject& hudRoot = Node(w, "HUD");
  auto& hud = hudRoot.addComponent<UIInGamePlay>();
  SceneObject& gmObj = Node(w, "GameManager");
  auto& gm = gmObj.addComponent<GameManager>();
  gm.wiring.uiGamePlay = &hud;
  hud.gameManager = &gm;
  hud.showModeDialog = [] { UISelecModeHome::Show(); };

  BuildLights(w, gm);
  BuildCameras(w, gm);
  BuildStage(w, gm, r);
  BuildPaintSetups(w, gm);
  BuildHud(w, gm, hud, hudRoot, r);

  // The scene's dialogs: the result screen and the mode dialog.
  auto& menus = Node(w, "MenuManager").addComponent<MenuManager>();
  menus.AddDialogPrefab<UIResult>(ResultScreenTemplate(r));
  menus.AddDialogPrefab<UISelecModeHome>(ModeDialogTemplate(r));

  // The special item's celebration: confetti bursting up in front of the case.
  SceneObject& confetti = Node(w, "correctParticle", nullptr, {0, 0.9f, -0.6f}, {-90, 0, 0});
  auto& burst = confetti.addComponent<eng::ParticleEmitter>();
  burst.settings.playOnStart = false;
  burst.settings.looping = false;
  burst.settings.duration = 1;
  burst.settings.rate = 0;
  burst.settings.bursts = {{0, 40}};
  burst.settings.coneAngle = 60;
  burst.settings.radius = 0.1f;
  burst.settings.gravity = 0.25f;
  burst.settings.startSpeed = eng::FloatRange(1.2f, 2.4f);
  burst.settings.startSize = eng::FloatRange(0.04f, 0.08f);
  burst.settings.lifetime = eng::FloatRange(0.8f, 1.4f);
  burst.settings.space = eng::ParticleSpace::World;
  burst.setStartColor({1, 0.42f, 0.7f, 1}, {1, 0.85f, 0.25f, 1});
  if (hud.UISpecalItem) hud.UISpecalItem->correctParticle = &burst;
}

}  // namespace

void RegisterGameScene(eng::World& world) {
  world.registerScene(kGameScene, [](eng::World& w, eng::Scene&) { BuildGameScene(w); });
}

}  // namespace cc
