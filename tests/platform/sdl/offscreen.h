#pragma once
// A world with the engine and a headless renderer whose GL context comes from SDL's offscreen
// driver, for tests that look at real pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/sdl/renderer.h"

namespace eng::test {

inline void useOffscreenVideo() { ::setenv("SDL_VIDEODRIVER", "offscreen", 1); }

struct OffscreenWorld : ::testing::Test {
  World world;
  Engine engine = installEngine(world);
  std::shared_ptr<Renderer> renderer;

  void SetUp() override {
    useOffscreenVideo();
    renderer = std::make_shared<Renderer>();
    std::string error;
    if (!renderer->ready(&error)) GTEST_SKIP() << "no GL ES 3 context can be made here: " << error;
    engine.render.setBackend(renderer);
  }
  void TearDown() override { engine.render.setBackend(nullptr); }
};

// Colour channels within `tolerance` steps of 255.
inline ::testing::AssertionResult near(Rgba8 got, Rgba8 want, int tolerance = 3) {
  auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a))
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ", "
                                         << int(got.a) << "), want (" << int(want.r) << ", " << int(want.g) << ", "
                                         << int(want.b) << ", " << int(want.a) << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace eng::test
