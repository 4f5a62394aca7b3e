/*
 * Registers the shipped catalogue's content in a world and checks that the names it uses resolve,
 * that the drawn textures hold real pictures, and that the templates come out with the parts,
 * layers, colliders and clips the game looks for. Most of the checks share one world built once
 * for the suite, so a test that instantiates a template removes it again before it ends. Lookups
 * go by catalogue entry or by named constant, and the results are then inspected as live objects.
 * The test of when pictures get drawn builds its own world, because reading texels in the shared
 * one would already have drawn some.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/content.h"
#include "content/home_content.h"
#include "content/meshes.h"
#include "content/templates.h"
#include "content/textures.h"
#include "foundation/catalogue_files.h"
#include "platform/core/log.h"
#include "platform/paint/decal.h"
#include "platform/paint/paintable.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/animator.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/render/spring_bone.h"
#include "support/catalogue.h"

namespace {

namespace fs = std::filesystem;

// Registration and the later lookups both read the catalogue through here, so the names being
// searched for are the same ones the content was registered from.
const cc::Catalogue& Shipped() { return *cc::test::ShippedCatalogue(); }

// One world with the shipped content, shared by the tests that only read it.
class ShippedContent : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so the content is registered a single time. The tests
  // then depend on one another to leave the world as they found it.
  static void SetUpTestSuite() {
    world_ = new eng::World();
    physics_ = &world_->addSystem<eng::Physics>(*world_);
    report_ = new cc::ContentReport(cc::RegisterContent(*world_, Shipped()));
  }
  // The report and the world were created with new and are deleted here. physics_ only points at a
  // system the world holds, so it gets no delete of its own.
  static void TearDownTestSuite() {
    delete report_;
    delete world_;
  }
  // Static because the suite's set-up has no fixture object to work on, and because googletest
  // builds a fresh fixture for every test; plain members would not carry the world from one test
  // to the next.
  static eng::World* world_;
  static eng::Physics* physics_;
  static cc::ContentReport* report_;
};
eng::Physics* ShippedContent::physics_ = nullptr;
eng::World* ShippedContent::world_ = nullptr;
cc::ContentReport* ShippedContent::report_ = nullptr;

// Not empty and not one flat colour.
void ExpectDrawn(const eng::Texture& t, const std::string& what) {
  // Holds each distinct colour once. The four channels are packed into one number, so texels that
  // differ in alpha alone count as different colours.
  std::set<uint32_t> colours;
  int opaque = 0;
  for (eng::Rgba8 p : t.texels()) {
    opaque += p.a > 128;
    colours.insert(static_cast<uint32_t>(p.r) << 24 | static_cast<uint32_t>(p.g) << 16 |
                   static_cast<uint32_t>(p.b) << 8 | p.a);
  }
  // More than a twenty-fifth of the texels must be at least half opaque. For a 128 x 128 picture
  // that is 16384 / 25 = 655 in whole numbers, so 656 texels pass and 655 do not.
  EXPECT_GT(opaque, static_cast<int>(t.texels().size()) / 25) << what;
  // At least four distinct values are needed. A fully transparent background counts as one of
  // them, so a single flat shape on a clear ground still fails.
  EXPECT_GT(colours.size(), 3u) << what;
}

// Names are first gathered by kind and then looked up, since icons, materials, textures, pictures
// and templates each have their own find function. A new catalogue list is covered only once its
// names are added to one of these vectors.
TEST_F(ShippedContent, EveryNameTheCatalogueUsesResolves) {
  const cc::Catalogue& c = Shipped();
  const eng::Resources& r = world_->resources();
  // The streamed message is evaluated only when the expectation fails, so front() is reached only
  // when the list has an entry.
  EXPECT_TRUE(report_->fallbacks.empty()) << report_->fallbacks.front();
  std::vector<std::string> icons, materials, textures, pictures, templates;
  // Generic because the lists hold different entry types; it needs nothing from them but a field
  // called icon. Modes and daily rewards name that field differently and get loops of their own
  // below.
  const auto items = [&](const auto& list) {
    for (const auto& e : list) icons.push_back(e.icon);
  };
  items(c.colorData.listColors);
  items(c.penVRColorData.listColors);
  items(c.slimeData.listColors);
  items(c.acrylicData.listAcrylics);
  items(c.gliterColorData.listGlitterColors);
  items(c.stickerData.listStickers);
  items(c.icon3DData.listIcon3DDatas);
  items(c.keyChamData.listKeyChaims);
  items(c.strapDIYData.listCrosses);
  items(c.phoneData.listPhones);
  items(c.pictureData.listPictures);
  items(c.tableData.listTables);
  items(c.dryerData.listDryers);
  for (const auto& e : c.modeData.listModes) icons.push_back(e.modeIcon);
  for (const auto& e : c.dailyRewardData.listDailyRewards) icons.push_back(e.thumb);
  for (const auto& e : c.colorData.listColors) materials.push_back(e.material);
  for (const auto& e : c.penVRColorData.listColors) materials.push_back(e.material);
  // Slime and acrylic entries name two materials and one texture. The comma operator joins both
  // pushes into one statement, so both belong to the loop body without braces.
  for (const auto& e : c.slimeData.listColors)
    materials.insert(materials.end(), {e.material, e.colorMaterial}), textures.push_back(e.slime);
  for (const auto& e : c.acrylicData.listAcrylics)
    materials.insert(materials.end(), {e.material, e.colorMaterial}), textures.push_back(e.slime);
  for (const auto& e : c.gliterColorData.listGlitterColors) materials.push_back(e.material);
  for (const auto& e : c.stickerData.listStickers) materials.push_back(e.material), textures.push_back(e.sticker);
  for (const auto& e : c.tableData.listTables) materials.push_back(e.material);
  for (const auto& e : c.pictureData.listPictures) {
    pictures.insert(pictures.end(), e.coreSprite.begin(), e.coreSprite.end());
    pictures.insert(pictures.end(), e.frameSprite.begin(), e.frameSprite.end());
  }
  for (const auto& e : c.icon3DData.listIcon3DDatas) templates.push_back(e.iconPrefab);
  for (const auto& e : c.keyChamData.listKeyChaims) templates.push_back(e.itemPrefab);
  for (const auto& e : c.strapDIYData.listCrosses) templates.push_back(e.crossObj);
  for (const auto& e : c.phoneData.listPhones) templates.push_back(e.phonePrefab);
  for (const auto& e : c.dryerData.listDryers) templates.push_back(e._dryerObj);

  // Guards against an empty pass: with no names gathered, the loops below would succeed without
  // checking anything.
  ASSERT_GT(icons.size(), 100u);
  for (const auto& n : icons) {
    auto s = cc::FindIcon(r, n);
    // Asserts rather than expects, because the next line dereferences the texture.
    ASSERT_TRUE(s && s->texture) << "icon " << n;
    ExpectDrawn(*s->texture, n);
  }
  // Materials, pictures and templates are only checked for being found. Icons and textures are
  // also checked for having something drawn on them.
  for (const auto& n : materials) EXPECT_TRUE(cc::FindMaterial(r, n)) << "material " << n;
  for (const auto& n : textures) {
    auto t = cc::FindTexture(r, n);
    ASSERT_TRUE(t) << "texture " << n;
    ExpectDrawn(*t, n);
  }
  for (const auto& n : pictures) EXPECT_TRUE(cc::FindPicture(r, n)) << "picture " << n;
  for (const auto& n : templates) EXPECT_TRUE(cc::FindTemplate(r, n)) << "template " << n;
  for (auto n : {cc::kPhoneDIY, cc::kPhonePopItDIY, cc::kMarblePhoneDIY, cc::kSlimePhoneDIY})
    EXPECT_TRUE(cc::FindTemplate(r, n)) << n;
}

// The lookups here are dereferenced straight away, so this test relies on the names resolving,
// which the test above reports by name.
TEST_F(ShippedContent, MaterialsCarryTheirItemsLook) {
  const cc::Catalogue& c = Shipped();
  const eng::Resources& r = world_->resources();
  // Each spray band is tinted the spray colour; each sticker material carries its picture.
  for (const auto& e : c.colorData.listColors)
    EXPECT_EQ(cc::FindMaterial(r, e.material)->mainColor(), e.color) << e.material;
  // Compares the texture pointers, not the pixels: the sticker's material has to use the very
  // texture that its catalogue name finds, and an identical copy would fail.
  for (const auto& e : c.stickerData.listStickers)
    EXPECT_EQ(cc::FindMaterial(r, e.material)->mainTexture(), cc::FindTexture(r, e.sticker)) << e.material;
  for (const auto& e : c.tableData.listTables)
    EXPECT_TRUE(cc::FindMaterial(r, e.material)->mainTexture()) << e.material;
  // Different colours make different icons.
  const auto a = cc::FindIcon(r, c.colorData.listColors[0].icon)->texture;
  // Needs at least six spray colours in the catalogue, as it reads the entry at index 5.
  const auto b = cc::FindIcon(r, c.colorData.listColors[5].icon)->texture;
  // This form of std::equal reads as many texels from the second icon as the first one has, so it
  // relies on both icons being the same size.
  EXPECT_FALSE(std::equal(a->texels().begin(), a->texels().end(), b->texels().begin()));
}

// Draws the stickers directly and needs no registered content. At size 128 the corners are texels
// 0 and 127, and row 64 is the middle.
TEST(Stickers, HaveTransparentCornersAWhiteRimAndColourInside) {
  for (const char* motif : {"heart", "star", "cat_face", "peace"}) {
    const auto t = cc::DrawSticker(motif, 128);
    EXPECT_EQ(t->texel(0, 0).a, 0) << motif;
    EXPECT_EQ(t->texel(127, 127).a, 0) << motif;
    // Walking in from the left edge along the middle row: the first opaque texel is the rim.
    int x = 0;
    while (x < 128 && t->texel(x, 64).a < 250) ++x;
    // If no opaque texel is met, x ends at 128 and fails here. Passing also keeps x + 2 inside the
    // row for the read that follows.
    ASSERT_LT(x, 64) << motif;
    // Samples two texels further in than the first opaque one, so the rim must still be near white
    // there: with the edge at x = 10, texel 12 is the one tested.
    const eng::Rgba8 rim = t->texel(x + 2, 64);
    EXPECT_GT(std::min({rim.r, rim.g, rim.b}), 240) << motif;
  }
}

// ---- templates ----------------------------------------------------------------------------

eng::SceneObject* Find(eng::SceneObject& root, std::string_view path) {
  // Follows a slash-separated path one child name at a time and returns null as soon as a step is
  // missing. For "_strapPos/posStrap" the slash is at 9, so the first pass looks up characters 0
  // to 8, start becomes 10, and the second pass finds no further slash, looks up "posStrap" and
  // stops.
  eng::SceneObject* o = &root;
  size_t start = 0;
  while (o && start <= path.size()) {
    const size_t slash = path.find('/', start);
    o = o->findChild(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return o;
}

// The same requirements are applied to the four phones known by constant and to each phone the
// catalogue sells, so a phone added to the catalogue is held to the same mounts, layer, tag and
// paint surface.
TEST_F(ShippedContent, PhoneTemplatesHaveTheirMountsSurfacesAndParticles) {
  const eng::Resources& r = world_->resources();
  std::vector<std::string> phones = {std::string(cc::kPhoneDIY), std::string(cc::kPhonePopItDIY),
                                     std::string(cc::kMarblePhoneDIY), std::string(cc::kSlimePhoneDIY)};
  for (const auto& e : Shipped().phoneData.listPhones) phones.push_back(e.phonePrefab);
  for (const std::string& name : phones) {
    eng::SceneObject& p = world_->instantiate(*cc::FindTemplate(r, name));
    EXPECT_EQ(p.localPosition(), eng::Vec3(0)) << name;
    for (const char* mount : {"_3DPos", "_2DPos", "_keyChaimPos", "_strapPos", "_strapPos/posStrap", "_rackPos",
                              "_particle/animParticle", "_congratulationsParticle", "slimeParticle"})
      EXPECT_TRUE(Find(p, mount)) << name << " " << mount;
    // The flat mount must sit 0.025 to the negative z side of its parent; the tolerance covers
    // only float rounding.
    EXPECT_NEAR(Find(p, "_2DPos")->localPosition().z, -0.025f, 1e-6f);
    EXPECT_TRUE(Find(p, "_particle/animParticle")->getComponent<eng::ParticleEmitter>());
    EXPECT_EQ(Find(p, "slimeParticle")->getComponentsInChildren<eng::ParticleEmitter>().size(), 3u) << name;
    eng::SceneObject* cas = Find(p, std::string(cc::kCaseObject));
    // The case is what rays must find and paint must land on, so its layer, tag, collider and
    // paint components are checked together. The asserts stop the test before a missing one is
    // dereferenced.
    ASSERT_TRUE(cas);
    EXPECT_EQ(cas->layer(), cc::kLayerPhone);
    EXPECT_EQ(cas->tag(), cc::kPaintSurfaceTag);
    EXPECT_TRUE(cas->getComponent<eng::MeshCollider>());
    ASSERT_TRUE(cas->getComponent<eng::PaintableMesh>()) << name;
    auto* paint = cas->getComponent<eng::PaintableTexture>();
    ASSERT_TRUE(paint) << name;
    ASSERT_TRUE(paint->texture()) << name;
    EXPECT_EQ(paint->texture()->width(), 1024) << name;
    // Both sides must be the same texture object. If the material held a copy, strokes would go
    // into one texture while the other stayed on screen.
    EXPECT_EQ(cas->getComponent<eng::MeshRenderer>()->material(0)->mainTexture(), paint->texture())
        << name << ": the renderer shows the paint texture";
    // Only the three named phones are plain; any other, including those from the catalogue, is
    // expected to have bubbles. The check works both ways, so bubbles on a plain phone fail just
    // as missing ones do on a pop-it phone.
    const bool popIt = name != cc::kPhoneDIY && name != cc::kMarblePhoneDIY && name != cc::kSlimePhoneDIY;
    eng::SceneObject* bubbles = Find(p, std::string(cc::kBubblesObject));
    EXPECT_EQ(bubbles != nullptr, popIt) << name;
    if (bubbles) {
      const auto colliders = bubbles->getComponentsInChildren<eng::MeshCollider>();
      EXPECT_GE(colliders.size(), 24u) << name;
      // Bubbles stand on top of the case, so a ray can meet one first. Each therefore needs the
      // phone layer, the paint tag and a paint texture on its own object, or paint would stop at
      // the bubbles.
      for (auto* c : colliders) {
        EXPECT_EQ(c->object().layer(), cc::kLayerPhone);
        EXPECT_EQ(c->object().tag(), cc::kPaintSurfaceTag);
        EXPECT_TRUE(c->object().getComponent<eng::PaintableTexture>()) << name;
      }
      EXPECT_TRUE(bubbles->findChild("popItParticle"));
    }
    // Also a check in both directions: the marble phone must have the overlay and the other phones
    // must not.
    EXPECT_EQ(Find(p, "_phone/_backOverlay") != nullptr, name == cc::kMarblePhoneDIY) << name;
    world_->destroyImmediate(p);
  }
}

// Joins the template, the physics and the painting: the hit of a ray supplies the object, point
// and normal that the stamp then uses. Objects left in the shared world by another test could
// stand in the ray's way.
TEST_F(ShippedContent, APointerRayOnTheBackHitsTheCaseOnThePhoneLayer) {
  eng::Physics& physics = *physics_;
  eng::SceneObject& p = world_->instantiate(*cc::FindTemplate(world_->resources(), cc::kPhonePopItDIY));
  // Straight down onto the back, beside the bubbles: the case; onto a bubble: the bubble.
  const eng::Ray side{{0.0f, 0.7f, 2.f}, {0, 0, -1}};
  // The ray starts at z = 2 and runs towards negative z. The mask lets it hit the phone layer
  // alone, so a hit also proves that the case is on that layer.
  auto hit = physics.raycast(side, eng::Physics::kNoLimit, eng::LayerMask::of({cc::kLayerPhone}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object()->name(), cc::kCaseObject);
  EXPECT_LT(hit->uv.x, 0.5f);  // the back island

  // The case takes paint where the ray landed.
  auto* paint = hit->object()->getComponent<eng::PaintableTexture>();
  ASSERT_TRUE(paint);
  // Paint must start at zero, so that the coverage measured after the stamp can only come from
  // that stamp.
  EXPECT_EQ(paint->coverage(), 0.0f);
  auto& decal = world_->createObject("brush").addComponent<eng::PaintDecal>();
  decal.color = eng::Color(1, 0, 0, 1);
  decal.radius = 0.05f;
  // The pose is built from the ray's own hit, so the stamp lands on the surface just found, turned
  // to face along its normal.
  decal.stamp(eng::StampPose::facing(hit->point, hit->normal), eng::StampKind::Final);
  EXPECT_GT(paint->coverage(), 0.0f);
  eng::SceneObject* bubble = Find(p, "_bubbles/bubble_0");
  const eng::Vec3 top = bubble->position();
  // Starts 2 above the bubble's own position, and uses the default mask in place of the phone
  // layer: the bubble has to be the first thing an ordinary pointer ray meets.
  hit = physics.raycast({top + eng::Vec3(0, 0, 2), {0, 0, -1}}, eng::Physics::kNoLimit, physics.defaultMask());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object(), bubble);
  world_->destroyImmediate(p);
}

TEST_F(ShippedContent, ToolsHaveNozzlesCollidersAndAnimatorStates) {
  const eng::Resources& r = world_->resources();
  // What is expected of one tool. The particles flag is compared with the presence of the
  // emitter's object under the nozzle, so a tool marked false must have none.
  struct Case {
    std::string name;
    std::vector<std::string> states;
    bool particles;
  };
  std::vector<Case> cases = {
      {std::string(cc::kSprayCan), {"idle", "spray"}, true},
      {std::string(cc::kGlitterShaker), {"idle", "sponge_001"}, true},
      {std::string(cc::kWetCotton), {"idle", "sponge_001"}, true},
      {std::string(cc::kPenVR), {"idle"}, false},
      {std::string(cc::kAcrylicPen), {"idle"}, false},
  };
  // Dryers come from the catalogue and are held to the same two states and the same particles as
  // the wet cotton.
  for (const auto& e : Shipped().dryerData.listDryers) cases.push_back({e._dryerObj, {"idle", "sponge_001"}, true});
  for (const Case& c : cases) {
    eng::SceneObject& t = world_->instantiate(*cc::FindTemplate(r, c.name));
    EXPECT_TRUE(t.findChild(cc::kNozzle)) << c.name;
    auto* collider = t.getComponent<eng::BoxCollider>();
    ASSERT_TRUE(collider) << c.name;
    // The finger can take the tool wherever it shows: the box holds the whole drawn model, as
    // the model is turned and placed under the tool.
    const eng::SceneObject& model = *t.findChild(cc::kToolModel);
    // The collider is stored as a centre and a full size, so half the size on either side gives
    // its two corners.
    const eng::Vec3 boxLo = collider->center - collider->size * 0.5f, boxHi = collider->center + collider->size * 0.5f;
    int outside = 0;
    for (eng::Vec3 p : model.getComponent<eng::MeshRenderer>()->mesh()->positions()) {
      // Mesh points are in the model's space and the box is in the tool's. Going through world
      // space applies the model's own turn and offset, without which a rotated model would be
      // compared with the wrong box.
      const eng::Vec3 q = t.inverseTransformPoint(model.transformPoint(p));
      // A point counts once if it lies beyond the box on any axis. The margin of 0.0001 forgives
      // rounding for points that lie exactly on a face.
      outside += glm::any(glm::lessThan(q, boxLo - 1e-4f)) || glm::any(glm::greaterThan(q, boxHi + 1e-4f));
    }
    EXPECT_EQ(outside, 0) << c.name << ": points of the model outside its collider";
    // Pointer rays with the default mask pass through the tool in the hand.
    EXPECT_EQ(t.layer(), eng::kIgnoreRaycastLayer) << c.name;
    EXPECT_EQ(t.findChild(cc::kToolModel)->layer(), eng::kIgnoreRaycastLayer) << c.name;
    auto* anim = t.getComponent<eng::Animator>();
    ASSERT_TRUE(anim) << c.name;
    for (const auto& s : c.states) EXPECT_TRUE(anim->hasState(s)) << c.name << " " << s;
    EXPECT_EQ(anim->currentStateName(), "idle") << c.name;
    // The lookup needs the child's name exactly as it is spelled here.
    EXPECT_EQ(t.findChild(cc::kNozzle)->findChild("_particel") != nullptr, c.particles) << c.name;
    world_->destroyImmediate(t);
  }
  // The spray can: two material slots, the colour band in slot 1.
  eng::SceneObject& can = world_->instantiate(*cc::FindTemplate(r, cc::kSprayCan));
  auto* renderer = can.findChild(cc::kToolModel)->getComponent<eng::MeshRenderer>();
  EXPECT_GE(renderer->materialCount(), 2u);
  EXPECT_EQ(renderer->mesh()->subMeshCount(), 2);
  world_->destroyImmediate(can);
}

TEST_F(ShippedContent, SprayStateFollowsTheMoveFlag) {
  eng::SceneObject& can = world_->instantiate(*cc::FindTemplate(world_->resources(), cc::kSprayCan));
  auto* anim = can.getComponent<eng::Animator>();
  anim->setParameter(cc::kMoveFlag, true);
  anim->advance(0.05f);
  EXPECT_EQ(anim->currentStateName(), cc::kSprayState);
  anim->setParameter(cc::kMoveFlag, false);
  anim->advance(0.05f);
  EXPECT_EQ(anim->currentStateName(), cc::kIdleState);
  world_->destroyImmediate(can);
}

TEST_F(ShippedContent, DecorationsAndStagePieces) {
  const eng::Resources& r = world_->resources();
  for (const auto& e : Shipped().keyChamData.listKeyChaims) {
    eng::SceneObject& k = world_->instantiate(*cc::FindTemplate(r, e.itemPrefab));
    // The chain is what swings, so the spring sits on that child, while the collider is looked for
    // on the key charm's root.
    auto* spring = Find(k, "_chain")->getComponent<eng::SpringBone>();
    ASSERT_TRUE(spring) << e.itemPrefab;
    spring->resetPose();
    EXPECT_GE(spring->boneCount(), 3u) << e.itemPrefab;
    EXPECT_TRUE(k.getComponent<eng::SphereCollider>());
    world_->destroyImmediate(k);
  }
  for (const auto& e : Shipped().icon3DData.listIcon3DDatas) {
    eng::SceneObject& i = world_->instantiate(*cc::FindTemplate(r, e.iconPrefab));
    EXPECT_TRUE(i.getComponent<eng::MeshCollider>()) << e.iconPrefab;
    EXPECT_NE(i.layer(), cc::kLayerPhone);  // a dropped item never counts as the phone
    world_->destroyImmediate(i);
  }
  eng::SceneObject& s = world_->instantiate(*cc::FindTemplate(r, cc::kSticker2DFake));
  EXPECT_TRUE(s.findChild("_posCheck"));
  EXPECT_TRUE(s.getComponent<eng::MeshRenderer>()->material()->mainTexture());
  world_->destroyImmediate(s);
  // The renderer may be on the root or on a child, so these two pieces are only required to have
  // something to draw somewhere.
  for (auto n : {cc::kPhoneRack, cc::kWaterTank}) {
    eng::SceneObject& o = world_->instantiate(*cc::FindTemplate(r, n));
    EXPECT_TRUE(o.getComponentInChildren<eng::MeshRenderer>()) << n;
    world_->destroyImmediate(o);
  }
}

// ---- the table and the acrylic box -------------------------------------------------------

// The lowest and highest world y of an object's mesh.
std::pair<float, float> WorldSpanY(const eng::SceneObject& o) {
  // Every vertex is moved to world space before it is measured, so the object's rotation and scale
  // count, which its local bounds would miss. A mesh with no vertices returns (1e9, -1e9), with
  // the low end above the high one.
  const auto* r = o.getComponent<eng::MeshRenderer>();
  float lo = 1e9f, hi = -1e9f;
  for (const eng::Vec3& p : r->mesh()->positions()) {
    const float y = o.transformPoint(p).y;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
  return {lo, hi};
}

TEST_F(ShippedContent, TableShowsTheSkinInSlotZeroAndCarriesItsDecorations) {
  const eng::Resources& r = world_->resources();
  eng::SceneObject& table = world_->instantiate(*cc::FindTemplate(r, cc::kTable));
  auto* renderer = table.getComponent<eng::MeshRenderer>();
  ASSERT_TRUE(renderer);
  const auto& skins = Shipped().tableData.listTables;
  ASSERT_FALSE(skins.empty());
  EXPECT_EQ(renderer->material(0), cc::FindMaterial(r, skins[0].material));
  // Its top is the stage floor: the case and the decorations stand on y = 0.
  EXPECT_NEAR(WorldSpanY(table).second, 0.f, 1e-5f);
  const eng::Bounds top = renderer->mesh()->bounds();
  // Choosing another skin puts its material in slot 0, and that is what the table draws.
  renderer->setMaterial(cc::FindMaterial(r, skins.back().material), 0);
  // The skin's texture is found under the same name as its material, so the two must stay
  // registered under one name.
  EXPECT_EQ(renderer->material(0)->mainTexture(), cc::FindTexture(r, skins.back().material));

  // The first decoration is the craft mat on the table; the others stand on the mat, inside it.
  eng::SceneObject* mat = table.findChild(std::string(cc::kTableObjectPrefix) + "0");
  ASSERT_TRUE(mat && mat->getComponent<eng::MeshRenderer>());
  const auto [matLo, matTop] = WorldSpanY(*mat);
  EXPECT_NEAR(matLo, 0.f, 1e-4f) << "the mat lies on the table";
  EXPECT_NEAR(matTop, cc::kCraftMatThickness, 1e-4f);
  // These bounds are in the mat's own space. Using max.x and max.z as half sizes below relies on
  // the mat being centred on its origin and not scaled.
  const eng::Bounds matBox = mat->getComponent<eng::MeshRenderer>()->mesh()->bounds();
  int decorations = 1;
  // Stops at the first missing number. A gap in the numbering would hide the later ones, which is
  // why the count is compared with the constant afterwards, and the number of children catches
  // objects outside the sequence.
  for (int i = 1;; ++i) {
    eng::SceneObject* d = table.findChild(std::string(cc::kTableObjectPrefix) + std::to_string(i));
    if (!d) break;
    ++decorations;
    ASSERT_TRUE(d->getComponent<eng::MeshRenderer>()) << d->name();
    const auto [lo, hi] = WorldSpanY(*d);
    EXPECT_NEAR(lo, matTop, 0.005f) << d->name() << " stands on the mat, not sunk into it";
    EXPECT_GT(hi, matTop + 0.03f) << d->name();
    // Measures the decoration's origin, not its outline. It must be at least 0.1 inside the mat's
    // edge. The case reaches 0.39 and 0.8 from the middle, so the limits of 0.55 and 0.95 leave
    // 0.16 and 0.15 for the decoration's own extent; being clear on one axis is enough.
    const eng::Vec3 at = d->position() - mat->position();
    EXPECT_LT(std::abs(at.x), matBox.max.x - 0.1f) << d->name();
    EXPECT_LT(std::abs(at.z), matBox.max.z - 0.1f) << d->name();
    // Clear of the case lying in the middle (0.78 x 1.6).
    EXPECT_TRUE(std::abs(d->position().x) > 0.55f || std::abs(d->position().z) > 0.95f) << d->name();
  }
  (void)top;
  EXPECT_EQ(decorations, cc::kTableObjectCount);
  EXPECT_EQ(table.children().size(), static_cast<size_t>(cc::kTableObjectCount)) << "only decorations below the table";
  world_->destroyImmediate(table);
}

// Stands in for the box's controller: records the events the box's clips send.
class BoxEvents : public eng::Component, public eng::ClipEventReceiver {
 public:
  // Kept in order of arrival and with repeats, so a test can tell both which events came and how
  // often.
  std::vector<std::string> heard;
  bool onClipEvent(std::string_view name) override {
    // Copies the name, because the view is only known to be valid during the call.
    heard.emplace_back(name);
    return true;
  }
};

// Plays the two clips in the order the game needs them: first the pen comes out, then everything
// leaves. Each clip must send its own event once.
TEST_F(ShippedContent, AcrylicBoxLiftsThePenThenSlidesAway) {
  const eng::Resources& r = world_->resources();
  eng::SceneObject& box = world_->instantiate(*cc::FindTemplate(r, cc::kAcrylicBox));
  for (auto name : {cc::kAcrylicBoxRenderer, cc::kAcrylicBallRenderer})
    EXPECT_TRUE(Find(box, name) && Find(box, name)->getComponent<eng::MeshRenderer>()) << name;
  eng::SceneObject* penObj = Find(box, cc::kAcrylicPenObject);
  ASSERT_TRUE(penObj);
  EXPECT_FALSE(penObj->activeSelf()) << "the pen shows only once it is taken out";
  eng::SceneObject* pen = penObj->findChild(cc::kAcrylicPenRenderer);
  ASSERT_TRUE(pen && pen->getComponent<eng::MeshRenderer>());
  // The three renderers take the chosen paint one by one.
  auto paint = cc::FindMaterial(r, Shipped().acrylicData.listAcrylics.back().material);
  ASSERT_TRUE(paint);
  // Covers all three parts, since setting a material on one renderer does not reach the others.
  for (auto* o : {pen, Find(box, cc::kAcrylicBallRenderer), Find(box, cc::kAcrylicBoxRenderer)})
    o->getComponent<eng::MeshRenderer>()->setMaterial(paint, 0);
  EXPECT_EQ(Find(box, cc::kAcrylicBallRenderer)->getComponent<eng::MeshRenderer>()->material(0), paint);

  auto* anim = box.getComponent<eng::Animator>();
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->currentStateName(), cc::kIdleState) << "the box waits until the pen is asked for";
  // Added to the animator's own object and before any clip is played, so no event can pass
  // unrecorded.
  auto& events = box.addComponent<BoxEvents>();
  eng::SceneObject* boxPart = Find(box, cc::kAcrylicBoxRenderer);
  eng::SceneObject* ballPart = Find(box, cc::kAcrylicBallRenderer);
  // Rest positions have to be read before the first clip plays, because the clips move these same
  // objects and all later checks measure from here.
  const eng::Vec3 boxRest = boxPart->localPosition(), ballRest = ballPart->localPosition();
  const eng::Vec3 penRest = penObj->localPosition();
  penObj->setActive(true);
  ASSERT_TRUE(anim->play(cc::kAcrylicBoxInState));
  anim->advance(0.3f);
  EXPECT_TRUE(events.heard.empty()) << "the pen is handed over only once it is out";
  // Forty steps of a sixtieth are about 0.67 seconds. Together with the 0.3 before, the event must
  // come between 0.3 and 0.97 seconds into the clip.
  for (int i = 0; i < 40; ++i) anim->advance(1.f / 60);
  ASSERT_EQ(events.heard, std::vector<std::string>{std::string(cc::kSupportPenInEvent)});
  EXPECT_GT(penObj->localPosition().y, penRest.y + 0.2f) << "the pen is lifted out of the box";
  EXPECT_EQ(boxPart->localPosition(), boxRest) << "the box stays where it stands";
  EXPECT_EQ(boxPart->localScale(), eng::Vec3(1)) << "its hop is over";
  // One more second, longer than the time the event needed to arrive. A looping clip would have
  // sent it again by now.
  for (int i = 0; i < 60; ++i) anim->advance(1.f / 60);
  EXPECT_EQ(events.heard.size(), 1u) << "the clip does not repeat";

  // Forgets the first clip's event, so that the comparison below sees only what the second one
  // sends.
  events.heard.clear();
  ASSERT_TRUE(anim->play(cc::kAcrylicBoxGoState));
  for (int i = 0; i < 40; ++i) anim->advance(1.f / 60);
  EXPECT_EQ(events.heard, std::vector<std::string>{std::string(cc::kSupportPenOutEvent)});
  // Box, ball and pen leave together, keeping their places in the box.
  const eng::Vec3 moved = boxPart->localPosition() - boxRest;
  EXPECT_GT(moved.x, 2.f) << "the box has slid out of view";
  // Subtracting the box's own movement leaves nothing if the ball kept its place: a box moved by
  // 2.5 and a ball moved by 2.5 leave 0.
  EXPECT_LT(glm::length(ballPart->localPosition() - ballRest - moved), 1e-4f);
  // penRest was taken before the lift, so the pen must also be back at its original height in the
  // box as it slides away.
  EXPECT_LT(glm::length(penObj->localPosition() - penRest - moved), 1e-4f);
  world_->destroyImmediate(box);
}

// ---- the step reaction, the loading overlay and the step row ---------------------------------

// True when two pictures differ somewhere.
bool Differ(const eng::Texture& a, const eng::Texture& b) {
  // Sizes are compared first, and the short circuit keeps the texel comparison from running past
  // the end of a smaller picture.
  return a.width() != b.width() || a.height() != b.height() ||
         !std::equal(a.texels().begin(), a.texels().end(), b.texels().begin());
}

// Registering draws no picture; each is drawn the first time it is needed, at the size it was
// registered with (the word art's measured from its letters' layout).
TEST(ContentPictures, AreDrawnOnlyWhenNeededAndThenAtTheirRegisteredSize) {
  // Needs a fresh world, as other tests read texels in the shared one. The log capture is created
  // before registration so that errors from registering count as well as errors from drawing.
  eng::World world;
  eng::LogCapture log;
  cc::RegisterContent(world, Shipped());
  std::vector<std::pair<std::string, std::shared_ptr<eng::Texture>>> pictures;
  world.resources().forEach<eng::Texture>(
      [&](const std::string& path, std::shared_ptr<eng::Texture> t) { pictures.emplace_back(path, std::move(t)); });
  // Some pictures may be reachable only through a sprite, so both kinds are collected. A texture
  // found both ways is listed twice, which does no harm here.
  world.resources().forEach<eng::Sprite>([&](const std::string& path, const std::shared_ptr<eng::Sprite>& s) {
    if (s && s->texture) pictures.emplace_back(path, s->texture);
  });
  ASSERT_GT(pictures.size(), 100u);
  // This loop must finish before any texels are read. In a single loop, a texture listed twice
  // would already be drawn when its second entry was checked.
  for (const auto& [path, t] : pictures) EXPECT_FALSE(t->drawn()) << path << " was drawn at start";
  for (const auto& [path, t] : pictures) {
    // The size is read before the texels, while the picture is still undrawn, so it is the
    // registered size. Drawing must then yield exactly that many texels and leave the width as it
    // was.
    const int w = t->width(), h = t->height();
    EXPECT_EQ(t->texels().size(), static_cast<size_t>(w) * static_cast<size_t>(h)) << path;
    EXPECT_EQ(t->width(), w) << path;
  }
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0u) << (log.lines().empty() ? "" : log.lines().front().text);
}

TEST_F(ShippedContent, ReactionFacesAndWordArtAreDrawnAndAllDifferent) {
  const eng::Resources& r = world_->resources();
  const auto faces = cc::EmojiSprites(r), words = cc::EmojiTextSprites(r);
  ASSERT_EQ(faces.size(), cc::kEmojiNames.size());
  ASSERT_EQ(words.size(), cc::kEmojiTexts.size());
  for (const auto* list : {&faces, &words})
    for (size_t i = 0; i < list->size(); ++i) {
      ASSERT_TRUE((*list)[i] && (*list)[i]->texture) << i;
      ExpectDrawn(*(*list)[i]->texture, (*list)[i]->name);
      // Comparing only with earlier entries covers every pair once: entry 2 is compared with 0 and
      // 1.
      for (size_t j = 0; j < i; ++j) EXPECT_TRUE(Differ(*(*list)[i]->texture, *(*list)[j]->texture)) << i << " " << j;
    }
  for (const auto& f : faces) EXPECT_EQ(f->texture->width(), f->texture->height()) << f->name;
  for (size_t i = 0; i < words.size(); ++i) {
    const eng::Texture& t = *words[i]->texture;
    // The sprites must come back in the order of the names table, as the width comparison at the
    // end relies on positions 0 and 2.
    EXPECT_EQ(words[i]->name, cc::kEmojiTexts[i].name);
    // A line of letters: wider than tall, clear round the edge, longer words wider.
    EXPECT_GT(t.width(), t.height() * 2) << words[i]->name;
    EXPECT_EQ(t.texel(0, 0).a, 0) << words[i]->name;
    EXPECT_EQ(t.texel(t.width() - 1, t.height() - 1).a, 0) << words[i]->name;
  }
  EXPECT_GT(words[2]->texture->width(), words[0]->texture->width()) << "AMAZING! is longer than WOW!";
}

TEST_F(ShippedContent, EveryStepKindHasItsOwnIconAndTheLoadingOverlayItsPictures) {
  const eng::Resources& r = world_->resources();
  const auto icons = cc::StepIcons(r);
  ASSERT_EQ(icons.size(), 10u);
  for (size_t i = 0; i < icons.size(); ++i) {
    ASSERT_TRUE(icons[i] && icons[i]->texture) << "step " << i + 1;
    ExpectDrawn(*icons[i]->texture, icons[i]->name);
    for (size_t j = 0; j < i; ++j) EXPECT_TRUE(Differ(*icons[i]->texture, *icons[j]->texture)) << i << " " << j;
  }
  EXPECT_EQ(cc::StepIconName(cc::GameAction::None), "");
  // Checking the first and last entries ties the list to the action order: index 0 is spray paint
  // and index 9 is acrylic. The empty action has no icon and takes no place in the list.
  EXPECT_EQ(icons[0], cc::FindUi(r, cc::StepIconName(cc::GameAction::SprayPaint)));
  EXPECT_EQ(icons[9], cc::FindUi(r, cc::StepIconName(cc::GameAction::Acrylic)));

  const auto paths = cc::LoadingPicturePaths();
  ASSERT_EQ(paths.size(), static_cast<size_t>(cc::kLoadingPictureCount));
  for (const std::string& p : paths) {
    auto s = r.get<eng::Sprite>(p);
    ASSERT_TRUE(s && s->texture) << p;
    ExpectDrawn(*s->texture, p);
  }
  auto tea = cc::FindUi(r, cc::kTeaBreakPicture);
  ASSERT_TRUE(tea);
  ExpectDrawn(*tea->texture, "tea break");
}

// ---- the skins the shop sells ----------------------------------------------------------------

// The texture a dryer tool wears on its body: the first material of its renderers named for a
// dryer body.
std::shared_ptr<eng::Texture> DryerBodyTexture(eng::SceneObject& o) {
  // Searches depth first, looking at an object's own materials before its children, and skips
  // empty slots. rfind with position 0 is a starts-with test: "dryer_body_x" matches,
  // "old_dryer_body" does not. Returns null when no body material with a texture is found.
  if (auto* mr = o.getComponent<eng::MeshRenderer>())
    for (const auto& m : mr->materials())
      if (m && m->name().rfind("dryer_body", 0) == 0) return m->mainTexture();
  for (eng::SceneObject* c : o.children())
    if (auto t = DryerBodyTexture(*c)) return t;
  return nullptr;
}

// The home's figures are cut-outs: every part's picture has a clear border all round, so no
// shape of it is cut off by the picture's edge into a hard line (nothing left of a foot but a
// stray mark), and each part is drawn with more than one flat colour.
TEST_F(ShippedContent, TheHomeFiguresPartsLieWhollyInsideTheirPictures) {
  const eng::Resources& r = world_->resources();
  for (std::string_view name : {cc::kHomePlayer, cc::kHomeGirlPhone, cc::kHomeGirlAirDrop}) {
    eng::SceneObject& figure = world_->instantiate(*cc::FindTemplate(r, name));
    const auto parts = figure.getComponentsInChildren<eng::SpriteRenderer>(true);
    EXPECT_GE(parts.size(), 7u) << name << ": legs, body, head, eyes and arms";
    for (const eng::SpriteRenderer* part : parts) {
      const std::string what = std::string(name) + "/" + part->object().name();
      ASSERT_TRUE(part->sprite() && part->sprite()->texture) << what;
      const eng::Texture& t = *part->sprite()->texture;
      ExpectDrawn(t, what);
      int edge = 0;
      // Walks the top and bottom rows, then the left and right columns. Corners are counted twice,
      // which does not matter because the sum must be zero. Even the faintest alpha counts, so a
      // soft edge touching the border fails.
      for (int x = 0; x < t.width(); ++x) edge += (t.texel(x, 0).a > 0) + (t.texel(x, t.height() - 1).a > 0);
      for (int y = 0; y < t.height(); ++y) edge += (t.texel(0, y).a > 0) + (t.texel(t.width() - 1, y).a > 0);
      EXPECT_EQ(edge, 0) << what << ": texels drawn on the picture's edge";
    }
    figure.destroy();
  }
}

TEST_F(ShippedContent, EveryTableSkinAndEveryDryerLooksItsOwn) {
  const eng::Resources& r = world_->resources();
  // Tables go in the first list and dryers in the second. They are compared only within their own
  // list, so a table may share a picture with a dryer.
  std::vector<std::pair<std::string, std::shared_ptr<eng::Texture>>> looks[2];
  for (const auto& e : Shipped().tableData.listTables)
    looks[0].emplace_back(e.material, cc::FindMaterial(r, e.material)->mainTexture());
  for (const auto& e : Shipped().dryerData.listDryers) {
    eng::SceneObject& tool = world_->instantiate(*cc::FindTemplate(r, e._dryerObj));
    // The shared pointer keeps the texture alive after the tool it came from is destroyed on the
    // next line.
    looks[1].emplace_back(e._dryerObj, DryerBodyTexture(tool));
    world_->destroyImmediate(tool);
  }
  for (const auto& list : looks) {
    // Both lists are expected to hold twelve entries, which makes 66 pairs to compare in each; a
    // catalogue that grows needs this number changed.
    ASSERT_EQ(list.size(), 12u);
    for (size_t i = 0; i < list.size(); ++i) {
      ASSERT_TRUE(list[i].second) << list[i].first;
      for (size_t j = 0; j < i; ++j)
        EXPECT_TRUE(Differ(*list[i].second, *list[j].second)) << list[i].first << " looks like " << list[j].first;
    }
  }
}

}  // namespace
