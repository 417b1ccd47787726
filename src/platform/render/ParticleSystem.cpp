#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/render/FacingGeometry.h"

namespace ra {

namespace {
constexpr float kGravity = -9.81f;
}  // namespace

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  // Woken, the bursts at time 0 wait for the first frame: a copy of a template wakes inside
  // Instantiate and is often placed right after it, and particles stay where they were born.
  if (playOnAwake) Start(false);
}

void ParticleSystem::Play() { Start(true); }

void ParticleSystem::Start(bool burstNow) {
  // A seed of its own from the effects stream: two effects started together do not move in
  // step, a run repeats with its --seed, and no effect shifts the gameplay draws.
  if (!playing_) rng_.seed(Random::effects().Next());
  playing_ = emitting_ = true;
  cycleTime_ = 0;
  rateCarry_ = 0;
  firstBurstsDue_ = !burstNow;
  if (burstNow) FireBursts(-1.0f, 0.0f);
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

float ParticleSystem::Range(Vector2 r) {
  if (r.y <= r.x) return r.x;
  return std::uniform_real_distribution<float>(r.x, r.y)(rng_);
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  // A direction in the shape's own space (+z forward), then placed by the transform.
  Vector3 dir;
  if (shape == ParticleShape::Cone) {
    const float a = shapeAngle * Mathf::Deg2Rad * std::sqrt(unit(rng_));
    const float phi = 2 * Mathf::PI * unit(rng_);
    dir = {std::sin(a) * std::cos(phi), std::sin(a) * std::sin(phi), std::cos(a)};
  } else {
    const float z = unit(rng_) * 2 - 1, phi = 2 * Mathf::PI * unit(rng_);
    const float s = std::sqrt(std::max(0.0f, 1 - z * z));
    dir = {s * std::cos(phi), s * std::sin(phi), z};
    if (shape == ParticleShape::Hemisphere) dir.z = std::fabs(dir.z);
  }
  const float r = shapeRadius * std::cbrt(unit(rng_));
  Vector3 offset = shape == ParticleShape::Cone ? Vector3{dir.x, dir.y, 0} * r : dir * r;
  const Transform* t = transform();
  Particle p;
  p.position = t->TransformPoint(offset);
  p.velocity = t->TransformDirection(dir) * Range(startSpeed);
  p.age = 0;
  p.lifetime = std::max(Range(startLifetime), 1e-3f);
  p.size = Range(startSize);
  particles_.push_back(p);
}

void ParticleSystem::FireBursts(float from, float to) {
  for (const ParticleBurst& b : bursts)
    if (b.time > from && b.time <= to) Emit(b.count);
}

void ParticleSystem::Advance(float dt) {
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y += kGravity * gravityModifier * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_) {
    float from = cycleTime_;
    bool newCycle = firstBurstsDue_;  // its bursts at 0 fire too
    firstBurstsDue_ = false;
    cycleTime_ += dt;
    while (true) {
      const float to = std::min(cycleTime_, duration);
      FireBursts(newCycle ? -1.0f : from, to);  // a new cycle's bursts at 0 fire too
      rateCarry_ += rateOverTime * (to - from);
      const int n = static_cast<int>(rateCarry_);
      rateCarry_ -= static_cast<float>(n);
      Emit(n);
      if (cycleTime_ < duration) break;
      if (!looping || duration <= 0) {
        emitting_ = false;
        cycleTime_ = duration;
        break;
      }
      cycleTime_ -= duration;
      from = 0;
      newCycle = true;
    }
  }

  if (playing_ && !emitting_ && particles_.empty()) {
    playing_ = false;
    if (stopAction == ParticleStopAction::Disable) gameObject()->SetActive(false);
    if (stopAction == ParticleStopAction::Destroy) ra::Destroy(gameObject());
  }
}

const Mesh* ParticleSystem::MeshFor(const RenderView& view, Matrix4x4& model) {
  if (particles_.empty()) return nullptr;
  // Farthest first: without depth writes, alpha-blended puffs only cover each other rightly
  // when drawn back to front (a near puff drawn first would be painted over by a far one).
  // Additive glow sums alike in any order, so it skips the sort.
  order_.clear();
  for (const Particle& p : particles_) order_.push_back(&p);
  if (drawMaterial().shader->blend() != ShaderBlend::Additive)
    std::sort(order_.begin(), order_.end(), [&](const Particle* a, const Particle* b) {
      return Vector3::Dot(a->position - view.position, view.forward) >
             Vector3::Dot(b->position - view.position, view.forward);
    });
  FacingGeometry g;
  g.vertices.reserve(particles_.size() * 4);
  for (const Particle* q : order_) {
    const Particle& p = *q;
    const float t = p.age / p.lifetime;
    const float half = p.size * (1 + (endSize - 1) * t) * 0.5f;
    const Color c = startColor * Color::Lerp(Color::white(), endColor, t);
    Vector3 r = view.right * half, u = view.up * half;
    if (velocityScale > 0) {
      const Vector3 across = p.velocity - view.forward * Vector3::Dot(p.velocity, view.forward);
      const float speed = across.magnitude();
      if (speed > 1e-4f) {
        const Vector3 axis = across / speed;
        r = axis * (half + 0.5f * speed * velocityScale);
        u = Vector3::Cross(view.forward, axis) * half;
      }
    }
    const auto k = static_cast<std::uint32_t>(g.vertices.size());
    g.vertices.insert(g.vertices.end(), {p.position - r - u, p.position - r + u, p.position + r + u,
                                         p.position + r - u});
    g.uv.insert(g.uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    g.colors.insert(g.colors.end(), {c, c, c, c});
    g.triangles.insert(g.triangles.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
  }
  return g.StoreIn(mesh_, view, model);
}

const Material& ParticleSystem::defaultMaterial() const {
  return FacingGeometry::DefaultMaterial();
}

}  // namespace ra
