#pragma once
// A scroll view: `content` (a child of `viewport`, usually grown by a layout group and a
// content size fitter) moves inside `viewport` (this element's own rect when unset). The
// viewport clips what lies outside it when it carries a RectMask2D.
//
// Movement is clamped: content larger than the viewport always covers it; content smaller
// than the viewport stays inside it, at the side its pivot names (a pivot at the top keeps a
// short list at the top). The player drags it (after the drag threshold, so rows inside
// stay clickable) or turns the wheel over it (scrollSensitivity canvas units per notch,
// turning away from the player shows what lies above). With inertia, content let go during
// a drag glides on at the speed it was dragged with, slowing by decelerationRate (the share
// of its speed left after one second) and stopping at the edges; a new press stops it.
//
// Normalized positions run from 0 to 1: vertical 0 shows the bottom of the content and 1
// its top; horizontal 0 its left edge and 1 its right. Content that fits reads 0 and does
// not move. The setters lay the canvases out first, so a list filled this frame scrolls
// by its new size.
//
// Linked scrollbars: at the start of each frame the view takes a value the player dragged a
// bar to, then writes its position and the visible share (as the bar's size) to each bar;
// just before drawing it writes the position again but leaves the size, so game code may
// keep a bar's handle at a fixed size.

#include "platform/engine/Ref.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/UIBehaviour.h"

namespace ra {

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  float scrollSensitivity = 20.0f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;

  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(1, value); }
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(0, value); }
  bool dragging() const { return dragging_; }
  // Viewport units per second the content glides at after a drag.
  Vector2 velocity() const { return velocity_; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void OnDisable() override;
  void OnUiInput() override;
  void OnUiPrepare() override;

 private:
  struct Bounds {
    Rect view, content;  // viewport space; content grown to the view's size where smaller
  };
  RectTransform* viewRect() const;
  bool GetBounds(Bounds& out) const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(int axis, float value);
  // Moves the content by `delta` (viewport units) along the axes that scroll, then clamps.
  void MoveContent(Vector2 delta, bool clampAfter = true);
  // Clamps the content into the view; the movement it took, viewport units.
  Vector2 Clamp();
  void Glide();
  void WriteScrollbars(bool sizes);

  bool dragging_ = false;
  Vector2 velocity_;
  bool dragMoved_ = false;  // a drag event came this frame
  Vector2 dragStart_;       // the pointer at the start of the drag, viewport space
  Vector2 contentStart_;    // the content's bottom-left corner then, viewport space
  // What was last written to the bars, to spot a player's drag; -1 before the first write.
  float written_[2] = {-1, -1};
};

}  // namespace ra
