/*
 * Keeps pointer and keyboard state in three flags and tints the target graphic from them. The
 * pointer handlers only change flags; OnUiPrepare picks the one state that applies and writes its
 * tint.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/GameObject.h"

namespace ra {

SelectionState Selectable::currentSelectionState() const {
  // The order of the tests is the priority: a selected control under the pointer reads
  // Highlighted, and a held one whose pointer has left reads Selected or Normal.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (down_ && inside_) return SelectionState::Pressed;
  if (inside_) return SelectionState::Highlighted;
  if (selected_) return SelectionState::Selected;
  return SelectionState::Normal;
}

Graphic* Selectable::target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::OnPointerEnter(PointerEventData&) { inside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { inside_ = false; }

void Selectable::OnPointerDown(PointerEventData& e) {
  if (!IsInteractable() || e.button != 0) return;
  down_ = true;
}

// Has no interactable check, so a control switched off during a press still lets go.
void Selectable::OnPointerUp(PointerEventData&) { down_ = false; }

void Selectable::OnDisable() {
  inside_ = down_ = selected_ = false;
  // White multiplies to no change, which gives the graphic its own color back.
  if (Graphic* g = target()) g->SetTint(Color::white());
}

void Selectable::OnUiPrepare() {
  Graphic* g = target();
  if (!g) return;
  Color c = colors.normalColor;
  switch (currentSelectionState()) {
    case SelectionState::Normal:
      break;
    case SelectionState::Highlighted:
      c = colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      c = colors.pressedColor;
      break;
    case SelectionState::Selected:
      c = colors.selectedColor;
      break;
    case SelectionState::Disabled:
      c = colors.disabledColor;
      break;
  }
  g->SetTint(c * colors.colorMultiplier);
}

}  // namespace ra
