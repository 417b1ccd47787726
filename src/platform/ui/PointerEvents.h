#pragma once
// Pointer events of the UI and the interfaces that receive them. A component receives an
// event by deriving from the handler interface; the event system calls it while the
// component is active and enabled.
//
// Per frame, in this order: enter and exit (as the topmost element under the pointer
// changes: exit goes to the objects left, from the innermost out; enter to the objects
// entered, innermost first; common ancestors get neither); on press, down goes to the
// nearest object from the one hit upwards that handles it; drag (once the pointer moved more
// than 10 pixels: begin, then drag every frame it moves); on release, up goes to the object
// that took the down, then click if the release is over that same object and no drag took
// over, then end-drag. A drag that starts on an object without its own drag handler (a
// button inside a scroll view) goes to the nearest ancestor that has one; the pressed object
// then gets its up at once and no click.

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector.h"

namespace ra {

class Camera;

struct PointerEventData {
  Vector2 position;  // screen pixels
  Vector2 delta;     // since the previous frame
  Vector2 pressPosition;
  Vector2 scrollDelta;
  int button = 0;
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;  // an IInitializePotentialDragHandler may clear it
  Ref<GameObject> pointerEnter;  // innermost object under the pointer
  Ref<GameObject> pointerPress;  // the object that took the press
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> pointerDrag;
  Ref<Camera> pressEventCamera;  // the camera of the canvas pressed (null for overlays)
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};
// Keyboard focus. The keyboard (Tab, arrows) selects controls; a press on an element whose
// handler takes focus on a press (text fields) selects it, a press anywhere else
// deselects.
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
  virtual bool selectOnPress() const { return true; }
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};
// Return on the selected object (a button clicks).
class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit() = 0;
};
// Escape on the selected object (a text field lets go of the keyboard). When the selected
// object has none, Escape closes the topmost open Panel instead.
class ICancelHandler {
 public:
  virtual ~ICancelHandler() = default;
  virtual void OnCancel() = 0;
};

// A per-element filter of pointer hits: an element whose object (or an ancestor inside the
// canvas) has a component answering false is passed over, and the pointer reaches what lies
// beneath.
class IRaycastFilter {
 public:
  virtual ~IRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) = 0;
};

}  // namespace ra
