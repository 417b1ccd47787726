/*
 * Turns presses and drags into a scrollbar value, and places the handle from that value. A press
 * sets the grab offset that MoveTo subtracts during the drag. Input changes only the value; the
 * handle's anchors follow in OnUiPrepare.
 */
#include "platform/ui/Scrollbar.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/ui/UiLayout.h"

namespace ra {

namespace {

bool Reversed(ScrollbarDirection d) {
  return d == ScrollbarDirection::RightToLeft || d == ScrollbarDirection::TopToBottom;
}

float Along(Vector2 v, bool vertical) { return vertical ? v.y : v.x; }

}  // namespace

RectTransform* Scrollbar::track() const {
  RectTransform* h = handleRect.get();
  return h ? h->parentRect() : nullptr;
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable() || e.button != 0) return;
  grab_ = 0;
  RectTransform* h = handleRect.get();
  Vector2 local;
  if (h && UiLayout::ScreenPointToLocal(*h, e.position, local) && h->rect().Contains(local)) {
    grab_ = Along(local - h->rect().center(), vertical());
    return;  // grabbed where it stands
  }
  MoveTo(e.position);
}

// The handle follows the pointer at once.
void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Scrollbar::OnDrag(PointerEventData& e) {
  // isPointerDown() is set by the base class only for a press it accepted, so a press on a control
  // switched off at the time cannot drag it later.
  if (IsInteractable() && e.button == 0 && isPointerDown()) MoveTo(e.position);
}

void Scrollbar::MoveTo(Vector2 screen) {
  RectTransform* t = track();
  Vector2 local;
  if (!t || !UiLayout::ScreenPointToLocal(*t, screen, local)) return;
  const Rect r = t->rect();
  const bool v = vertical();
  const float length = Along(r.size(), v);
  const float handle = length * Mathf::Clamp01(size);
  const float travel = length - handle;
  if (travel <= 0) return;  // the handle fills the track: nowhere to go
  // On a track 0..200 with size 0.2, the handle is 40, the travel 160 and the first centre 20; a
  // pointer at 100 with no grab offset gives 80 / 160 = 0.5.
  const float start = Along(r.min(), v) + handle * 0.5f;
  float f = Mathf::Clamp01((Along(local, v) - grab_ - start) / travel);
  if (Reversed(direction)) f = 1 - f;
  value = f;
}

void Scrollbar::OnUiPrepare() {
  Selectable::OnUiPrepare();
  RectTransform* h = handleRect.get();
  if (!h) return;
  const float s = Mathf::Clamp01(size);
  // Value 0.25 with size 0.2 starts the handle at 0.2, or at 0.6 when reversed.
  float from = Mathf::Clamp01(value) * (1 - s);
  if (Reversed(direction)) from = 1 - s - from;
  if (vertical()) {
    h->anchorMin = {0, from};
    h->anchorMax = {1, from + s};
  } else {
    h->anchorMin = {from, 0};
    h->anchorMax = {from + s, 1};
  }
}

}  // namespace ra
