#pragma once
// A scrollbar: a handle sliding in a track. `value` (0..1) is where the handle stands along
// `direction`, `size` (0..1) the share of the track it covers. The handle (`handleRect`, a
// child of the track, the "sliding area") is placed by its anchors each frame before drawing;
// its own sizeDelta adds to that, so a handle of size 0 keeps the size it was given there
// and stays pressable.
//
// A player moves it by pressing and dragging: pressing on the handle grabs it where it was
// pressed, pressing elsewhere on the track brings the handle's centre to the pointer. A
// scroll view linked to the bar reads the new value (ScrollRect.h).

#include "platform/engine/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace ra {

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Scrollbar : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
 public:
  Ref<RectTransform> handleRect;
  ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
  float value = 0;    // read clamped to 0..1
  float size = 0.2f;  // read clamped to 0..1

  bool vertical() const {
    return direction == ScrollbarDirection::BottomToTop ||
           direction == ScrollbarDirection::TopToBottom;
  }

  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnUiPrepare() override;

 private:
  // The track: the handle's parent rect (own space of handleRect's parent).
  RectTransform* track() const;
  // Sets value so that the handle's centre stands at `screen` minus the grab offset.
  void MoveTo(Vector2 screen);

  float grab_ = 0;  // pointer minus handle centre along the axis at the press, track units
};

}  // namespace ra
