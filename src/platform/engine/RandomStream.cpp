/*
 * Produces repeatable draws from four words of state. Every helper ends in Next(), so each draw
 * shifts all later ones, and the helpers that retry use a varying number of draws.
 */
#include "platform/engine/RandomStream.h"

namespace ra {

void RandomStream::Seed(std::uint32_t seed) {
  x_ = seed;
  // The added 1 means the state is never all zero, even for seed 0; from all zeros Next() would
  // return 0 forever.
  y_ = x_ * 1812433253u + 1u;
  z_ = y_ * 1812433253u + 1u;
  w_ = z_ * 1812433253u + 1u;
}

std::uint32_t RandomStream::Next() {
  std::uint32_t t = x_ ^ (x_ << 11);
  x_ = y_;
  y_ = z_;
  z_ = w_;
  w_ = w_ ^ (w_ >> 19) ^ t ^ (t >> 8);
  return w_;
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
  // Returns without drawing, and avoids a modulo by zero.
  if (minInclusive == maxExclusive) return minInclusive;
  if (minInclusive > maxExclusive) {
    // Reversed bounds draw from (max, min], mirroring the forward case.
    auto span = static_cast<std::uint32_t>(minInclusive - maxExclusive);
    // Range(5, 2) has span 3 and gives 5, 4 or 3.
    return minInclusive - static_cast<int>(Next() % span);
  }
  auto span = static_cast<std::uint32_t>(maxExclusive - minInclusive);
  return minInclusive + static_cast<int>(Next() % span);
}

// Keeps 23 bits; the largest value, 8388607, divides to exactly 1.
float RandomStream::value() { return static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f; }

float RandomStream::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

Vector3 RandomStream::insideUnitSphere() {
  // Points from the cube outside the sphere are redrawn, which keeps the density even.
  while (true) {
    Vector3 v{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector2 RandomStream::insideUnitCircle() {
  while (true) {
    Vector2 v{Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector3 RandomStream::onUnitSphere() {
  while (true) {
    Vector3 v = insideUnitSphere();
    // A vector this short is redrawn because its direction is unreliable.
    if (v.sqrMagnitude() > 1e-6f) return v.normalized();
  }
}

Quaternion RandomStream::rotation() {
  return Quaternion::Euler(Range(0.f, 360.f), Range(0.f, 360.f), Range(0.f, 360.f));
}

}  // namespace ra
