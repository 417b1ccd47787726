#pragma once
// Render tests on a real window: the first test that needs one starts a private Xvfb server
// (a free display number, chosen by Xvfb) and opens the game window on it; every later test
// of the process reuses both. Tests skip, saying why, only when Xvfb is not installed; a
// display or GL context that fails to come up fails the test.
//
// Each test gets a fresh engine with the render system (and the UI and input systems)
// installed, no light, ambient light off and the screen the window's size.

#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Vector.h"
#include "platform/render/Texture2D.h"
#include "support/EngineFixture.h"

namespace ra::test {

class WindowFixture : public EngineFixture {
 public:
  static constexpr int kWidth = 320, kHeight = 240;

 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs one frame and reads back what it drew (bottom row first).
  Texture2D Draw();
  // The pixel at (x, y) of `shot`, in 0..255 per channel for readable failures.
  static std::string Rgb(const Texture2D& shot, int x, int y);
  // True when the pixel is within `tolerance` (0..1 per channel) of `expected`.
  static bool Near(Color actual, Color expected, float tolerance = 0.03f);
  // The X display the window is on (":N"), for programs the test starts.
  static std::string display();
};

}  // namespace ra::test
