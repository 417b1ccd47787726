#pragma once
// The UI's pointer handling: once per frame (at its start, after input) it finds the
// topmost UI element under the primary pointer and delivers enter, exit, down, up, click,
// drag and scroll events as PointerEvents.h describes, and keeps keyboard focus (the
// selected object). One per engine, owned by the UI system.
//
// Keyboard navigation, after the pointer events: Tab selects the next control (Shift+Tab
// the previous) in drawing order, wrapping around; the arrows select the nearest control in
// their direction (Left and Right stay with a focused text field, which moves its caret);
// Return submits the selected control (a button clicks); Escape cancels it (a focused text
// field lets go) or, when it takes no cancel, closes the topmost open Panel. Controls are
// the interactable buttons and text fields that show inside their clipping, and only those
// inside the topmost open Panel while one is open. With nothing selected, Tab selects the
// first control marked selectFirst, else the first (Shift+Tab the last), and the arrows do
// nothing: they also steer robots and vehicles, which must not light up menu buttons. The
// selected control shows a focus ring (UiSystem draws it).
//
// Hit test: canvases from the top (overlays first, higher sortingOrder first), inside a
// canvas from the last drawn element back; an element is hit when it is a Graphic with
// raycastTarget, active and enabled, the point lies in its rect and inside its clipping
// masks, and no raycast filter on it or its ancestors turns the point down.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiLayout.h"

namespace ra {

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Camera* camera = nullptr;  // the canvas's camera (null for overlays)
};

class EventSystem {
 public:
  // `frames` is the UI system's list of laid-out canvases, which hit tests read.
  explicit EventSystem(const std::vector<UiCanvasFrame>& frames) : frames_(frames) {}
  // The running engine's event system, or null when it has no UI system.
  static EventSystem* current();
  // True when a UI element lay under the pointer at the start of this frame.
  static bool IsPointerOverGameObject();

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // Moves keyboard focus: the old object gets OnDeselect, the new one OnSelect.
  void SetSelectedGameObject(GameObject* g);
  // Every element under a screen point, topmost first.
  std::vector<RaycastResult> RaycastAll(Vector2 screen) const;
  const PointerEventData& pointer() const { return data_; }
  GameObject* hovered() const { return data_.pointerEnter.get(); }

  float pixelDragThreshold = 10.0f;

  // The UI system's calls.
  void Process();
  void Reset();

 private:
  void HandleEnterExit(GameObject* enter);
  void Press(const RaycastResult& hit);
  void Drag();
  void Release(const RaycastResult& hit);
  void Navigate();
  struct Control {
    GameObject* object;
    Vector2 centre;  // screen pixels for overlays, the canvas's world plane otherwise
  };
  // The keyboard's controls in drawing order, and the topmost open panel's object (or null).
  std::vector<Control> Controls(GameObject*& panel) const;

  const std::vector<UiCanvasFrame>& frames_;
  PointerEventData data_;
  std::vector<Ref<GameObject>> hovered_;  // objects that got enter and not yet exit
  Ref<GameObject> selected_;
  bool overUi_ = false;
  bool first_ = true;
};

}  // namespace ra
