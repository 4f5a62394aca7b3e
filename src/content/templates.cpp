#include "content/templates.h"
#include "platform/paint/paintable.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "content/meshes.h"
#include "content/textures.h"
#include "platform/physics/collider.h"
#include "platform/render/animator.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/render/spring_bone.h"

namespace cc {

using eng::Color;
using eng::SceneObject;
using eng::Vec3;

namespace {

using MaterialPtr = std::shared_ptr<eng::Material>;
using MeshPtr = std::shared_ptr<eng::Mesh>;

MaterialPtr Lit(Color c, std::string name, float gloss = 0.3f) {
  auto m = eng::Material::create("lit");
  m->setName(std::move(name));
  m->setMainColor(c);
  m->setFloat("glossiness", gloss);
  return m;
}

// Paint surfaces glint where glitter marked them (the paint texture's alpha).
MaterialPtr Sparkling(MaterialPtr m) {
  m->setShader("lit-sparkle");
  return m;
}

SceneObject& Child(SceneObject& parent, std::string_view name, Vec3 at = Vec3(0)) {
  SceneObject& o = parent.world().createObject(std::string(name), &parent);
  o.setLocalPosition(at);
  return o;
}

eng::MeshRenderer& Draw(SceneObject& o, MeshPtr mesh, std::vector<MaterialPtr> materials) {
  auto& r = o.addComponent<eng::MeshRenderer>();
  r.setMesh(std::move(mesh));
  r.setMaterials(std::move(materials));
  return r;
}

// A mesh made the first time a template that draws it is built, then kept: a run shows one or
// two of the many decorations, and each mesh takes up to a few hundred KiB.
std::function<MeshPtr()> MeshWhenUsed(std::function<MeshPtr()> make) {
  return [memo = std::make_shared<MeshPtr>(), make = std::move(make)] {
    if (!*memo) *memo = make();
    return *memo;
  };
}

std::shared_ptr<const eng::CollisionMesh> Collision(const eng::Mesh& m) {
  std::vector<uint32_t> all;
  for (int s = 0; s < m.subMeshCount(); ++s) {
    const auto& idx = m.triangleIndices(s);
    all.insert(all.end(), idx.begin(), idx.end());
  }
  return eng::CollisionMesh::make(m.positions(), m.uv0(), std::move(all));
}

eng::ParticleEmitter& Particles(SceneObject& parent, std::string_view name, Color a, Color b, float rate, float size,
                                float speed, float lifetime, bool playOnStart = false) {
  SceneObject& o = Child(parent, name);
  auto& e = o.addComponent<eng::ParticleEmitter>();
  e.settings.playOnStart = playOnStart;
  e.settings.rate = rate;
  e.settings.startSize = eng::FloatRange(size * 0.6f, size);
  e.settings.startSpeed = eng::FloatRange(speed * 0.5f, speed);
  e.settings.lifetime = eng::FloatRange(lifetime * 0.6f, lifetime);
  e.settings.radius = 0.02f;
  e.setStartColor(a, b);
  return e;
}

eng::ParticleEmitter& Burst(SceneObject& parent, std::string_view name, Color a, Color b, int count, float size) {
  auto& e = Particles(parent, name, a, b, 0, size, 1.2f, 0.8f);
  e.settings.looping = false;
  e.settings.duration = 1;
  e.settings.coneAngle = 70;
  e.settings.gravity = 0.3f;
  e.settings.bursts = {{0, count}};
  e.settings.space = eng::ParticleSpace::World;
  return e;
}

// A looping clip that turns, moves or squashes the tool's model a little.
std::shared_ptr<const eng::MotionClip> Wobble(std::string name, eng::TrackProperty property, Vec3 a, Vec3 b,
                                              float period) {
  auto c = std::make_shared<eng::MotionClip>();
  c->name = std::move(name);
  c->loop = true;
  eng::MotionTrack t;
  t.path = std::string(kToolModel);
  t.property = property;
  t.keys = {{0, a}, {period * 0.5f, b}, {period, a}};
  c->tracks.push_back(std::move(t));
  c->length = period;
  return c;
}

// Every tool: the model on the tool layer with a box collider, the nozzle point and an
// animator starting idle.
struct ToolParts {
  SceneObject* model;
  SceneObject* nozzle;
  eng::Animator* animator;
};
ToolParts Tool(SceneObject& root, MeshPtr mesh, std::vector<MaterialPtr> materials, Vec3 nozzle) {
  SceneObject& model = Child(root, kToolModel);
  Draw(model, mesh, std::move(materials));
  auto& box = root.addComponent<eng::BoxCollider>();
  const eng::Bounds b = mesh->bounds();
  box.center = b.center();
  box.size = b.size();
  SceneObject& n = Child(root, kNozzle, nozzle);
  auto& anim = root.addComponent<eng::Animator>();
  anim.addState({std::string(kIdleState), nullptr, 1});
  return {&model, &n, &anim};
}

void PhoneBase(SceneObject& root, MeshPtr caseMesh, MaterialPtr caseMaterial, MeshPtr lens, MaterialPtr glass,
               bool denseSlime) {
  SceneObject& phone = Child(root, kCaseObject);
  Draw(phone, caseMesh, {caseMaterial});
  phone.addComponent<eng::MeshCollider>().mesh = Collision(*caseMesh);
  AddPaintSurface(phone, kCasePaintTexture);
  Draw(Child(phone, "_lens"), lens, {glass});

  const float back = kCaseBackZ;
  Child(root, "_3DPos", {0, 0, 0});
  Child(root, "_2DPos", {0, 0, -0.025f});
  Child(root, "_keyChaimPos", {0.3f, 0.72f, -0.05f});
  // The strap hangs from the top edge down the back, where it shows and a finger can take it.
  Child(Child(root, "_strapPos", {0, 0.8f, back + 0.03f}), "posStrap");
  Child(root, "_rackPos", {0, -0.8f, 0});

  SceneObject& holder = Child(root, "_particle", {0, 0, back + 0.05f});
  Burst(holder, "animParticle", palette::kWhite, palette::kLemon, 30, 0.05f);
  SceneObject& congrats = Child(root, "_congratulationsParticle", {0, 0.9f, back});
  Burst(congrats, "confetti", palette::kPink, palette::kSky, 60, 0.06f);
  Burst(congrats, "stars", palette::kLemon, palette::kWhite, 25, 0.08f);
  SceneObject& slime = Child(root, "slimeParticle", {0, 0, back + 0.02f});
  const float k = denseSlime ? 2.f : 1.f;
  Particles(slime, "drips", palette::kPink, palette::kLilac, 12 * k, 0.05f, 0.2f, 1.2f).settings.gravity = 0.2f;
  Particles(slime, "blobs", palette::kPink, palette::kWhite, 6 * k, 0.09f, 0.1f, 1.5f);
  Particles(slime, "sparkles", palette::kWhite, palette::kLemon, 20 * k, 0.03f, 0.4f, 0.8f);
}

// The bubbles' colour is the base of their paint, under a white material: the renderer
// multiplies the two, so paint over a tinted material would come out mixed with the tint.
void PopItBubbles(SceneObject& root, PopItShape shape, MaterialPtr bubbleMaterial, Color bubbleColor) {
  const PopItLayout layout = MakePopItLayout(shape);
  const MeshPtr bubble = MakePopItBubbleMesh(layout.radius, layout.radius * 0.55f);
  const auto collision = Collision(*bubble);
  SceneObject& bubbles = Child(root, kBubblesObject, {0, 0, kCaseBackZ});
  for (size_t i = 0; i < layout.centers.size(); ++i) {
    SceneObject& b = Child(bubbles, "bubble_" + std::to_string(i), {layout.centers[i], 0});
    Draw(b, bubble, {bubbleMaterial});
    b.addComponent<eng::MeshCollider>().mesh = collision;
    b.setLayer(kLayerPhone);
    AddPaintSurface(b, 128, bubbleColor);  // a bubble is small on screen
  }
  Burst(bubbles, "popItParticle", palette::kWhite, palette::kPink, 12, 0.03f);
}

void Register(eng::Resources& r, std::string_view name, std::function<void(SceneObject&)> build) {
  r.add(TemplatePath(name), std::make_shared<eng::Template>(eng::Template{std::string(name), std::move(build)}));
}

// ---- phones ----

// What every phone is made of; `plainCase` is the case's usual material.
struct PhoneKit {
  MeshPtr caseMesh, lens;
  MaterialPtr glass, plainCase;
  // The builder of a phone with this case material.
  std::function<void(SceneObject&)> phone(bool dense, MaterialPtr m) const {
    return [caseMesh = caseMesh, lens = lens, glass = glass, dense, m](SceneObject& root) {
      PhoneBase(root, caseMesh, m, lens, glass, dense);
      root.findChild(kCaseObject)->setLayer(kLayerPhone);
    };
  }
};

PhoneKit RegisterPlainPhones(eng::Resources& r) {
  PhoneKit kit;
  kit.caseMesh = MakePhoneCaseMesh();
  kit.lens = MakeCameraLensMesh();
  kit.glass = Lit({0.12f, 0.12f, 0.18f}, "camera_glass", 0.9f);
  kit.plainCase = Sparkling(Lit(palette::kWhite, "case_plain", 0.35f));
  const MaterialPtr glossyCase = Sparkling(Lit(palette::kWhite, "case_glossy", 0.8f));
  r.add(MaterialPath("case_plain"), kit.plainCase);
  r.add(MaterialPath("case_glossy"), glossyCase);
  Register(r, kPhoneDIY, kit.phone(false, kit.plainCase));
  Register(r, kSlimePhoneDIY, kit.phone(true, glossyCase));
  return kit;
}

// Marble: the back plate overlay that the mixed ring texture lands on.
void RegisterMarblePhone(eng::Resources& r, const PhoneKit& kit) {
  const MeshPtr overlay = MakeBackOverlayMesh();
  auto marble = eng::Material::create("unlit-transparent");
  marble->setName("marble_overlay");
  // Clear until the marble mode pours its rings on it: made then, not in every run.
  marble->setMainTexture(
      eng::Texture::deferred(512, 512, [] { return eng::Texture::create(512, 512, Color::clear()); }));
  r.add(MaterialPath("marble_overlay"), marble);
  Register(r, kMarblePhoneDIY, [plain = kit.phone(false, kit.plainCase), overlay, marble](SceneObject& root) {
    plain(root);
    SceneObject& o = Child(*root.findChild(kCaseObject), "_backOverlay");
    Draw(o, overlay, {marble});
  });
}

// Pop-it phones: the mode's grid case and the phone list's shaped ones.
void RegisterPopItPhones(eng::Resources& r, const PhoneKit& kit, const Catalogue& cat, ContentReport& report) {
  const auto popIt = [&kit](PopItShape shape, Color bubbleColor, std::string name) {
    const MaterialPtr m = Sparkling(Lit(palette::kWhite, std::move(name), 0.6f));
    return [plain = kit.phone(false, kit.plainCase), shape, m, bubbleColor](SceneObject& root) {
      plain(root);
      PopItBubbles(root, shape, m, bubbleColor);
    };
  };
  Register(r, kPhonePopItDIY, popIt(PopItShape::Grid, palette::kLilac, "bubble_grid"));
  const std::map<std::string, PopItShape, std::less<>> shapes = {
      {"phone_classic_pop", PopItShape::Grid},    {"phone_heart_pop", PopItShape::Heart},
      {"phone_rainbow_pop", PopItShape::Rainbow}, {"phone_star_pop", PopItShape::Star},
      {"phone_round_pop", PopItShape::Round},     {"phone_bear_pop", PopItShape::Bear}};
  for (const auto& e : cat.phoneData.listPhones) {
    auto it = shapes.find(e.phonePrefab);
    if (it == shapes.end()) report.fallbacks.push_back(e.phonePrefab);
    const PopItShape s = it == shapes.end() ? PopItShape::Grid : it->second;
    Register(r, e.phonePrefab, popIt(s, palette::kPink, e.phonePrefab + "_bubbles"));
  }
}

// ---- tools ----

// A tool's one working state, entered by the animator's state machine elsewhere.
void AddSpongeState(ToolParts& t, eng::TrackProperty p, Vec3 a, Vec3 b, float period) {
  t.animator->addState({std::string(kSpongeState), Wobble(std::string(kSpongeState), p, a, b, period), 1});
}

void RegisterSprayCan(eng::Resources& r) {
  const MeshPtr spray = MakeSprayCanMesh();
  const MaterialPtr can = Lit({0.86f, 0.87f, 0.92f}, "spray_body", 0.7f);
  const MaterialPtr band =
      FindMaterial(r, "spray_band_0") ? FindMaterial(r, "spray_band_0") : Lit(palette::kPink, "spray_band");
  Register(r, kSprayCan, [=](SceneObject& root) {
    ToolParts t = Tool(root, spray, {can, band}, {0, 0.517f, -0.04f});
    t.animator->addState(
        {std::string(kSprayState), Wobble("spray", eng::TrackProperty::Euler, Vec3(0), Vec3(0, 0, 4), 0.2f), 1});
    t.animator->addTransition(
        {std::string(kIdleState), std::string(kSprayState), {{std::string(kMoveFlag), true}}, {}, 0.1f});
    t.animator->addTransition(
        {std::string(kSprayState), std::string(kIdleState), {{std::string(kMoveFlag), false}}, {}, 0.1f});
    auto& mist = Particles(*t.nozzle, "_particel", palette::kWhite, palette::kWhite, 60, 0.05f, 1.5f, 0.5f);
    mist.settings.coneAngle = 12;
    Particles(*t.nozzle, "particle2", palette::kWhite, palette::kWhite, 30, 0.025f, 2.f, 0.4f);
    root.setLayerRecursively(kLayerTool);
  });
}

// The dryer is held side-on, its nozzle turned a little into the scene towards the case on its
// left; the paint dries where its air lands, a little past the nozzle's mouth.
constexpr Vec3 kDryerEuler{0, -28, 0};
const eng::Quat kDryerPose = eng::fromEuler(kDryerEuler);
const Vec3 kDryerBlows = kDryerPose * Vec3(-1, 0, 0);
// Stood a little to the left of the tool's place, so that its back stays in view on narrow screens.
const Vec3 kDryerAt{-0.11f, 0, 0};
const Vec3 kDryerAirPoint = kDryerAt + Vec3(0, kDryerAxisHeight, 0) + kDryerBlows * (kDryerReach + 0.05f);

// The box around `bounds` turned by `rotation` and moved by `offset`.
void FitBox(eng::BoxCollider& box, const eng::Bounds& bounds, eng::Quat rotation, Vec3 offset) {
  Vec3 lo(1e9f), hi(-1e9f);
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{i & 1 ? bounds.max.x : bounds.min.x, i & 2 ? bounds.max.y : bounds.min.y,
                      i & 4 ? bounds.max.z : bounds.min.z};
    lo = glm::min(lo, rotation * corner);
    hi = glm::max(hi, rotation * corner);
  }
  box.center = offset + (lo + hi) * 0.5f;
  box.size = hi - lo;
}

void RegisterDryers(eng::Resources& r, const Catalogue& cat, ContentReport& report) {
  const MeshPtr dryer = MakeDryerMesh();
  const MaterialPtr metal = Lit({0.45f, 0.45f, 0.55f}, "dryer_nozzle", 0.6f);
  for (const auto& e : cat.dryerData.listDryers) {
    const std::string skin = e._dryerObj.substr(e._dryerObj.find('_') + 1);
    MaterialPtr body = FindMaterial(r, "dryer_body_" + skin);
    if (!body) {
      report.fallbacks.push_back(e._dryerObj);
      body = Lit(palette::kWhite, "dryer_body");
    }
    Register(r, e._dryerObj, [=](SceneObject& root) {
      ToolParts t = Tool(root, dryer, {body, metal}, kDryerAirPoint);
      t.model->setLocalPosition(kDryerAt);
      t.model->setLocalRotation(kDryerPose);
      FitBox(*root.getComponent<eng::BoxCollider>(), dryer->bounds(), kDryerPose, kDryerAt);
      t.nozzle->setLocalRotation(eng::lookRotation(kDryerBlows));
      // Working it rocks the dryer a little, a hand moving the air over the paint.
      AddSpongeState(t, eng::TrackProperty::Euler, kDryerEuler + Vec3(0, 0, -4), kDryerEuler + Vec3(0, 0, 4), 0.3f);
      auto& air = Particles(*t.nozzle, "_particel", {1, 0.9f, 0.8f, 0.35f}, {1, 1, 1, 0.2f}, 25, 0.08f, 1.f, 0.5f);
      air.settings.coneAngle = 15;
      root.setLayerRecursively(kLayerTool);
    });
  }
}

void RegisterGlitterShaker(eng::Resources& r) {
  const MeshPtr shaker = MakeGlitterShakerMesh();
  const MaterialPtr jar = Lit({0.9f, 0.96f, 1.f, 0.6f}, "shaker_jar", 0.9f);
  const MaterialPtr lid = Lit(palette::kPink, "shaker_lid");
  Register(r, kGlitterShaker, [=](SceneObject& root) {
    ToolParts t = Tool(root, shaker, {jar, lid}, {0, 0.29f, 0});
    AddSpongeState(t, eng::TrackProperty::Position, Vec3(0), Vec3(0, 0.03f, 0), 0.18f);
    auto& flakes = Particles(*t.nozzle, "_particel", palette::kLemon, palette::kWhite, 80, 0.02f, 0.4f, 1.f);
    flakes.settings.gravity = 0.25f;
    root.setLayerRecursively(kLayerTool);
  });
}

void RegisterWetCotton(eng::Resources& r) {
  const MeshPtr cotton = MakeWetCottonMesh();
  const MaterialPtr pad = Lit({0.97f, 0.97f, 1.f}, "cotton", 0.1f);
  Register(r, kWetCotton, [=](SceneObject& root) {
    ToolParts t = Tool(root, cotton, {pad}, {0, -0.05f, 0});
    AddSpongeState(t, eng::TrackProperty::Scale, Vec3(1), Vec3(1.08f, 0.85f, 1.08f), 0.4f);
    auto& drips = Particles(*t.nozzle, "_particel", {0.7f, 0.85f, 1.f, 0.8f}, palette::kWhite, 8, 0.02f, 0.1f, 0.8f);
    drips.settings.gravity = 0.5f;
    root.setLayerRecursively(kLayerTool);
  });
}

// The acrylic pen's model and materials, shared with the paint box it rises out of.
struct AcrylicPenParts {
  MeshPtr mesh;
  MaterialPtr body, paint;
};

AcrylicPenParts RegisterPens(eng::Resources& r) {
  const MeshPtr pen = MakePenMesh();
  const MaterialPtr penBody =
      FindMaterial(r, "pen_body_0") ? FindMaterial(r, "pen_body_0") : Lit(palette::kInk, "pen_body");
  Register(r, kPenVR, [=](SceneObject& root) {
    Tool(root, pen, {penBody}, {0, 0.36f, 0});
    root.setLayerRecursively(kLayerTool);
  });
  AcrylicPenParts acrylic;
  acrylic.mesh = MakeAcrylicPenMesh();
  acrylic.body = Lit(palette::kWhite, "acrylic_pen_body");
  acrylic.paint =
      FindMaterial(r, "acrylic_paint_0") ? FindMaterial(r, "acrylic_paint_0") : Lit(palette::kCoral, "acrylic_paint");
  Register(r, kAcrylicPen, [acrylic](SceneObject& root) {
    Tool(root, acrylic.mesh, {acrylic.body, acrylic.paint}, {0, 0.38f, 0});
    root.setLayerRecursively(kLayerTool);
  });
  return acrylic;
}

// The tank: its water takes the mixed colour rings (up to eight).
void RegisterWaterTank(eng::Resources& r) {
  const MeshPtr tank = MakeWaterTankMesh();
  const MaterialPtr tub = Lit({0.72f, 0.88f, 1.f, 0.6f}, "tank_tub", 0.8f);
  Register(r, kWaterTank, [=](SceneObject& root) {
    SceneObject& model = Child(root, kToolModel);
    auto water = eng::Material::create("circles");
    water->setName("tank_water");
    water->setFloat("_CircleNumber", 0);
    water->setMainColor({0.62f, 0.84f, 0.97f, 1});  // clear water until colours are dropped in
    for (int i = 0; i < 8; ++i) water->setColor("_Circle" + std::to_string(i) + "Color", {0.85f, 0.93f, 1.f, 1});
    Draw(model, tank, {tub, water});
    root.setLayerRecursively(kLayerTool);
  });
}

// ---- stage and decorations ----

void RegisterRack(eng::Resources& r) {
  const MeshPtr rack = MakeRackMesh();
  const MaterialPtr rackWood = Lit({0.95f, 0.8f, 0.6f}, "rack");
  Register(r, kPhoneRack, [=](SceneObject& root) { Draw(root, rack, {rackWood}); });
}

struct Decor {
  MeshPtr mesh;
  std::vector<MaterialPtr> materials;
  Vec3 at;
  float yaw;
};

// The mat lies under the case; the rest stand on the mat round it, where the painting camera
// sees them round the case and the front view sees them behind it. The brush cup stands behind
// the spot the case is put aside to for its last steps, so nothing stands between that case and
// the camera in front of it.
std::vector<Decor> TableDecor(const eng::Resources& r) {
  MaterialPtr mat = FindMaterial(r, "craft_mat");
  if (!mat) mat = Lit({0.3f, 0.62f, 0.55f}, "craft_mat", 0.15f);
  const float onMat = kCraftMatThickness;
  return {
      {MakeCraftMatMesh(), {mat}, {0, 0, 0.1f}, 0},
      {MakePaintPotMesh(),
       {Lit({0.95f, 0.97f, 1.f}, "paint_pot", 0.7f), Lit(palette::kPink, "paint_pot_lid", 0.5f)},
       {-0.72f, onMat, -1.0f},
       0},
      {MakeBrushCupMesh(),
       {Lit(palette::kSky, "brush_cup", 0.5f), Lit({0.95f, 0.78f, 0.55f}, "brush_wood", 0.3f)},
       {-0.72f, onMat, 0.1f},
       0},
      {MakePaintPaletteMesh(),
       {Lit({0.93f, 0.8f, 0.62f}, "palette_board", 0.2f), Lit(palette::kLemon, "palette_paint_0", 0.7f),
        Lit(palette::kPink, "palette_paint_1", 0.7f), Lit(palette::kSky, "palette_paint_2", 0.7f),
        Lit(palette::kMint, "palette_paint_3", 0.7f)},
       {0.68f, onMat, -1.05f},
       25},
      {MakePlantMesh(),
       {Lit(palette::kCoral, "plant_pot", 0.3f), Lit({0.36f, 0.74f, 0.4f}, "plant_leaves", 0.4f)},
       {0.72f, onMat, 1.2f},
       0},
  };
}

// The table: the first skin until the game puts the chosen one in slot 0.
void RegisterTable(eng::Resources& r, const Catalogue& cat, ContentReport& report) {
  const MeshPtr table = MakeTableMesh();
  MaterialPtr skin = cat.tableData.listTables.empty() ? nullptr : FindMaterial(r, cat.tableData.listTables[0].material);
  if (!skin) {
    report.fallbacks.emplace_back(kTable);
    skin = Lit({0.86f, 0.66f, 0.45f}, "table_skin", 0.2f);
  }
  const std::vector<Decor> decor = TableDecor(r);
  Register(r, kTable, [=](SceneObject& root) {
    Draw(root, table, {skin});
    for (size_t i = 0; i < decor.size(); ++i) {
      SceneObject& o = Child(root, std::string(kTableObjectPrefix) + std::to_string(i), decor[i].at);
      o.setLocalEuler({0, decor[i].yaw, 0});
      Draw(o, decor[i].mesh, decor[i].materials);
    }
  });
}

eng::MotionTrack Track(std::string path, eng::TrackProperty property, std::vector<eng::Vec3Key> keys) {
  eng::MotionTrack t;
  t.path = std::move(path);
  t.property = property;
  t.keys = std::move(keys);
  return t;
}

// Where the paint box's parts rest, and how far it slides away.
constexpr Vec3 kPenRest{0.12f, 0.07f, 0}, kPenUp{0.12f, 0.34f, 0}, kBoxAway{2.4f, 0, 0}, kBallRest{0.23f, 0.04f, 0};

// The pen rises out of its bay; the box gives a little hop as it goes.
std::shared_ptr<const eng::MotionClip> AcrylicBoxInClip() {
  using eng::TrackProperty;
  auto boxIn = std::make_shared<eng::MotionClip>();
  boxIn->name = std::string(kAcrylicBoxInState);
  boxIn->tracks.push_back(Track(std::string(kAcrylicPenObject), TrackProperty::Position,
                                {{0, kPenRest}, {0.15f, kPenRest}, {0.6f, kPenUp}}));
  boxIn->tracks.push_back(
      Track(std::string(kAcrylicPenObject), TrackProperty::Euler, {{0, Vec3(0)}, {0.6f, Vec3(0, 0, -20)}}));
  boxIn->tracks.push_back(Track(std::string(kAcrylicBoxRenderer), TrackProperty::Scale,
                                {{0, Vec3(1)}, {0.1f, Vec3(1.06f, 0.9f, 1.06f)}, {0.25f, Vec3(1)}}));
  // Back from where the last pen's return slid it, the box stands at its place again.
  boxIn->tracks.push_back(
      Track(std::string(kAcrylicBoxRenderer), TrackProperty::Position, {{0, Vec3(0)}, {0.7f, Vec3(0)}}));
  boxIn->tracks.push_back(
      Track(std::string(kAcrylicBallRenderer), TrackProperty::Position, {{0, kBallRest}, {0.7f, kBallRest}}));
  boxIn->events.push_back({0.7f, std::string(kSupportPenInEvent)});
  boxIn->length = 0.7f;
  return boxIn;
}

// Afterwards the box slides off to the right.
std::shared_ptr<const eng::MotionClip> AcrylicBoxGoClip() {
  using eng::TrackProperty;
  auto boxGo = std::make_shared<eng::MotionClip>();
  boxGo->name = std::string(kAcrylicBoxGoState);
  for (const char* part : {"_box", "_ball"})
    boxGo->tracks.push_back(Track(part, TrackProperty::Position, {{0, Vec3(0)}, {0.5f, kBoxAway}}));
  boxGo->tracks.back().keys = {{0, kBallRest}, {0.5f, kBallRest + kBoxAway}};  // the ball from its own place
  boxGo->tracks.push_back(
      Track(std::string(kAcrylicPenObject), TrackProperty::Position, {{0, kPenRest}, {0.5f, kPenRest + kBoxAway}}));
  boxGo->events.push_back({0.5f, std::string(kSupportPenOutEvent)});
  boxGo->length = 0.5f;
  return boxGo;
}

// The acrylic paint box, painted like the pen that lies in it.
void RegisterAcrylicBox(eng::Resources& r, const AcrylicPenParts& acrylic) {
  const MeshPtr box = MakeAcrylicBoxMesh(), ball = MakePaintBallMesh();
  const MaterialPtr boxPaint = acrylic.paint;
  const auto boxIn = AcrylicBoxInClip();
  const auto boxGo = AcrylicBoxGoClip();
  Register(r, kAcrylicBox, [=](SceneObject& root) {
    Draw(Child(root, kAcrylicBoxRenderer), box, {boxPaint});
    Draw(Child(root, kAcrylicBallRenderer, kBallRest), ball, {boxPaint});
    SceneObject& penObj = Child(root, kAcrylicPenObject, kPenRest);
    penObj.setActive(false);  // shown when the pen is taken out
    SceneObject& pen = Child(penObj, kAcrylicPenRenderer);
    pen.setLocalEuler({0, 0, 90});  // lying along the box
    Draw(pen, acrylic.mesh, {acrylic.body, acrylic.paint});
    auto& anim = root.addComponent<eng::Animator>();
    anim.addState({std::string(kIdleState), nullptr, 1});
    anim.addState({std::string(kAcrylicBoxInState), boxIn, 1});
    anim.addState({std::string(kAcrylicBoxGoState), boxGo, 1});
  });
}

void RegisterStickerFake(eng::Resources& r) {
  const MeshPtr quad = eng::Mesh::makeQuad({0.3f, 0.3f});
  const MaterialPtr sticker = FindMaterial(r, "sticker_material_heart");
  Register(r, kSticker2DFake, [=](SceneObject& root) {
    Draw(root, quad, {sticker});
    // Turned to face out of the case's back, and thin enough to be pressed and moved on it.
    root.setLocalEuler({0, 180, 0});
    auto& box = root.addComponent<eng::BoxCollider>();
    box.size = {0.3f, 0.3f, 0.005f};
    Child(root, "_posCheck");
    root.setLayer(kLayerDecoration);
  });
}

// The decorations' main colours, taken in turn across the 3D icons, key chains and straps.
struct DecorationColours {
  const Color colours[4] = {palette::kPink, palette::kLemon, palette::kSky, palette::kLilac};
  int next = 0;
  Color take() { return colours[next++ % 4]; }
};

void RegisterIcons3D(eng::Resources& r, const Catalogue& cat, ContentReport& report, DecorationColours& colours) {
  const std::map<std::string, Icon3DShape, std::less<>> icons = {{"icon3d_heart", Icon3DShape::Heart},
                                                                 {"icon3d_star", Icon3DShape::Star},
                                                                 {"icon3d_bow", Icon3DShape::Bow},
                                                                 {"icon3d_pearl", Icon3DShape::Pearl},
                                                                 {"icon3d_daisy", Icon3DShape::Daisy},
                                                                 {"icon3d_cherry", Icon3DShape::Cherry},
                                                                 {"icon3d_ice_cream", Icon3DShape::IceCream},
                                                                 {"icon3d_bear_face", Icon3DShape::BearFace},
                                                                 {"icon3d_cloud", Icon3DShape::Cloud},
                                                                 {"icon3d_crown", Icon3DShape::Crown},
                                                                 {"icon3d_diamond", Icon3DShape::Diamond},
                                                                 {"icon3d_butterfly", Icon3DShape::Butterfly}};
  for (const auto& e : cat.icon3DData.listIcon3DDatas) {
    auto it = icons.find(e.iconPrefab);
    if (it == icons.end()) report.fallbacks.push_back(e.iconPrefab);
    const MeshPtr m = MakeIcon3DMesh(it == icons.end() ? Icon3DShape::Star : it->second);
    const MaterialPtr main = Lit(colours.take(), e.iconPrefab, 0.6f),
                      detail = Lit(palette::kWhite, e.iconPrefab + "_detail");
    Register(r, e.iconPrefab, [=](SceneObject& root) {
      Draw(root, m, {main, detail});
      root.addComponent<eng::MeshCollider>().mesh = Collision(*m);
      root.setLayer(kLayerDecoration);
    });
  }
}

// A key chain: the ring, and the chain dangling from it, three links and then the charm, as a
// spring-bone chain.
void BuildKeychain(SceneObject& root, const MeshPtr& ring, const MeshPtr& link, const MaterialPtr& silver,
                   const MeshPtr& charm, const MaterialPtr& main, const MaterialPtr& detail) {
  Draw(root, ring, {silver});
  root.addComponent<eng::SphereCollider>().radius = 0.05f;
  SceneObject& chain = Child(root, "_chain", {0, -0.035f, 0});
  SceneObject* parent = &chain;
  for (int i = 0; i < 3; ++i) {
    parent = &Child(*parent, "link_" + std::to_string(i), {0, i == 0 ? 0.f : -0.025f, 0});
    Draw(*parent, link, {silver});
  }
  SceneObject& c = Child(*parent, "_charm", {0, -0.09f, 0});
  Draw(c, charm, {main, detail});
  // The charm is what a finger takes the keychain by: a box from the ring down over the charm
  // where it hangs at rest.
  const eng::Bounds b = charm->bounds();
  const float charmY = c.position().y - root.position().y;
  const float top = 0.05f, bottom = charmY + b.min.y;
  auto& grip = root.addComponent<eng::BoxCollider>();
  grip.center = {0, (top + bottom) * 0.5f, 0};
  grip.size = {std::max(0.1f, b.size().x), top - bottom, std::max(0.06f, b.size().z)};
  auto& spring = chain.addComponent<eng::SpringBone>();
  spring.gravity = {0, -2, 0};
  spring.stiffness = 0.05f;
  root.setLayerRecursively(kLayerDecoration);
}

void RegisterKeychains(eng::Resources& r, const Catalogue& cat, ContentReport& report, DecorationColours& colours) {
  const std::map<std::string, CharmShape, std::less<>> charms = {{"keychain_bear", CharmShape::Bear},
                                                                 {"keychain_heart", CharmShape::Heart},
                                                                 {"keychain_star", CharmShape::Star},
                                                                 {"keychain_pom_pom", CharmShape::PomPom},
                                                                 {"keychain_cherry", CharmShape::Cherry},
                                                                 {"keychain_strawberry", CharmShape::Strawberry},
                                                                 {"keychain_moon", CharmShape::Moon},
                                                                 {"keychain_dice", CharmShape::Dice},
                                                                 {"keychain_letter_beads", CharmShape::LetterBeads},
                                                                 {"keychain_ice_cream_cone", CharmShape::IceCreamCone}};
  const MeshPtr ring = MakeKeyRingMesh(), link = MakeChainLinkMesh();
  const MaterialPtr silver = Lit({0.8f, 0.81f, 0.86f}, "keychain_metal", 0.9f);
  for (const auto& e : cat.keyChamData.listKeyChaims) {
    auto it = charms.find(e.itemPrefab);
    if (it == charms.end()) report.fallbacks.push_back(e.itemPrefab);
    const auto charm =
        MeshWhenUsed([shape = it == charms.end() ? CharmShape::Star : it->second] { return MakeCharmMesh(shape); });
    const MaterialPtr main = Lit(colours.take(), e.itemPrefab, 0.5f),
                      detail = Lit(palette::kInk, e.itemPrefab + "_detail");
    Register(r, e.itemPrefab,
             [=](SceneObject& root) { BuildKeychain(root, ring, link, silver, charm(), main, detail); });
  }
}

void RegisterStraps(eng::Resources& r, const Catalogue& cat, ContentReport& report, DecorationColours& colours) {
  const std::map<std::string, StrapStyle, std::less<>> straps = {
      {"strap_pearl_chain", StrapStyle::Beads}, {"strap_rainbow_beads", StrapStyle::Beads},
      {"strap_braided_cord", StrapStyle::Cord}, {"strap_gold_chain", StrapStyle::Chain},
      {"strap_daisy_chain", StrapStyle::Beads}, {"strap_candy_beads", StrapStyle::Beads}};
  for (const auto& e : cat.strapDIYData.listCrosses) {
    auto it = straps.find(e.crossObj);
    if (it == straps.end()) report.fallbacks.push_back(e.crossObj);
    const auto mesh =
        MeshWhenUsed([style = it == straps.end() ? StrapStyle::Beads : it->second] { return MakeStrapMesh(style); });
    const bool gold = e.crossObj.find("gold") != std::string::npos;
    const MaterialPtr a = Lit(gold ? palette::kGold : palette::kWhite, e.crossObj, 0.8f);
    const MaterialPtr b = Lit(gold ? palette::kGold : colours.take(), e.crossObj + "_alt", 0.8f);
    Register(r, e.crossObj, [=](SceneObject& root) {
      const MeshPtr m = mesh();
      Draw(root, m, {a, b});
      // Held by its beads, as an icon is.
      root.addComponent<eng::MeshCollider>().mesh = Collision(*m);
      root.setLayer(kLayerDecoration);
    });
  }
}

}  // namespace

void AddPaintSurface(SceneObject& object, int textureSize, Color base) {
  object.setTag(std::string(kPaintSurfaceTag));
  // The object's own mesh collider stays the one the paint rays hit.
  object.addComponent<eng::PaintableMesh>().addCollider = false;
  auto& paint = object.addComponent<eng::PaintableTexture>();
  paint.width = paint.height = textureSize;
  paint.baseColor = base;
  // The reload button takes back the last stroke only: older restore points are never read.
  eng::UndoLimits undo = paint.undoStates().limits();
  undo.maxStates = 1;
  paint.undoStates().setLimits(undo);
}

void RegisterTemplates(eng::Resources& r, const Catalogue& cat, ContentReport& report) {
  const PhoneKit phones = RegisterPlainPhones(r);
  RegisterMarblePhone(r, phones);
  RegisterPopItPhones(r, phones, cat, report);

  RegisterSprayCan(r);
  RegisterDryers(r, cat, report);
  RegisterGlitterShaker(r);
  RegisterWetCotton(r);
  const AcrylicPenParts acrylic = RegisterPens(r);
  RegisterWaterTank(r);

  RegisterRack(r);
  RegisterTable(r, cat, report);
  RegisterAcrylicBox(r, acrylic);
  RegisterStickerFake(r);
  DecorationColours colours;
  RegisterIcons3D(r, cat, report, colours);
  RegisterKeychains(r, cat, report, colours);
  RegisterStraps(r, cat, report, colours);
}

}  // namespace cc
