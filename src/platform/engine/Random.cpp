#include "platform/engine/Random.h"

#include <cmath>

namespace ra {

namespace {
struct State {
  std::uint32_t seed = 1, x = 0, y = 0, z = 0, w = 0;
};
State& S() {
  static State s = [] {
    State st;
    return st;
  }();
  return s;
}
bool g_seeded = false;
}  // namespace

void Random::InitState(std::uint32_t seed) {
  State& s = S();
  s.seed = seed;
  s.x = seed;
  s.y = s.x * 1812433253u + 1u;
  s.z = s.y * 1812433253u + 1u;
  s.w = s.z * 1812433253u + 1u;
  g_seeded = true;
}

std::uint32_t Random::seed() { return S().seed; }

std::uint32_t Random::Next() {
  if (!g_seeded) InitState(1);
  State& s = S();
  std::uint32_t t = s.x ^ (s.x << 11);
  s.x = s.y;
  s.y = s.z;
  s.z = s.w;
  s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
  return s.w;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (minInclusive == maxExclusive) return minInclusive;
  if (minInclusive > maxExclusive) {
    // Reversed bounds draw from (max, min], mirroring the forward case.
    auto span = static_cast<std::uint32_t>(minInclusive - maxExclusive);
    return minInclusive - static_cast<int>(Next() % span);
  }
  auto span = static_cast<std::uint32_t>(maxExclusive - minInclusive);
  return minInclusive + static_cast<int>(Next() % span);
}

float Random::value() { return static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f; }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

Vector3 Random::insideUnitSphere() {
  while (true) {
    Vector3 v{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector2 Random::insideUnitCircle() {
  while (true) {
    Vector2 v{Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector3 Random::onUnitSphere() {
  while (true) {
    Vector3 v = insideUnitSphere();
    if (v.sqrMagnitude() > 1e-6f) return v.normalized();
  }
}

Quaternion Random::rotation() {
  return Quaternion::Euler(Range(0.f, 360.f), Range(0.f, 360.f), Range(0.f, 360.f));
}

}  // namespace ra
