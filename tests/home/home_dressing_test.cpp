// What dresses the home screen, in the real "HomeScene": the backdrop's camera fitted to the
// window's shape, the bunting scrolling along the top and the sparkles a tap on the stage leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "content/home_content.h"
#include "foundation/game_clock.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/ui/rect_transform.h"
#include "support/home_world.h"
#include "ui/click_partical.h"

namespace cc {
namespace {

using test::HomeSceneWorld;

DataPlayer DressingRecord() {
  DataPlayer d;
  d.dayNumber = 2;
  d.canShowDailyReward = false;
  return d;
}

struct Shape {
  const char* name;
  int width, height;
};

class HomeBackdrop : public ::testing::TestWithParam<Shape> {};

// Whatever the window's shape, the backdrop's camera sees nothing but the room: the picture
// covers its whole view.
TEST_P(HomeBackdrop, FillsTheWindow) {
  const Shape shape = GetParam();
  HomeSceneWorld h(DressingRecord(), DateTime{2026, 3, 5, 10}, [shape](HomeSceneWorld& hw) {
    hw.w.device().screenWidth = shape.width;
    hw.w.device().screenHeight = shape.height;
    hw.w.device().safeArea = {0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
  });
  h.advance(0.2);
  eng::SceneObject* camObj = h.Find("bgCamera");
  ASSERT_NE(camObj, nullptr);
  eng::Camera& cam = *camObj->getComponent<eng::Camera>();
  ASSERT_TRUE(cam.orthographic());
  const eng::Bounds room = h.Find("bgHome")->getComponent<eng::SpriteRenderer>()->bounds();
  const float aspect = static_cast<float>(shape.width) / static_cast<float>(shape.height);
  const float halfH = cam.orthographicSize(), halfW = halfH * aspect;
  const eng::Vec3 at = camObj->position();
  EXPECT_LE(room.min.x, at.x - halfW + 1e-3f);
  EXPECT_GE(room.max.x, at.x + halfW - 1e-3f);
  EXPECT_LE(room.min.y, at.y - halfH + 1e-3f);
  EXPECT_GE(room.max.y, at.y + halfH - 1e-3f);
  // The figures' camera draws over it and never draws the room itself.
  eng::Camera* main = eng::Camera::findMain(h.w);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->clearMode(), eng::CameraClear::DepthOnly);
  EXPECT_EQ(main->cullingMask() & (1u << h.Find("bgHome")->layer()), 0u);
  EXPECT_LT(cam.depth(), main->depth());
}

INSTANTIATE_TEST_SUITE_P(Shapes, HomeBackdrop,
                         ::testing::Values(Shape{"Phone", 720, 1280}, Shape{"TallPhone", 720, 1560},
                                           Shape{"WideWindow", 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HomeBunting, ScrollsLeftOverTheFramesAndEachStripWrapsBehindItsTwin) {
  HomeSceneWorld h(DressingRecord(), DateTime{2026, 3, 5, 10});
  eng::RectTransform* a = h.Find("bgBuntingStrip_0")->getComponent<eng::RectTransform>();
  eng::RectTransform* b = h.Find("bgBuntingStrip_1")->getComponent<eng::RectTransform>();
  const float width = a->width();
  ASSERT_GT(width, 0);
  const float a0 = a->anchoredPosition().x;
  h.advance(1.0);
  const float moved = a0 - a->anchoredPosition().x;
  EXPECT_NEAR(moved, 40, 2) << "40 units a second";
  EXPECT_NEAR(b->anchoredPosition().x - a->anchoredPosition().x, width, 0.01f) << "side by side";
  // After a whole width the first strip has jumped behind the second.
  h.advance(width / 40.0);
  EXPECT_GT(a->anchoredPosition().x, b->anchoredPosition().x);
  EXPECT_NEAR(a->anchoredPosition().x - b->anchoredPosition().x, width, 2);
  // The strip spans the canvas's width.
  eng::SceneObject* holder = h.Find("bgBunting");
  const eng::Vec2 canvas = HelperManager::GetSizeOfCanvas(*h.Find("HomeCanvas")->getComponent<eng::Canvas>());
  EXPECT_NEAR(holder->localScale().x * width, canvas.x, 1);
}

TEST(HomeTaps, ATapOnTheStageLeavesSparklesAndATapOnAButtonDoesNot) {
  HomeSceneWorld h(DressingRecord(), DateTime{2026, 3, 5, 10});
  h.advance(0.5);
  const auto sparkles = [&h] {
    int n = 0;
    for (eng::ParticleEmitter* e : h.w.findAll<eng::ParticleEmitter>())
      if (e->object().name() == "tapSparkles") ++n;
    return n;
  };
  ASSERT_EQ(sparkles(), 0);
  // Between the figures' heads and the top buttons: only the stage is there.
  test::Tap(h.engine.input, {360, 760}, [&h] { h.frame(); });
  EXPECT_EQ(sparkles(), 1);
  eng::SceneObject* spawned = nullptr;
  for (eng::ParticleEmitter* e : h.w.findAll<eng::ParticleEmitter>())
    if (e->object().name() == "tapSparkles") spawned = &e->object();
  ASSERT_NE(spawned, nullptr);
  EXPECT_TRUE(spawned->getComponent<eng::ParticleEmitter>()->isPlaying());
  // In front of the camera, on the way to the figures.
  const eng::Camera* main = eng::Camera::findMain(h.w);
  EXPECT_NEAR(spawned->position().z - main->object().position().z, 6, 0.01f);
  h.advance(2.5);
  EXPECT_EQ(sparkles(), 0) << "they clear away";
  h.Tap("btnShop");
  EXPECT_EQ(sparkles(), 0);
}

// Standing at home after the walk-in, the character is alive: the dress rises and falls with
// each breath, the head bobs with it, and the eyes close for a moment and open again once a
// breath, over and over; the walk-in is over and the character stays where it stopped.
TEST(HomeCharacter, BreathesAndBlinksWhileItStands) {
  HomeSceneWorld h(DressingRecord(), DateTime{2026, 3, 5, 10});
  h.advance(2);
  eng::SceneObject* pos = h.Find("playerPos");
  ASSERT_TRUE(pos && pos->childCount() == 1);
  eng::SceneObject& character = *pos->child(0);
  const eng::Animator& body = *character.getComponent<eng::Animator>();
  ASSERT_TRUE(body.isInState(kStateCome));
  ASSERT_GE(body.normalizedTime(), 1.f) << "the walk-in is over";
  eng::SceneObject* model = character.findChild(kFigureModel);
  ASSERT_NE(model, nullptr);
  const auto drawn = [model](std::initializer_list<std::string_view> path) {
    eng::SceneObject* o = model;
    for (std::string_view n : path) o = o ? o->findChild(n) : nullptr;
    EXPECT_NE(o, nullptr);
    return o ? o->getComponent<eng::SpriteRenderer>()->bounds() : eng::Bounds{};
  };
  const eng::Vec3 standsAt = model->position();

  struct Range {
    float lo = 1e9f, hi = -1e9f;
    void add(float v) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  } dress, headTop;
  int blinks = 0;
  bool shut = false;
  const float open = drawn({"head", "eyes"}).size().y;
  ASSERT_GT(open, 0.f);
  for (int frame = 0; frame < 60 * 7; ++frame) {
    h.frame();
    dress.add(drawn({"body"}).size().y);
    headTop.add(drawn({"head"}).max.y);
    const float eyes = drawn({"head", "eyes"}).size().y;
    if (!shut && eyes < open * 0.3f) ++blinks;
    shut = eyes < open * 0.3f;
  }
  EXPECT_GT(dress.hi - dress.lo, 0.02f) << "breathing";
  EXPECT_GT(headTop.hi - headTop.lo, 0.02f) << "the head goes with the breath";
  EXPECT_GE(blinks, 2);
  EXPECT_FALSE(shut) << "the eyes open again";
  EXPECT_LT(glm::distance(model->position(), standsAt), 1e-4f) << "standing, not walking";
}

}  // namespace
}  // namespace cc
