#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Mathf.h"

namespace ra {

float CanvasScaler::ScaleFor(float screenWidth, float screenHeight) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize || referenceResolution.x <= 0 ||
      referenceResolution.y <= 0)
    return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (screenMatchMode == ScreenMatchMode::Expand)
    return std::min(screenWidth / referenceResolution.x, screenHeight / referenceResolution.y);
  // Blend in log space so that matching halfway between a wide and a tall screen is fair.
  const float w = std::log2(screenWidth / referenceResolution.x);
  const float h = std::log2(screenHeight / referenceResolution.y);
  return std::pow(2.0f, Mathf::Lerp(w, h, matchWidthOrHeight));
}

}  // namespace ra
