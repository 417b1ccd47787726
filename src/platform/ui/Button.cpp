/*
 * Runs OnAnyClick and then onClick for a click with button 0 or a keyboard submit, if
 * interactable.
 */
#include "platform/ui/Button.h"

namespace ra {

void Button::OnPointerClick(PointerEventData& e) {
  if (!IsInteractable() || e.button != 0) return;
  OnAnyClick.Raise();
  onClick.Invoke();
}

void Button::OnSubmit() {
  if (!IsInteractable()) return;
  OnAnyClick.Raise();
  onClick.Invoke();
}

}  // namespace ra
