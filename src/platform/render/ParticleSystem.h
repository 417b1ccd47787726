#pragma once
// A particle effect: billboards (squares facing the camera, shaped by their material's
// texture: a round picture with clear corners shows round puffs) emitted from a shape around the
// object, at a rate and in bursts, that fly, fall and fade over their lifetime. Particles
// live in world space: moving the object moves where new ones appear, not the old ones.
//
// Ranges are [min, max]; each particle draws its value uniformly from the range. The effect
// draws from its own sequence, seeded at Play from Random::effects(), never from gameplay's.
//
// Timing: while playing, `duration` seconds of game time make one cycle; bursts fire when the
// cycle's clock passes their time. A looping effect starts the next cycle; otherwise it stops
// emitting, and once the last particle dies it stops playing and applies `stopAction`.

#include <cstdint>
#include <random>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/render/Renderer.h"

namespace ra {

enum class ParticleShape { Sphere, Hemisphere, Cone };
enum class ParticleStopAction { None, Disable, Destroy };

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 10;
};

class ParticleSystem : public Renderer {
 public:
  float duration = 5.0f;
  bool looping = true;
  bool playOnAwake = true;
  Vector2 startLifetime{5, 5};
  Vector2 startSpeed{5, 5};
  Vector2 startSize{1, 1};
  Color startColor = Color::white();
  Color endColor = Color::white();  // colour at the end of life (multiplies startColor)
  float endSize = 1.0f;             // size multiplier at the end of life
  float gravityModifier = 0.0f;     // times (0, -9.81, 0)
  // Seconds: a moving particle is drawn stretched along its motion on screen by its speed
  // times this (a spark's streak), keeping its size across; 0 draws square billboards.
  float velocityScale = 0.0f;
  int maxParticles = 1000;
  float rateOverTime = 10.0f;  // particles per second
  std::vector<ParticleBurst> bursts;
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 1.0f;
  float shapeAngle = 25.0f;  // cone half-angle, degrees, around the object's forward
  ParticleStopAction stopAction = ParticleStopAction::None;

  // Starts a cycle; its bursts at time 0 fire at once. Played on waking (`playOnAwake`), they
  // fire in the first frame instead, from wherever the object stands by then.
  void Play();
  // Stops emitting; living particles play out (clear = true removes them at once).
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits `count` particles now, playing or not.
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return cycleTime_; }

  void OnEnable() override;
  void Advance(float dt) override;
  bool isEffect() const override { return true; }
  const Mesh* MeshFor(const RenderView& view, Matrix4x4& model) override;

 protected:
  const Material& defaultMaterial() const override;

 private:
  struct Particle {
    Vector3 position, velocity;
    float age, lifetime, size;
  };
  float Range(Vector2 r);
  void Start(bool burstNow);
  void EmitOne();
  void FireBursts(float from, float to);

  std::vector<Particle> particles_;
  std::vector<const Particle*> order_;  // MeshFor's draw order, kept to reuse its storage
  std::minstd_rand rng_{0x5eed};
  bool playing_ = false, emitting_ = false;
  bool firstBurstsDue_ = false;  // the cycle's bursts at 0 are still to fire (woken, not played)
  float cycleTime_ = 0;
  float rateCarry_ = 0;  // fraction of a particle owed by the rate
  Mesh mesh_;
};

}  // namespace ra
