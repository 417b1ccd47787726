#pragma once
// How a screen canvas's units map to pixels. ConstantPixelSize: `scaleFactor` pixels per
// unit. ScaleWithScreenSize: the canvas keeps `referenceResolution` units across the screen,
// matching the width (matchWidthOrHeight 0), the height (1) or a geometric blend between; or,
// with screenMatchMode Expand, the whole reference area fits on the screen and the canvas grows
// along the side the screen has to spare (a 4:3 window gets a taller 1280x720 canvas, a wide one
// a wider canvas), so a layout made for the reference never runs into itself.

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

namespace ra {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

class CanvasScaler : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;
  Vector2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0.0f;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;

  // Pixels per canvas unit on a screen of this size.
  float ScaleFor(float screenWidth, float screenHeight) const;
};

}  // namespace ra
