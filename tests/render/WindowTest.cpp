// The game window on the test's X server: resizing, and SDL's events reaching the input
// system as the game reads them. (Fullscreen needs a window manager, which Xvfb has not.)

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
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
  static void Push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static SDL_Event Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    return e;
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

TEST_F(WindowTest, KeysAndTheMouseReachTheInputSystem) {
  // What the X server reports first (the pointer entering the window) is handled by now.
  for (int i = 0; i < 5; ++i) Window::PumpEvents();
  Push(Key(SDL_KEYDOWN, SDLK_w));
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.state = SDL_PRESSED;
  down.button.x = 40;  // window coordinates: from the top-left corner
  down.button.y = 30;
  Push(down);
  Window::PumpEvents();
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // The game's screen points run from the bottom-left corner.
  EXPECT_EQ(Input::mousePosition().x, 40.0f);
  EXPECT_EQ(Input::mousePosition().y, static_cast<float>(kHeight - 30));

  Push(Key(SDL_KEYUP, SDLK_w));
  Window::PumpEvents();
  Frames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::GetMouseButton(0));  // still held: no release came
}

}  // namespace
}  // namespace ra
