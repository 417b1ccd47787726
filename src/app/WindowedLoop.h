#pragma once
// The windowed game loop: SDL window events go to the input system, the engine runs one
// frame per loop (its fixed steps inside, as many as the wall time calls for, or as one period
// of the target frame rate does in a run that --frames ends; see FrameClock) and draws it, and
// the window shows it, kept to the target frame rate (and to the display with vsync).
// F11 toggles fullscreen; closing the window ends the run.

#include <atomic>

#include "app/Options.h"
#include "platform/engine/Engine.h"
#include "platform/render/Window.h"

namespace ra::app {

// The window the game opens: resizable, vsync on, titled with the profile when it is not the
// default one (two players on one machine tell their windows apart).
WindowSettings GameWindowSettings(const Options& options);

// Plays in the open window until it is closed, the game quits, `interrupted` is set or the
// run's --frames / --seconds are used up. With --screenshot, writes the last frame drawn as a
// PNG. Without a display only a run with --frames or --seconds goes ahead (off screen).
// Returns the process exit code.
int RunWindowed(Engine& engine, const Options& options, const std::atomic<bool>& interrupted);

}  // namespace ra::app
