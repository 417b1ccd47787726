#pragma once
// How a screen canvas's units map to pixels. ConstantPixelSize: `scaleFactor` pixels per
// unit. ScaleWithScreenSize: the canvas keeps `referenceResolution` units across the screen,
// matching the width (matchWidthOrHeight 0), the height (1) or a geometric blend between.

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

namespace ra {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;
  Vector2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0.0f;

  // Pixels per canvas unit on a screen of this size.
  float ScaleFor(float screenWidth, float screenHeight) const;
};

}  // namespace ra
