/*
 * Emits, moves and retires particles on the CPU. Playing and stopping set flags and reset the
 * clock; the work happens in simulate, which first ages and moves the existing particles, then
 * walks the emission cycle and calls emit for what is due. Two flags are kept so that a one-shot
 * emitter can finish emitting and still count as playing while particles remain.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/render/render_system.h"

namespace eng {
namespace {
Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

void ParticleEmitter::onCreate() {
  // The high half is drawn first, in a fixed order, so the same world sequence gives the same
  // seed.
  const uint64_t hi = world().random().nextU32(), lo = world().random().nextU32();
  random_.setSeed(hi << 32 | lo);
  trackWithRenderSystem(*this);
}

void ParticleEmitter::onStart() {
  if (settings.playOnStart) play(false);
}

void ParticleEmitter::onEnable() {
  // The first enable happens before configuration is done; onStart plays that time.
  if (started() && settings.playOnStart) play(false);
}

void ParticleEmitter::onDisable() {
  // Both flags must drop here, or play would return early on re-enabling and leave the old clock
  // running.
  playing_ = emitting_ = false;
  particles_.clear();
}

template <class F>
void ParticleEmitter::forTree(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  for (ParticleEmitter* e : object().getComponentsInChildren<ParticleEmitter>(true)) f(*e);
}

void ParticleEmitter::play(bool withChildren) {
  forTree(withChildren, [](ParticleEmitter& e) {
    // An emitter that has finished its cycle but still has live particles does restart, and keeps
    // those particles.
    if (e.playing_ && e.emitting_) return;
    e.playing_ = e.emitting_ = true;
    e.time_ = 0;
    e.emitDebt_ = 0;
  });
}

void ParticleEmitter::stop(bool withChildren, bool clearParticles) {
  forTree(withChildren, [clearParticles](ParticleEmitter& e) {
    e.playing_ = e.emitting_ = false;
    if (clearParticles) e.particles_.clear();
  });
}

void ParticleEmitter::clear() { particles_.clear(); }

Vec3 ParticleEmitter::worldPosition(const Particle& p) const {
  return settings.space == ParticleSpace::Local ? object().transformPoint(p.position) : p.position;
}

void ParticleEmitter::emit(int count) {
  const ParticleSettings& s = settings;
  const float cosMax = std::cos(std::clamp(s.coneAngle, 0.0f, 180.0f) * kDegToRad);
  // Particles over the limit are dropped, not postponed: simulate has already taken them off the
  // debt.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < s.maxParticles; ++i) {
    Particle p;
    // A point on the disc, then a direction in the cone (uniform over the cap of the sphere).
    const float r = s.radius * std::sqrt(random_.value());
    // The square root above spreads points evenly over the disc's area: a quarter of them fall
    // within half the radius, where an unrooted value would put half.
    const float a = random_.range(0.0f, 2 * kPi);
    const Vec3 local(r * std::cos(a), r * std::sin(a), 0);
    // The angle is measured from the axis, so 0 shoots straight ahead, 90 fills a hemisphere and
    // 180 the whole sphere.
    const float cosT = 1 - random_.value() * (1 - cosMax);
    const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    const float phi = random_.range(0.0f, 2 * kPi);
    const Vec3 dir(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
    const float speed = s.startSpeed.pick(random_);
    if (s.space == ParticleSpace::World) {
      p.position = object().transformPoint(local);
      p.velocity = object().transformDirection(dir) * speed;
    } else {
      p.position = local;
      p.velocity = dir * speed;
    }
    p.size = s.startSize.pick(random_);
    p.lifetime = std::max(1e-4f, s.lifetime.pick(random_));
    p.startColor = s.startColor.pick(random_);
    p.color = s.colorOverLifetimeEnabled ? multiply(p.startColor, s.colorOverLifetime.evaluate(0)) : p.startColor;
    particles_.push_back(p);
  }
}

void ParticleEmitter::simulate(float dt) {
  if (dt <= 0) return;
  const ParticleSettings& s = settings;
  // Expiry comes before emission, so a new particle keeps age 0 until the next call, and survivors
  // have age / lifetime below 1.
  std::erase_if(particles_, [dt](Particle& p) {
    p.age += dt;
    return p.age >= p.lifetime;
  });
  const Vec3 pull(0, -9.81f * s.gravity * dt, 0);
  // In local space "down" is the emitter's own down; close enough for effects that rarely turn.
  for (Particle& p : particles_) {
    p.velocity += pull;
    p.position += p.velocity * dt;
    p.color = s.colorOverLifetimeEnabled ? multiply(p.startColor, s.colorOverLifetime.evaluate(p.age / p.lifetime))
                                         : p.startColor;
  }

  if (playing_ && emitting_) {
    float from = time_, to = time_ + dt;
    const float duration = std::max(s.duration, 1e-3f);
    // Each pass covers one cycle's share of the step. With duration 5, time 4.9 and dt 0.3, the
    // first covers 4.9 to 5 and the second 0 to 0.2. The cap bounds the work when a step spans
    // very many short cycles.
    for (int cycles = 0; cycles < 1000; ++cycles) {
      const float end = std::min(to, duration);
      int count = 0;
      // The interval includes its start but not its end, so a burst on the border of two steps
      // fires once, and one at or past the duration does not fire.
      for (const Burst& b : s.bursts)
        if (b.time >= from && b.time < end) count += b.count;
      // The fraction carries over between steps: at rate 10 and dt 0.016 each adds 0.16, so the
      // seventh reaches 1.12, emits one and leaves 0.12.
      emitDebt_ += s.rate * (end - from);
      const int due = static_cast<int>(std::floor(emitDebt_));
      emitDebt_ -= static_cast<float>(due);
      emit(count + due);
      if (to < duration) {
        time_ = to;
        break;
      }
      if (!s.looping) {
        time_ = duration;
        emitting_ = false;
        break;
      }
      to -= duration;
      from = 0;
      time_ = to;
    }
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace eng
