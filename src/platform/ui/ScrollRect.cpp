/*
 * Scrolls content inside a view by moving the content's Transform, with the measuring done in the
 * view's local space. Drag, wheel, scrollbar and glide each work out a movement and hand it to
 * MoveContent, while Clamp pulls the content back over the view. OnUiInput takes changed bar
 * values first, then glides, clamps and writes the bars; OnUiPrepare clamps and writes the
 * positions once more. written_ ties these passes together: a bar whose value differs from it has
 * been moved since.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"

namespace ra {

namespace {

float Along(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

// Clamped movement along one axis: the offset that brings the content back over the view.
float Overshoot(float viewMin, float viewMax, float contentMin, float contentMax) {
  // View 0..100 with content 20..220 gives -20, and content -150..50 gives 50. GetBounds has grown
  // short content to the view's size, so both edges cannot lie inside the view at once.
  if (contentMin > viewMin) return viewMin - contentMin;
  if (contentMax < viewMax) return viewMax - contentMax;
  return 0;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return rectTransform();
}

bool ScrollRect::GetBounds(Bounds& out) const {
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  if (!c || !v) return false;
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  // Taking the extremes of all four corners gives an upright box even when the content is turned
  // or scaled against the view.
  for (const Vector3& w : corners) {
    const Vector3 p = v->transform()->InverseTransformPoint(w);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  out.view = v->rect();
  // Content smaller than the view counts as the view's size, grown away from its pivot.
  for (int a = 0; a < 2; ++a) {
    // For a view 100 high and content 60 high with pivot.y 1, 40 is missing: the bottom drops by
    // 40 and the top stays, so clamping holds the list at the top.
    const float missing = Along(out.view.size(), a) - (Along(hi, a) - Along(lo, a));
    if (missing <= 0) continue;
    const float pivot = Along(c->pivot, a);
    (a == 0 ? lo.x : lo.y) -= missing * pivot;
    (a == 0 ? hi.x : hi.y) += missing * (1 - pivot);
  }
  out.content = Rect::MinMax(lo, hi);
  return true;
}

float ScrollRect::NormalizedPosition(int axis) const {
  Bounds b;
  if (!GetBounds(b)) return 0;
  const float viewMin = Along(b.view.min(), axis), contentMin = Along(b.content.min(), axis);
  const float hidden = Along(b.content.size(), axis) - Along(b.view.size(), axis);
  // With next to nothing hidden, the division below would blow up.
  if (hidden <= 0.001f) return viewMin > contentMin + 0.001f ? 1.0f : 0.0f;
  // View 0..100 and content -50..250 hide 200, which reads 50 / 200 = 0.25.
  return (viewMin - contentMin) / hidden;
}

void ScrollRect::SetNormalizedPosition(int axis, float value) {
  Canvas::ForceUpdateCanvases();  // the content's size as of now
  Bounds b;
  if (!GetBounds(b)) return;
  const float hidden = Along(b.content.size(), axis) - Along(b.view.size(), axis);
  if (hidden <= 0) return;
  // The inverse of NormalizedPosition: 0.25 with 200 hidden puts the content's low edge 50 below
  // the view's.
  const float wantMin = Along(b.view.min(), axis) - Mathf::Clamp01(value) * hidden;
  const float delta = wantMin - Along(b.content.min(), axis);
  // No clamp is needed here, because a value held to 0..1 already lands between the edges.
  MoveContent(axis == 0 ? Vector2{delta, 0} : Vector2{0, delta}, false);
}

void ScrollRect::MoveContent(Vector2 delta, bool clampAfter) {
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  if (!c || !v || delta == Vector2{}) return;
  // Move the Transform: the next layout folds the move into anchoredPosition.
  const Vector3 world = v->transform()->TransformVector({delta.x, delta.y, 0});
  // The movement goes through world space because the content's parent may be scaled or turned
  // differently from the view. The vector transforms leave positions out, as a displacement
  // requires.
  const Transform* parent = c->transform()->parent();
  const Vector3 local = parent ? parent->InverseTransformVector(world) : world;
  c->transform()->SetLocalPosition(c->transform()->localPosition() + local);
  if (clampAfter) Clamp();
}

Vector2 ScrollRect::Clamp() {
  Bounds b;
  if (!GetBounds(b)) return {};
  Vector2 fix;
  if (horizontal)
    fix.x = Overshoot(b.view.xMin(), b.view.xMax(), b.content.xMin(), b.content.xMax());
  if (vertical) fix.y = Overshoot(b.view.yMin(), b.view.yMax(), b.content.yMin(), b.content.yMax());
  // Passing false keeps MoveContent from calling back into Clamp without end.
  MoveContent(fix, false);
  // Glide reads a non-zero axis here as having hit an edge.
  return fix;
}

void ScrollRect::Glide() {
  const float dt = Time::unscaledDeltaTime();
  // A finger held still on the list lets the speed die away: let go then, nothing glides.
  if (dragging_ && !dragMoved_) velocity_ = Vector2::Lerp(velocity_, {}, dt * 10);
  // Cleared once read, so the flag tells the next call whether a drag event came in between.
  dragMoved_ = false;
  if (dragging_ || !inertia || velocity_ == Vector2{} || dt <= 0) return;
  // Raising the rate to dt makes the slowing independent of frame rate: at 0.135, half a second
  // leaves about 0.37 of the speed, and two halves leave 0.135.
  velocity_ = velocity_ * std::pow(Mathf::Clamp01(decelerationRate), dt);
  if (velocity_.magnitude() < 1.0f) {  // under a canvas unit a second: at rest
    velocity_ = {};
    return;
  }
  MoveContent(velocity_ * dt, false);
  const Vector2 stopped = Clamp();
  if (stopped.x != 0) velocity_.x = 0;  // ran into an edge
  if (stopped.y != 0) velocity_.y = 0;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  Bounds b;
  RectTransform* v = viewRect();
  // Any early return leaves dragging_ as it was, so a drag that could not be measured at its start
  // is not taken up by OnDrag.
  if (e.button != 0 || !v || !GetBounds(b)) return;
  if (!UiLayout::ScreenPointToLocal(*v, e.position, dragStart_)) return;
  contentStart_ = b.content.min();
  dragging_ = true;
  velocity_ = {};
}

void ScrollRect::OnDrag(PointerEventData& e) {
  Bounds b;
  Vector2 at;
  RectTransform* v = viewRect();
  if (!dragging_ || !v || !GetBounds(b) || !UiLayout::ScreenPointToLocal(*v, e.position, at))
    return;
  // The target is worked out from the start of the drag, not summed from frame deltas, so content
  // stopped at an edge waits until the pointer comes back. A press at 10, a pointer at 40 and a
  // start of -100 ask for -70.
  const Vector2 want = contentStart_ + (at - dragStart_);
  Vector2 delta = want - b.content.min();
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  const Vector2 before = b.content.min();
  MoveContent(delta);
  // The speed follows the last few frames of the drag, so a flick's end decides the glide.
  const float dt = Time::unscaledDeltaTime();
  // The bounds are measured again after clamping, so pushing against an edge adds no speed. At dt
  // 0.02 the new speed counts for a fifth.
  if (dt > 0 && GetBounds(b))
    velocity_ = Vector2::Lerp(velocity_, (b.content.min() - before) / dt, dt * 10);
  dragMoved_ = true;
}

// velocity_ stays as the drag left it, and Glide carries on from there.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!vertical && !horizontal) return;
  const float notches = e.scrollDelta.y;
  // A wheel has one axis: it scrolls vertically, or sideways in a view that only does that.
  const Vector2 delta = vertical ? Vector2{0, -notches} : Vector2{notches, 0};
  // One notch of 1 at sensitivity 20 moves a vertical view's content down by 20.
  MoveContent(delta * scrollSensitivity);
}

// Without this, a view enabled again would go on with its old drag or glide.
void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::WriteScrollbars(bool sizes) {
  Bounds b;
  // When the bounds are unknown, the position is written as 0 and the bar's size is left alone.
  const bool known = GetBounds(b);
  Scrollbar* bars[2] = {horizontalScrollbar.get(), verticalScrollbar.get()};
  for (int a = 0; a < 2; ++a) {
    Scrollbar* bar = bars[a];
    if (!bar) continue;
    bar->value = written_[a] = NormalizedPosition(a);
    if (sizes && known) {
      const float contentSize = Along(b.content.size(), a);
      bar->size = contentSize > 0 ? Mathf::Clamp01(Along(b.view.size(), a) / contentSize) : 1.0f;
    }
  }
}

void ScrollRect::OnUiInput() {
  Scrollbar* bars[2] = {horizontalScrollbar.get(), verticalScrollbar.get()};
  // An exact comparison works because bar and written_ were given the same float. A value set by
  // game code counts as a move too.
  for (int a = 0; a < 2; ++a)
    if (bars[a] && written_[a] >= 0 && bars[a]->value != written_[a])
      SetNormalizedPosition(a, bars[a]->value);
  Glide();
  Clamp();
  WriteScrollbars(true);
}

void ScrollRect::OnUiPrepare() {
  // Catches content that was moved or resized after OnUiInput, before the bars show its position.
  Clamp();
  WriteScrollbars(false);
}

}  // namespace ra
