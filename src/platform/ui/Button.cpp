#include "platform/ui/Button.h"

namespace ra {

void Button::OnPointerClick(PointerEventData& e) {
  if (!IsInteractable() || e.button != 0) return;
  onClick.Invoke();
}

void Button::OnSubmit() {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace ra
