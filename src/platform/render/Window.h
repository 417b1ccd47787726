#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context. One window per process.
//
// The windowed loop (src/app):
//   if (!Window::Open(settings)) ...;           // before the first engine frame
//   while (Window::PumpEvents()) {              // input goes to the engine's InputSystem
//     engine.Frame(dt);
//     Window::Swap();                           // present, then keep to the target frame rate
//   }
//   Window::Close();
//
// SetFullscreen is carried out by the window manager; the game's F11 goes through the player's
// saved setting, so the window never switches on a key by itself. Closing the window (or
// Application::Quit) ends the loop. While the window is open the system clipboard is SDL's and
// focus changes reach Application.

#include <cstdint>
#include <string>

namespace ra {

struct WindowSettings {
  std::string title = "robot-arena";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool vsync = true;
  bool fullscreen = false;
};

class Window {
 public:
  // Opens the window and makes its GL context current. False (and logged, with the reason)
  // when there is no display or no OpenGL 3.3.
  static bool Open(const WindowSettings& settings = {});
  static void Close();
  static bool isOpen();
  // False when there is no display and SDL draws off screen instead (its "offscreen" driver):
  // frames are drawn and can be captured, but nobody sees them.
  static bool onScreen();
  // Handles every pending window event and queues input for the next engine frame. False
  // once the window was asked to close or Application::Quit() was called.
  static bool PumpEvents();
  // Shows the frame just drawn, then sleeps as needed so that frames are no closer than
  // 1 / Application::framePace() (when it is positive).
  static void Swap();
  static void SetFullscreen(bool fullscreen);
  static bool fullscreen();
  // Waits for the display's refresh to show a frame (on), or not (off).
  static void SetVsync(bool vsync);
  // Identity of the current GL context, 0 when none is open; GPU objects belong to it.
  static std::uint64_t contextId();
  // True while the open window's GL is a software rasteriser on the CPU (Mesa's llvmpipe or
  // softpipe, by its GL_RENDERER), where every pixel drawn costs the game's own cores.
  static bool softwareRenderer();
};

}  // namespace ra
