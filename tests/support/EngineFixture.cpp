/*
 * Sets the process-wide state a test depends on, then drives the engine frame by frame. Frames is
 * the one place that steps the engine; Seconds turns a time into a frame count, and FramesUntil
 * steps against a real clock.
 */
#include "support/EngineFixture.h"

#include <chrono>
#include <thread>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/input/InputSystem.h"

namespace ra::test {

EngineFixture::EngineFixture() : engine_(std::make_unique<Engine>()) {
  Random::InitState(12345);
  Application::SetDataPath(data_.path());
  Application::SetTargetFrameRate(-1);
  Application::ResetQuit();
  // Saved progress is process-wide; each test gets its own file so nothing carries over.
  PlayerPrefs::Open(data_.path() / "prefs.sqlite");
}

EngineFixture::~EngineFixture() {
  // The engine goes first, while the preferences are still open for whatever its objects do on the
  // way out.
  engine_.reset();
  PlayerPrefs::Close();
}

void EngineFixture::RestartEngine() {
  // The old engine is gone before the new one is built, so the two never overlap.
  engine_.reset();
  PlayerPrefs::Close();
  engine_ = std::make_unique<Engine>();
  Application::ResetQuit();
  PlayerPrefs::Open(data_.path() / "prefs.sqlite");
}

void EngineFixture::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) engine_->Frame(dt);
}

void EngineFixture::Seconds(float seconds, float dt) {
  // Rounds to the nearest frame: 0.11 s at 1/60 is 6.6, plus 0.5 is 7.1, so 7 frames.
  int n = static_cast<int>(seconds / dt + 0.5f);
  Frames(n, dt);
}

bool EngineFixture::FramesUntil(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

int EngineFixture::CountRoots(std::string_view name) {
  int n = 0;
  for (GameObject* r : engine_->roots()) n += r->name == name;
  return n;
}

InputScript& EngineFixture::input() { return InputSystem::Install(*engine_).script(); }

}  // namespace ra::test
