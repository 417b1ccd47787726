#pragma once
// The engine's random source: xorshift128, seedable, with a readable seed so a run can be
// repeated. Range(int, int) excludes max; Range(float, float) includes both ends.

#include <cstdint>

#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector.h"

namespace ra {

class Random {
 public:
  static void InitState(std::uint32_t seed);
  static std::uint32_t seed();
  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // 0..1 inclusive
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  static Vector3 onUnitSphere();
  static Quaternion rotation();

 private:
  static std::uint32_t Next();
};

}  // namespace ra
