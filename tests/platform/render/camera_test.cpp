/*
 * Checks the conversions between world, screen and ray, the choice of the main camera, and
 * rendering on demand. The parameterised tests build a camera from each CameraCase and send points
 * there and back, so they need no hand-computed pixel values. The plain tests then fix the
 * conventions with known numbers, which a round trip alone could not do, since two matching errors
 * would cancel out. FakeBackend takes the renderer's place, so the path from Camera::render() to
 * the target texture can be followed without a graphics device.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"

namespace eng {
namespace {

// Compares each axis separately, so a failure shows which component is off, with the label telling
// which check it came from.
void expectNear(Vec3 a, Vec3 b, float eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

struct CameraCase {
  const char* name;
  Vec3 position;
  Vec3 euler;
  bool orthographic;
  // Fractions of the target, not pixels: {0.25, 0.5, 0.5, 0.5} starts a quarter of the way across
  // and halfway up, and covers half of each side.
  Rect viewport;
  int targetWidth;  // 0: draws on the device screen
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

class CameraConversions : public ::testing::TestWithParam<CameraCase> {
 protected:
  // The camera belongs to the world passed in, so the returned reference is good only while that
  // world lives.
  Camera& make(World& w) {
    const CameraCase& c = GetParam();
    SceneObject& o = w.createObject("cam");
    o.setPosition(c.position);
    o.setEuler(c.euler);
    Camera& cam = o.addComponent<Camera>();
    cam.setFieldOfView(50);
    cam.setClipPlanes(0.1f, 200);
    cam.setOrthographic(c.orthographic);
    cam.setOrthographicSize(4);
    cam.setViewport(c.viewport);
    // A width that differs from the fixed height of 300 gives this case an aspect of its own, 512
    // / 300.
    if (c.targetWidth) cam.setTargetTexture(Texture::create(c.targetWidth, 300));
    return cam;
  }
};

TEST_P(CameraConversions, WorldToScreenAndBackAgree) {
  World w;
  Camera& cam = make(w);
  const Vec3 ahead = cam.object().forward();
  const Vec3 right = cam.object().right(), up = cam.object().up();
  for (float depth : {0.5f, 3.0f, 40.0f})
    for (Vec2 side : {Vec2(0, 0), Vec2(0.4f, -0.2f), Vec2(-0.3f, 0.35f)}) {
      // The sideways offset grows with depth, which keeps a perspective point in the same
      // direction from the camera. At depth 3, side (0.4, -0.2) means 1.2 to the right and 0.6
      // down.
      const Vec3 p = cam.object().position() + ahead * depth + (right * side.x + up * side.y) * depth;
      const Vec3 s = cam.worldToScreen(p);
      // The z of a screen point is the distance along the camera's forward axis in world units,
      // not a 0 to 1 depth value. The tolerance grows with it because float error does too.
      EXPECT_NEAR(s.z, depth, 1e-3f * depth);
      expectNear(cam.screenToWorld(s), p, 2e-3f * depth, "world -> screen -> world");
    }
  const Rect r = cam.pixelViewport();
  // The other direction starts from pixels: the middle and two points just inside opposite
  // corners, offset unevenly so that a swapped x and y would show.
  for (Vec2 px : {r.center(), r.min() + Vec2(1, 1), r.max() - Vec2(3, 2)})
    for (float depth : {0.2f, 7.0f}) {
      const Vec3 s(px, depth);
      expectNear(cam.worldToScreen(cam.screenToWorld(s)), s, 2e-2f, "screen -> world -> screen");
    }
}

TEST_P(CameraConversions, TheRayThroughAPixelPassesThroughWhatThatPixelShows) {
  World w;
  Camera& cam = make(w);
  const Vec3 known =
      cam.object().position() + cam.object().forward() * 6.0f + cam.object().right() * 1.3f - cam.object().up() * 0.7f;
  const Vec3 pixel = cam.worldToScreen(known);
  // Only x and y go in; the depth is dropped, as a ray covers every depth behind the pixel.
  const Ray ray = cam.rayThrough(Vec2(pixel));
  EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
  // Projecting onto the direction gives the distance to the closest point of the ray, which holds
  // only for a unit direction, hence the length check before it.
  const float along = glm::dot(known - ray.origin, ray.direction);
  EXPECT_GT(along, 0) << "the point lies ahead of the ray, not behind it";
  expectNear(ray.at(along), known, 1e-3f, "closest point of the ray");
  // The ray starts on the near plane.
  EXPECT_NEAR(glm::dot(ray.origin - cam.object().position(), cam.object().forward()), cam.nearClip(), 1e-4f);
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Camera, CameraConversions,
    ::testing::Values(CameraCase{"PerspectiveAtTheOrigin", {0, 0, 0}, {0, 0, 0}, false, {0, 0, 1, 1}, 0},
                      CameraCase{"PerspectiveTurnedAndMoved", {2, 3, -5}, {20, 215, 10}, false, {0, 0, 1, 1}, 0},
                      CameraCase{
                          "PerspectiveInAViewport", {1, 1, 1}, {-10, 30, 0}, false, {0.25f, 0.5f, 0.5f, 0.5f}, 0},
                      CameraCase{"PerspectiveIntoATexture", {0, 1, -3}, {5, 0, 0}, false, {0, 0, 1, 1}, 512},
                      CameraCase{"Orthographic", {0, 2, -10}, {30, 45, 0}, true, {0, 0, 1, 1}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, AxesAreLeftHandedWithScreenOriginAtTheLowerLeft) {
  World w;
  w.device().screenWidth = 720;
  w.device().screenHeight = 1280;
  // Left at its defaults at the origin, looking down +z, so the centre of a 720 by 1280 screen is
  // (360, 640).
  Camera& cam = w.createObject("cam").addComponent<Camera>();
  const Vec3 centre = cam.worldToScreen({0, 0, 10});
  EXPECT_NEAR(centre.x, 360, 1e-3f);
  EXPECT_NEAR(centre.y, 640, 1e-3f);
  EXPECT_GT(cam.worldToScreen({1, 0, 10}).x, 360) << "+x is to the right";
  EXPECT_GT(cam.worldToScreen({0, 1, 10}).y, 640) << "+y is up, and screen y grows upwards";
  EXPECT_LT(cam.worldToScreen({0, 0, -10}).z, 0) << "-z is behind the camera";
  // A 60° vertical view: at depth 10 the top edge is 10 tan 30° above the axis.
  EXPECT_NEAR(cam.worldToScreen({0, 10 * std::tan(30 * kDegToRad), 10}).y, 1280, 1e-2f);
  // Turning the camera 90° about y makes it look down +x.
  cam.object().setEuler({0, 90, 0});
  // What lay to the right before the turn is now straight ahead: centred in x, at depth 10.
  const Vec3 s = cam.worldToScreen({10, 0, 0});
  EXPECT_NEAR(s.x, 360, 1e-3f);
  EXPECT_NEAR(s.z, 10, 1e-4f);
}

TEST(Camera, AspectComesFromTheTargetTextureOrTheScreen) {
  World w;
  w.device().screenWidth = 1080;
  w.device().screenHeight = 1920;
  Camera& cam = w.createObject("cam").addComponent<Camera>();
  EXPECT_FLOAT_EQ(cam.aspect(), 1080.0f / 1920.0f);
  cam.setTargetTexture(Texture::create(400, 200));
  EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
  EXPECT_EQ(cam.pixelViewport(), Rect(0, 0, 400, 200));
  // The right half of a 400 by 200 texture: x starts at 0.5 * 400 = 200 and the width is 200.
  cam.setViewport({0.5f, 0, 0.5f, 1});
  EXPECT_EQ(cam.pixelViewport(), Rect(200, 0, 200, 200));
}

TEST(Camera, MainCameraIsTheFirstActiveTaggedOne) {
  World w;
  EXPECT_EQ(Camera::findMain(w), nullptr);
  SceneObject& untagged = w.createObject("plain");
  // Created first but without the tag, so it must not be chosen, not even at the end when no
  // tagged camera is left.
  untagged.addComponent<Camera>();
  SceneObject& hidden = w.createObject("hidden");
  hidden.setTag(Camera::kMainTag);
  hidden.addComponent<Camera>();
  SceneObject& shown = w.createObject("shown");
  shown.setTag(Camera::kMainTag);
  Camera& expected = shown.addComponent<Camera>();
  EXPECT_EQ(Camera::findMain(w), hidden.getComponent<Camera>());
  // An inactive object and, further down, a disabled component each take a camera out of the
  // search.
  hidden.setActive(false);
  EXPECT_EQ(Camera::findMain(w), &expected);
  expected.setEnabled(false);
  EXPECT_EQ(Camera::findMain(w), nullptr);
}

// Stands in for the back end: "draws" by filling the camera's target with its clear colour.
struct FakeBackend : RenderBackend {
  // Counts whole-frame calls only; single-camera requests are listed in `rendered`, so the two
  // paths can be told apart.
  int frames = 0;
  std::vector<std::string> rendered;
  void renderFrame(World&) override { ++frames; }
  bool renderCamera(World&, Camera& camera) override {
    rendered.push_back(camera.name());
    // A camera without a target texture is still recorded, but there is nothing to fill.
    if (auto& t = camera.targetTexture()) {
      t->fill(camera.clearColor());
      t->apply();
    }
    return true;
  }
};

TEST(Camera, RendersOnDemandThroughTheInstalledRendererEvenWhenInactive) {
  World w;
  SceneObject& o = w.createObject("capture");
  Camera& cam = o.addComponent<Camera>();
  cam.setClearColor({0, 1, 0, 1});
  cam.setTargetTexture(Texture::create(8, 8));
  o.setActive(false);
  {
    // The inner scope ends the capture before the part that is expected to succeed.
    LogCapture log;
    EXPECT_FALSE(cam.render());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no renderer is installed"));
    RenderSystem::install(w);
    EXPECT_FALSE(cam.render()) << "a render system without a renderer cannot draw either";
  }
  auto renderer = std::make_shared<FakeBackend>();
  // A second install on the same world still hands back a render system to attach the renderer to.
  RenderSystem::install(w).setBackend(renderer);
  // Taken before rendering, since the check is that drawing raises the version, not that it
  // reaches a given number.
  const uint64_t before = cam.targetTexture()->version();
  EXPECT_TRUE(cam.render());
  EXPECT_EQ(renderer->rendered, std::vector<std::string>{"capture"});
  EXPECT_GT(cam.targetTexture()->version(), before);
  EXPECT_EQ(cam.targetTexture()->pixel(3, 3), Color(0, 1, 0, 1));
  // The count becomes 1 here, which also shows that the earlier cam.render() did not go through
  // renderFrame.
  w.step(1 / 60.f);
  EXPECT_EQ(renderer->frames, 1) << "the render phase draws a frame through the renderer";
}

}  // namespace
}  // namespace eng
