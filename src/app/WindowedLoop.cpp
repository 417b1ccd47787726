#include "app/WindowedLoop.h"

#include <memory>

#include "app/FrameClock.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/render/Screenshot.h"

namespace ra::app {

WindowSettings GameWindowSettings(const Options& o) {
  WindowSettings s;
  if (o.profile != "default") s.title += " (" + o.profile + ")";
  return s;
}

int RunWindowed(Engine& engine, const Options& o, const std::atomic<bool>& interrupted) {
  // Without a display SDL still draws, off screen: fine for a run that ends by itself (a
  // screenshot), but a game nobody can see or close must not start.
  if (!Window::onScreen()) {
    if (!o.HasLimit()) {
      Debug::LogError(
          "there is no display to show the window on; set DISPLAY, run under xvfb-run, or "
          "pass --headless");
      return 1;
    }
    Debug::LogWarning("no display: the game draws off screen");
  }
  // A run that --frames ends is a test's or a capture's: it must show the same on a busy
  // machine, so its frames are fixed steps and a background load is waited for.
  const bool repeatable = o.frames.has_value();
  engine.SetWaitForBackgroundLoads(repeatable);
  FrameClock clock(repeatable ? FrameClock::Mode::Fixed : FrameClock::Mode::WallClock);
  std::unique_ptr<Texture2D> shot;
  long long frames = 0;
  while (!interrupted && Window::PumpEvents()) {
    engine.Frame(clock.Next());
    ++frames;
    const bool over =
        o.LimitReached(frames, engine.realTime()) || Application::quitRequested() || interrupted;
    // The frame must be read before the swap. When the player ends the run by closing the
    // window, any frame may turn out to be the last, so each one is kept.
    if (o.screenshot && (over || !o.HasLimit())) shot = CaptureScreen();
    Window::Swap();
    if (over) break;
  }
  if (!o.screenshot) return 0;
  if (!shot) {
    Debug::LogError("--screenshot: the game drew no frame, so " + o.screenshot->string() +
                    " was not written");
    return 1;
  }
  return WritePng(*shot, *o.screenshot) ? 0 : 1;
}

}  // namespace ra::app
