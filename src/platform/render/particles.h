#pragma once
// Particle emitters, simulated on the CPU by the RenderSystem in the frame phase, on scaled time
// unless told otherwise. Each emitter draws from its own random source, seeded from the world's
// when the emitter is created, so runs repeat exactly and particles never disturb the game's
// random sequence.
#include <span>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/gradient.h"

namespace eng {

struct FloatRange {
  float min = 0, max = 0;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}  // NOLINT: a constant reads naturally as a range
  FloatRange(float lo, float hi) : min(lo), max(hi) {}
  float pick(Random& r) const { return min == max ? min : r.range(min, max); }
};

// A start colour: one constant colour, or a random colour between two.
struct StartColor {
  Color a = Color::white(), b = Color::white();
  bool random = false;
  static StartColor constant(Color c) { return {c, c, false}; }
  static StartColor between(Color lo, Color hi) { return {lo, hi, true}; }
  Color pick(Random& r) const { return random ? r.colorBetween(a, b) : a; }
};

struct Burst {
  float time = 0;  // seconds into each cycle
  int count = 0;
};

enum class ParticleSpace {
  Local,  // particles move with the emitter
  World,  // particles stay where they were emitted
};

struct Particle {
  Vec3 position{0};  // in the emitter's space (see ParticleSpace)
  Vec3 velocity{0};
  Color startColor;
  Color color;
  float size = 1;
  float age = 0;
  float lifetime = 1;
};

struct ParticleSettings {
  float duration = 5;  // seconds per cycle
  bool looping = true;
  bool playOnStart = true;  // plays when first started, and again each time it is re-enabled
  bool unscaledTime = false;
  FloatRange lifetime{5};
  FloatRange startSpeed{5};
  FloatRange startSize{1};
  StartColor startColor;
  float gravity = 0;  // multiple of 9.81 m/s² downwards
  int maxParticles = 1000;
  float rate = 10;  // particles per second while emitting
  std::vector<Burst> bursts;
  // Emission shape: a cone around the object's forward axis from a disc of `radius`.
  float coneAngle = 25;
  float radius = 1;
  ParticleSpace space = ParticleSpace::Local;
  // Multiplies each particle's start colour over its life.
  bool colorOverLifetimeEnabled = false;
  Gradient colorOverLifetime;
};

class ParticleEmitter : public Component {
 public:
  ParticleSettings settings;

  void setStartColor(Color c) { settings.startColor = StartColor::constant(c); }
  void setStartColor(Color lo, Color hi) { settings.startColor = StartColor::between(lo, hi); }
  void setColorOverLifetime(Gradient g) {
    settings.colorOverLifetime = std::move(g);
    settings.colorOverLifetimeEnabled = true;
  }

  // Starts emitting from the beginning of a cycle (a running emitter just goes on). With
  // `withChildren`, emitters on objects below this one play too.
  void play(bool withChildren = true);
  // Stops emitting; the particles out there live their lives, unless `clear`.
  void stop(bool withChildren = true, bool clear = false);
  // Removes every particle.
  void clear();
  // From play() until stop(), or until a non-looping emitter's cycle is over and its last
  // particle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  size_t particleCount() const { return particles_.size(); }
  std::span<const Particle> particles() const { return particles_; }
  // Seconds into the current cycle.
  float time() const { return time_; }
  // A particle's position in world space.
  Vec3 worldPosition(const Particle& p) const;

  // Advances by `seconds` (the render system calls it each frame).
  void simulate(float seconds);

 protected:
  void onCreate() override;
  void onStart() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void emit(int count);
  template <class F>
  void forTree(bool withChildren, F&& f);

  Random random_;
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0;
  float emitDebt_ = 0;
};

}  // namespace eng
