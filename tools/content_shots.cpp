// content_shots OUTDIR: draws the content offscreen and writes one PNG per view, to look at the
// phones, the tools and the drawn pictures the way a player will see them.
//
// Each phone lies on the table in the painting pose under the painting camera; one plain case
// gets paint stamped across its back, edges and camera bump, to show the texture coordinates
// hold together; the tools stand on the table in a wider view; a contact sheet shows the
// reaction faces, the word art, the loading pictures and the step icons.
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/meshes.h"
#include "content/templates.h"
#include "foundation/catalogue_files.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/paint/decal.h"
#include "platform/paint/paintable.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/sdl/desktop.h"
#include "platform/storage/files.h"

namespace {

namespace fs = std::filesystem;
using eng::Color;
using eng::SceneObject;
using eng::Vec3;

constexpr float kDeg = 180.f / 3.14159265f;

// The stage the game paints on: the case lies back up at this point.
const Vec3 kStage{0, 0.12f, 0};
const Vec3 kPaintPose{-90, 180, 0};

void Lights(eng::World& w, Vec3 keyEuler = {55, -25, 0}) {
  auto& ambient = w.createObject("ambient").addComponent<eng::Light>();
  ambient.setKind(eng::LightKind::Ambient);
  ambient.setIntensity(0.42f);
  SceneObject& key = w.createObject("key");
  key.setEuler(keyEuler);
  auto& k = key.addComponent<eng::Light>();
  k.setIntensity(0.5f);
  k.setColor({1, 0.96f, 0.9f, 1});
  SceneObject& fill = w.createObject("fill");
  fill.setEuler({35, 150, 0});
  auto& f = fill.addComponent<eng::Light>();
  f.setIntensity(0.25f);
  f.setColor({0.85f, 0.9f, 1, 1});
}

eng::Camera& MainCamera(eng::World& w, float fov) {
  SceneObject& o = w.createObject("mainCamera");
  o.setTag(eng::Camera::kMainTag);
  auto& cam = o.addComponent<eng::Camera>();
  cam.setFieldOfView(fov);
  cam.setClearColor({0.97f, 0.93f, 0.98f, 1});
  return cam;
}

// The painting camera: a rig at the stage turned so its +z points from the case to the camera.
void PaintingCamera(eng::World& w) {
  SceneObject& rig = w.createObject("CameraRig");
  rig.setPosition(kStage);
  rig.setEuler({-67, 180, 0});
  eng::Camera& cam = MainCamera(w, 30);
  cam.object().setParent(&rig);
  cam.object().setLocalPosition({0, 0, 6.f});
  cam.object().setEuler({67, 0, 0});
}

void LookAt(SceneObject& o, Vec3 from, Vec3 to) {
  const Vec3 d = glm::normalize(to - from);
  o.setPosition(from);
  o.setEuler({std::asin(-d.y) * kDeg, std::atan2(d.x, d.z) * kDeg, 0});
}

// The case of the shot being built, for the steps that run after the scene starts.
SceneObject* gPhone = nullptr;

SceneObject& Place(eng::World& w, std::string_view name, Vec3 at, Vec3 euler = Vec3(0)) {
  SceneObject& o = w.instantiate(*cc::FindTemplate(w.resources(), name));
  o.setPosition(at);
  o.setEuler(euler);
  return o;
}

struct Shot {
  std::string name;
  std::function<void(eng::World&)> build;
  // Runs once the scene has stepped a frame (colliders and paint textures are live).
  std::function<void(eng::World&, eng::Engine&)> afterStart;
};

// Paint strokes the way a player's drags leave them: stamps along lines straight down onto the
// case, across the back, over the rounded edges and round the camera bump.
void PaintStrokes(eng::World& w, eng::Engine& engine) {
  auto& decal = w.createObject("brush").addComponent<eng::PaintDecal>();
  const Color colours[4] = {{1, 0.36f, 0.6f, 1}, {0.3f, 0.72f, 1, 1}, {1, 0.8f, 0.2f, 1}, {0.5f, 0.85f, 0.45f, 1}};
  const auto dab = [&](Vec3 p, Vec3 along) {
    auto hit =
        engine.physics.raycast({p - along * 2.f, along}, eng::Physics::kNoLimit, eng::LayerMask::of({cc::kLayerPhone}));
    if (hit) decal.stamp(eng::StampPose::facing(hit->point, hit->normal), eng::StampKind::Final);
  };
  const auto stroke = [&](Vec3 a, Vec3 b, Color c, int steps, Vec3 along = {0, -1, 0}) {
    decal.color = c;
    for (int i = 0; i <= steps; ++i) dab(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)), along);
  };
  // World x runs across the lying case, z along it (its top away from the camera).
  const float y = kStage.y;
  decal.radius = 0.07f;
  stroke({-0.5f, y, -0.7f}, {0.5f, y, -0.7f}, colours[0], 40);  // to both long edges
  stroke({-0.5f, y, -0.2f}, {0.5f, y, 0.1f}, colours[1], 40);
  stroke({0.f, y, -0.9f}, {0.f, y, 0.9f}, colours[2], 60);       // to the bottom and top edges
  stroke({-0.45f, y, 0.35f}, {0.2f, y, 0.85f}, colours[3], 40);  // up onto the camera bump
  stroke({0.4f, y, -0.85f}, {0.4f, y, 0.85f}, colours[1], 60);   // beside the bump
  // Sprayed from the side and from the bottom: the side strips take their own paint.
  decal.radius = 0.045f;
  stroke({0.f, y, -0.7f}, {0.f, y, 0.7f}, colours[3], 50, {-1, 0, 0});
  stroke({-0.3f, y, 0.f}, {0.3f, y, 0.f}, colours[0], 20, {0, 0, 1});
  decal.radius = 0.12f;
  decal.color = colours[0];
  for (Vec3 p : {Vec3(0.33f, y, 0.8f), Vec3(-0.36f, y, -0.78f), Vec3(0.2f, y, 0.57f)}) dab(p, {0, -1, 0});
}

void Stage(eng::World& w, std::string_view phone) {
  Lights(w);
  PaintingCamera(w);
  Place(w, cc::kTable, Vec3(0));
  if (!phone.empty()) gPhone = &Place(w, phone, kStage, kPaintPose);
}

// A three-quarter view of a case standing in the rack: shows the sides and the camera bump.
void RackView(eng::World& w, std::string_view phone) {
  Lights(w, {25, -30, 0});
  LookAt(MainCamera(w, 30).object(), {2.2f, 2.0f, -4.6f}, {0, 0.65f, 0});
  Place(w, cc::kTable, Vec3(0));
  const float mat = cc::kCraftMatThickness;
  Place(w, cc::kPhoneRack, {0, mat, 0.05f});
  // Upright, back towards the camera, its bottom edge in the rack's lip.
  gPhone = &Place(w, phone, {0, mat + 0.86f, -0.1f}, {-12, 180, 0});
}

// The tools round the case, standing on the craft mat, seen from above and in front.
void ToolsOnTable(eng::World& w) {
  Lights(w);
  LookAt(MainCamera(w, 40).object(), {0, 5.4f, -3.0f}, {0, 0, 0.3f});
  Place(w, cc::kTable, Vec3(0));
  Place(w, cc::kPhoneDIY, kStage, kPaintPose);
  const auto& cat = *cc::Catalogue::Installed();
  const float y = cc::kCraftMatThickness;
  Place(w, cc::kSprayCan, {-0.62f, y, -0.3f}, {0, 30, 0});
  Place(w, cc::kGlitterShaker, {-0.62f, y, 0.3f});
  Place(w, cc::kWetCotton, {-0.6f, y + 0.05f, -0.75f});
  if (!cat.dryerData.listDryers.empty())
    Place(w, cat.dryerData.listDryers[1 % cat.dryerData.listDryers.size()]._dryerObj, {0.8f, y + 0.1f, -0.45f},
          {0, 0, 90});
  Place(w, cc::kPenVR, {0.5f, y + 0.02f, 0.05f}, {90, 10, 0});
  Place(w, cc::kAcrylicPen, {0.65f, y + 0.03f, 0.1f}, {90, 0, 0});
  SceneObject& box = Place(w, cc::kAcrylicBox, {0.2f, y, -1.2f}, {0, 0, 0});
  box.findChild(cc::kAcrylicPenObject)->setActive(true);  // the pen waiting in its bay
  Place(w, cc::kWaterTank, {0.15f, 0, 2.05f});
}

// Every drawn picture on one sheet.
std::shared_ptr<eng::Texture> PictureSheet(const eng::Resources& r) {
  struct Row {
    std::vector<std::shared_ptr<eng::Sprite>> sprites;
    int height;
  };
  std::vector<std::shared_ptr<eng::Sprite>> loading;
  for (const std::string& p : cc::LoadingPicturePaths()) loading.push_back(r.get<eng::Sprite>(p));
  loading.push_back(cc::FindUi(r, cc::kTeaBreakPicture));
  const std::vector<Row> rows = {
      {cc::EmojiSprites(r), 150}, {cc::EmojiTextSprites(r), 90}, {loading, 170}, {cc::StepIcons(r), 96}};
  constexpr int kWidth = 1100, kGap = 12;
  int height = kGap;
  for (const Row& row : rows)
    height += (row.sprites.size() > 6 ? 2 : 1) * (row.height + kGap) + (row.height == 90 ? row.height + kGap : 0);
  auto sheet = eng::Texture::create(kWidth, height, Color(0.8f, 0.78f, 0.86f, 1));
  int top = height - kGap;
  for (const Row& row : rows) {
    int x = kGap;
    for (const auto& s : row.sprites) {
      if (!s) continue;
      const eng::Texture& t = *s->texture;
      const int w = t.width() * row.height / t.height();
      if (x + w > kWidth - kGap) {
        x = kGap;
        top -= row.height + kGap;
      }
      for (int y = 0; y < row.height; ++y)
        for (int i = 0; i < w; ++i) {
          const Color c = t.sample({(static_cast<float>(i) + 0.5f) / static_cast<float>(w),
                                    (static_cast<float>(y) + 0.5f) / static_cast<float>(row.height)});
          const int px = x + i, py = top - row.height + y;
          if (py < 0) continue;
          const Color under = sheet->pixel(px, py);
          sheet->setPixel(px, py, eng::lerp(under, Color(c.r, c.g, c.b, 1), c.a));
        }
      x += w + kGap;
    }
    top -= row.height + kGap;
  }
  sheet->apply();
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: content_shots OUTDIR\n";
    return 2;
  }
  const fs::path out = argv[1];
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) {
    std::cerr << "content_shots: cannot make " << out << ": " << ec.message() << "\n";
    return 1;
  }

  eng::World world;
  eng::DesktopSettings settings;
  settings.mode = eng::DisplayMode::Offscreen;
  std::string error;
  auto desktop = eng::Desktop::open(world, settings, error);
  if (!desktop) {
    std::cerr << "content_shots: " << error << "\n";
    return 1;
  }
  const auto assets = eng::findAssetsFolder();
  const cc::CatalogueLoad catalogue = cc::LoadCatalogue(cc::CatalogueFolder(assets ? *assets : fs::path("assets")));
  if (!catalogue.ok()) {
    std::cerr << "content_shots: the catalogue cannot be loaded\n";
    for (const std::string& e : catalogue.errors) std::cerr << "  " << e << "\n";
    return 1;
  }
  cc::Catalogue::Install(catalogue.catalogue);
  const cc::ContentReport report = cc::RegisterContent(world);
  for (const std::string& f : report.fallbacks) eng::logWarning("content_shots: drawn with a stand-in: " + f);

  const auto& cat = *cc::Catalogue::Installed();
  std::vector<Shot> shots;
  for (std::string_view phone : {cc::kPhoneDIY, cc::kPhonePopItDIY, cc::kMarblePhoneDIY, cc::kSlimePhoneDIY})
    shots.push_back({std::string(phone), [phone](eng::World& w) { Stage(w, phone); }, nullptr});
  if (cat.phoneData.listPhones.size() > 1) {
    const std::string listed = cat.phoneData.listPhones[1].phonePrefab;
    shots.push_back({listed, [listed](eng::World& w) { Stage(w, listed); }, nullptr});
  }
  shots.push_back({"phoneDIY_painted", [](eng::World& w) { Stage(w, cc::kPhoneDIY); }, PaintStrokes});
  shots.push_back({"phoneDIY_painted_rack", [](eng::World& w) { RackView(w, cc::kPhoneDIY); },
                   [](eng::World& w, eng::Engine& e) {
                     // Paint it lying down first, then stand it in the rack.
                     SceneObject* phone = gPhone;
                     const Vec3 at = phone->position(), euler = phone->euler();
                     phone->setPosition(kStage);
                     phone->setEuler(kPaintPose);
                     PaintStrokes(w, e);
                     phone->setPosition(at);
                     phone->setEuler(euler);
                   }});
  shots.push_back({"phoneDIY_painted_bump",
                   [](eng::World& w) {
                     Lights(w);
                     Place(w, cc::kTable, Vec3(0));
                     gPhone = &Place(w, cc::kPhoneDIY, kStage, kPaintPose);
                     // Close on the camera bump, from the side the paint ran up onto it.
                     const Vec3 bump = gPhone->transformPoint({cc::kCameraBumpCenter, cc::kCaseBackZ});
                     LookAt(MainCamera(w, 30).object(), bump + Vec3(0.5f, 0.9f, -0.9f), bump);
                   },
                   PaintStrokes});
  shots.push_back({"tools_on_table", ToolsOnTable, nullptr});

  bool failed = false;
  for (const Shot& shot : shots) {
    const std::string scene = "shot_" + shot.name;
    world.registerScene(scene, [&shot](eng::World& w, eng::Scene&) { shot.build(w); });
    world.loadScene(scene);
    bool started = false;
    eng::FrameHooks hooks;
    uint64_t until = desktop->frames() + 4;
    hooks.afterFrame = [&] {
      if (!started && shot.afterStart) {
        started = true;
        shot.afterStart(world, desktop->engine());
      }
      return desktop->frames() < until;
    };
    if (desktop->run(hooks) == eng::LoopEnd::Quit) return 1;
    auto frame = desktop->capture();
    const fs::path file = out / (shot.name + ".png");
    if (!frame || !eng::writeFileAtomic(file, frame->encodePng())) {
      std::cerr << "content_shots: cannot write " << file << "\n";
      failed = true;
      continue;
    }
    std::cout << file.string() << "\n";
  }
  const fs::path sheet = out / "pictures.png";
  if (!eng::writeFileAtomic(sheet, PictureSheet(world.resources())->encodePng())) {
    std::cerr << "content_shots: cannot write " << sheet << "\n";
    failed = true;
  } else {
    std::cout << sheet.string() << "\n";
  }
  return failed ? 1 : 0;
}
