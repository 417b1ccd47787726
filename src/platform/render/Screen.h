#pragma once
// The size of the screen the game draws to, in pixels: the window's drawable area, or
// 1280x720 in a headless run so that layout and hit tests come out the same as in the
// default window.

namespace ra {

class Screen {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  static int width();
  static int height();
  // The window reports its size here (and tests pick a screen size).
  static void SetSize(int width, int height);
};

}  // namespace ra
