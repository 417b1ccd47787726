#pragma once
// Where the shown UI lands on the screen, for the tests that check a screen of the real content
// at several window sizes.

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
// `probe` keeps its share of the window's height (its canvas scales with the window); empty
// when all is well. `frame` runs a frame after each resize. The default size is back after.
template <class Frame>
std::string ScalingFaults(Transform* canvas, Transform* probe, Frame frame) {
  struct Size {
    int w, h;
  };
  std::string faults;
  float share = 0;  // of the first size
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
    const float now = 2 * half.y / static_cast<float>(s.h);
    if (share == 0) share = now;
    if (std::fabs(now - share) > 0.01f * share)
      faults += " " + probe->gameObject()->name + " takes " + std::to_string(now) +
                " of the height, not " + std::to_string(share) + at + ";";
  }
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
  return faults;
}

}  // namespace ra::app
