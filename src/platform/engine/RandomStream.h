#pragma once
// One random sequence: xorshift128, seedable, so the same seed repeats the same draws.
// Range(int, int) excludes max; Range(float, float) includes both ends. Random (Random.h) holds
// the game's streams, one per purpose.

#include <cstdint>

#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector.h"

namespace ra {

class RandomStream {
 public:
  explicit RandomStream(std::uint32_t seed = 1) { Seed(seed); }
  void Seed(std::uint32_t seed);

  int Range(int minInclusive, int maxExclusive);
  float Range(float minInclusive, float maxInclusive);
  float value();  // 0..1 inclusive
  Vector3 insideUnitSphere();
  Vector2 insideUnitCircle();
  Vector3 onUnitSphere();
  Quaternion rotation();
  std::uint32_t Next();  // the raw 32 bits, for seeding another generator

 private:
  std::uint32_t x_ = 0, y_ = 0, z_ = 0, w_ = 0;
};

}  // namespace ra
