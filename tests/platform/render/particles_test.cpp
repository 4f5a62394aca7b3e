/*
 * Steps particle emitters in a small world and checks colour, emission, ageing and stopping, then
 * the Gradient that colours them. Most emitter tests start from single(), whose lone particle
 * makes counts and colours predictable, and change just the settings they are about. Particles
 * appear and age when the world is stepped with a RenderSystem installed, so play() alone produces
 * nothing to look at until the next step.
 */
#include <gtest/gtest.h>

#include "platform/core/runner.h"
#include "platform/render/particles.h"
#include "platform/render/render_system.h"

namespace eng {
namespace {

constexpr float kFrame = 1 / 60.f;

// One particle at the start of the cycle, living one second, and nothing else.
ParticleEmitter& single(World& w, const std::string& name = "fx") {
  auto& e = w.createObject(name).addComponent<ParticleEmitter>();
  // Leaves the start to the test, which can finish its setup before calling play().
  e.settings.playOnStart = false;
  e.settings.looping = false;
  e.settings.duration = 1;
  e.settings.rate = 0;
  // Each burst is a time and a count. With the rate at zero, this one particle at time 0 is all
  // that comes out.
  e.settings.bursts = {{0, 1}};
  e.settings.lifetime = 1;
  e.settings.startSpeed = 0;
  return e;
}

TEST(Particles, ColourOverLifetimeMultipliesTheStartColourAsTheParticleAges) {
  World w;
  RenderSystem::install(w);
  ParticleEmitter& e = single(w);
  e.setStartColor({0.5f, 1, 0.8f, 1});
  // Every key is a value followed by its time, first for colour and then for alpha: red turns to
  // blue while alpha falls from 1 to 0.
  e.setColorOverLifetime(Gradient({{{1, 0, 0}, 0}, {{0, 0, 1}, 1}}, {{1, 0}, {0, 1}}));
  e.play();
  w.step(kFrame);
  ASSERT_EQ(e.particleCount(), 1u);
  // At age a the gradient is (1 - a, 0, a, 1 - a), times the start colour (0.5, 1, 0.8, 1).
  double now = 0;
  for (double at : {0.25, 0.5, 0.9}) {
    // Advances by the difference only, because `at` is measured from the start. At age 0.5 the
    // colour is (0.5 * 0.5, 0, 0.8 * 0.5, 0.5) = (0.25, 0, 0.4, 0.5).
    advance(w, at - now, kFrame);
    now = at;
    ASSERT_EQ(e.particleCount(), 1u);
    const Particle& p = e.particles()[0];
    // The expected colours use the actual age, so small timing drift does not count as a colour
    // error.
    const float age = p.age;
    EXPECT_NEAR(age, at, 1e-3);
    EXPECT_NEAR(p.color.r, 0.5f * (1 - age), 1e-4f);
    EXPECT_NEAR(p.color.g, 0, 1e-4f);
    EXPECT_NEAR(p.color.b, 0.8f * age, 1e-4f);
    EXPECT_NEAR(p.color.a, 1 - age, 1e-4f);
  }
  // Takes the total to about 1.1 seconds, past the one-second life.
  advance(w, 0.2, kFrame);
  EXPECT_EQ(e.particleCount(), 0u) << "the particle dies at the end of its life";
  EXPECT_FALSE(e.isPlaying()) << "a finished non-looping emitter with no particles left stops";
}

TEST(Particles, RandomStartColoursLieBetweenTheTwoAndRepeatWithTheSeed) {
  // Each run gets a fresh world seeded before anything is emitted, so the seed is the one thing
  // that differs between runs. The colours are copied out because the world ends with the call.
  auto run = [](uint64_t seed) {
    World w;
    w.random().setSeed(seed);
    RenderSystem::install(w);
    ParticleEmitter& e = single(w);
    e.settings.bursts = {{0, 50}};
    // Blue is the same at both ends, so it must come out as exactly 0.6 however the other channels
    // vary.
    const Color lo(0.2f, 0.1f, 0.6f, 1), hi(0.8f, 0.3f, 0.6f, 1);
    e.setStartColor(lo, hi);
    e.play();
    w.step(kFrame);
    std::vector<Color> out;
    for (const Particle& p : e.particles()) {
      EXPECT_GE(p.color.r, lo.r - 1e-6f);
      EXPECT_LE(p.color.r, hi.r + 1e-6f);
      EXPECT_GE(p.color.g, lo.g - 1e-6f);
      EXPECT_LE(p.color.g, hi.g + 1e-6f);
      EXPECT_FLOAT_EQ(p.color.b, 0.6f);
      out.push_back(p.color);
    }
    return out;
  };
  const auto a = run(7), b = run(7), c = run(8);
  ASSERT_EQ(a.size(), 50u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(a.front(), a.back()) << "random, not one colour for all";
}

TEST(Particles, EmitsAtItsRateOnScaledTimeAndStopsWhenTold) {
  World w;
  RenderSystem::install(w);
  auto& e = w.createObject("rain").addComponent<ParticleEmitter>();
  e.settings.rate = 10;
  // Outlives the whole test, so no particle dies and the count is simply the number emitted.
  e.settings.lifetime = 100;
  e.settings.bursts = {{0.5f, 5}};
  e.settings.duration = 1;
  w.step(kFrame);  // plays on start
  EXPECT_TRUE(e.isPlaying());
  advance(w, 1.0, kFrame);
  EXPECT_NEAR(static_cast<double>(e.particleCount()), 15.0, 1.0) << "ten a second plus a burst of five";
  w.setTimeScale(0);
  const size_t frozen = e.particleCount();
  advance(w, 1.0, kFrame);
  EXPECT_EQ(e.particleCount(), frozen);
  w.setTimeScale(1);
  // The second cycle adds another 10 from the rate and 5 from the burst, 30 in all. The margin of
  // one allows for a particle falling on either side of a frame boundary.
  advance(w, 1.0, kFrame);
  EXPECT_NEAR(static_cast<double>(e.particleCount()), 30.0, 1.0) << "the burst comes again in the next cycle";
  e.stop();
  EXPECT_FALSE(e.isPlaying());
  const size_t left = e.particleCount();
  advance(w, 0.5, kFrame);
  EXPECT_EQ(e.particleCount(), left) << "stopping ends emission; the particles live on";
  // The first flag includes the children, and the second also removes the living particles.
  e.stop(true, true);
  EXPECT_EQ(e.particleCount(), 0u);
}

TEST(Particles, PlayingAParentPlaysTheEmittersBelowIt) {
  World w;
  RenderSystem::install(w);
  ParticleEmitter& parent = single(w, "holder");
  auto& child = w.createObject("spark", &parent.object()).addComponent<ParticleEmitter>();
  // Copies the cleared playOnStart too, so the child can start only through its parent.
  child.settings = parent.settings;
  parent.play();
  EXPECT_TRUE(child.isPlaying());
  parent.stop(false);
  EXPECT_TRUE(child.isPlaying()) << "stop without children leaves them";
  // Restarts the parent alone; the child is still running from before, so the plain stop() below
  // has something to end.
  parent.play(false);
  parent.stop();
  EXPECT_FALSE(child.isPlaying());
}

TEST(Particles, EmittersMadeBeforeTheSystemIsInstalledAreSteppedToo) {
  World w;
  ParticleEmitter& e = single(w);
  e.play();
  // Deliberately comes after the emitter was made and played, so the system must pick up emitters
  // that already exist.
  RenderSystem::install(w);
  w.step(kFrame);
  EXPECT_EQ(e.particleCount(), 1u);
}

TEST(Gradient, EvaluatesSmoothAndStepKeysAndDefaultsToWhite) {
  EXPECT_EQ(Gradient().evaluate(0.3f), Color::white());
  EXPECT_FALSE(Gradient().hasKeys());
  // Keys given out of order are sorted.
  Gradient g({{{0, 0, 1}, 1}, {{1, 0, 0}, 0}, {{0, 1, 0}, 0.5f}}, {{0.5f, 0}});
  EXPECT_TRUE(g.hasKeys());
  struct Case {
    float t;
    Color blend, fixed;
  };
  // Times outside the keys take the nearest end key, and the single alpha key holds 0.5
  // throughout. At 0.25, Smooth lies halfway between red at 0 and green at 0.5, giving (0.5, 0.5,
  // 0), while Steps takes the next key, green. Exactly on a key, both give that key's colour.
  for (const Case& c :
       {Case{-1, {1, 0, 0, 0.5f}, {1, 0, 0, 0.5f}}, Case{0.25f, {0.5f, 0.5f, 0, 0.5f}, {0, 1, 0, 0.5f}},
        Case{0.5f, {0, 1, 0, 0.5f}, {0, 1, 0, 0.5f}}, Case{0.75f, {0, 0.5f, 0.5f, 0.5f}, {0, 0, 1, 0.5f}},
        Case{2, {0, 0, 1, 0.5f}, {0, 0, 1, 0.5f}}}) {
    g.setMode(GradientMode::Smooth);
    const Color b = g.evaluate(c.t);
    g.setMode(GradientMode::Steps);
    const Color f = g.evaluate(c.t);
    for (auto [got, want] : {std::pair{b, c.blend}, std::pair{f, c.fixed}}) {
      EXPECT_NEAR(got.r, want.r, 1e-5f) << "t " << c.t;
      EXPECT_NEAR(got.g, want.g, 1e-5f) << "t " << c.t;
      EXPECT_NEAR(got.b, want.b, 1e-5f) << "t " << c.t;
      EXPECT_NEAR(got.a, want.a, 1e-5f) << "t " << c.t;
    }
  }
}

}  // namespace
}  // namespace eng
