#pragma once
// Base of the UI elements that draw (images, text). `color` tints the element; a
// Selectable tints its target graphic further by state (hover, press, disabled) without
// touching `color`. Elements with raycastTarget take the pointer.

#include "platform/engine/Color.h"
#include "platform/render/Rect.h"
#include "platform/ui/UIBehaviour.h"

namespace ra {

class UiGeometry;

class Graphic : public UIBehaviour {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  // The state tint a Selectable sets each frame (white when none).
  Color tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }
  // The colour drawn: color times the tint.
  Color drawColor() const { return color * tint_; }

  // Adds the element's geometry for its current rect (own space).
  virtual void Populate(UiGeometry& geometry, const Rect& rect) = 0;

 private:
  Color tint_ = Color::white();
};

}  // namespace ra
