/*
 * Turns the rect, sprite and settings into quads, each pairing part of the rect with the matching
 * part of the texture. The filled and sliced cases add their quads and return; everything else,
 * including a sliced image without a texture or border, falls through to the single stretched or
 * fitted quad at the end.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/engine/Mathf.h"
#include "platform/ui/UiGeometry.h"

namespace ra {

namespace {

// Canvas units per sprite pixel: a sprite of 100 pixels per unit is one unit per pixel.
constexpr float kReferencePixelsPerUnit = 100.0f;

}  // namespace

void Image::Populate(UiGeometry& g, const Rect& rect) {
  const Color c = drawColor();
  const Texture2D* tex = sprite ? sprite->texture.get() : nullptr;
  const Rect uv = sprite ? sprite->uvRect() : Rect{0, 0, 1, 1};

  // Rect and uv are cut by the same fraction, so the picture is uncovered, not squeezed. With x
  // from 0 to 200, fillAmount 0.25 and fillOrigin 1, the width becomes 50 and x moves to 150.
  if (type == ImageType::Filled) {
    const float f = Mathf::Clamp01(fillAmount);
    Rect r = rect, u = uv;
    if (fillMethod == FillMethod::Horizontal) {
      r.width *= f;
      u.width *= f;
      if (fillOrigin == 1) {
        r.x = rect.xMax() - r.width;
        u.x = uv.xMax() - u.width;
      }
    } else {
      r.height *= f;
      u.height *= f;
      if (fillOrigin == 1) {
        r.y = rect.yMax() - r.height;
        u.y = uv.yMax() - u.height;
      }
    }
    g.Quad(r, u, c, tex);
    return;
  }

  if (type == ImageType::Sliced && tex && sprite->border != Vector4{}) {
    // A border of 20 pixels at 200 pixels per unit is 10 canvas units; the lower bound prevents a
    // division by zero.
    const float toUnits = kReferencePixelsPerUnit / std::max(sprite->pixelsPerUnit, 1e-3f);
    float l = sprite->border.x * toUnits, b = sprite->border.y * toUnits;
    float rgt = sprite->border.z * toUnits, t = sprite->border.w * toUnits;
    // A rect smaller than its borders shrinks them in proportion.
    const float sx = l + rgt > rect.width ? rect.width / (l + rgt) : 1.0f;
    const float sy = b + t > rect.height ? rect.height / (b + t) : 1.0f;
    // Borders of 30 and 10 in a width of 20 become 15 and 5, leaving no middle.
    l *= sx, rgt *= sx, b *= sy, t *= sy;
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    const float xs[4] = {rect.xMin(), rect.xMin() + l, rect.xMax() - rgt, rect.xMax()};
    const float ys[4] = {rect.yMin(), rect.yMin() + b, rect.yMax() - t, rect.yMax()};
    const Rect& pr = sprite->rect;
    // Texture cuts use the unscaled pixel border, so shrunken borders still show all their
    // artwork.
    const float us[4] = {pr.xMin() / tw, (pr.xMin() + sprite->border.x) / tw,
                         (pr.xMax() - sprite->border.z) / tw, pr.xMax() / tw};
    const float vs[4] = {pr.yMin() / th, (pr.yMin() + sprite->border.y) / th,
                         (pr.yMax() - sprite->border.w) / th, pr.yMax() / th};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        g.Quad(Rect::MinMax({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}),
               Rect::MinMax({us[i], vs[j]}, {us[i + 1], vs[j + 1]}), c, tex);
    return;
  }

  Rect r = rect;
  if (preserveAspect && sprite && sprite->rect.height > 0 && rect.height > 0) {
    const float aspect = sprite->rect.width / sprite->rect.height;
    // A 2:1 sprite in a 300 by 100 rect becomes 200 wide, moved right by 50.
    if (rect.width / rect.height > aspect) {
      r.width = rect.height * aspect;
      r.x = rect.x + (rect.width - r.width) * 0.5f;
    } else {
      r.height = rect.width / aspect;
      r.y = rect.y + (rect.height - r.height) * 0.5f;
    }
  }
  g.Quad(r, uv, c, tex);
}

}  // namespace ra
