#pragma once
// Frame and physics clocks, in seconds. Inside FixedUpdate and physics callbacks deltaTime()
// is the fixed step and time() the physics clock, as game code expects.

namespace ra {

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float time();             // game time, scaled
  static float unscaledTime();
  static float realtimeSinceStartup();
  static float fixedTime();
  static int frameCount();
  static float timeScale();
  static void SetTimeScale(float scale);  // 0 pauses game time; real time runs on
};

}  // namespace ra
