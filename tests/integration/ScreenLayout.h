#pragma once
// Where the shown UI lands on the screen, for the tests that check a screen of the real content
// at several window sizes.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"

namespace ra::app {

// The names of the shown elements under `root` whose screen rect leaves the screen, each after
// a blank; what a scroll view's mask clips is left out (its content is meant to run past the
// view).
inline void OffScreen(Transform* root, std::string& out) {
  GameObject* g = root->gameObject();
  if (!g->activeInHierarchy()) return;
  Vector2 centre, half;
  if (auto* rt = g->GetComponent<RectTransform>(); rt && UiLayout::ScreenRect(*rt, centre, half)) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (centre.x - half.x < -0.5f || centre.y - half.y < -0.5f || centre.x + half.x > w + 0.5f ||
        centre.y + half.y > h + 0.5f)
      out += " " + g->name;
  }
  if (g->GetComponent<RectMask2D>()) return;
  for (int i = 0; i < root->childCount(); ++i) OffScreen(root->GetChild(i), out);
}

// At each of the window sizes players use, what of `canvas` leaves the screen and whether
// `probe` keeps its size in the 1280x720 reference the game's canvases fit into the window
// (whole, growing along the side the window has to spare); empty when all is well. `frame`
// runs a frame after each resize. The default size is back after.
template <class Frame>
std::string ScalingFaults(Transform* canvas, Transform* probe, Frame frame) {
  struct Size {
    int w, h;
  };
  std::string faults;
  float size = 0;  // at the first window size, in reference units
  for (const Size s : {Size{1280, 720}, Size{800, 600}, Size{1920, 1080}}) {
    Screen::SetSize(s.w, s.h);
    frame();
    const std::string at = " at " + std::to_string(s.w) + "x" + std::to_string(s.h);
    std::string off;
    OffScreen(canvas, off);
    if (!off.empty()) faults += off + " off the screen" + at + ";";
    Vector2 centre, half;
    if (!UiLayout::ScreenRect(*probe->gameObject()->GetComponent<RectTransform>(), centre, half)) {
      faults += " " + probe->gameObject()->name + " not on a canvas" + at + ";";
      continue;
    }
    const float scale = std::min(static_cast<float>(s.w) / 1280, static_cast<float>(s.h) / 720);
    const float now = 2 * half.y / scale;
    if (size == 0) size = now;
    if (std::fabs(now - size) > 0.01f * size)
      faults += " " + probe->gameObject()->name + " is " + std::to_string(now) +
                " reference units high, not " + std::to_string(size) + at + ";";
  }
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
  return faults;
}

}  // namespace ra::app
