/*
 * Turns a pointer press into a stick vector of length at most 1, with keyboard and gamepad as
 * fallbacks. Press and drag events go through Follow, which stores the vector in pointer_; release
 * and disabling clear it. direction() picks the source, and OnUiPrepare places the handle from it,
 * so the handle also moves for keys and gamepad.
 */
#include "platform/ui/Joystick.h"

#include "platform/input/InputSystem.h"
#include "platform/ui/UiLayout.h"

namespace ra {

Vector2 Joystick::direction() const {
  if (!isActiveAndEnabled()) return {};
  // A held press wins even when it rests in the dead zone and gives zero.
  if (pressed_) return pointer_;
  const InputSystem* input = InputSystem::Current();
  if (!input) return {};
  const Vector2 keys = input->keyboardStick();
  return keys == Vector2{} ? input->gamepadStick() : keys;
}

// Inverse of the mapping in Follow: {1, 0} is the middle of the right edge. Gives zero when there
// is no rect or the conversion fails.
Vector2 Joystick::ScreenPoint(Vector2 d) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return {};
  const Rect r = rt->rect();
  const Vector2 local = r.center() + Vector2{d.x * r.width * 0.5f, d.y * r.height * 0.5f};
  Vector2 screen;
  return UiLayout::LocalToScreenPoint(*rt, local, screen) ? screen : Vector2{};
}

void Joystick::OnPointerDown(PointerEventData& e) {
  if (e.button != 0) return;
  pressed_ = true;
  Follow(e.position);
}

void Joystick::OnPointerUp(PointerEventData& e) {
  if (e.button != 0) return;
  pressed_ = false;
  pointer_ = {};
}

// The stick answers at once: no drag threshold to cross first.
void Joystick::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Joystick::OnDrag(PointerEventData& e) {
  if (pressed_) Follow(e.position);
}

void Joystick::OnDisable() {
  // Otherwise a press interrupted by disabling would still count after enabling.
  pressed_ = false;
  pointer_ = {};
}

void Joystick::Follow(Vector2 screen) {
  const RectTransform* rt = rectTransform();
  Vector2 local;
  // A failed conversion keeps the last vector.
  if (!rt || !UiLayout::ScreenPointToLocal(*rt, screen, local)) return;
  const Rect r = rt->rect();
  const Vector2 half = r.size() * 0.5f;
  if (half.x <= 0 || half.y <= 0) {
    pointer_ = {};
    return;
  }
  const Vector2 offset = local - r.center();
  // With half sizes of 50, an offset of (80, 60) becomes (1.6, 1.2) and is clamped to (0.8, 0.6).
  Vector2 v = Vector2::ClampMagnitude({offset.x / half.x, offset.y / half.y}, 1.0f);
  if (v.magnitude() < deadZone) v = {};
  pointer_ = v;
}

void Joystick::OnUiPrepare() {
  RectTransform* h = handle.get();
  const RectTransform* rt = rectTransform();
  if (!h || !rt) return;
  const Vector2 d = direction();
  const Vector2 half = rt->rect().size() * 0.5f;
  h->anchoredPosition = {d.x * half.x * handleRange, d.y * half.y * handleRange};
}

}  // namespace ra
