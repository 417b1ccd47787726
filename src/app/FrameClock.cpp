/*
 * Gives each frame its length in seconds, either a constant step or the steady-clock time since
 * the last call.
 */
#include "app/FrameClock.h"

#include "platform/engine/Application.h"

namespace ra::app {

namespace {
float TargetFramePeriod() {
  const int fps = Application::targetFrameRate();
  // Zero or a negative rate has no usable period, so 60 frames a second stands in.
  return fps > 0 ? 1.0f / static_cast<float>(fps) : 1.0f / 60.0f;
}
}  // namespace

FrameClock::FrameClock(Mode mode)
    : mode_(mode), step_(TargetFramePeriod()), last_(std::chrono::steady_clock::now()) {}

float FrameClock::Next() {
  if (mode_ == Mode::Fixed) return step_;
  const auto now = std::chrono::steady_clock::now();
  const float seconds = std::chrono::duration<float>(now - last_).count();
  last_ = now;
  return seconds;
}

}  // namespace ra::app
