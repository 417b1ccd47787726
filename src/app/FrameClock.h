#pragma once
// The game time each frame of a run advances by. A run that must repeat exactly (a headless
// one, or a windowed one that --frames ends: tests and captures) steps one period of the target
// frame rate a frame, however long the machine takes to draw it, so its pictures and outcomes
// are the same on a busy machine as on an idle one; a player's game follows the wall clock.

#include <chrono>

namespace ra::app {

class FrameClock {
 public:
  enum class Mode { Fixed, WallClock };
  explicit FrameClock(Mode mode);

  // The seconds the coming frame advances by: the fixed step, or the wall time since the
  // previous call (since the clock was made, for the first).
  float Next();
  // One period of the target frame rate (1/60 s while the game sets none).
  float step() const { return step_; }

 private:
  Mode mode_;
  float step_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace ra::app
