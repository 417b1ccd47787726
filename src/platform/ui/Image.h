#pragma once
// Shows a sprite (or, without one, a plain rectangle) in the element's rect, tinted by color.
//
//   Simple  the sprite stretched over the rect (preserveAspect: fitted inside it, centred)
//   Sliced  nine-slice: the sprite's border stays its size, the middle stretches
//   Filled  only the fraction fillAmount (0..1) is shown, cut along fillMethod from
//           fillOrigin: Horizontal 0 left / 1 right, Vertical 0 bottom / 1 top

#include <memory>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace ra {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  bool preserveAspect = false;

  void Populate(UiGeometry& geometry, const Rect& rect) override;
};

}  // namespace ra
