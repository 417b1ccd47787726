// The game window on the test's X server, resized. (Fullscreen needs a window manager, which
// Xvfb has not; SDL's input events are WindowInputTest's.)

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "render/WindowFixture.h"

namespace ra {
namespace {

class WindowTest : public test::WindowFixture {
 protected:
  // Runs frames as the game loop does until `done` (or a generous number of frames), and a
  // few more: the GL takes a new window size at a swap, a frame or two after the window.
  template <class Done>
  void PumpUntil(Done done) {
    for (int i = 0, after = 0; i < 100 && after < 3; ++i) {
      Window::PumpEvents();
      Frames(1);
      Window::Swap();
      if (done()) ++after;
    }
  }
};

TEST_F(WindowTest, AResizedWindowIsDrawnToTheNewSize) {
  GameObject::Create("Camera")->AddComponent<Camera>()->backgroundColor = Color::red();
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 640, 360);  // as a player dragging the window's corner
  PumpUntil([] { return Screen::width() == 640; });
  ASSERT_EQ(Screen::width(), 640);
  ASSERT_EQ(Screen::height(), 360);
  EXPECT_NEAR(Camera::allCameras().front()->aspect(), 16.0f / 9.0f, 1e-4f);
  auto shot = CaptureScreen();  // the last frame filled the new size
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(Near(shot->GetPixel(639, 359), Color::red())) << Rgb(*shot, 639, 359);

  SDL_SetWindowSize(window, kWidth, kHeight);
  PumpUntil([] { return Screen::width() == kWidth; });
  EXPECT_EQ(Screen::height(), kHeight);
}

}  // namespace
}  // namespace ra
