#pragma once
// The headless engine fixture: a fresh engine with the fixed step, a seeded random source, a
// captured log and a temporary data folder holding the saved progress (prefs.sqlite).
// Frames advance by a fixed 1/60 s so runs repeat. input() is the scripted input source: what
// it queues is played back at the start of the following frames, as a player's input would be.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/input/InputScript.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace ra::test {

class EngineFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  EngineFixture();
  ~EngineFixture() override;

  Engine& engine() { return *engine_; }
  // Runs n frames of kFrame (or `dt`) seconds of wall time each.
  void Frames(int n, float dt = kFrame);
  // Runs frames until `seconds` of wall time have passed.
  void Seconds(float seconds, float dt = kFrame);
  // Runs frames, each followed by a short real pause so that worker threads and servers on
  // loopback get to answer, until `done` holds or `seconds` of real time have passed; whether
  // it held. A bound against a hang, never a measure of time.
  bool FramesUntil(const std::function<bool()>& done, double seconds = 10);
  // How many scene roots are named `name` (a scene's objects, spawned effects and pickups).
  int CountRoots(std::string_view name);
  // The engine's scripted input (the input system is added on first use).
  InputScript& input();
  // The game quits and starts again on the same device: the engine and everything in it go
  // (its systems' state with it), the saved progress is closed and opened again from the file,
  // and a new engine starts on the same data folder.
  void RestartEngine();

  TempDir data_{"ra-data"};
  LogCapture log_;

 private:
  std::unique_ptr<Engine> engine_;
};

}  // namespace ra::test
