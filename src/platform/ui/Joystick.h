#pragma once
// The on-screen joystick: a UI control whose area (its own rect, which needs a Graphic with
// raycastTarget on it or a child to take the pointer) the player presses and drags in.
//
// direction() is in [-1, 1]² with magnitude at most 1 and (0, 0) at rest:
//   - while the pointer that went down in the area is held, the offset of the pointer from
//     the area's centre, in half-sizes of the area (so the edge of a round pad reads 1),
//     clamped to the unit circle, and 0 inside deadZone; the drag may leave the area;
//   - otherwise the keyboard (WASD and the arrows), or else the gamepad's left stick, so a
//     desktop player drives the same way.
// A hidden (inactive) or disabled joystick reads (0, 0) and forgets its press.
//
// `handle`, when set, is moved to show the direction: its anchoredPosition becomes
// direction() times handleRange half-sizes (it should be a child anchored at the centre).

#include "platform/engine/Ref.h"
#include "platform/engine/Vector.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBehaviour.h"

namespace ra {

class Joystick : public UIBehaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IInitializePotentialDragHandler,
                 public IDragHandler {
 public:
  float deadZone = 0.0f;     // deflection (0..1) under which the pointer reads as rest
  float handleRange = 1.0f;  // how far the handle travels, in half-sizes of the area
  Ref<RectTransform> handle;

  Vector2 direction() const;
  // Where on the screen a pointer held on the stick reads `direction` (the area's centre for
  // zero), as of the last layout: what a scripted player presses and drags to. (0, 0) when
  // the stick is under no canvas that can be seen.
  Vector2 ScreenPoint(Vector2 direction) const;
  // True while a pointer that went down on the joystick is held.
  bool pressed() const { return pressed_; }
  // True while the stick is being worked: pressed, or deflected by the keys or the gamepad.
  // A stick at rest reads false even if a key is held that cancels out (A with D).
  bool held() const { return pressed_ || direction() != Vector2{}; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnDisable() override;
  void OnUiPrepare() override;

 private:
  void Follow(Vector2 screen);

  bool pressed_ = false;
  Vector2 pointer_;  // the pointer's direction while pressed
};

}  // namespace ra
