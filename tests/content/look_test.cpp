// The content as the desktop renderer draws it: real pixels through SDL's offscreen driver.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/content.h"
#include "content/meshes.h"
#include "content/templates.h"
#include "foundation/catalogue_files.h"
#include "platform/paint/decal.h"
#include "platform/paint/paintable.h"
#include "platform/render/renderers.h"
#include "platform/sdl/offscreen.h"
#include "support/catalogue.h"

namespace {

namespace fs = std::filesystem;
using eng::Color;
using eng::Rgba8;
using eng::Vec3;

constexpr Color kBackdrop{0.1f, 0.6f, 0.2f, 1};

struct ContentOnScreen : eng::test::OffscreenWorld {
  eng::Camera* camera = nullptr;

  void SetUp() override {
    OffscreenWorld::SetUp();
    if (IsSkipped()) return;
    const auto catalogue = cc::test::ShippedCatalogue();
    ASSERT_TRUE(catalogue);
    cc::RegisterContent(world, *catalogue);
    auto& ambient = world.createObject("ambient").addComponent<eng::Light>();
    ambient.setKind(eng::LightKind::Ambient);
    ambient.setIntensity(0.4f);
    eng::SceneObject& sun = world.createObject("sun");
    sun.setEuler({70, -20, 0});
    sun.addComponent<eng::Light>().setIntensity(0.5f);
  }

  // Straight down onto the stage from above, the case's top towards the image's top.
  void CameraAbove() {
    eng::SceneObject& o = world.createObject("camera");
    o.setPosition({0, 4, 0});
    o.setEuler({90, 0, 0});
    camera = &o.addComponent<eng::Camera>();
    camera->setFieldOfView(30);
    camera->setClearColor(kBackdrop);
    camera->setTargetTexture(eng::Texture::create(256, 256));
  }
  // The case lies back up, as the game paints it.
  eng::SceneObject& PhoneInPaintingPose(std::string_view name) {
    eng::SceneObject& p = world.instantiate(*cc::FindTemplate(world.resources(), name));
    p.setPosition({0, 0.12f, 0});
    p.setEuler({-90, 180, 0});
    return p;
  }
  Rgba8 PixelAt(Vec3 world) {
    const Vec3 s = camera->worldToScreen(world);
    return camera->targetTexture()->texel(static_cast<int>(s.x), static_cast<int>(s.y));
  }
  // Stamps a dab of `c` where a ray straight down meets the case.
  void Dab(Vec3 above, Color c) {
    auto hit = engine.physics.raycast({above + Vec3(0, 2, 0), {0, -1, 0}}, eng::Physics::kNoLimit,
                                      eng::LayerMask::of({cc::kLayerPhone}));
    ASSERT_TRUE(hit);
    auto& decal = world.createObject("brush").addComponent<eng::PaintDecal>();
    decal.color = c;
    decal.radius = 0.05f;
    decal.stamp(eng::StampPose::facing(hit->point, hit->normal), eng::StampKind::Final);
  }
};

int Brightness(Rgba8 p) { return (p.r + p.g + p.b) / 3; }

TEST_F(ContentOnScreen, ACaseShowsItsLensesAndTakesPaintOnItsBackAndItsCameraBump) {
  CameraAbove();
  eng::SceneObject& phone = PhoneInPaintingPose(cc::kPhoneDIY);
  const float bumpTop = cc::kCaseBackZ + cc::kCameraBumpHeight;
  const Vec3 lens = phone.transformPoint({cc::kCameraBumpCenter + eng::Vec2(-0.06f, 0.06f), bumpTop + 0.008f});
  const Vec3 bump = phone.transformPoint({cc::kCameraBumpCenter + eng::Vec2(0.07f, -0.08f), bumpTop});
  const Vec3 back = phone.transformPoint({0, -0.3f, cc::kCaseBackZ});
  ASSERT_TRUE(camera->render());
  EXPECT_LT(Brightness(PixelAt(lens)), 70) << "the lens glass shows dark in the bump";
  EXPECT_GT(Brightness(PixelAt(bump)), 170) << "the bump's top is the case's own surface";
  EXPECT_GT(Brightness(PixelAt(back)), 170) << "an unpainted case is light";

  Dab(back, {1, 0, 0, 1});
  Dab(bump, {0, 0, 1, 1});
  world.step(1.f / 60);  // the paint is published at the end of the frame
  ASSERT_TRUE(camera->render());
  const Rgba8 red = PixelAt(back), blue = PixelAt(bump);
  EXPECT_GT(red.r, 150);
  EXPECT_LT(red.g, 60);
  EXPECT_GT(blue.b, 150);
  EXPECT_LT(blue.r, 60);
  EXPECT_LT(Brightness(PixelAt(lens)), 70) << "the paint goes on the case, under the lenses";
}

TEST_F(ContentOnScreen, AFreshMarbleCaseShowsTheCaseThroughItsOverlay) {
  CameraAbove();
  const Vec3 back{0, 0.18f, 0.2f};
  eng::SceneObject& plain = PhoneInPaintingPose(cc::kPhoneDIY);
  ASSERT_TRUE(camera->render());
  const Rgba8 plainBack = PixelAt(back);
  world.destroyImmediate(plain);
  PhoneInPaintingPose(cc::kMarblePhoneDIY);
  ASSERT_TRUE(camera->render());
  EXPECT_TRUE(eng::test::near(PixelAt(back), plainBack, 6));
}

TEST_F(ContentOnScreen, AStickerShowsWhatIsBehindItsTransparentCorners) {
  // The sticker is turned to face out of a case's back, which faces away from an unturned
  // case's camera: seen from behind, as on a phone that shows its back.
  eng::SceneObject& o = world.createObject("camera");
  o.setPosition({0, 0, 1});
  o.setLocalEuler({0, 180, 0});
  camera = &o.addComponent<eng::Camera>();
  camera->setFieldOfView(30);
  camera->setClearColor(kBackdrop);
  camera->setTargetTexture(eng::Texture::create(128, 128));
  eng::SceneObject& sticker = world.instantiate(*cc::FindTemplate(world.resources(), cc::kSticker2DFake));
  const eng::Bounds b = sticker.getComponent<eng::MeshRenderer>()->mesh()->bounds();
  ASSERT_TRUE(camera->render());
  // Just inside the quad's corner the picture is clear; in its middle is the heart.
  const Vec3 corner{b.min.x * 0.95f, b.min.y * 0.95f, 0};
  EXPECT_TRUE(eng::test::near(PixelAt(corner), eng::toRgba8(kBackdrop), 4));
  const Rgba8 middle = PixelAt({0, 0, 0});
  EXPECT_GT(middle.r, 200) << "the sticker's colour, not the backdrop";
}

}  // namespace
